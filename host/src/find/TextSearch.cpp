#include "host/find/TextSearch.h"

#define PCRE2_CODE_UNIT_WIDTH 32
#include <pcre2.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define GALLEY_SCAN_AVX2 1
#endif

namespace host::find {

namespace {

struct Token {
    char32_t key;
    const char32_t* expansion;  // in a pattern
    char32_t character;         // in a change text (0: not allowed there)
};

// The `~` tokens of the dialect.
constexpr Token kTildeTokens[] = {
    {U'K', U"\\p{Han}", 0},     {U'a', U"\\x{FFFC}", 0xFFFC}, {U'm', U"\\x{2003}", 0x2003},
    {U'>', U"\\x{2002}", 0x2002}, {U'S', U"\\x{00A0}", 0x00A0}, {U'e', U"\\x{2026}", 0x2026},
    {U'=', U"\\x{2013}", 0x2013}, {U'_', U"\\x{2014}", 0x2014},
};

const Token* FindToken(char32_t key)
{
    for (const Token& t : kTildeTokens) {
        if (t.key == key) return &t;
    }
    return nullptr;
}

bool IsAsciiAlnum(char32_t c) { return (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }

std::string Describe(char32_t c)
{
    char buffer[16];
    if (c >= 0x20 && c < 0x7F) {
        std::snprintf(buffer, sizeof buffer, "%c", static_cast<char>(c));
    } else {
        std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(c));
    }
    return buffer;
}

std::string PlaceText(std::size_t index) { return "at character " + std::to_string(index + 1); }

// Builds the translated pattern and remembers, for each of its code units, the pattern character it came
// from (to point compile errors at what the user wrote).
class Emitter {
public:
    void Put(char32_t c, std::size_t source)
    {
        fText.push_back(c);
        fSource.push_back(source);
    }
    void Put(std::u32string_view s, std::size_t source)
    {
        for (char32_t c : s) Put(c, source);
    }
    // A literal character: folded like the text, escaped when folding made it a metacharacter.
    void Literal(char32_t c, const SearchOptions& options, std::size_t source, bool quoted)
    {
        const char32_t folded = FoldForSearch(c, options);
        if (folded == c && !quoted) {
            Put(c, source);
            return;
        }
        if (quoted) {
            if (folded == U'\\') {
                Put(U"\\E\\\\\\Q", source);
            } else {
                Put(folded, source);
            }
            return;
        }
        if (folded < 0x80 && !IsAsciiAlnum(folded)) Put(U'\\', source);
        Put(folded, source);
    }
    std::u32string fText;
    std::vector<std::size_t> fSource;
};

bool Translate(std::u32string_view pattern, const SearchOptions& options, Emitter& out, std::string& error)
{
    const std::size_t n = pattern.size();
    std::size_t i = 0;
    while (i < n) {
        const char32_t c = pattern[i];
        if (c == U'~') {
            if (i + 1 >= n) {
                error = "a ~ at the end of the pattern (write \\~ for a tilde)";
                return false;
            }
            const Token* token = FindToken(pattern[i + 1]);
            if (!token) {
                error = "unknown token ~" + Describe(pattern[i + 1]) + " " + PlaceText(i) + " (write \\~ for a tilde)";
                return false;
            }
            out.Put(token->expansion, i);
            i += 2;
            continue;
        }
        if (c != U'\\') {
            out.Literal(c, options, i, false);
            ++i;
            continue;
        }
        if (i + 1 >= n) {
            error = "a \\ at the end of the pattern";
            return false;
        }
        const char32_t e = pattern[i + 1];
        if (e == U'l' || e == U'u') {
            out.Put(e == U'l' ? U"\\p{Ll}" : U"\\p{Lu}", i);
            i += 2;
        } else if (e == U'Q') {
            // A quoted run stays literal up to \E (or the end).
            out.Put(U"\\Q", i);
            i += 2;
            while (i < n && !(pattern[i] == U'\\' && i + 1 < n && pattern[i + 1] == U'E')) {
                out.Literal(pattern[i], options, i, true);
                ++i;
            }
            if (i < n) {
                out.Put(U"\\E", i);
                i += 2;
            }
        } else if (e >= 0x80) {
            // A backslash before a non-ASCII character makes it literal.
            out.Literal(e, options, i + 1, false);
            i += 2;
        } else {
            out.Put(c, i);
            out.Put(e, i + 1);
            i += 2;
        }
    }
    return true;
}

// Text mode: the find text as a pattern that matches it literally.
void LiteralPattern(std::u32string_view text, const SearchOptions& options, Emitter& out)
{
    if (options.wholeWord) out.Put(U"(?<![\\p{L}\\p{N}_])(?:", 0);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t c = FoldForSearch(text[i], options);
        if (IsAsciiAlnum(c)) {
            out.Put(c, i);
        } else if (c < 0x80) {
            out.Put(U'\\', i);
            out.Put(c, i);
        } else {
            char buffer[16];
            std::snprintf(buffer, sizeof buffer, "\\x{%X}", static_cast<unsigned>(c));
            for (const char* p = buffer; *p; ++p) out.Put(static_cast<char32_t>(*p), i);
        }
    }
    if (options.wholeWord) out.Put(U")(?![\\p{L}\\p{N}_])", text.size());
}

std::string PcreMessage(int code)
{
    PCRE2_UCHAR buffer[256];
    const int length = pcre2_get_error_message(code, buffer, 256);
    std::string out;
    for (int k = 0; k < length; ++k) out.push_back(buffer[k] < 0x80 ? static_cast<char>(buffer[k]) : '?');
    return out;
}

// Appends the groups of a match to `groups`, in indices `base` on from those of the text matched.
void AppendGroups(const PCRE2_SIZE* ovector, int count, std::vector<TextMatch>& groups, int32 base = 0)
{
    for (int g = 0; g < count; ++g) {
        const PCRE2_SIZE a = ovector[2 * g];
        const PCRE2_SIZE b = ovector[2 * g + 1];
        if (a == PCRE2_UNSET || b == PCRE2_UNSET || a > b) {
            groups.push_back({-1, -1});
        } else {
            groups.push_back({base + static_cast<int32>(a), base + static_cast<int32>(b)});
        }
    }
}

// True when a PCRE2 pattern may hold \G (an escaped backslash before the letter is told apart; a quoted one is
// taken as the assertion, which only costs a search in one window). \A needs nothing: a window that starts inside
// the text starts before the place searched from, where \A cannot hold.
bool NamesSearchStart(std::u32string_view pattern)
{
    for (std::size_t i = 0; i + 1 < pattern.size(); ++i) {
        if (pattern[i] != U'\\') continue;
        if (pattern[i + 1] == U'G') return true;
        ++i;  // the escaped character
    }
    return false;
}

// The characters that end a line for PCRE2_NEWLINE_ANY.
bool IsLineEnd(char32_t c) { return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029; }

// True when caseless matching pairs `c` with no other character: ASCII other than letters, and the blocks of CJK
// characters, kana, bopomofo and Hangul syllables, which have no case.
bool HasNoCase(char32_t c)
{
    if (c < 0x80) return !((c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'));
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0x20000 && c <= 0x3FFFF);
}

#if defined(__SSE2__)
// The starts at..at+3 of a literal n characters long whose first and last characters agree, as a mask of four bits.
[[gnu::always_inline]] inline unsigned AgreeingFour(const char32_t* text, std::size_t at, std::size_t n, __m128i firsts,
                                                    __m128i lasts)
{
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at + n - 1));
    return static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(_mm_and_si128(_mm_cmpeq_epi32(a, firsts), _mm_cmpeq_epi32(b, lasts)))));
}
#endif

