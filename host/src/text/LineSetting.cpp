// Setting characters with their fonts: HarfBuzz shapes each stretch of text in one font and size, so that
// every character takes the font's own advance and kerning; down a vertical line CJK stays upright in its
// vertical forms and Latin runs lie turned 90 degrees clockwise, as CJK vertical typesetting sets them.
#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <utility>
#include <vector>

#include "document/HostCommands.h"
#include "text/KeptProperty.h"
#include "text/TextFonts.h"
#include "fonts/GlyphLookup.h"
#include "fonts/SystemFonts.h"
#include "host/core/InterfacePtr.h"
#include "document/StyleModel.h"

namespace host::doc {
namespace {

// The Unicode vertical presentation forms of the characters set upright down a vertical line whose shape turns
// there (their vertical orientation is Tu or Tr), for a face with no vertical form of its own that has these. The
// dashes, the ellipses and the ASCII brackets are not here: they lie turned unless the face has a vertical form of
// them, and turned they take the shape of these forms.
constexpr std::array<std::pair<char32_t, char32_t>, 27> kVerticalForms = {{
    {U'\u3001', U'\uFE11'}, {U'\u3002', U'\uFE12'}, {U'\u3008', U'\uFE3F'}, {U'\u3009', U'\uFE40'}, {U'\u300A', U'\uFE3D'},
    {U'\u300B', U'\uFE3E'}, {U'\u300C', U'\uFE41'}, {U'\u300D', U'\uFE42'}, {U'\u300E', U'\uFE43'}, {U'\u300F', U'\uFE44'},
    {U'\u3010', U'\uFE3B'}, {U'\u3011', U'\uFE3C'}, {U'\u3014', U'\uFE39'}, {U'\u3015', U'\uFE3A'}, {U'\u3016', U'\uFE17'},
    {U'\u3017', U'\uFE18'}, {U'\uFF01', U'\uFE15'}, {U'\uFF08', U'\uFE35'}, {U'\uFF09', U'\uFE36'}, {U'\uFF0C', U'\uFE10'},
    {U'\uFF1A', U'\uFE13'}, {U'\uFF1B', U'\uFE14'}, {U'\uFF1F', U'\uFE16'}, {U'\uFF3B', U'\uFE47'}, {U'\uFF3D', U'\uFE48'},
    {U'\uFF5B', U'\uFE37'}, {U'\uFF5D', U'\uFE38'},
}};

// The character's vertical presentation form; 0 for a character the table does not hold.
char32_t VerticalFormOf(char32_t c)
{
    const auto* it = std::find_if(kVerticalForms.begin(), kVerticalForms.end(), [c](const auto& f) { return f.first == c; });
    return it == kVerticalForms.end() ? 0 : it->second;
}

// The marks a language that centres them (Traditional Chinese: fonts::CentresMarks) keeps upright and centred
// down a vertical line, as its face draws them across: ，。、：；！？.
bool CentredMark(char32_t c)
{
    switch (c) {
    case U'\uFF0C':
    case U'\u3002':
    case U'\u3001':
    case U'\uFF1A':
    case U'\uFF1B':
    case U'\uFF01':
    case U'\uFF1F': return true;
    default: return false;
    }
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
    std::vector<SetCharacter> fallback;                // SetInFallbackFaces'
};

// How a stretch of text is set: its font's face (null: none), size, language, and whether it stands upright down a
// vertical line (the `vertical` text attribute).
struct StretchStyle {
    const fonts::FontFace* face = nullptr;
    TextMetrics m;
    fonts::Language language = 0;
    bool upright = false;
    bool centredMarks = false;  // the language keeps ，。、：；！？ centred (CentredMark)
};

// Characters shaped in a face: a character alone from the face's table of characters shaped alone, a longer text
// in one call.
const std::vector<fonts::ShapedCharacter>& ShapeIn(const fonts::FontFace* face, std::u32string_view text, bool vertical, fonts::Language language,
                                                   std::vector<fonts::ShapedCharacter>& into)
{
    if (!face) {
        into.assign(text.size(), fonts::ShapedCharacter{});
    } else if (text.size() == 1) {
        into.resize(1);
        into[0] = fonts::ShapeAlone(*face, text[0], vertical, language);
    } else {
        fonts::Shape(*face, text, vertical, into, language);
    }
    return into;
}

// A vertical line's stretch of upright characters (CJK, their punctuation and brackets; with `upright`, any), set
// with the face's vertical forms: its `vert` substitutions, else the presentation forms the face has (for the marks
// of CentredMark, only where the language sets them in the corner); brackets and the like that have neither are
// turned, unless the text stands upright, and a language that centres its marks keeps them upright as they are.
void SetUpright(const fonts::FontFace* face, const StretchStyle& s, std::u32string_view text, SetCharacter* out, ShapingRoom& room)
{
    const TextMetrics& m = s.m;
    const std::vector<fonts::ShapedCharacter>& shaped = ShapeIn(face, text, true, s.language, room.shaped);
    const double em = m.pointSize * m.horizontalScale;
    for (std::size_t k = 0; k < text.size(); ++k) {
        const char32_t c = text[k];
        const uint16 plain = face ? fonts::NominalGlyph(*face, c) : 0;
        uint16 glyph = shaped[k].glyph;
        const int32_t orientation = Orientation(c);
        const bool transformed = orientation == U_VO_TRANSFORMED_UPRIGHT || orientation == U_VO_TRANSFORMED_ROTATED;
        const bool centred = s.centredMarks && CentredMark(c);
        // A face with no vertical forms of its own is shaped into the presentation forms it has: not for these.
        if (centred && face && glyph != plain && glyph == fonts::NominalGlyph(*face, VerticalFormOf(c)) && !fonts::HasVerticalFeature(*face)) {
            glyph = plain;
        }
        if (transformed && glyph == plain && face && !centred) {
            if (const char32_t form = VerticalFormOf(c)) {
                if (const uint16 formGlyph = fonts::NominalGlyph(*face, form)) glyph = formGlyph;
            }
        }
        if (shaped[k].joined) {
            out[k] = {0, shaped[k].advance * em, false, 0, true};
        } else if (!glyph) {
            out[k] = {0, AdvanceOf(c, m), false, 0};
        } else if (orientation == U_VO_TRANSFORMED_ROTATED && glyph == plain && !s.upright && !centred) {
            const auto [ascender, descender] = fonts::AscenderAndDescender(*face);
            out[k] = {glyph, fonts::GlyphAdvance(*face, glyph) * em, true, -(ascender + descender) / 2 * m.pointSize};
        } else {
            out[k] = {glyph, shaped[k].advance * em, false, -fonts::GlyphAdvance(*face, glyph) * em / 2};
            out[k].down = fonts::VerticalOrigin(*face, glyph) * m.pointSize;
        }
    }
}

// A vertical line's stretch of turned characters (Latin, figures): shaped across, with the face's kerning.
void SetTurned(const fonts::FontFace* face, const StretchStyle& s, std::u32string_view text, SetCharacter* out, ShapingRoom& room)
{
    const TextMetrics& m = s.m;
    const std::vector<fonts::ShapedCharacter>& shaped = ShapeIn(face, text, false, s.language, room.shaped);
    const auto [ascender, descender] = face ? fonts::AscenderAndDescender(*face) : std::pair<double, double>{0.88, -0.12};
    for (std::size_t k = 0; k < text.size(); ++k) {
        if (shaped[k].joined) out[k] = {0, shaped[k].advance * m.pointSize * m.horizontalScale, true, 0, true};
        else if (!shaped[k].glyph) out[k] = {0, AdvanceOf(text[k], m), false, 0};
        else out[k] = {shaped[k].glyph, shaped[k].advance * m.pointSize * m.horizontalScale, true, -(ascender + descender) / 2 * m.pointSize};
    }
}

// A vertical line's stretch of characters that lie turned unless the face has a vertical form of them (quotes,
// dashes, Latin): those its `vert` substitutions give a form of stand upright in it, the others are turned.
void SetRotated(const fonts::FontFace* face, const StretchStyle& s, std::u32string_view text, SetCharacter* out, ShapingRoom& room)
{
    // A vertical form: a glyph down the line other than the one across it.
    const std::vector<fonts::ShapedCharacter>& down = ShapeIn(face, text, true, s.language, room.down);
    const std::vector<fonts::ShapedCharacter>& across = ShapeIn(face, text, false, s.language, room.across);
    std::vector<char>& upright = room.upright;
    upright.assign(text.size(), 0);
    for (std::size_t k = 0; k < text.size(); ++k) {
        upright[k] = down[k].joined ? k > 0 && upright[k - 1] : down[k].glyph && down[k].glyph != across[k].glyph;
    }
    for (std::size_t k = 0; k < text.size();) {
        std::size_t end = k + 1;
        while (end < text.size() && upright[end] == upright[k]) ++end;
        (upright[k] ? SetUpright : SetTurned)(face, s, text.substr(k, end - k), out + k, room);
        k = end;
    }
}

// A stretch down a vertical line set in one face: stretches of upright and of turned characters, each shaped its
// way (text set upright: all of it upright).
void SetDown(const fonts::FontFace* face, const StretchStyle& s, std::u32string_view text, SetCharacter* out, ShapingRoom& room)
{
    if (s.upright) {
        SetUpright(face, s, text, out, room);
        return;
    }
    // A variation selector goes with the character before it.
    const auto turned = [text](std::size_t k) {
        while (k > 0 && fonts::IsVariationSelector(text[k])) --k;
        return Orientation(text[k]) == U_VO_ROTATED;
    };
    for (std::size_t k = 0; k < text.size();) {
        const bool rotated = turned(k);
        std::size_t end = k + 1;
        while (end < text.size() && turned(end) == rotated) ++end;
        (rotated ? SetRotated : SetUpright)(face, s, text.substr(k, end - k), out + k, room);
        k = end;
    }
}

// The host's default font, looked up when first needed (the installed fonts do not change while text is set), and
// its face; and the number of the face that stood in for a font last (StandInNumber), asked for every character set
// in such a face.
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
    uint16 StandInNumber(const fonts::FontFace* face)
    {
        if (face != fStandIn) {
            fStandIn = face;
            fNumber = fonts::StandInNumber(face);
        }
        return fNumber;
    }

private:
    InterfacePtr<IPMUnknown> fFont;
    const fonts::FontFace* fFace = nullptr;
    bool fLooked = false;
    const fonts::FontFace* fStandIn = nullptr;
    uint16 fNumber = 0;
};

// The face a character the font lacks is drawn with: the host's default font where it has the character (and is
// another face than the font's), else the system face chosen for it in the language (SystemFaceFor); null where
// none has it.
const fonts::FontFace* FallbackFaceOf(const fonts::FontFace* face, DefaultFont& fallback, char32_t c, fonts::Language language)
{
    const fonts::FontFace* defaultFace = fallback.Face();
    if (defaultFace && defaultFace != face && fonts::NominalGlyph(*defaultFace, c)) return defaultFace;
    return fonts::SystemFaceFor(c, language);
}

// The Chinese character a shared character at `k` of `text` stands beside, as far as the shared characters around it
// reach (the nearest other character before it, else after it; past the text, `before` and `after`): 0 where that is
// no Chinese character, or the font has it (then the font sets the shared character too where it has it).
char32_t ChineseNeighbour(const fonts::FontFace* face, std::u32string_view text, std::size_t k, char32_t before, char32_t after)
{
    if (!IsSharedPunctuation(text[k])) return 0;
    const auto chinese = [face](char32_t c) { return IsChineseCharacter(c) && !(face && fonts::NominalGlyph(*face, c)) ? c : 0; };
    std::size_t j = k;
    while (j > 0 && IsSharedPunctuation(text[j - 1])) --j;
    const char32_t left = j > 0 ? text[j - 1] : before;
    if (left && !IsSharedPunctuation(left)) return chinese(left);
    j = k + 1;
    while (j < text.size() && IsSharedPunctuation(text[j])) ++j;
    return chinese(j < text.size() ? text[j] : after);
}

// The face a shared character at `k` of `text` takes from the Chinese character beside it (ChineseNeighbour): the
// face that stands in for that character, where it has this one; null for any other.
const fonts::FontFace* SharedFaceOf(const StretchStyle& s, DefaultFont& fallback, std::u32string_view text, std::size_t k, char32_t before,
                                    char32_t after)
{
    const char32_t chinese = ChineseNeighbour(s.face, text, k, before, after);
    if (!chinese) return nullptr;
    const fonts::FontFace* theirs = FallbackFaceOf(s.face, fallback, chinese, s.language);
    return theirs && fonts::NominalGlyph(*theirs, text[k]) ? theirs : nullptr;
}

// Sets the characters the font (if any) lacks as the page draws them: in the face that stands in for them
// (FallbackFaceOf) with its glyphs and advances, down a vertical line in its vertical forms as the font's own are set
// (SetDown); where no face has them, AdvanceOf's. A variation selector is set with the character before it.
void SetInFallbackFaces(const StretchStyle& s, DefaultFont& fallback, std::u32string_view text, bool vertical, char32_t before, char32_t after,
                        SetCharacter* out, ShapingRoom& room)
{
    const auto missing = [&](std::size_t k) { return !out[k].glyph && !out[k].joined && !SetAlone(text[k]); };
    bool any = false;
    for (std::size_t k = 0; k < text.size() && !any; ++k) any = missing(k);
    if (!any) return;
    const double em = s.m.pointSize * s.m.horizontalScale;
    const auto faceOf = [&](std::size_t k) {
        const fonts::FontFace* shared = SharedFaceOf(s, fallback, text, k, before, after);
        return shared ? shared : FallbackFaceOf(s.face, fallback, text[k], s.language);
    };
    std::vector<SetCharacter>& set = room.fallback;
    for (std::size_t k = 0; k < text.size();) {
        if (!missing(k)) {
            ++k;
            continue;
        }
        const fonts::FontFace* drawn = faceOf(k);
        std::size_t end = k + 1;
        while (end < text.size() && (fonts::IsVariationSelector(text[end]) || (missing(end) && faceOf(end) == drawn))) ++end;
        const std::u32string_view run = text.substr(k, end - k);
        if (drawn) {
            const uint16 number = fallback.StandInNumber(drawn);
            if (vertical) {
                set.assign(run.size(), SetCharacter{});
                SetDown(drawn, StretchStyle{drawn, s.m, s.language, s.upright, s.centredMarks}, run, set.data(), room);
            } else {
                const std::vector<fonts::ShapedCharacter>& shaped = ShapeIn(drawn, run, false, s.language, room.shaped);
                set.assign(run.size(), SetCharacter{});
                for (std::size_t j = 0; j < run.size(); ++j) set[j] = {shaped[j].glyph, shaped[j].advance * em, false, 0, shaped[j].joined};
            }
            for (std::size_t j = 0; j < run.size(); ++j) {
                if (!set[j].glyph && !set[j].joined) continue;
                out[k + j] = set[j];
                out[k + j].glyph = 0;
                out[k + j].standIn = set[j].glyph ? number : 0;
                out[k + j].standInGlyph = set[j].glyph;
            }
        }
        k = end;
    }
}

// Dashes in Chinese text: two or more em dashes in a row, and the two- and three-em dashes, are each a full em
// (two, three) and together one unbroken rule. Where the font sets them so (one glyph as long as their places)
// its glyph stays; else the first carries a `rule` the page draws over all their places and the others are
// joined to it.
double DashEms(char32_t c)
{
    if (c < U'\u2014' || c > U'\u2E3B') return 0;  // most characters, told at once
    return c == U'\u2014' ? 1 : c == U'\u2E3A' ? 2 : c == U'\u2E3B' ? 3 : 0;
}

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
// character, with no room of its own: its shaping alone in the font, else in the face that stands in for it.
// `wide`: whether it is wide (IsWideCharacter); `shared`: the face a shared character takes from the Chinese
// character beside it (SharedFaceOf), else null.
[[gnu::always_inline]] inline SetCharacter SetAloneAcross(const StretchStyle& s, DefaultFont& fallback, char32_t c, bool wide, const fonts::FontFace* shared = nullptr)
{
    const double em = s.m.pointSize * s.m.horizontalScale;
    SetCharacter set;
    if (s.face && !shared) {
        const fonts::ShapedCharacter shaped = fonts::ShapeAlone(*s.face, c, false, s.language);
        if (shaped.glyph) set = {shaped.glyph, shaped.advance * em, false, 0};
    }
    if (!set.glyph) {
        set.advance = c == U'\r' || c == U'\n' ? 0.0 : wide ? em : em / 2;
        if (!SetAlone(c)) {
            if (const fonts::FontFace* drawn = shared ? shared : FallbackFaceOf(s.face, fallback, c, s.language)) {
                const fonts::ShapedCharacter shaped = fonts::ShapeAlone(*drawn, c, false, s.language);
                if (shaped.glyph) {
                    set.advance = shaped.advance * em;
                    set.standIn = fallback.StandInNumber(drawn);
                    set.standInGlyph = set.standIn ? shaped.glyph : 0;
                }
            }
        }
    }
    // A two- or three-em dash alone is a rule unless the font's glyph is as long.
    if (const double ems = DashEms(c); ems > 1 && !(set.glyph && std::abs(set.advance - ems * em) < 1e-6 * em)) {
        set = {set.glyph, ems * em, false, 0, false, true};
    }
    return set;
}

// SetWithFont into `out` (its room kept), in the style of the stretch, with the default font of the characters the
// font lacks and the room of the shapings kept by the caller. `before` and `after`: the nearest characters around
// the text that are not shared by scripts (0: none), which tell the face of the shared characters at its ends.
void SetWithFace(const StretchStyle& s, DefaultFont& fallback, std::u32string_view text, bool vertical, ShapingRoom& room, std::vector<SetCharacter>& out,
                 char32_t before = 0, char32_t after = 0)
{
    out.assign(text.size(), SetCharacter{});
    const fonts::FontFace* face = s.face;
    if (!vertical) {
        const std::vector<fonts::ShapedCharacter>& shaped = ShapeIn(face, text, false, s.language, room.shaped);
        for (std::size_t k = 0; k < text.size(); ++k) {
            if (face && (shaped[k].glyph || shaped[k].joined) && !SharedFaceOf(s, fallback, text, k, before, after)) {
                out[k] = {shaped[k].glyph, shaped[k].advance * s.m.pointSize * s.m.horizontalScale, false, 0, shaped[k].joined};
            } else {
                out[k].advance = AdvanceOf(text[k], s.m);
            }
        }
    } else {
        for (std::size_t k = 0; k < text.size(); ++k) out[k].advance = AdvanceOf(text[k], s.m);
        if (face) {
            SetDown(face, s, text, out.data(), room);
            // A shared character between Chinese characters the font lacks is set with those.
            for (std::size_t k = 0; k < text.size(); ++k) {
                if (SharedFaceOf(s, fallback, text, k, before, after)) out[k] = {0, AdvanceOf(text[k], s.m)};
            }
        }
    }
    SetInFallbackFaces(s, fallback, text, vertical, before, after, out.data(), room);
    SetDashesAsRules(s.m, text, out.data());
}

}  // namespace

