// Setting characters with their fonts: HarfBuzz shapes each stretch of text in one font and size, so that
// every character takes the font's own advance and kerning; down a vertical line CJK stays upright in its
// vertical forms and Latin runs lie turned 90 degrees clockwise, as CJK vertical typesetting sets them.
#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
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

// What setting text reuses from one stretch to the next: the room its shapings are read into, so that setting a
// story allocates nothing per character or line once the room is as large as its longest stretch.
struct ShapingRoom {
    std::vector<fonts::ShapedCharacter> shaped;         // SetUpright's, SetTurned's and the fallback faces'
    std::vector<fonts::ShapedCharacter> down, across;  // SetRotated's
    std::vector<char> upright;                         // SetRotated's
};

// The text shaped with the face (all zero for none) into `into`: a character alone from the face's table of
// characters shaped alone, a longer text in one call.
const std::vector<fonts::ShapedCharacter>& ShapeRun(const fonts::FontFace* face, std::u32string_view text, bool vertical,
                                                    std::vector<fonts::ShapedCharacter>& into)
{
    if (!face) {
        into.assign(text.size(), fonts::ShapedCharacter{});
    } else if (text.size() == 1) {
        into.resize(1);
        into[0] = fonts::ShapeAlone(*face, text[0], vertical);
    } else {
        fonts::Shape(*face, text, vertical, into);
    }
    return into;
}

// A vertical line's stretch of upright characters (CJK, their punctuation and brackets), set with the font's
// vertical forms: its `vert` substitutions, else the presentation forms the font has; brackets and the like that
// have neither are turned.
void SetUpright(const fonts::FontFace* face, const TextMetrics& m, std::u32string_view text, SetCharacter* out, ShapingRoom& room)
{
    const std::vector<fonts::ShapedCharacter>& shaped = ShapeRun(face, text, true, room.shaped);
    const double em = m.pointSize * m.horizontalScale;
    const auto [ascender, descender] = face ? fonts::AscenderAndDescender(*face) : std::pair<double, double>{0.88, -0.12};
    for (std::size_t k = 0; k < text.size(); ++k) {
        const char32_t c = text[k];
        const uint16 plain = face ? fonts::NominalGlyph(*face, c) : 0;
        uint16 glyph = shaped[k].glyph;
        const int32_t orientation = Orientation(c);
        const bool transformed = orientation == U_VO_TRANSFORMED_UPRIGHT || orientation == U_VO_TRANSFORMED_ROTATED;
        if (transformed && glyph == plain && face) {
            if (const uint16 form = fonts::NominalGlyph(*face, VerticalFormOf(c))) glyph = form;
        }
        if (shaped[k].joined) {
            out[k] = {0, shaped[k].advance * em, false, 0, true};
        } else if (!glyph) {
            out[k] = {0, AdvanceOf(c, m), false, 0};
        } else if (orientation == U_VO_TRANSFORMED_ROTATED && glyph == plain) {
            out[k] = {glyph, fonts::GlyphAdvance(*face, glyph) * em, true, -(ascender + descender) / 2 * m.pointSize};
        } else {
            out[k] = {glyph, shaped[k].advance * em, false, -fonts::GlyphAdvance(*face, glyph) * em / 2};
            out[k].down = fonts::VerticalOrigin(*face, glyph) * m.pointSize;
        }
    }
}

// A vertical line's stretch of turned characters (Latin, figures): shaped across, with the font's kerning.
void SetTurned(const fonts::FontFace* face, const TextMetrics& m, std::u32string_view text, SetCharacter* out, ShapingRoom& room)
{
    const std::vector<fonts::ShapedCharacter>& shaped = ShapeRun(face, text, false, room.shaped);
    const auto [ascender, descender] = face ? fonts::AscenderAndDescender(*face) : std::pair<double, double>{0.88, -0.12};
    for (std::size_t k = 0; k < text.size(); ++k) {
        if (shaped[k].joined) out[k] = {0, shaped[k].advance * m.pointSize * m.horizontalScale, true, 0, true};
        else if (!shaped[k].glyph) out[k] = {0, AdvanceOf(text[k], m), false, 0};
        else out[k] = {shaped[k].glyph, shaped[k].advance * m.pointSize * m.horizontalScale, true, -(ascender + descender) / 2 * m.pointSize};
    }
}