// The scan of ScanLiteral from `at` on, sixteen and four starts a step and then one: true when it went to the end,
// false when onHit asked to stop.
template <class OnHit>
[[gnu::always_inline]] inline bool ScanLiteralFrom(const char32_t* text, std::size_t at, std::size_t lastStart,
                                                   std::u32string_view literal, OnHit& onHit)
{
    const std::size_t n = literal.size();
    const char32_t first = literal[0], last = literal[n - 1];
    const auto middle = [&](std::size_t at) {
        return n <= 2 || std::u32string_view(text + at + 1, n - 2) == literal.substr(1, n - 2);
    };
#if defined(__SSE2__)
    const __m128i firsts = _mm_set1_epi32(static_cast<int>(first));
    const __m128i lasts = _mm_set1_epi32(static_cast<int>(last));
    // The first of the starts `mask` marks from `base` on that is a whole match, or npos.
    const auto whole = [&](std::size_t base, unsigned mask) {
        for (; mask; mask &= mask - 1) {
            const std::size_t k = base + static_cast<std::size_t>(__builtin_ctz(mask));
            if (middle(k)) return k;
        }
        return std::u32string_view::npos;
    };
    while (at + 15 <= lastStart) {  // sixteen starts a step
        const unsigned mask = AgreeingFour(text, at, n, firsts, lasts) | AgreeingFour(text, at + 4, n, firsts, lasts) << 4 |
                              AgreeingFour(text, at + 8, n, firsts, lasts) << 8 | AgreeingFour(text, at + 12, n, firsts, lasts) << 12;
        const std::size_t k = mask ? whole(at, mask) : std::u32string_view::npos;
        if (k == std::u32string_view::npos) {
            at += 16;
        } else {
            if (!onHit(k)) return false;
            at = k + n;
        }
    }
    while (at + 3 <= lastStart) {
        const std::size_t k = whole(at, AgreeingFour(text, at, n, firsts, lasts));
        if (k == std::u32string_view::npos) {
            at += 4;
        } else {
            if (!onHit(k)) return false;
            at = k + n;
        }
    }
#endif
    while (at <= lastStart) {
        if (text[at] == first && text[at + n - 1] == last && middle(at)) {
            if (!onHit(at)) return false;
            at += n;
        } else {
            ++at;
        }
    }
    return true;
}