namespace {
bool IsSharedPunctuationByIcu(char32_t c)
{
    UErrorCode error = U_ZERO_ERROR;
    if (uscript_getScript(static_cast<UChar32>(c), &error) != USCRIPT_COMMON) return false;
    switch (u_charType(static_cast<UChar32>(c))) {
    case U_DASH_PUNCTUATION:
    case U_START_PUNCTUATION:
    case U_END_PUNCTUATION:
    case U_INITIAL_PUNCTUATION:
    case U_FINAL_PUNCTUATION:
    case U_OTHER_PUNCTUATION: return true;
    default: return false;
    }
}
}  // namespace

bool IsSharedPunctuation(char32_t c)
{
    if (c < 0x21 || (c >= 0x30 && c <= 0x39) || (c >= 0x41 && c <= 0x5A) || (c >= 0x61 && c <= 0x7A) || unicode::IsBmpIdeographBlock(c)) return false;
    return KeptProperty<IsSharedPunctuationByIcu>(c);
}

namespace {
bool IsChineseByIcu(char32_t c)
{
    UErrorCode error = U_ZERO_ERROR;
    const UScriptCode script = uscript_getScript(static_cast<UChar32>(c), &error);
    return script == USCRIPT_HAN || script == USCRIPT_BOPOMOFO;
}
}  // namespace

