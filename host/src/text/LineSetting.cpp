// Setting characters with their fonts: HarfBuzz shapes each stretch of text in one font and size, so that
// every character takes the font's own advance and kerning; down a vertical line CJK stays upright in its
// vertical forms and Latin runs lie turned 90 degrees clockwise, as CJK vertical typesetting sets them.
#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <utility>
#include <vector>

#include "document/HostCommands.h"
#include "output/TextDrawing.h"
#include "fonts/GlyphLookup.h"
#include "fonts/SystemFonts.h"
#include "host/core/InterfacePtr.h"
#include "styles/StyleModel.h"

namespace host::doc {
namespace {

// The Unicode vertical presentation forms, for a font without vertical forms of its own that has these.
constexpr std::array<std::pair<char32_t, char32_t>, 35> kVerticalForms = {{
    {U'\u2013', U'\uFE32'}, {U'\u2014', U'\uFE31'}, {U'\u2025', U'\uFE30'}, {U'\u2026', U'\uFE19'}, {U'\u3001', U'\uFE11'},
    {U'\u3002', U'\uFE12'}, {U'\u3008', U'\uFE3F'}, {U'\u3009', U'\uFE40'}, {U'\u300A', U'\uFE3D'}, {U'\u300B', U'\uFE3E'},
    {U'\u300C', U'\uFE41'}, {U'\u300D', U'\uFE42'}, {U'\u300E', U'\uFE43'}, {U'\u300F', U'\uFE44'}, {U'\u3010', U'\uFE3B'},
    {U'\u3011', U'\uFE3C'}, {U'\u3014', U'\uFE39'}, {U'\u3015', U'\uFE3A'}, {U'\u3016', U'\uFE17'}, {U'\u3017', U'\uFE18'},
    {U'\uFF01', U'\uFE15'}, {U'\uFF08', U'\uFE35'}, {U'\uFF09', U'\uFE36'}, {U'\uFF0C', U'\uFE10'}, {U'\uFF1A', U'\uFE13'},
    {U'\uFF1B', U'\uFE14'}, {U'\uFF1F', U'\uFE16'}, {U'\uFF3B', U'\uFE47'}, {U'\uFF3D', U'\uFE48'}, {U'\uFF5B', U'\uFE37'},
    {U'\uFF5D', U'\uFE38'}, {U'(', U'\uFE35'}, {U')', U'\uFE36'}, {U'[', U'\uFE47'}, {U']', U'\uFE48'},
}};

char32_t VerticalFormOf(char32_t c)
{
    const auto* it = std::find_if(kVerticalForms.begin(), kVerticalForms.end(), [c](const auto& f) { return f.first == c; });
    return it == kVerticalForms.end() ? 0 : it->second;
}

int32_t Orientation(char32_t c) { return u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_VERTICAL_ORIENTATION); }

// Characters set alone: what has no glyph (returns, breaks, markers of objects, notes and page numbers).
bool SetAlone(char32_t c) { return c < 0x20 || c == kAnchorMarker; }

// A vertical line's stretch of upright characters (CJK, their punctuation and brackets), set with the font's
// vertical forms: its `vert` substitutions, else the presentation forms the font has; brackets and the like that
// have neither are turned.
void SetUpright(const IPMUnknown* font, const TextMetrics& m, std::u32string_view text, SetCharacter* out)
{
    const std::vector<fonts::ShapedCharacter> shaped = fonts::ShapeText(font, text, true);
    const double em = m.pointSize * m.horizontalScale;
    const auto [ascender, descender] = fonts::AscenderAndDescenderOf(font);
    for (std::size_t k = 0; k < text.size(); ++k) {
        const char32_t c = text[k];
        const uint16 plain = fonts::GlyphOfCharacter(font, c);
        uint16 glyph = shaped[k].glyph;
        const int32_t orientation = Orientation(c);
        const bool transformed = orientation == U_VO_TRANSFORMED_UPRIGHT || orientation == U_VO_TRANSFORMED_ROTATED;
        if (transformed && glyph == plain) {
            if (const uint16 form = fonts::GlyphOfCharacter(font, VerticalFormOf(c))) glyph = form;
        }
        if (shaped[k].joined) {
            out[k] = {0, shaped[k].advance * em, false, 0, true};
        } else if (!glyph) {
            out[k] = {0, AdvanceOf(c, m), false, 0};
        } else if (orientation == U_VO_TRANSFORMED_ROTATED && glyph == plain) {
            out[k] = {glyph, fonts::GlyphAdvanceOf(font, glyph) * em, true, -(ascender + descender) / 2 * m.pointSize};
        } else {
            out[k] = {glyph, shaped[k].advance * em, false, -fonts::GlyphAdvanceOf(font, glyph) * em / 2};
            out[k].down = fonts::GlyphVerticalOriginOf(font, glyph) * m.pointSize;
        }
    }
}

// A vertical line's stretch of turned characters (Latin, figures): shaped across, with the font's kerning.
void SetTurned(const IPMUnknown* font, const TextMetrics& m, std::u32string_view text, SetCharacter* out)
{
    const std::vector<fonts::ShapedCharacter> shaped = fonts::ShapeText(font, text, false);
    const auto [ascender, descender] = fonts::AscenderAndDescenderOf(font);
    for (std::size_t k = 0; k < text.size(); ++k) {
        if (shaped[k].joined) out[k] = {0, shaped[k].advance * m.pointSize * m.horizontalScale, true, 0, true};
        else if (!shaped[k].glyph) out[k] = {0, AdvanceOf(text[k], m), false, 0};
        else out[k] = {shaped[k].glyph, shaped[k].advance * m.pointSize * m.horizontalScale, true, -(ascender + descender) / 2 * m.pointSize};
    }
}

// A vertical line's stretch of characters that lie turned unless the font has a vertical form of them (quotes,
// dashes, Latin): those its `vert` substitutions give a form of stand upright in it, the others are turned.
void SetRotated(const IPMUnknown* font, const TextMetrics& m, std::u32string_view text, SetCharacter* out)
{
    // A vertical form: a glyph down the line other than the one across it.
    const std::vector<fonts::ShapedCharacter> down = fonts::ShapeText(font, text, true);
    const std::vector<fonts::ShapedCharacter> across = fonts::ShapeText(font, text, false);
    std::vector<bool> upright(text.size(), false);
    for (std::size_t k = 0; k < text.size(); ++k) {
        upright[k] = down[k].joined ? k > 0 && upright[k - 1] : down[k].glyph && down[k].glyph != across[k].glyph;
    }
    for (std::size_t k = 0; k < text.size();) {
        std::size_t end = k + 1;
        while (end < text.size() && upright[end] == upright[k]) ++end;
        (upright[k] ? SetUpright : SetTurned)(font, m, text.substr(k, end - k), out + k);
        k = end;
    }
}

// The host's default font, looked up when first needed (the installed fonts do not change while text is set).
class DefaultFont {
public:
    const IPMUnknown* Get()
    {
        if (!fLooked) fFont.reset(fonts::QueryDefaultInstalledFont());
        fLooked = true;
        return fFont.get();
    }

private:
    InterfacePtr<IPMUnknown> fFont;
    bool fLooked = false;
};

// A character of the Basic Multilingual Plane in the system face chosen for it (null: none has it) and as that face
// sets it alone, kept once asked as the system faces are: text in no installed font sets each of its ideographs
// alone, and a book's thousands of them would otherwise each be looked up and shaped over and over.
struct AloneInSystemFace {
    const fonts::FontFace* face = nullptr;
    double advance = 0;  // at a font size of one unit
    bool shaped = false;
    bool known = false;
};

AloneInSystemFace SetAloneInSystemFace(char32_t c)
{
    static std::mutex lock;
    static std::vector<AloneInSystemFace> kept;
    const std::lock_guard<std::mutex> guard(lock);
    if (kept.empty()) kept.resize(0x10000);
    AloneInSystemFace& alone = kept[c];
    if (!alone.known) {
        alone.face = fonts::SystemFaceFor(c);
        const fonts::ShapedCharacter shaped = alone.face ? fonts::Shape(*alone.face, std::u32string_view(&c, 1), false).front() : fonts::ShapedCharacter{};
        alone.advance = shaped.advance;
        alone.shaped = shaped.glyph != 0;
        alone.known = true;
    }
    return alone;
}

const fonts::FontFace* SystemFaceOf(char32_t c) { return c <= 0xFFFF ? SetAloneInSystemFace(c).face : fonts::SystemFaceFor(c); }

// Characters the font (if any) lacks, as the page draws them: in the host's default font where it has them, else
// in the system font chosen for them (SystemFaceFor), with that face's advances; where no face has them, one em or
// half an em.
void SetInFallbackFaces(const IPMUnknown* font, DefaultFont& fallback, const TextMetrics& m, std::u32string_view text, SetCharacter* out)
{
    const auto missing = [&](std::size_t k) { return !out[k].glyph && !out[k].joined && !SetAlone(text[k]); };
    bool any = false;
    for (std::size_t k = 0; k < text.size() && !any; ++k) any = missing(k);
    if (!any) return;
    // The face a character is drawn with: the default font (first), else a system face (second), else none.
    const IPMUnknown* defaultFont = fallback.Get();
    const auto faceOf = [&](char32_t c) -> std::pair<const IPMUnknown*, const fonts::FontFace*> {
        if (defaultFont && defaultFont != font && fonts::GlyphOfCharacter(defaultFont, c)) return {defaultFont, nullptr};
        return {nullptr, SystemFaceOf(c)};
    };
    const double em = m.pointSize * m.horizontalScale;
    for (std::size_t k = 0; k < text.size();) {
        if (!missing(k)) {
            ++k;
            continue;
        }
        const auto face = faceOf(text[k]);
        std::size_t end = k + 1;
        while (end < text.size() && missing(end) && faceOf(text[end]) == face) ++end;
        const std::u32string_view run = text.substr(k, end - k);
        if (run.size() == 1 && face.second && run[0] <= 0xFFFF) {
            const AloneInSystemFace alone = SetAloneInSystemFace(run[0]);
            if (alone.shaped) out[k].advance = alone.advance * em;
            k = end;
            continue;
        }
        const std::vector<fonts::ShapedCharacter> shaped =
            face.first ? fonts::ShapeText(face.first, run, false) : face.second ? fonts::Shape(*face.second, run, false)
                                                                                : std::vector<fonts::ShapedCharacter>(run.size());
        for (std::size_t j = 0; j < run.size(); ++j) {
            if (shaped[j].glyph || shaped[j].joined) out[k + j].advance = shaped[j].advance * em;
        }
        k = end;
    }
}

// A face characters the font lacks are drawn with, down a vertical line: the host's default font or a system face.
struct FallbackFace {
    const IPMUnknown* font = nullptr;
    const fonts::FontFace* face = nullptr;

