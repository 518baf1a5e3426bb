#pragma once
// The host's text search: literal text or GREP patterns over a run of code points (one text index per code
// point), giving half-open [start, end) ranges. The find/change commands run it over the threads of a story.
//
// GREP dialect
// ------------
// A GREP pattern is translated to PCRE2 (32-bit code units, UTF and Unicode properties on, multi-line:
// ^ and $ are the start and end of a paragraph; every paragraph and line end - CR, LF, U+2028, U+2029 and
// the other Unicode line ends - is a newline, so `.` never crosses one). On top of PCRE2 syntax:
//
//   \l       a lower-case letter, \p{Ll}           \u       an upper-case letter, \p{Lu}
//   ~K       a CJK ideograph, \p{Han}               ~a       an anchored-object marker, U+FFFC
//   ~m       em space, U+2003                       ~>       en space, U+2002
//   ~S       non-breaking space, U+00A0             ~e       ellipsis, U+2026
//   ~=       en dash, U+2013                        ~_       em dash, U+2014
//   \~       a tilde
//
// These tokens work inside and outside character classes (`[\l\u]+`, `[~K\d]`). Everything else is PCRE2.
// Where this dialect differs from the full find dialect of a desktop-publishing host:
//   - only the `~` tokens above exist; any other `~x` is refused with an error naming it (inside a
//     \Q...\E quote a tilde is literal);
//   - \l and \u are the only additions among the backslash letters; \L, \U and the other letters PCRE2 does
//     not know are errors (PCRE2's own messages);
//   - POSIX classes, Unicode properties, look-around, atomic groups, possessive quantifiers and \K are
//     PCRE2's, with PCRE2's limits (look-behind of bounded length);
//   - empty matches are never hits: a pattern that can match empty text finds only its non-empty matches
//     (`x*` finds the runs of x; `^` or `(?=a)` find nothing), and the search steps on past them;
//   - a search in a range sees the text before the range (look-behind, \b and ^ judge it) but no match
//     reaches outside the range, and $ does not match at a range end that is not a paragraph end;
//   - text mode is literal: no special codes for returns, tabs or markers;
//   - with kana or width folding off (`kanaSensitive`, `widthSensitive` false), the literal characters of a
//     pattern are folded like the text, while code points written as escapes (\x{FF21}) are not.
//
// Change text in GREP mode: $0 is the whole match and $1..$9 its groups (an unset group gives nothing);
// the `~` tokens above but ~K; \t tab, \n line end, \r paragraph return; a backslash before any other
// character that is not a letter or digit gives that character; everything else is literal. In text mode the
// change text is literal.
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/base/Types.h"

namespace host::find {

enum class SearchMode : int32 { kText = 0, kGrep = 1 };

struct SearchOptions {
    SearchMode mode = SearchMode::kText;
    bool caseSensitive = false;   // text mode only; in GREP mode a pattern asks for (?i) itself
    bool wholeWord = false;       // text mode only: no letter, digit or _ right before or after a match
    bool kanaSensitive = true;    // false: hiragana and katakana match each other
    bool widthSensitive = true;   // false: full-width and half-width forms match each other
    friend bool operator==(const SearchOptions&, const SearchOptions&) = default;
};

struct TextMatch {
    int32 start = 0;
    int32 end = 0;
    friend bool operator==(const TextMatch&, const TextMatch&) = default;
};

// One match with its groups: [0] the whole match, [n] group n ({-1, -1} when the group took no part).
using MatchGroups = std::vector<TextMatch>;

class SearchPattern {
public:
    // Compiles a find string. On error returns null and sets `error` to a message that names the place.
    static std::unique_ptr<SearchPattern> Compile(std::u32string_view findText, const SearchOptions& options,
                                                  std::string& error);
    ~SearchPattern();
    SearchPattern(const SearchPattern&) = delete;
    SearchPattern& operator=(const SearchPattern&) = delete;