bool IsChineseCharacter(char32_t c) { return c >= 0x2E80 && KeptProperty<IsChineseByIcu>(c); }

std::vector<SetCharacter> SetWithFont(const IPMUnknown* font, const TextMetrics& m, std::u32string_view text, bool vertical)
{
    DefaultFont fallback;
    ShapingRoom room;
    std::vector<SetCharacter> out;
    SetWithFace(StretchStyle{fonts::FaceOfFont(font), m}, fallback, text, vertical, room, out);
    return out;
}

struct LineSetter::State {
    State(const Document& doc, const Record& s) : story(s), metrics(doc, s), fonts(doc, s, TextFonts::Keep::PerFont) {}

    // The font, size, language and uprightness of the text at `index`, kept while the text's runs stay the same.
    void FontAt(int32 index)
    {
        if (index < runStart || index >= runEnd) EnterRun(index);
    }
    [[gnu::noinline]] void EnterRun(int32 index)
    {
        ++runs;
        runStart = index;
        const TextFont& at = fonts.At(index);
        font = at.font.get();
        style = {fonts::FaceOfFont(font), metrics.At(index), at.language, at.upright, at.centredMarks};
        runEnd = std::max(metrics.RunsEnd(), index + 1);
    }
    // Whether the text at the place last asked about (FontAt) is set as `other` is.
    bool SameStyle(const StretchStyle& other) const
    {
        return style.face == other.face && style.m.pointSize == other.m.pointSize && style.m.horizontalScale == other.m.horizontalScale &&
               style.language == other.language && style.upright == other.upright;
    }
    char32_t CharAt(int32 index) const { return story.Lists().text[static_cast<std::size_t>(index)]; }
    bool SelectorAt(int32 index) const { return index < static_cast<int32>(story.Lists().text.size()) && fonts::IsVariationSelector(CharAt(index)); }