// A vertical line's stretch of characters that lie turned unless the font has a vertical form of them (quotes,
// dashes, Latin): those its `vert` substitutions give a form of stand upright in it, the others are turned.
void SetRotated(const fonts::FontFace* face, const TextMetrics& m, std::u32string_view text, SetCharacter* out, ShapingRoom& room)
{
    // A vertical form: a glyph down the line other than the one across it.
    const std::vector<fonts::ShapedCharacter>& down = ShapeRun(face, text, true, room.down);
    const std::vector<fonts::ShapedCharacter>& across = ShapeRun(face, text, false, room.across);
    std::vector<char>& upright = room.upright;
    upright.assign(text.size(), 0);
    for (std::size_t k = 0; k < text.size(); ++k) {
        upright[k] = down[k].joined ? k > 0 && upright[k - 1] : down[k].glyph && down[k].glyph != across[k].glyph;
    }
    for (std::size_t k = 0; k < text.size();) {
        std::size_t end = k + 1;
        while (end < text.size() && upright[end] == upright[k]) ++end;
        (upright[k] ? SetUpright : SetTurned)(face, m, text.substr(k, end - k), out + k, room);
        k = end;
    }
}

// The host's default font, looked up when first needed (the installed fonts do not change while text is set), and
// its face.
class DefaultFont {
public:
    const fonts::FontFace* Face()
    {
        if (!fLooked) {
            fFont.reset(fonts::QueryDefaultInstalledFont());
            fFace = fonts::FaceOfFont(fFont.get());
            fLooked = true;
        }
        return fFace;
    }

private:
    InterfacePtr<IPMUnknown> fFont;
    const fonts::FontFace* fFace = nullptr;
    bool fLooked = false;
};

// The face a character the font lacks is drawn with: the host's default font where it has the character (and is
// another face than the font's), else the system face chosen for it (SystemFaceFor); null where none has it.
const fonts::FontFace* FallbackFaceOf(const fonts::FontFace* face, const fonts::FontFace* defaultFace, char32_t c)
{
    if (defaultFace && defaultFace != face && fonts::NominalGlyph(*defaultFace, c)) return defaultFace;
    return fonts::SystemFaceFor(c);
}

// Characters the font (if any) lacks, as the page draws them: in the host's default font where it has them, else
// in the system font chosen for them (SystemFaceFor), with that face's advances; where no face has them, one em or
// half an em.
void SetInFallbackFaces(const fonts::FontFace* face, DefaultFont& fallback, const TextMetrics& m, std::u32string_view text, SetCharacter* out,
                        ShapingRoom& room)
{
    const auto missing = [&](std::size_t k) { return !out[k].glyph && !out[k].joined && !SetAlone(text[k]); };
    bool any = false;
    for (std::size_t k = 0; k < text.size() && !any; ++k) any = missing(k);
    if (!any) return;
    const fonts::FontFace* defaultFace = fallback.Face();
    const double em = m.pointSize * m.horizontalScale;
    for (std::size_t k = 0; k < text.size();) {
        if (!missing(k)) {
            ++k;
            continue;
        }
        const fonts::FontFace* drawn = FallbackFaceOf(face, defaultFace, text[k]);
        std::size_t end = k + 1;
        while (end < text.size() && missing(end) && FallbackFaceOf(face, defaultFace, text[end]) == drawn) ++end;
        const std::u32string_view run = text.substr(k, end - k);
        const std::vector<fonts::ShapedCharacter>& shaped = ShapeRun(drawn, run, false, room.shaped);
        for (std::size_t j = 0; j < run.size(); ++j) {
            if (shaped[j].glyph || shaped[j].joined) out[k + j].advance = shaped[j].advance * em;
        }
        k = end;
    }
}