    std::vector<fonts::ShapedCharacter> Shape(std::u32string_view text, bool vertical) const
    {
        return font ? fonts::ShapeText(font, text, vertical) : fonts::Shape(*face, text, vertical);
    }
    double Advance(uint16 glyph) const { return font ? fonts::GlyphAdvanceOf(font, glyph) : fonts::GlyphAdvance(*face, glyph); }
    double VerticalOrigin(uint16 glyph) const
    {
        return font ? fonts::GlyphVerticalOriginOf(font, glyph) : fonts::VerticalOrigin(*face, glyph);
    }
    std::pair<double, double> AscenderAndDescender() const
    {
        return font ? fonts::AscenderAndDescenderOf(font) : fonts::AscenderAndDescender(*face);
    }
};

// Characters the font (if any) lacks down a vertical line, as the page draws them: from the face that has them
// (the host's default font, else the system face chosen for them; the page draws the character itself from it),
// upright with that face's vertical advance in its em box, or turned (what stands turned in a font without a
// vertical form of it) with its advance across; where no face has them, one em or half an em, upright.
void SetDownInFallbackFaces(const IPMUnknown* font, DefaultFont& fallback, const TextMetrics& m, std::u32string_view text, SetCharacter* out)
{
    const auto missing = [&](std::size_t k) { return !out[k].glyph && !out[k].joined && !SetAlone(text[k]); };
    const IPMUnknown* defaultFont = nullptr;
    bool looked = false;
    const double em = m.pointSize * m.horizontalScale;
    for (std::size_t k = 0; k < text.size();) {
        if (!missing(k)) {
            ++k;
            continue;
        }
        if (!looked) defaultFont = fallback.Get(), looked = true;
        const auto faceOf = [&](char32_t c) {
            if (defaultFont && defaultFont != font && fonts::GlyphOfCharacter(defaultFont, c)) return FallbackFace{defaultFont, nullptr};
            return FallbackFace{nullptr, SystemFaceOf(c)};
        };
        const auto turned = [&](char32_t c) { return Orientation(c) == U_VO_ROTATED || Orientation(c) == U_VO_TRANSFORMED_ROTATED; };
        const FallbackFace face = faceOf(text[k]);
        std::size_t end = k + 1;
        while (end < text.size() && missing(end) && turned(text[end]) == turned(text[k])) {
            const FallbackFace next = faceOf(text[end]);
            if (next.font != face.font || next.face != face.face) break;
            ++end;
        }
        if (!face.font && !face.face) {
            k = end;
            continue;
        }
        const std::u32string_view run = text.substr(k, end - k);
        const bool across = turned(text[k]);
        const std::vector<fonts::ShapedCharacter> shaped = face.Shape(run, !across);
        const auto [ascender, descender] = face.AscenderAndDescender();
        for (std::size_t j = 0; j < run.size(); ++j) {
            const fonts::ShapedCharacter& c = shaped[j];
            if (!c.glyph) continue;
            SetCharacter& set = out[k + j];
            set.advance = c.advance * em;
            set.turned = across;
            set.centre = across ? -(ascender + descender) / 2 * m.pointSize : -face.Advance(c.glyph) * em / 2;
            set.down = across ? 0 : face.VerticalOrigin(c.glyph) * m.pointSize;
        }
        k = end;
    }
}

// Dashes in Chinese text: two or more em dashes in a row, and the two- and three-em dashes, are each a full em
// (two, three) and together one unbroken rule. Where the font sets them so (one glyph as long as their places)
// its glyph stays; else the first carries a `rule` the page draws over all their places and the others are
// joined to it.
double DashEms(char32_t c) { return c == U'\u2014' ? 1 : c == U'\u2E3A' ? 2 : c == U'\u2E3B' ? 3 : 0; }

void SetDashesAsRules(const TextMetrics& m, std::u32string_view text, SetCharacter* out)
{
    const double em = m.pointSize * m.horizontalScale;
    for (std::size_t k = 0; k < text.size();) {
        if (!DashEms(text[k])) {
            ++k;
            continue;
        }
        std::size_t end = k + 1;
        double ems = DashEms(text[k]), set = out[k].advance;
        bool fontsOwn = out[k].glyph != 0;
        for (; end < text.size() && DashEms(text[end]); ++end) {
            ems += DashEms(text[end]);
            set += out[end].advance;
            fontsOwn = fontsOwn && out[end].joined;
        }
        fontsOwn = fontsOwn && std::abs(set - ems * em) < 1e-6 * em;
        if (ems > 1 && !fontsOwn) {
            for (std::size_t j = k; j < end; ++j) out[j] = {j == k ? out[k].glyph : uint16(0), DashEms(text[j]) * em, false, 0, j > k, j == k};
        }
        k = end;
    }
}

// SetWithFont, with the default font of the characters the font lacks kept by the caller.
std::vector<SetCharacter> SetWithFonts(const IPMUnknown* font, DefaultFont& fallback, const TextMetrics& m, std::u32string_view text,
                                       bool vertical)
{
    std::vector<SetCharacter> out(text.size());
    if (!vertical) {
        const std::vector<fonts::ShapedCharacter> shaped = font ? fonts::ShapeText(font, text, false) : std::vector<fonts::ShapedCharacter>();
        for (std::size_t k = 0; k < text.size(); ++k) {
            if (font && (shaped[k].glyph || shaped[k].joined)) {
                out[k] = {shaped[k].glyph, shaped[k].advance * m.pointSize * m.horizontalScale, false, 0, shaped[k].joined};
            } else {
                out[k].advance = AdvanceOf(text[k], m);
            }
        }
        SetInFallbackFaces(font, fallback, m, text, out.data());
        SetDashesAsRules(m, text, out.data());
        return out;
    }
    if (!font) {
        for (std::size_t k = 0; k < text.size(); ++k) out[k].advance = AdvanceOf(text[k], m);
        SetDownInFallbackFaces(font, fallback, m, text, out.data());
        SetDashesAsRules(m, text, out.data());
        return out;
    }
    // Down a vertical line: stretches of upright and of turned characters, each shaped its way.
    for (std::size_t k = 0; k < text.size();) {
        const bool turned = Orientation(text[k]) == U_VO_ROTATED;
        std::size_t end = k + 1;
        while (end < text.size() && (Orientation(text[end]) == U_VO_ROTATED) == turned) ++end;
        (turned ? SetRotated : SetUpright)(font, m, text.substr(k, end - k), out.data() + k);
        k = end;
    }
    SetDownInFallbackFaces(font, fallback, m, text, out.data());
    SetDashesAsRules(m, text, out.data());
    return out;
}

}  // namespace