    // The nearest character before `index` (at or after it: `after`) that is not shared by scripts, within a few
    // characters; 0 where there is none.
    char32_t NeighbourOf(int32 index, bool after) const
    {
        const auto length = static_cast<int32>(story.Lists().text.size());
        for (int32 i = index, n = 0; i >= 0 && i < length && n < kNeighbourReach; i += after ? 1 : -1, ++n) {
            const char32_t c = CharAt(i);
            if (c < 0x20 || c == U' ') return 0;
            if (!IsSharedPunctuation(c)) return c;
        }
        return 0;
    }

    // Sets the stretch that starts at `index`: a character alone (a wide one, a space, one set alone), else up to
    // a space, a character set alone, a wide character or a change of font, size, language or uprightness; a
    // character with the variation selectors after it. Across a line, the characters set alone that follow one in
    // the same style are set with it, each alone, up to kAloneAhead of them. Returns how many characters were set.
    int32 SetFrom(int32 index)
    {
        FontAt(index);
        const StoryText& text = story.Lists().text;
        const std::u32string_view from = text.From(static_cast<std::size_t>(index));
        const char32_t first = from[0];
        const Kept* kept = nullptr;
        const bool selected = from.size() > 1 ? fonts::IsVariationSelector(from[1]) : SelectorAt(index + 1);
        if (!story.vertical && !selected) kept = KeptAlone(first);
        if (kept && !kept->alone) kept = nullptr;
        if (!kept) {
            const bool wide = IsWideCharacter(first);
            const bool alone = wide || SetAlone(first) || first == U' ' || first == U'\u3000';
            if (!alone || story.vertical || selected) return SetStretch(index, first, alone);
            kept = KeepAlone(first, wide);
        }
        const StretchStyle runStyle = style;
        std::uint64_t runSeen = runs;  // the run whose style was last found the same as runStyle
        const int32 last = std::min(static_cast<int32>(text.size()), index + kAloneAhead);
        // The character at `end` is set into out[end - index].
        SetCharacter* const out = setAlone.data();
        setChars = out;
        kept->SetInto(out[0]);
        if (kept->shared) SetShared(*kept, index, 0, nullptr, out[0]);
        char32_t previous = first;
        int32 end = index + 1;
        while (end < last) {
            // Within the run, the characters kept that are set alone (most of a Chinese text), as far as the text's
            // leaf reaches at once: each as it was kept. The character they stop at, where the leaf holds it.
            std::u32string_view stoppedAt;
            if (end < runEnd) {
                const std::u32string_view chars = text.From(static_cast<std::size_t>(end));
                const std::size_t n = std::min(chars.size(), static_cast<std::size_t>(std::min(last, runEnd) - end));
                SetCharacter* const into = out + (end - index);
                std::size_t k = 0;
                for (; k < n; ++k) {
                    // A character kept in the other place of its pair is set below, as KeptAlone finds it.
                    const Kept& plain = this->kept[chars[k] & keptMask];
                    if (plain.c != chars[k] || plain.context != context || !plain.alone) break;
                    // A shared character after one set here in the font and shared by no script needs nothing more,
                    // as below; after others it is set below.
                    if (plain.shared && (k == 0 || !into[k - 1].glyph || this->kept[chars[k - 1] & keptMask].shared)) break;
                    plain.SetInto(into[k]);
                }
                if (k > 0) previous = chars[k - 1];
                end += static_cast<int32>(k);
                if (end == last) break;
                stoppedAt = chars.substr(k);
            }
            const char32_t c = stoppedAt.empty() ? text[static_cast<std::size_t>(end)] : stoppedAt.front();
            if (fonts::IsVariationSelector(c)) break;
            FontAt(end);
            if (runs != runSeen) {
                if (!SameStyle(runStyle)) break;
                runSeen = runs;
            }
            kept = KeptAlone(c);
            if (kept && !kept->alone) break;
            if (!kept) {
                const bool wide = IsWideCharacter(c);
                if (!(wide || SetAlone(c) || c == U' ' || c == U'\u3000')) break;
                kept = KeepAlone(c, wide);
            }
            kept->SetInto(out[end - index]);
            // A shared character after a character the font has, or after a Chinese character set in the face it stands
            // in with already, needs nothing more.
            if (kept->shared) {
                const SetCharacter& before = out[end - index - 1];
                const bool settled = before.glyph || (!kept->glyph && before.standIn == kept->standIn && IsChineseCharacter(previous));
                if (!settled || IsSharedPunctuation(previous)) SetShared(*kept, end, previous, &before, out[end - index]);
            }
            previous = c;
            ++end;
        }
        // A character followed by a variation selector is set again with it, as a stretch of its own.
        if (end > index + 1 && SelectorAt(end)) --end;
        return end - index;
    }