#if defined(GALLEY_SCAN_AVX2)
bool HasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

// ScanLiteral thirty-two starts a step, with the processor's wider vector instructions; the rest of the text as
// ScanLiteralFrom does.
template <class OnHit>
[[gnu::target("avx2")]] void ScanLiteralWide(const char32_t* text, std::size_t at, std::size_t lastStart,
                                             std::u32string_view literal, OnHit& onHit)
{
    const std::size_t n = literal.size();
    const char32_t first = literal[0], last = literal[n - 1];
    const __m256i firsts = _mm256_set1_epi32(static_cast<int>(first));
    const __m256i lasts = _mm256_set1_epi32(static_cast<int>(last));
    while (at + 31 <= lastStart) {
        __m256i m[4];
        for (int i = 0; i < 4; ++i) {
            const char32_t* p = text + at + 8 * i;
            m[i] = _mm256_and_si256(_mm256_cmpeq_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)), firsts),
                                    _mm256_cmpeq_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + n - 1)), lasts));
        }
        const __m256i any = _mm256_or_si256(_mm256_or_si256(m[0], m[1]), _mm256_or_si256(m[2], m[3]));
        if (_mm256_testz_si256(any, any)) {
            at += 32;
            continue;
        }
        std::uint32_t mask = 0;
        for (int i = 0; i < 4; ++i) {
            mask |= static_cast<std::uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(m[i]))) << (8 * i);
        }
        // Every start the mask marks whose middle agrees too, left to right, each past the hit before it.
        std::size_t next = at;  // where the next hit may start
        for (; mask; mask &= mask - 1) {
            const std::size_t c = at + static_cast<std::size_t>(__builtin_ctz(mask));
            if (c < next) continue;
            if (n <= 2 || std::u32string_view(text + c + 1, n - 2) == literal.substr(1, n - 2)) {
                if (!onHit(c)) return;
                next = c + n;
            }
        }
        at = std::max(at + 32, next);
    }
    ScanLiteralFrom(text, at, lastStart, literal, onHit);
}
#endif

// Calls onHit(k) for every place k in text[from, end) where `literal` occurs, left to right and not overlapping,
// until it returns false. Starts are tried 32 or 16 at a time (as the processor allows), each by its first and last
// character, and the characters between are compared only where both agree.
template <class OnHit>
void ScanLiteral(const char32_t* text, std::size_t from, std::size_t end, std::u32string_view literal, OnHit&& onHit)
{
    const std::size_t n = literal.size();
    if (n == 0 || end < from + n) return;
    const std::size_t lastStart = end - n;
#if defined(GALLEY_SCAN_AVX2)
    if (from + 31 <= lastStart && HasAvx2()) {
        ScanLiteralWide(text, from, lastStart, literal, onHit);
        return;
    }
#endif
    ScanLiteralFrom(text, from, lastStart, literal, onHit);
}

}  // namespace