// Characters the font (if any) lacks down a vertical line, as the page draws them: from the face that has them
// (the host's default font, else the system face chosen for them; the page draws the character itself from it),
// upright with that face's vertical advance in its em box, or turned (what stands turned in a font without a
// vertical form of it) with its advance across; where no face has them, one em or half an em, upright.
void SetDownInFallbackFaces(const fonts::FontFace* face, DefaultFont& fallback, const TextMetrics& m, std::u32string_view text,
                            SetCharacter* out, ShapingRoom& room)
{
    const auto missing = [&](std::size_t k) { return !out[k].glyph && !out[k].joined && !SetAlone(text[k]); };
    const fonts::FontFace* defaultFace = nullptr;
    bool looked = false;
    const double em = m.pointSize * m.horizontalScale;
    const auto turned = [&](char32_t c) { return Orientation(c) == U_VO_ROTATED || Orientation(c) == U_VO_TRANSFORMED_ROTATED; };
    for (std::size_t k = 0; k < text.size();) {
        if (!missing(k)) {
            ++k;
            continue;
        }
        if (!looked) defaultFace = fallback.Face(), looked = true;
        const fonts::FontFace* drawn = FallbackFaceOf(face, defaultFace, text[k]);
        std::size_t end = k + 1;
        while (end < text.size() && missing(end) && turned(text[end]) == turned(text[k]) && FallbackFaceOf(face, defaultFace, text[end]) == drawn) {
            ++end;
        }
        if (!drawn) {
            k = end;
            continue;
        }
        const std::u32string_view run = text.substr(k, end - k);
        const bool across = turned(text[k]);
        const std::vector<fonts::ShapedCharacter>& shaped = ShapeRun(drawn, run, !across, room.shaped);
        const auto [ascender, descender] = fonts::AscenderAndDescender(*drawn);
        for (std::size_t j = 0; j < run.size(); ++j) {
            const fonts::ShapedCharacter& c = shaped[j];
            if (!c.glyph) continue;
            SetCharacter& set = out[k + j];
            set.advance = c.advance * em;
            set.turned = across;
            set.centre = across ? -(ascender + descender) / 2 * m.pointSize : -fonts::GlyphAdvance(*drawn, c.glyph) * em / 2;
            set.down = across ? 0 : fonts::VerticalOrigin(*drawn, c.glyph) * m.pointSize;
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

// A character set alone across a line (an ideograph, most often), as SetWithFace sets a text of that one
// character, with no room of its own: its shaping alone in the font, else in the face it is drawn with. `wide`:
// whether it is wide (IsWideCharacter).
inline SetCharacter SetAloneAcross(const fonts::FontFace* face, DefaultFont& fallback, const TextMetrics& m, char32_t c, bool wide)
{
    const double em = m.pointSize * m.horizontalScale;
    SetCharacter set;
    if (face) {
        const fonts::ShapedCharacter shaped = fonts::ShapeAlone(*face, c, false);
        if (shaped.glyph) set = {shaped.glyph, shaped.advance * em, false, 0};
    }
    if (!set.glyph) {
        set.advance = c == U'\r' || c == U'\n' ? 0.0 : wide ? em : em / 2;
        if (!SetAlone(c)) {
            if (const fonts::FontFace* drawn = FallbackFaceOf(face, fallback.Face(), c)) {
                const fonts::ShapedCharacter shaped = fonts::ShapeAlone(*drawn, c, false);
                if (shaped.glyph) set.advance = shaped.advance * em;
            }
        }
    }
    // A two- or three-em dash alone is a rule unless the font's glyph is as long.
    if (const double ems = DashEms(c); ems > 1 && !(set.glyph && std::abs(set.advance - ems * em) < 1e-6 * em)) {
        set = {set.glyph, ems * em, false, 0, false, true};
    }
    return set;
}

// SetWithFont into `out` (its room kept), with the face of the font (null: none), the default font of the
// characters the font lacks and the room of the shapings kept by the caller.
void SetWithFace(const fonts::FontFace* face, DefaultFont& fallback, const TextMetrics& m, std::u32string_view text, bool vertical,
                 ShapingRoom& room, std::vector<SetCharacter>& out)
{
    out.assign(text.size(), SetCharacter{});
    if (!vertical) {
        const std::vector<fonts::ShapedCharacter>& shaped = ShapeRun(face, text, false, room.shaped);
        for (std::size_t k = 0; k < text.size(); ++k) {
            if (face && (shaped[k].glyph || shaped[k].joined)) {
                out[k] = {shaped[k].glyph, shaped[k].advance * m.pointSize * m.horizontalScale, false, 0, shaped[k].joined};
            } else {
                out[k].advance = AdvanceOf(text[k], m);
            }
        }
        SetInFallbackFaces(face, fallback, m, text, out.data(), room);
        SetDashesAsRules(m, text, out.data());
        return;
    }
    if (!face) {
        for (std::size_t k = 0; k < text.size(); ++k) out[k].advance = AdvanceOf(text[k], m);
        SetDownInFallbackFaces(face, fallback, m, text, out.data(), room);
        SetDashesAsRules(m, text, out.data());
        return;
    }
    // Down a vertical line: stretches of upright and of turned characters, each shaped its way.
    for (std::size_t k = 0; k < text.size();) {
        const bool turned = Orientation(text[k]) == U_VO_ROTATED;
        std::size_t end = k + 1;
        while (end < text.size() && (Orientation(text[end]) == U_VO_ROTATED) == turned) ++end;
        (turned ? SetRotated : SetUpright)(face, m, text.substr(k, end - k), out.data() + k, room);
        k = end;
    }
    SetDownInFallbackFaces(face, fallback, m, text, out.data(), room);
    SetDashesAsRules(m, text, out.data());
}

}  // namespace

std::vector<SetCharacter> SetWithFont(const IPMUnknown* font, const TextMetrics& m, std::u32string_view text, bool vertical)
{
    DefaultFont fallback;
    ShapingRoom room;
    std::vector<SetCharacter> out;
    SetWithFace(fonts::FaceOfFont(font), fallback, m, text, vertical, room, out);
    return out;
}

struct LineSetter::State {
    State(const Document& doc, const Record& s) : story(s), metrics(doc, s), fonts(doc, s, TextFonts::Keep::PerFont) {}

    // The font and size of the text at `index`, kept while the text's runs stay the same.
    void FontAt(int32 index)
    {
        if (index >= runStart && index < runEnd) return;
        size = metrics.At(index);
        runStart = index;
        runEnd = std::max(metrics.RunsEnd(), index + 1);
        font = fonts.At(index).font.get();
        face = fonts::FaceOfFont(font);
    }

    // Sets the stretch that starts at `index`: a character alone (a wide one, a space, one set alone), else up to
    // a space, a character set alone, a wide character or a change of font or size. Across a line, the characters
    // set alone that follow one in the same font and size are set with it, each alone, up to kAloneAhead of them.
    // Returns how many characters were set.
    int32 SetFrom(int32 index)
    {
        FontAt(index);
        const StoryText& text = story.text;
        const char32_t first = text[static_cast<std::size_t>(index)];
        const Kept* known = nullptr;
        if (!story.vertical) known = KeptAlone(first);
        if (!known) {
            const bool wide = IsWideCharacter(first);
            const bool alone = wide || SetAlone(first) || first == U' ' || first == U'\u3000';
            if (!alone || story.vertical) return SetStretch(index, first, alone);
            known = KeepAlone(first, wide);
        }
        // The font and size stay the same to the end of the text's runs (and the kept characters' context with them).
        const int32 last = std::min({static_cast<int32>(text.size()), index + kAloneAhead, runEnd});
        set.resize(static_cast<std::size_t>(last - index));
        known->SetInto(set[0]);
        int32 end = index + 1;
        while (end < last) {
            // Those kept, as far as the text's leaf reaches at once; then one that is not.
            const std::u32string_view chars = text.From(static_cast<std::size_t>(end));
            const std::size_t n = std::min(chars.size(), static_cast<std::size_t>(last - end));
            SetCharacter* const into = set.data() + (end - index);
            std::size_t k = 0;
            for (; k < n; ++k) {
                const Kept& kk = kept[chars[k] & keptMask];
                if (kk.c != chars[k] || kk.context != context) break;
                kk.SetInto(into[k]);
            }
            end += static_cast<int32>(k);
            if (k == n) continue;
            const char32_t c = chars[k];
            const bool wide = IsWideCharacter(c);
            if (!(wide || SetAlone(c) || c == U' ' || c == U'\u3000')) break;
            KeepAlone(c, wide)->SetInto(set[static_cast<std::size_t>(end - index)]);
            ++end;
        }
        set.resize(static_cast<std::size_t>(end - index));
        return end - index;
    }

    // Characters set alone across a line, as set in the font and size of the text at the place last asked about
    // (FontAt), kept by character: text sets the same characters over and over.
    struct Kept {
        char32_t c = 0;
        std::uint16_t context = 0;  // 0: none kept
        uint16 glyph = 0;
        bool rule = false;
        double advance = 0;
        void SetInto(SetCharacter& set) const { set = {glyph, advance, false, 0, false, rule}; }
    };
    const Kept* KeptAlone(char32_t c)
    {
        if (face != keptFace || size.pointSize != keptSize.pointSize || size.horizontalScale != keptSize.horizontalScale) EnterContext();
        const Kept& k = kept[c & keptMask];
        return k.c == c && k.context == context ? &k : nullptr;
    }
    // Sets a character alone (one that is) and keeps it; `wide`: whether it is. A table that has had to set more
    // characters than it holds since it last grew grows, up to kKeptMost: a text of a few thousand characters
    // sets them from the table once it has met each.
    const Kept* KeepAlone(char32_t c, bool wide)
    {
        if (++keptMisses > kept.size() && kept.size() < kKeptMost) {
            kept.assign(kept.size() * 8, Kept{});
            keptMask = static_cast<char32_t>(kept.size() - 1);
            keptMisses = 0;
        }
        const SetCharacter set = SetAloneAcross(face, defaultFont, size, c, wide);
        Kept& k = kept[c & keptMask];
        k = {c, context, set.glyph, set.rule, set.advance};
        return &k;
    }
    // The font and size asked about last become the kept characters' context: one of the last few kept, else a
    // new one (all forgotten when they run out).
    void EnterContext()
    {
        keptFace = face;
        keptSize = size;
        for (std::size_t k = 0; k < contexts.size(); ++k) {
            const auto& [f, m] = contexts[k];
            if (f == face && m.pointSize == size.pointSize && m.horizontalScale == size.horizontalScale) {
                context = static_cast<std::uint16_t>(k + 1);
                return;
            }
        }
        if (contexts.size() == kContexts) {
            contexts.clear();
            std::fill(kept.begin(), kept.end(), Kept{});
        }
        contexts.emplace_back(face, size);
        context = static_cast<std::uint16_t>(contexts.size());
    }

    [[gnu::noinline]] int32 SetStretch(int32 index, char32_t first, bool alone)
    {
        const StoryText& text = story.text;
        const auto length = static_cast<int32>(text.size());
        const IPMUnknown* const stretchFont = font;
        const TextMetrics m = size;
        const fonts::FontFace* const stretchFace = face;
        chars.assign(1, first);
        int32 end = index + 1;
        if (!alone) {
            while (end < length && end - index < kLongest) {
                const char32_t c = text[static_cast<std::size_t>(end)];
                if (SetAlone(c) || IsWideCharacter(c)) break;
                FontAt(end);
                if (font != stretchFont || size.pointSize != m.pointSize || size.horizontalScale != m.horizontalScale) break;
                chars.push_back(c);
                ++end;
                if (c == U' ') break;
            }
        }
        if (end == index + 1 && !story.vertical) {
            set.assign(1, SetAloneAcross(stretchFace, defaultFont, m, first, IsWideCharacter(first)));
            return 1;
        }
        SetWithFace(stretchFace, defaultFont, m, chars, story.vertical, room, set);
        return end - index;
    }

    // A stretch is shaped at most this long: a word longer than that loses the kerning at its cut.
    static constexpr int32 kLongest = 256;
    // Characters set alone one after another are set this many at a time (a line of them, about).
    static constexpr int32 kAloneAhead = 64;
    // Fonts and sizes whose characters set alone are kept at once.
    static constexpr std::size_t kContexts = 16;

    const Record& story;
    styles::MetricsCursor metrics;
    TextFonts fonts;
    int32 runStart = 0, runEnd = 0;
    const IPMUnknown* font = nullptr;
    const fonts::FontFace* face = nullptr;
    DefaultFont defaultFont;
    TextMetrics size;
    ShapingRoom room;
    std::u32string chars;             // the stretch set last
    std::vector<SetCharacter> set;    // its characters as set
    std::vector<SetCharacter> setAt;  // SetAt's
    // Characters set alone, by character: kKeptFirst of them at first.
    static constexpr std::size_t kKeptFirst = 512, kKeptMost = 32768;
    std::vector<Kept> kept = std::vector<Kept>(kKeptFirst);
    char32_t keptMask = kKeptFirst - 1;
    std::size_t keptMisses = 0;  // characters set and kept since the table last grew
    std::vector<std::pair<const fonts::FontFace*, TextMetrics>> contexts;  // the fonts and sizes of kept characters
    const fonts::FontFace* keptFace = nullptr;
    TextMetrics keptSize{0, 0};
    std::uint16_t context = 0;  // that of keptFace and keptSize
};

LineSetter::LineSetter(const Document& doc, const Record& story) : fState(std::make_unique<State>(doc, story)) {}
LineSetter::~LineSetter() = default;

void LineSetter::SetFrom(int32 index)
{
    const int32 length = fState->SetFrom(index);
    fStart = index;
    fEnd = index + length;
    fSet = fState->set.data();
}

std::span<const SetCharacter> LineSetter::SetAt(int32 index, std::u32string_view text)
{
    State& s = *fState;
    s.FontAt(index);
    SetWithFace(s.face, s.defaultFont, s.size, text, s.story.vertical, s.room, s.setAt);
    return s.setAt;
}

}  // namespace host::doc
