// Composing a book beside what composing it costs at the least and what shaping it costs, and the faces' shaping
// caches kept three ways.
//
// The book: PAGES A5 pages (a text frame a page, all threaded, 12 points in Noto Serif CJK SC of fonts-noto-cjk,
// about 1,100 characters a page; the characters drawn from the 20,902 of U+4E00..U+9FA5 with the frequencies of a
// Zipf law, as a book's are, with a comma or a full stop every 8 to 23 characters, a paragraph every 600), composed
// from scratch (Document::ComposeAfresh) on faces opened afresh, so that their caches start empty.
//
//   BM_ComposeBook/PAGES   in every round, one after the other (the order turned each round):
//     host      the host composing the book (its own shaping cache);
//     floor     the least any composer of this book does: ICU's line break iterator (zh@lb=strict) over each
//               paragraph; each character's glyph and advance from a table filled from the font's character map
//               and advances as the characters are first met (hb_font_get_nominal_glyph,
//               hb_font_get_glyph_h_advance); a greedy fill, characters placed along the line until one overflows
//               and the line cut at the last break before it, the lines stacked down the frames. It keeps each
//               line and each character's glyph and place, and must set the very lines and places the host sets;
//     harfbuzz  HarfBuzz shaping each paragraph in one hb_shape call with the font and settings the host shapes
//               with (zh-Hans, across, no ligatures), each glyph and advance copied out: what shaping every run of
//               the text would cost a composer, breaking and placing left out.
//   The counters give each side's CPU time (the process's CPU clock) per round, min and median in milliseconds,
//   and the ratios of the host's median to each peer's.
//
//   BM_ShapingCache/PAGES  the host composing the book with the faces' caches kept three ways, one after the
//     other in every round: the host's (`recent`: the 8,192 texts used last), the cache it replaced (`whole`:
//     4,096 texts, emptied whole when full) and none (`none`). The policies are chosen through
//     GALLEY_SHAPING_CACHE and GALLEY_SHAPING_KEPT, which only the benchmark build reads (fonts/ShapingCache.h); in
//     another build the three sides are the same. Ratios of the medians to `recent`'s.
//
// The benchmark's own time column is all sides together.
//
//   taskset -c 5 build/bench/bin/compose_bench --benchmark_filter='ComposeBook/(10|100|1000)/'
#include <benchmark/benchmark.h>

#include <hb.h>
#include <malloc.h>
#include <unicode/brkiter.h>
#include <unicode/utext.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CjkBook.h"
#include "GrowthSeries.h"
#include "fonts/GlyphLookup.h"
#include "host/core/InterfacePtr.h"
#include "host/base/WideString.h"