char32_t FoldForSearch(char32_t c, const SearchOptions& options)
{
    if (!options.widthSensitive) {
        if (c >= 0xFF01 && c <= 0xFF5E) return c - 0xFF01 + 0x21;  // full-width ASCII
        if (c == 0x3000) return 0x20;                              // ideographic space
        if (c >= 0xFF61 && c <= 0xFF9F) {
            // Half-width katakana and marks, one to one.
            static constexpr char16_t kHalfWidth[] =
                u"\u3002\u300C\u300D\u3001\u30FB\u30F2\u30A1\u30A3\u30A5\u30A7\u30A9\u30E3\u30E5\u30E7\u30C3"
                u"\u30FC\u30A2\u30A4\u30A6\u30A8\u30AA\u30AB\u30AD\u30AF\u30B1\u30B3\u30B5\u30B7\u30B9\u30BB"
                u"\u30BD\u30BF\u30C1\u30C4\u30C6\u30C8\u30CA\u30CB\u30CC\u30CD\u30CE\u30CF\u30D2\u30D5\u30D8"
                u"\u30DB\u30DE\u30DF\u30E0\u30E1\u30E2\u30E4\u30E6\u30E8\u30E9\u30EA\u30EB\u30EC\u30ED\u30EF"
                u"\u30F3\u3099\u309A";
            static_assert(sizeof kHalfWidth / sizeof kHalfWidth[0] == 0xFF9F - 0xFF61 + 2);
            c = kHalfWidth[c - 0xFF61];
        }
    }
    if (!options.kanaSensitive && c >= 0x30A1 && c <= 0x30F6) return c - 0x60;  // katakana to hiragana
    return c;
}

bool TranslateGrep(std::u32string_view pattern, const SearchOptions& options, std::u32string& translated,
                   std::string& error)
{
    Emitter out;
    if (!Translate(pattern, options, out, error)) return false;
    translated = std::move(out.fText);
    return true;
}

namespace {
// The stack the JIT's matches run on: one a thread, made when it first searches and kept while it runs, so that a
// search maps none of its own.
pcre2_jit_stack* ThreadJitStack()
{
    struct Stack {
        pcre2_jit_stack* stack = pcre2_jit_stack_create(32 * 1024, 1024 * 1024, nullptr);
        ~Stack() { pcre2_jit_stack_free(stack); }
    };
    thread_local Stack held;
    return held.stack;
}
}  // namespace

struct SearchPattern::Compiled {
    pcre2_code* code = nullptr;
    pcre2_match_context* context = nullptr;
    pcre2_match_data* data = nullptr;  // reused by every search (the host runs one at a time)
    int groups = 1;                    // the whole match and the capture groups
    bool jit = false;                  // compiled to machine code: matched through the JIT's own entry
    bool partialJit = false;           // and for partial matches (compiled when first needed)
    int32 behind = 1;                  // the characters before a match the pattern may look at
    // The pattern names where the search goes on (\G): it sees the whole text at once, in one window from the
    // text's start, as a search going on in a new window would move that place.
    bool wholeText = false;
    // A find text that matches exactly its own characters: looked for by a direct scan, not by the matcher.
    std::u32string literal;
    bool jitTried = false;  // the pattern is compiled to machine code when a search first needs the matcher
    // The window of a text searched piece by piece, kept for the next search of the same text.
    std::u32string window;
    const void* windowKey = nullptr;
    uint64 windowGeneration = 0;
    int32 windowOrigin = 0;
    int32 windowFrom = 0, windowTo = 0;
    // The JIT's entry skips the general matcher's checks of the arguments, which hold here: the subject and offset
    // are in range and the options are ones the JIT takes (with invalid UTF matched, not refused).
    // Gives the matches of a search the stack of the thread running it.
    void Begin()
    {
        if (!jitTried) {
            jitTried = true;
            jit = pcre2_jit_compile(code, PCRE2_JIT_COMPLETE) == 0;
        }
        if (jit) pcre2_jit_stack_assign(context, nullptr, ThreadJitStack());
    }
    int Match(const char32_t* text, int32 length, int32 offset, uint32_t options)
    {
        const auto* subject = reinterpret_cast<PCRE2_SPTR>(text);
        if ((options & PCRE2_PARTIAL_HARD) && jit && !partialJit) {
            partialJit = pcre2_jit_compile(code, PCRE2_JIT_PARTIAL_HARD) == 0;
            if (!partialJit) jit = false;
        }
        return jit ? pcre2_jit_match(code, subject, static_cast<PCRE2_SIZE>(length), static_cast<PCRE2_SIZE>(offset),
                                     options, data, context)
                   : pcre2_match(code, subject, static_cast<PCRE2_SIZE>(length), static_cast<PCRE2_SIZE>(offset), options,
                                 data, context);
    }
    ~Compiled()
    {
        pcre2_match_data_free(data);
        pcre2_match_context_free(context);
        pcre2_code_free(code);
    }
};