    // Characters set alone across a line, as set in the style of the text at the place last asked about (FontAt),
    // kept by character: text sets the same characters over and over. A character shared by scripts is kept as set
    // beside no Chinese character, and set again where it stands beside one.
    struct Kept {
        char32_t c = 0;
        std::uint16_t context = 0;  // 0: none kept
        uint16 glyph = 0;
        uint16 standIn = 0, standInGlyph = 0;
        bool rule = false;
        bool shared = false;
        bool wide = false;
        bool alone = true;  // a character set alone; else one that stood alone in its stretch
        double advance = 0;
        SetCharacter Set() const
        {
            SetCharacter set;
            SetInto(set);
            return set;
        }
        // The same written in place, every field: a character made aside and copied in is read back before its
        // fields are all stored.
        void SetInto(SetCharacter& set) const
        {
            set.glyph = glyph;
            set.advance = advance;
            set.turned = false;
            set.centre = 0;
            set.joined = false;
            set.rule = rule;
            set.standIn = standIn;
            set.standInGlyph = standInGlyph;
            set.down = 0;
        }
    };
    [[gnu::always_inline]] const Kept* KeptAlone(char32_t c)
    {
        if (runs != keptRun) {
            keptRun = runs;
            if (!SameStyle(keptStyle)) EnterContext();
        }
        return Find(c);
    }
    // The character kept in the context, if it is: in its place in the table (c & keptMask) or in the other of
    // that pair of places, so that two characters of a text that fall on one place are both kept.
    [[gnu::always_inline]] const Kept* Find(char32_t c) const
    {
        const std::size_t at = c & keptMask;
        if (const Kept& k = kept[at]; k.c == c && k.context == context) return &k;
        const Kept& other = kept[at ^ 1];
        return other.c == c && other.context == context ? &other : nullptr;
    }
    // Where a character is kept: its own place unless another character of the context holds it, else the other
    // place of the pair.
    Kept& PlaceOf(std::vector<Kept>& table, char32_t c, std::uint16_t in) const
    {
        const std::size_t at = c & (table.size() - 1);
        const Kept& k = table[at];
        return k.context == in && k.c != c ? table[at ^ 1] : table[at];
    }
    // Sets a character alone (one that is, or with `alone` false one that stands alone in its stretch) and keeps
    // it; `wide`: whether it is. A table that has had to set half as many characters as it holds since it last grew
    // grows, up to kKeptMost, keeping what it holds: a text of a few thousand characters sets each of them once.
    const Kept* KeepAlone(char32_t c, bool wide, bool alone = true)
    {
        if (++keptMisses > kept.size() / 2 && kept.size() < kKeptMost) {
            std::vector<Kept> grown(kept.size() * 8);
            for (const Kept& k : kept) {
                if (k.context) PlaceOf(grown, k.c, k.context) = k;
            }
            kept = std::move(grown);
            keptMask = static_cast<char32_t>(kept.size() - 1);
            keptMisses = 0;
        }
        const SetCharacter set = SetAloneAcross(style, defaultFont, c, wide);
        Kept& k = PlaceOf(kept, c, context);
        k = {c, context, set.glyph, set.standIn, set.standInGlyph, set.rule, IsSharedPunctuation(c), wide, alone, set.advance};
        return &k;
    }
    // The shared character set alone last at `index` (kept as set beside no Chinese character) set again where it is
    // shared and stands beside a Chinese character the font lacks, in the face that stands in for that character
    // where it has this one (SharedFaceOf), into `into`. `previous`: the character before it (0 where not known), and
    // `before` how it was set (null where not known).
    [[gnu::noinline]] void SetShared(const Kept& k, int32 index, char32_t previous, const SetCharacter* before, SetCharacter& into)
    {
        const fonts::FontFace* theirs = nullptr;
        const bool besideBefore = previous >= 0x20 && previous != U' ' && !IsSharedPunctuation(previous);
        if (besideBefore && before) {
            // The character before it as it was just set: the font's own, or in the face that stands in for it.
            if (!IsChineseCharacter(previous) || before->glyph || !before->standIn || (before->standIn == k.standIn && !k.glyph)) return;
            theirs = fonts::StandInFace(before->standIn);
        } else {
            char32_t beside = besideBefore ? previous : previous && !IsSharedPunctuation(previous) ? 0 : NeighbourOf(index - 1, false);
            if (!beside) beside = NeighbourOf(index + 1, true);
            if (!IsChineseCharacter(beside) || (style.face && fonts::NominalGlyph(*style.face, beside))) return;
            theirs = FallbackFaceOf(style.face, defaultFont, beside, style.language);
        }
        if (!theirs) return;
        // Kept per character and face taken, in the kept characters' context.
        SharedKept& kept = sharedKept[k.c % sharedKept.size()];
        if (kept.c != k.c || kept.context != context || kept.theirs != theirs) {
            const bool takes = fonts::NominalGlyph(*theirs, k.c) && (k.glyph || defaultFont.StandInNumber(theirs) != k.standIn);
            kept = {k.c, context, theirs, takes ? SetAloneAcross(style, defaultFont, k.c, k.wide, theirs) : k.Set()};
        }
        into = kept.set;
    }
    // The style asked about last becomes the kept characters' context: one of the last few kept, else a new one
    // (all forgotten when they run out).
    void EnterContext()
    {
        keptStyle = style;
        for (std::size_t k = 0; k < contexts.size(); ++k) {
            const StretchStyle& c = contexts[k];
            if (SameStyle(c)) {
                context = static_cast<std::uint16_t>(k + 1);
                return;
            }
        }
        if (contexts.size() == kContexts) {
            contexts.clear();
            std::fill(kept.begin(), kept.end(), Kept{});
            sharedKept.fill(SharedKept{});
        }
        contexts.push_back(style);
        context = static_cast<std::uint16_t>(contexts.size());
    }