    // Appends every non-empty match inside [start, end) of `text`, left to right and not overlapping.
    // Returns false with `error` set when the matcher gives up (too much backtracking); matches found
    // before stay appended. `folded`: the caller folded the text already (see NeedsFolding).
    bool FindAll(std::u32string_view text, int32 start, int32 end, std::vector<TextMatch>& matches,
                 std::string& error, bool folded = false) const;
    // The same with the groups of every match (for changing).
    bool FindAllGroups(std::u32string_view text, int32 start, int32 end, std::vector<MatchGroups>& matches,
                       std::string& error, bool folded = false) const;
    // The whole match and the capture groups: the entries a match has.
    int GroupCount() const;
    // The first non-empty match inside [start, end): `found` tells whether there is one.
    bool FindFirst(std::u32string_view text, int32 start, int32 end, MatchGroups& match, bool& found,
                   std::string& error, bool folded = false) const;
    // The hits that finding the first one inside [start, end), then the first one from where it ends, and so
    // on, gives: up to `limit` of them, their groups appended to `groups` one after the other (GroupCount()
    // entries a hit), `found` telling how many.
    bool FindSuccessive(std::u32string_view text, int32 start, int32 end, std::size_t limit,
                        std::vector<TextMatch>& groups, std::size_t& found, std::string& error,
                        bool folded = false) const;
    // The length of every match when a match depends on nothing but the characters it covers (a find text in
    // text mode, not whole-word and not folded): such a pattern may be run over a text piece by piece, a
    // match across two pieces being one of this length. 0 for other patterns.
    std::size_t FixedMatchLength() const { return fFixedLength; }
    // The find text when matches are found by comparing its characters one for one (no folding, no case); empty
    // when the matcher finds them.
    std::u32string_view ScannedLiteral() const;
    // A text read piece by piece: `read(from, to, out)` appends characters [from, to) of it to `out`. The key,
    // the generation and the origin (where the text starts in what the key names) name the text as it is:
    // while they stay the same, so does the text.
    struct TextSource {
        std::function<void(int32 from, int32 to, std::u32string& out)> read;
        int32 size = 0;
        const void* key = nullptr;
        uint64 generation = 0;
        int32 origin = 0;
    };
    // FindSuccessive over a text read a window at a time (each window seeing the text before it that the
    // pattern may look back on), so that the text needs no flat copy: the same hits.
    bool FindSuccessiveIn(const TextSource& text, int32 start, int32 end, std::size_t limit,
                          std::vector<TextMatch>& groups, std::size_t& found, std::string& error) const;
    // FindAllGroups over a text read a window at a time, the groups of up to `limit` matches appended to `groups`
    // one after the other (GroupCount() entries a match), `found` telling how many: the same matches. The search
    // goes on from `from` (where a call before stopped at its limit, or `start`); the matches start in [start, end).
    bool FindAllGroupsIn(const TextSource& text, int32 start, int32 from, int32 end, std::size_t limit,
                         std::vector<TextMatch>& groups, std::size_t& found, std::string& error) const;
    // True when the options fold the text before it is searched; Fold gives the folded text.
    bool NeedsFolding() const { return !fOptions.kanaSensitive || !fOptions.widthSensitive; }
    // Forgets the window of the text searched last, which the next search of the same text would start from (a
    // pattern kept for the searches of another text).
    void ForgetText() const;
    std::u32string Fold(std::u32string_view text) const;

    // The text that replaces a match of `text`: in GREP mode the change text with its groups and tokens
    // expanded (check it first with CheckChangeText), in text mode the change text as it stands.
    std::u32string Replacement(std::u32string_view text, const MatchGroups& match,
                               std::u32string_view changeText) const;
    // The same appended to `out`, the match given as its groups.
    void AppendReplacement(std::u32string& out, std::u32string_view text, std::span<const TextMatch> match,
                           std::u32string_view changeText) const;
    // Checks a change text for GREP mode; false with `error` set for a malformed one.
    static bool CheckChangeText(std::u32string_view changeText, std::string& error);

    const SearchOptions& Options() const { return fOptions; }

private:
    struct Compiled;
    SearchPattern(std::unique_ptr<Compiled> compiled, const SearchOptions& options);
    template <class Visit>
    bool Run(std::u32string_view text, int32 start, int32 end, bool successive, bool folded, Visit&& visit,
             std::string& error) const;
    bool RunIn(const TextSource& text, int32 floor, int32 start, int32 end, std::size_t limit, bool successive,
               std::vector<TextMatch>& groups, std::size_t& found, std::string& error) const;

    std::unique_ptr<Compiled> fCompiled;
    SearchOptions fOptions;
    std::size_t fFixedLength = 0;
};

// The folding used when kana or width sensitivity is off (one code point to one code point, so text
// indices stay the same): full-width ASCII and the ideographic space to ASCII, half-width katakana to
// full-width, and katakana to hiragana.
char32_t FoldForSearch(char32_t ch, const SearchOptions& options);

// The GREP translation to PCRE2 syntax (exposed for tests and the benchmark): false with `error` set for a
// malformed pattern.
bool TranslateGrep(std::u32string_view pattern, const SearchOptions& options, std::u32string& translated,
                   std::string& error);

}  // namespace host::find