SearchPattern::SearchPattern(std::unique_ptr<Compiled> compiled, const SearchOptions& options)
    : fCompiled(std::move(compiled)), fOptions(options)
{
}

SearchPattern::~SearchPattern() = default;

std::unique_ptr<SearchPattern> SearchPattern::Compile(std::u32string_view findText, const SearchOptions& options,
                                                      std::string& error)
{
    if (findText.empty()) {
        error = "the find text is empty";
        return nullptr;
    }
    Emitter out;
    if (options.mode == SearchMode::kGrep) {
        if (!Translate(findText, options, out, error)) return nullptr;
    } else {
        LiteralPattern(findText, options, out);
    }

    uint32_t flags = PCRE2_UTF | PCRE2_UCP | PCRE2_MULTILINE | PCRE2_MATCH_INVALID_UTF | PCRE2_NEVER_BACKSLASH_C;
    if (options.mode == SearchMode::kText && !options.caseSensitive) flags |= PCRE2_CASELESS;

    pcre2_compile_context* compileContext = pcre2_compile_context_create(nullptr);
    pcre2_set_newline(compileContext, PCRE2_NEWLINE_ANY);
    int code = 0;
    PCRE2_SIZE offset = 0;
    auto compiled = std::make_unique<Compiled>();
    compiled->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(out.fText.data()), out.fText.size(), flags, &code,
                                   &offset, compileContext);
    pcre2_compile_context_free(compileContext);
    if (!compiled->code) {
        const std::size_t place = offset < out.fSource.size() ? out.fSource[offset] : findText.size();
        error = "bad pattern " + PlaceText(place) + ": " + PcreMessage(code);
        return nullptr;
    }
    uint32_t captures = 0;
    pcre2_pattern_info(compiled->code, PCRE2_INFO_CAPTURECOUNT, &captures);
    compiled->groups = static_cast<int>(captures) + 1;
    compiled->context = pcre2_match_context_create(nullptr);
    compiled->data = pcre2_match_data_create_from_pattern(compiled->code, nullptr);
    uint32_t lookbehind = 0;
    pcre2_pattern_info(compiled->code, PCRE2_INFO_MAXLOOKBEHIND, &lookbehind);
    compiled->behind = static_cast<int32>(lookbehind) + 1;  // and the character before, which ^ and \b judge
    compiled->wholeText = NamesSearchStart(out.fText);
    std::unique_ptr<SearchPattern> pattern(new SearchPattern(std::move(compiled), options));
    // A literal matches its characters one for one (caseless matching too pairs single code points).
    if (options.mode == SearchMode::kText && !options.wholeWord && !pattern->NeedsFolding()) {
        pattern->fFixedLength = findText.size();
        // Matched exactly: found by a scan of its characters (caseless too when none of them has case).
        if (options.caseSensitive || std::all_of(findText.begin(), findText.end(), HasNoCase)) {
            pattern->fCompiled->literal = findText;
        }
    }
    return pattern;
}