    [[gnu::noinline]] int32 SetStretch(int32 index, char32_t first, bool alone)
    {
        const StoryText& text = story.Lists().text;
        const auto length = static_cast<int32>(text.size());
        const StretchStyle stretchStyle = style;
        chars.assign(1, first);
        int32 end = index + 1;
        // A character's variation selectors go with it.
        for (; end < length && SelectorAt(end); ++end) chars.push_back(text[static_cast<std::size_t>(end)]);
        if (!alone) {
            while (end < length && end - index < kLongest) {
                const char32_t c = text[static_cast<std::size_t>(end)];
                if (SetAlone(c) || IsWideCharacter(c)) break;
                FontAt(end);
                if (!SameStyle(stretchStyle)) break;
                chars.push_back(c);
                ++end;
                if (c == U' ') break;
            }
        }
        if (end == index + 1 && !story.vertical) {
            // Kept as the characters set alone are (in the stretch's style, asked for again).
            FontAt(index);
            const Kept* kept = KeptAlone(first);
            if (!kept || kept->alone) kept = KeepAlone(first, IsWideCharacter(first), false);
            set.assign(1, kept->Set());
            setChars = set.data();
            if (kept->shared) SetShared(*kept, index, 0, nullptr, set.front());
            return 1;
        }
        // The characters around it tell the face of shared characters at its ends.
        const bool shared = std::any_of(chars.begin(), chars.end(), [](char32_t c) { return IsSharedPunctuation(c); });
        SetWithFace(stretchStyle, defaultFont, chars, story.vertical, room, set, shared ? NeighbourOf(index - 1, false) : 0,
                    shared ? NeighbourOf(end, true) : 0);
        setChars = set.data();
        return end - index;
    }