std::vector<SetCharacter> SetWithFont(const IPMUnknown* font, const TextMetrics& m, std::u32string_view text, bool vertical)
{
    DefaultFont fallback;
    return SetWithFonts(font, fallback, m, text, vertical);
}

struct LineSetter::State {
    State(const Document& doc, const Record& s) : story(s), metrics(doc, s), fonts(doc, s) {}

    // The font and size of the text at `index`, kept while the text's runs stay the same.
    std::pair<const IPMUnknown*, TextMetrics> FontAt(int32 index)
    {
        if (index < runStart || index >= runEnd) {
            size = metrics.At(index);
            runStart = index;
            runEnd = std::max(metrics.RunsEnd(), index + 1);
            font = fonts.At(index).font.get();
        }
        return {font, size};
    }

    // Shapes the stretch that starts at `index`.
    void SetFrom(int32 index)
    {
        const StoryText& text = story.text;
        const auto length = static_cast<int32>(text.size());
        const auto [f, m] = FontAt(index);
        std::u32string chars(1, text[static_cast<std::size_t>(index)]);
        int32 end = index + 1;
        if (!SetAlone(chars[0]) && chars[0] != U' ' && chars[0] != U'\u3000') {
            while (end < length && end - index < kLongest) {
                const char32_t c = text[static_cast<std::size_t>(end)];
                const char32_t before = chars.back();
                if (SetAlone(c) || IsWideCharacter(c) || IsWideCharacter(before)) break;
                const auto [nextFont, nextSize] = FontAt(end);
                if (nextFont != f || nextSize.pointSize != m.pointSize || nextSize.horizontalScale != m.horizontalScale) break;
                chars.push_back(c);
                ++end;
                if (c == U' ') break;
            }
        }
        start = index;
        set = SetWithFonts(f, defaultFont, m, chars, story.vertical);
    }

    // A stretch is shaped at most this long: a word longer than that loses the kerning at its cut.
    static constexpr int32 kLongest = 256;

    const Record& story;
    styles::MetricsCursor metrics;
    TextFonts fonts;
    int32 runStart = 0, runEnd = 0;
    const IPMUnknown* font = nullptr;
    DefaultFont defaultFont;
    TextMetrics size;
    int32 start = 0;
    std::vector<SetCharacter> set;
};

LineSetter::LineSetter(const Document& doc, const Record& story) : fState(std::make_unique<State>(doc, story)) {}
LineSetter::~LineSetter() = default;

const SetCharacter& LineSetter::At(int32 index)
{
    State& s = *fState;
    if (index < s.start || index >= s.start + static_cast<int32>(s.set.size())) s.SetFrom(index);
    return s.set[static_cast<std::size_t>(index - s.start)];
}

std::vector<SetCharacter> LineSetter::SetAt(int32 index, std::u32string_view text)
{
    const auto [font, m] = fState->FontAt(index);
    return SetWithFonts(font, fState->defaultFont, m, text, fState->story.vertical);
}

}  // namespace host::doc