// Calls visit(ovector, groups) for the matches inside [start, end) until it returns false. A match is a hit when it
// is not empty and does not start before `start`; with `successive`, before the end of the hit before it
// either (what finding the first hit again from there would give).
template <class Visit>
bool SearchPattern::Run(std::u32string_view text, int32 start, int32 end, bool successive, bool alreadyFolded,
                        Visit&& visit, std::string& error) const
{
    const auto size = static_cast<int32>(text.size());
    if (start < 0) start = 0;
    if (end > size) end = size;
    if (start >= end) return true;

    if (const std::u32string& literal = fCompiled->literal; !literal.empty()) {
        PCRE2_SIZE found[2];
        ScanLiteral(text.data(), static_cast<std::size_t>(start), static_cast<std::size_t>(end), literal, [&](std::size_t hit) {
            found[0] = hit;
            found[1] = hit + literal.size();
            return visit(static_cast<const PCRE2_SIZE*>(found), 1);
        });
        return true;
    }

    // With folding on, the search runs over a folded copy (one code point for one, so indices hold).
    std::u32string folded;
    if (NeedsFolding() && !alreadyFolded) {
        folded.resize(static_cast<std::size_t>(end));
        for (int32 k = 0; k < end; ++k) folded[k] = FoldForSearch(text[k], fOptions);
        text = folded;
    }
    pcre2_match_data* data = fCompiled->data;
    uint32_t options = PCRE2_NOTEMPTY;
    if (end < size && !IsLineEnd(text[static_cast<std::size_t>(end)])) options |= PCRE2_NOTEOL;  // ends mid-line

    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data);  // the same block for every match
    fCompiled->Begin();
    bool ok = true;
    PCRE2_SIZE offset = static_cast<PCRE2_SIZE>(start);
    PCRE2_SIZE floor = offset;
    while (offset < static_cast<PCRE2_SIZE>(end)) {
        const int rc = fCompiled->Match(text.data(), end, static_cast<int32>(offset), options);
        if (rc == PCRE2_ERROR_NOMATCH) break;
        if (rc < 0) {
            error = "the search stopped: " + PcreMessage(rc);
            ok = false;
            break;
        }
        PCRE2_SIZE matchStart = ovector[0];
        PCRE2_SIZE matchEnd = ovector[1];
        if (matchStart > matchEnd) matchStart = matchEnd;  // \K in a look-ahead
        if (matchEnd <= offset) break;                     // no progress possible
        if (matchEnd > matchStart && matchStart >= floor) {
            if (!visit(ovector, fCompiled->groups)) break;
            if (successive) floor = matchEnd;
        }
        offset = matchEnd;
    }
    return ok;
}

std::u32string SearchPattern::Fold(std::u32string_view text) const
{
    std::u32string out(text);
    for (char32_t& c : out) c = FoldForSearch(c, fOptions);
    return out;
}

bool SearchPattern::FindAll(std::u32string_view text, int32 start, int32 end, std::vector<TextMatch>& matches,
                            std::string& error, bool folded) const
{
    return Run(
        text, start, end, false, folded,
        [&](const PCRE2_SIZE* ovector, int) {
            matches.push_back({static_cast<int32>(ovector[0]), static_cast<int32>(ovector[1])});
            return true;
        },
        error);
}

namespace {
// Writes the groups into `groups` (its storage reused).
void GroupsOf(const PCRE2_SIZE* ovector, int count, MatchGroups& groups)
{
    groups.clear();
    AppendGroups(ovector, count, groups);
}
}  // namespace

bool SearchPattern::FindAllGroups(std::u32string_view text, int32 start, int32 end, std::vector<MatchGroups>& matches,
                                  std::string& error, bool folded) const
{
    return Run(
        text, start, end, false, folded,
        [&](const PCRE2_SIZE* ovector, int count) {
            matches.emplace_back();
            GroupsOf(ovector, count, matches.back());
            return true;
        },
        error);
}

int SearchPattern::GroupCount() const { return fCompiled->groups; }

std::u32string_view SearchPattern::ScannedLiteral() const { return fCompiled->literal; }

void SearchPattern::ForgetText() const
{
    Compiled& c = *fCompiled;
    c.window.clear();
    c.windowKey = nullptr;
    c.windowGeneration = 0;
    c.windowOrigin = c.windowFrom = c.windowTo = 0;
}