    // A stretch is shaped at most this long: a word longer than that loses the kerning at its cut.
    static constexpr int32 kLongest = 256;
    // Characters set alone one after another are set this many at a time (a line of them, about).
    static constexpr int32 kAloneAhead = 64;
    // Styles whose characters set alone are kept at once.
    static constexpr std::size_t kContexts = 16;
    // How far a shared character looks for the character it stands beside.
    static constexpr int32 kNeighbourReach = 8;

    const Record& story;
    styles::MetricsCursor metrics;
    TextFonts fonts;
    int32 runStart = 0, runEnd = 0;
    std::uint64_t runs = 0;  // runs entered so far (the style changes only with a new run)
    const IPMUnknown* font = nullptr;
    StretchStyle style;
    DefaultFont defaultFont;
    ShapingRoom room;
    std::u32string chars;             // the stretch set last
    std::vector<SetCharacter> set;    // its characters as set
    std::array<SetCharacter, kAloneAhead> setAlone;  // characters set alone one after another, as set
    const SetCharacter* setChars = nullptr;  // the characters set last: set's or setAlone's
    std::vector<SetCharacter> setAt;  // SetAt's
    // Characters set alone, by character: kKeptFirst of them at first.
    static constexpr std::size_t kKeptFirst = 512, kKeptMost = 32768;
    std::vector<Kept> kept = std::vector<Kept>(kKeptFirst);
    char32_t keptMask = kKeptFirst - 1;
    std::size_t keptMisses = 0;  // characters set and kept since the table last grew
    // Shared characters set alone as set beside a Chinese character whose face they take, by character.
    struct SharedKept {
        char32_t c = 0;
        std::uint16_t context = 0;  // 0: none kept
        const fonts::FontFace* theirs = nullptr;
        SetCharacter set;
    };
    std::array<SharedKept, 8> sharedKept{};
    std::vector<StretchStyle> contexts;  // the styles of kept characters
    StretchStyle keptStyle{nullptr, TextMetrics{0, 0}};
    std::uint16_t context = 0;  // that of keptStyle
    std::uint64_t keptRun = ~std::uint64_t(0);  // the run last found in keptStyle
};

LineSetter::LineSetter(const Document& doc, const Record& story) : fState(std::make_unique<State>(doc, story)) {}
LineSetter::~LineSetter() = default;

void LineSetter::SetFrom(int32 index)
{
    const int32 length = fState->SetFrom(index);
    fStart = index;
    fEnd = index + length;
    fSet = fState->setChars;
}

std::span<const SetCharacter> LineSetter::SetAt(int32 index, std::u32string_view text)
{
    State& s = *fState;
    s.FontAt(index);
    SetWithFace(s.style, s.defaultFont, text, s.story.vertical, s.room, s.setAt);
    return s.setAt;
}

}  // namespace host::doc