namespace {

namespace fs = std::filesystem;

using bench::kCharactersPerPage;
using bench::kParagraph;

using bench::CpuSeconds;
using bench::Median;

constexpr double kPointSize = 12;
constexpr double kColumn = bench::kPageWidth - 2 * bench::kMargin;
constexpr double kDepth = bench::kPageHeight - 2 * bench::kMargin;
constexpr double kLeading = 1.2 * kPointSize;

// The book's text: ranks drawn log-uniformly (a Zipf law of exponent 1), each rank a fixed character.
std::u32string BookText(int pages)
{
    constexpr std::uint32_t kCharacters = 0x9FA5 - 0x4E00 + 1;
    std::u32string text;
    std::uint64_t state = 0x2545F4914F6CDD1DULL;
    auto next = [&state] {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return double(state >> 11) / double(1ULL << 53);
    };
    int untilPunctuation = 12;
    for (int i = 0; i < pages * kCharactersPerPage; ++i) {
        if (i % kParagraph == kParagraph - 1) {
            text.push_back(U'\r');
        } else if (--untilPunctuation == 0) {
            text.push_back(next() < 0.7 ? U'，' : U'。');
            untilPunctuation = 8 + static_cast<int>(next() * 16);
        } else {
            const auto rank = static_cast<std::uint32_t>(std::exp(next() * std::log(double(kCharacters)))) - 1;
            text.push_back(char32_t(0x4E00 + (std::min(rank, kCharacters - 1) * 7919) % kCharacters));
        }
    }
    return text;
}

// Where the paragraph that starts at `start` ends: after its return, or at the text's end.
std::size_t ParagraphEnd(const std::u32string& text, std::size_t start)
{
    const std::size_t at = text.find(U'\r', start);
    return at == std::u32string::npos ? text.size() : at + 1;
}

// A set line as the sides compare them: where it starts, how many characters it holds, its frame, and per
// character its glyph and place along the line.
struct Line {
    int start = 0, span = 0, frame = 0;
};
struct Placed {
    std::uint16_t glyph = 0;
    double x = 0;
};
struct Setting {
    std::vector<Line> lines;
    std::vector<Placed> placed;  // the lines' characters one after another
};

// CPU seconds of the host composing the book with the faces' caches kept as `policy` says (null: the host's
// own); what it set into `setting` (outside the timing), and the index in its file of the face the text is set in.
double Compose(int pages, const std::u32string& text, const char* policy, const char* kept, Setting* setting, int* faceIndex)
{
    if (policy) setenv("GALLEY_SHAPING_CACHE", policy, 1);
    else unsetenv("GALLEY_SHAPING_CACHE");
    if (kept) setenv("GALLEY_SHAPING_KEPT", kept, 1);
    else unsetenv("GALLEY_SHAPING_KEPT");
    const bench::CjkBook book(pages, host::unicode::EncodeUTF8(text));
    const double start = CpuSeconds();
    const host::doc::Composition composed = book.doc->ComposeAfresh(book.story);
    const double seconds = CpuSeconds() - start;
    *setting = Setting{};
    setting->lines.reserve(composed.lines.size());
    setting->placed.reserve(text.size());
    std::vector<UID> frames;
    for (const ComposedLine& line : composed.lines) {
        if (frames.empty() || frames.back() != line.frame) frames.push_back(line.frame);
        setting->lines.push_back({line.textStart, line.span, static_cast<int>(frames.size()) - 1});
        for (const ComposedGlyph& g : line.glyphs) setting->placed.push_back({g.glyph, g.x.Value()});
    }
    InterfacePtr<IPMUnknown> font(host::fonts::QueryInstalledFont("Noto Serif CJK SC", "Regular"));
    fs::path file;
    if (!font || !host::fonts::FontFileOf(font.get(), &file, faceIndex)) setting->lines.clear();
    return seconds;
}

// The font's bytes, read once for every round as the host's font folder reads them when installed.
struct FontBytes {
    FontBytes() : blob(hb_blob_create_from_file(bench::kCjkFontFile)) {}
    ~FontBytes() { hb_blob_destroy(blob); }
    FontBytes(const FontBytes&) = delete;
    FontBytes& operator=(const FontBytes&) = delete;
    hb_blob_t* blob;
};

// A face opened afresh over the bytes, at one unit per font unit.
struct Face {
    Face(hb_blob_t* blob, int index) : face(hb_face_create(blob, static_cast<unsigned int>(index))), font(hb_font_create(face))
    {
        upem = std::max(1u, hb_face_get_upem(face));
        hb_font_set_scale(font, static_cast<int>(upem), static_cast<int>(upem));
    }
    ~Face()
    {
        hb_font_destroy(font);
        hb_face_destroy(face);
    }
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;
    hb_face_t* face;
    hb_font_t* font;
    unsigned int upem = 1000;
};

// CPU seconds of the least composing the book takes (see the header), into `setting`.
double SetAtTheFloor(int pages, const std::u32string& text, hb_blob_t* blob, int faceIndex, Setting* setting)
{
    *setting = Setting{};  // what the round before set is given back outside the timing, as the host's is
    const double start = CpuSeconds();
    setting->placed.reserve(text.size());
    const Face face(blob, faceIndex);
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::BreakIterator> iterator(icu::BreakIterator::createLineInstance(icu::Locale("zh@lb=strict"), status));
    if (U_FAILURE(status)) return 0;
    // Per character: its glyph and advance in points once met, in pages of 1,024 characters made as they are
    // first met.
    struct Known {
        bool met = false;
        std::uint16_t glyph = 0;
        double advance = 0;
    };
    std::vector<std::unique_ptr<Known[]>> known(0x110000 >> 10);
    const double em = kPointSize / face.upem;
    std::vector<UChar> units;
    std::vector<char> breaks;
    UText utext = UTEXT_INITIALIZER;
    int frame = 0;
    double along = 0;
    for (std::size_t paragraph = 0; paragraph < text.size();) {
        const std::size_t end = ParagraphEnd(text, paragraph);
        units.assign(text.begin() + static_cast<std::ptrdiff_t>(paragraph), text.begin() + static_cast<std::ptrdiff_t>(end));
        breaks.assign(units.size() + 1, 0);
        utext_openUChars(&utext, units.data(), static_cast<int64_t>(units.size()), &status);
        iterator->setText(&utext, status);
        for (int32_t b = iterator->next(); b != icu::BreakIterator::DONE; b = iterator->next()) breaks[static_cast<std::size_t>(b)] = 1;
        const int first = static_cast<int>(paragraph);
        for (int lineStart = first; lineStart < static_cast<int>(end);) {
            // Every line is as deep as the next: it goes on in the next frame when the last one is full.
            if (along + kLeading > kDepth + 1e-6) {
                ++frame;
                along = 0;
            }
            if (frame == pages) break;  // the rest is overset
            const std::size_t placedStart = setting->placed.size();
            double x = 0;
            int i = lineStart, lastBreak = -1;
            while (i < static_cast<int>(end)) {
                const char32_t c = text[static_cast<std::size_t>(i)];
                if (c == U'\r') {
                    setting->placed.push_back({0, x});
                    ++i;
                    break;
                }
                std::unique_ptr<Known[]>& page = known[(c >> 10) % known.size()];
                if (!page) page = std::make_unique<Known[]>(1024);
                Known& k = page[c & 1023];
                if (!k.met) {
                    hb_codepoint_t glyph = 0;
                    hb_font_get_nominal_glyph(face.font, c, &glyph);
                    k = {true, static_cast<std::uint16_t>(glyph), hb_font_get_glyph_h_advance(face.font, glyph) * em};
                }
                if (x + k.advance > kColumn + 1e-9 && i > lineStart) {
                    if (lastBreak > lineStart) {
                        setting->placed.resize(placedStart + static_cast<std::size_t>(lastBreak - lineStart));
                        i = lastBreak;
                    }
                    break;
                }
                setting->placed.push_back({k.glyph, x});
                x += k.advance;
                ++i;
                if (i < static_cast<int>(end) && breaks[static_cast<std::size_t>(i - first)]) lastBreak = i;
            }
            along += kLeading;
            setting->lines.push_back({lineStart, i - lineStart, frame});
            lineStart = i;
        }
        if (frame == pages) break;
        paragraph = end;
    }
    utext_close(&utext);
    const double seconds = CpuSeconds() - start;
    return U_FAILURE(status) ? 0 : seconds;
}

// CPU seconds of HarfBuzz shaping each paragraph in one call, as the host shapes a run, its glyphs and advances
// copied out into `glyphs`.
double ShapeParagraphs(const std::u32string& text, hb_blob_t* blob, int faceIndex, std::vector<Placed>* glyphs)
{
    *glyphs = std::vector<Placed>();
    const double start = CpuSeconds();
    glyphs->reserve(text.size());
    const Face face(blob, faceIndex);
    hb_buffer_t* buffer = hb_buffer_create();
    const hb_language_t chinese = hb_language_from_string("zh-Hans", -1);
    static const hb_feature_t kFeatures[] = {{HB_TAG('l', 'i', 'g', 'a'), 0, 0, ~0u}, {HB_TAG('c', 'l', 'i', 'g'), 0, 0, ~0u}};
    const double em = kPointSize / face.upem;
    for (std::size_t paragraph = 0; paragraph < text.size();) {
        const std::size_t end = ParagraphEnd(text, paragraph);
        hb_buffer_clear_contents(buffer);
        hb_buffer_add_utf32(buffer, reinterpret_cast<const uint32_t*>(text.data() + paragraph), static_cast<int>(end - paragraph), 0,
                            static_cast<int>(end - paragraph));
        hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
        hb_buffer_set_cluster_level(buffer, HB_BUFFER_CLUSTER_LEVEL_MONOTONE_CHARACTERS);
        hb_buffer_set_language(buffer, chinese);
        hb_buffer_set_script(buffer, HB_SCRIPT_HAN);
        hb_shape(face.font, buffer, kFeatures, 2);
        unsigned int count = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
        const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
        for (unsigned int g = 0; g < count; ++g) glyphs->push_back({static_cast<std::uint16_t>(info[g].codepoint), pos[g].x_advance * em});
        paragraph = end;
    }
    hb_buffer_destroy(buffer);
    return CpuSeconds() - start;
}

// Whether two settings hold the same lines in the same frames and the same glyphs at the same places.
bool SameSetting(const Setting& a, const Setting& b)
{
    const auto sameLine = [](const Line& p, const Line& q) { return p.start == q.start && p.span == q.span && p.frame == q.frame; };
    const auto samePlace = [](const Placed& p, const Placed& q) { return p.glyph == q.glyph && std::abs(p.x - q.x) < 1e-6; };
    return !a.lines.empty() && std::equal(a.lines.begin(), a.lines.end(), b.lines.begin(), b.lines.end(), sameLine) &&
           std::equal(a.placed.begin(), a.placed.end(), b.placed.begin(), b.placed.end(), samePlace);
}

void SetCounters(benchmark::State& state, const std::string& name, const std::vector<double>& seconds)
{
    state.counters[name + "_min_ms"] = *std::min_element(seconds.begin(), seconds.end()) * 1e3;
    state.counters[name + "_median_ms"] = Median(seconds) * 1e3;
}

void BM_ComposeBook(benchmark::State& state)
{
    const int pages = static_cast<int>(state.range(0));
    const std::u32string text = BookText(pages);
    const FontBytes bytes;
    std::vector<double> host, floor, harfbuzz;
    Setting composed, least;
    std::vector<Placed> shaped;
    int faceIndex = 0;
    // Rounds unreported first, so that every side runs warm: the memory the process keeps grows over the first
    // rounds until it holds what every side asks at once.
    for (int warming = 0; warming < 3; ++warming) {
        Compose(pages, text, nullptr, nullptr, &composed, &faceIndex);
        SetAtTheFloor(pages, text, bytes.blob, faceIndex, &least);
        ShapeParagraphs(text, bytes.blob, faceIndex, &shaped);
    }
    int round = 0;
    for (auto _ : state) {
        for (int k = 0; k < 3; ++k) {
            switch ((round + k) % 3) {
            case 0: host.push_back(Compose(pages, text, nullptr, nullptr, &composed, &faceIndex)); break;
            case 1: floor.push_back(SetAtTheFloor(pages, text, bytes.blob, faceIndex, &least)); break;
            default: harfbuzz.push_back(ShapeParagraphs(text, bytes.blob, faceIndex, &shaped)); break;
            }
        }
        ++round;
    }
    if (!SameSetting(composed, least)) {
        state.SkipWithError("the floor set other lines or places than the host");
        return;
    }
    // The host sets every character of this text alone: HarfBuzz shaping them together gives the same glyphs.
    bool sameGlyphs = shaped.size() == text.size() && composed.placed.size() <= text.size();
    for (std::size_t i = 0; sameGlyphs && i < composed.placed.size(); ++i) sameGlyphs = text[i] == U'\r' || shaped[i].glyph == composed.placed[i].glyph;
    if (!sameGlyphs) {
        state.SkipWithError("HarfBuzz set other glyphs than the host");
        return;
    }
    SetCounters(state, "host", host);
    SetCounters(state, "floor", floor);
    SetCounters(state, "harfbuzz", harfbuzz);
    state.counters["host_per_floor"] = Median(host) / Median(floor);
    state.counters["host_per_harfbuzz"] = Median(host) / Median(harfbuzz);
    state.counters["lines"] = double(composed.lines.size());
}
BENCHMARK(BM_ComposeBook)->Arg(10)->Arg(100)->Arg(1000)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_ShapingCache(benchmark::State& state)
{
    const int pages = static_cast<int>(state.range(0));
    const std::u32string text = BookText(pages);
    struct Side {
        const char* name;
        const char* policy;
        const char* kept;
        std::vector<double> seconds;
        Setting setting;
    };
    std::vector<Side> sides = {{"recent", "least-recent", nullptr, {}, {}}, {"whole", "emptied-whole", "4096", {}, {}}, {"none", "none", nullptr, {}, {}}};
    int faceIndex = 0;
    for (auto _ : state) {
        for (Side& s : sides) s.seconds.push_back(Compose(pages, text, s.policy, s.kept, &s.setting, &faceIndex));
    }
    unsetenv("GALLEY_SHAPING_CACHE");
    unsetenv("GALLEY_SHAPING_KEPT");
    for (const Side& s : sides) {
        if (!SameSetting(s.setting, sides.front().setting)) {
            state.SkipWithError("the sides composed different lines");
            return;
        }
    }
    const double recent = Median(sides.front().seconds);
    for (const Side& s : sides) {
        SetCounters(state, s.name, s.seconds);
        if (&s != &sides.front()) state.counters[std::string(s.name) + "_ratio"] = Median(s.seconds) / recent;
    }
    state.counters["lines"] = double(sides.front().setting.lines.size());
}
BENCHMARK(BM_ShapingCache)->Arg(10)->Arg(100)->Arg(1000)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // Every side works warm: the memory a round gives back stays with the process for the next, as a host that
    // composes again and again keeps it, instead of the kernel zeroing fresh pages for whichever side the
    // allocator's thresholds happen to give back (one large block is handed back at once, many small ones not).
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