bool SearchPattern::FindFirst(std::u32string_view text, int32 start, int32 end, MatchGroups& match, bool& found,
                              std::string& error, bool folded) const
{
    found = false;
    return Run(
        text, start, end, false, folded,
        [&](const PCRE2_SIZE* ovector, int count) {
            GroupsOf(ovector, count, match);
            found = true;
            return false;
        },
        error);
}

bool SearchPattern::FindSuccessive(std::u32string_view text, int32 start, int32 end, std::size_t limit,
                                   std::vector<TextMatch>& groups, std::size_t& found, std::string& error,
                                   bool folded) const
{
    found = 0;
    if (limit == 0) return true;
    if (const std::u32string& literal = fCompiled->literal; !literal.empty()) {  // the hits as they are found
        const auto n = static_cast<int32>(literal.size());
        const int32 from = std::max(start, 0), to = std::min(end, static_cast<int32>(text.size()));
        if (from < to) {
            ScanLiteral(text.data(), static_cast<std::size_t>(from), static_cast<std::size_t>(to), literal, [&](std::size_t hit) {
                groups.push_back({static_cast<int32>(hit), static_cast<int32>(hit) + n});
                return ++found < limit;
            });
        }
        return true;
    }
    return Run(
        text, start, end, true, folded,
        [&](const PCRE2_SIZE* ovector, int count) {
            AppendGroups(ovector, count, groups);
            return ++found < limit;
        },
        error);
}

namespace {
// The characters a window of a text searched piece by piece starts with, and the most it grows to while no
// match ends in it (a longer match makes it longer): small enough to come from memory the process has touched
// already, not from fresh pages.
constexpr int32 kFirstWindow = 4096;
constexpr int32 kWindow = 16 * 1024;
}  // namespace

bool SearchPattern::FindSuccessiveIn(const TextSource& text, int32 start, int32 end, std::size_t limit,
                                     std::vector<TextMatch>& groups, std::size_t& found, std::string& error) const
{
    return RunIn(text, start, start, end, limit, true, groups, found, error);
}

bool SearchPattern::FindAllGroupsIn(const TextSource& text, int32 start, int32 from, int32 end, std::size_t limit,
                                    std::vector<TextMatch>& groups, std::size_t& found, std::string& error) const
{
    return RunIn(text, start, from, end, limit, false, groups, found, error);
}

bool SearchPattern::RunIn(const TextSource& text, int32 floor, int32 start, int32 end, std::size_t limit, bool successive,
                          std::vector<TextMatch>& groups, std::size_t& found, std::string& error) const
{
    found = 0;
    if (floor < 0) floor = 0;
    if (start < floor) start = floor;
    if (end > text.size) end = text.size;
    if (start >= end || limit == 0) return true;
    Compiled& c = *fCompiled;
    c.Begin();
    // Reads the window [from, to) of the text.
    auto load = [&](int32 from, int32 to) {
        c.window.clear();
        c.window.reserve(static_cast<std::size_t>(to - from));
        text.read(from, to, c.window);
        if (NeedsFolding()) {
            for (char32_t& ch : c.window) ch = FoldForSearch(ch, fOptions);
        }
        c.windowKey = text.key;
        c.windowGeneration = text.generation;
        c.windowOrigin = text.origin;
        c.windowFrom = from;
        c.windowTo = to;
    };
    uint32_t lastOptions = PCRE2_NOTEMPTY;
    if (end < text.size) {
        std::u32string next;
        text.read(end, end + 1, next);
        if (!IsLineEnd(next[0])) lastOptions |= PCRE2_NOTEOL;  // ends mid-line
    }
    int32 offset = start;
    int32 span = kFirstWindow;
    // The window the last search of this text left serves when it holds the start and the text before it.
    const int32 first = c.wholeText ? 0 : std::max(0, start - c.behind);
    if (c.windowKey != text.key || c.windowGeneration != text.generation || c.windowOrigin != text.origin ||
        first < c.windowFrom || start >= c.windowTo || (c.wholeText && c.windowTo < end)) {
        load(first, c.wholeText ? end : std::min(end, start + span));
    }
    bool ok = true;
    while (offset < end) {
        // The window the search runs in: the text from c.windowFrom up to the window's end or `end`.
        const int32 base = c.windowFrom;
        const int32 to = std::min(end, c.windowTo);
        const bool last = to == end;
        uint32_t options = last ? lastOptions : PCRE2_NOTEMPTY | PCRE2_PARTIAL_HARD;
        if (base > 0) options |= PCRE2_NOTBOL;  // the window starts inside the text
        const int rc = c.Match(c.window.data(), to - base, offset - base, options);
        const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(c.data);
        if (rc == PCRE2_ERROR_NOMATCH || rc == PCRE2_ERROR_PARTIAL) {
            if (last) break;
            // None ends in the window: go on from where one may start (the window's end, or where a match that
            // may go on past it starts), in a window that grows while that one does not end in it.
            const int32 resume = rc == PCRE2_ERROR_PARTIAL ? base + static_cast<int32>(ovector[0]) : to;
            offset = std::max(offset, resume);
            const int32 nextFrom = std::max(0, offset - c.behind);
            span = std::min(kWindow, 2 * span);
            load(nextFrom, std::min(end, std::max(offset + span, to + (to - nextFrom))));
            continue;
        }
        if (rc < 0) {
            error = "the search stopped: " + PcreMessage(rc);
            ok = false;
            break;
        }
        int32 matchStart = base + static_cast<int32>(ovector[0]);
        const int32 matchEnd = base + static_cast<int32>(ovector[1]);
        if (matchStart > matchEnd) matchStart = matchEnd;  // \K in a look-ahead
        if (matchEnd <= offset) break;                     // no progress possible
        if (matchEnd > matchStart && matchStart >= floor) {
            AppendGroups(ovector, c.groups, groups, base);
            if (successive) floor = matchEnd;
            if (++found == limit) break;
        }
        offset = matchEnd;
    }
    return ok;
}

bool SearchPattern::CheckChangeText(std::u32string_view changeText, std::string& error)
{
    for (std::size_t i = 0; i < changeText.size(); ++i) {
        const char32_t c = changeText[i];
        if (c == U'~') {
            if (i + 1 >= changeText.size()) {
                error = "a ~ at the end of the change text (write \\~ for a tilde)";
                return false;
            }
            const Token* token = FindToken(changeText[i + 1]);
            if (!token || !token->character) {
                error = "unknown token ~" + Describe(changeText[i + 1]) + " in the change text " + PlaceText(i);
                return false;
            }
            ++i;
        } else if (c == U'\\') {
            if (i + 1 >= changeText.size()) {
                error = "a \\ at the end of the change text";
                return false;
            }
            const char32_t e = changeText[i + 1];
            if (IsAsciiAlnum(e) && e != U't' && e != U'n' && e != U'r') {
                error = "unknown escape \\" + Describe(e) + " in the change text " + PlaceText(i);
                return false;
            }
            ++i;
        }
    }
    return true;
}

std::u32string SearchPattern::Replacement(std::u32string_view text, const MatchGroups& match,
                                          std::u32string_view changeText) const
{
    std::u32string out;
    AppendReplacement(out, text, match, changeText);
    return out;
}

void SearchPattern::AppendReplacement(std::u32string& out, std::u32string_view text, std::span<const TextMatch> match,
                                      std::u32string_view changeText) const
{
    if (fOptions.mode == SearchMode::kText) {
        out.append(changeText);
        return;
    }
    const std::size_t n = changeText.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char32_t c = changeText[i];
        const char32_t next = i + 1 < n ? changeText[i + 1] : 0;
        if (c == U'$' && next >= U'0' && next <= U'9') {
            const std::size_t group = next - U'0';
            if (group < match.size() && match[group].start >= 0) {
                out.append(text.substr(static_cast<std::size_t>(match[group].start),
                                       static_cast<std::size_t>(match[group].end - match[group].start)));
            }
            ++i;
        } else if (c == U'~' && next) {
            const Token* token = FindToken(next);
            if (token && token->character) {
                out.push_back(token->character);
                ++i;
            } else {
                out.push_back(c);
            }
        } else if (c == U'\\' && next) {
            out.push_back(next == U't' ? U'\t' : next == U'n' ? U'\n' : next == U'r' ? U'\r' : next);
            ++i;
        } else {
            out.push_back(c);
        }
    }
}

}  // namespace host::find
