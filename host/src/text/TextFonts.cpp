// The fonts of runs of text, and the face and glyph each character is drawn with.
#include "TextFonts.h"

#include "document/HostCommands.h"
#include "document/StyleModel.h"
#include "fonts/GlyphLookup.h"
#include "fonts/SystemFonts.h"

namespace host::doc {

std::pair<std::string, std::string> NamedFamilyAndStyle(const Document& doc, const styles::AttrValues& values)
{
    // The family stays empty when the attribute is absent or its record is gone, while the style
    // falls back to Regular.
    std::string family, style = "Regular";
    if (auto it = values.find(kTextAttrFontFamilyBoss.Get()); it != values.end()) {
        if (auto uid = it->second.AsUID()) {
            if (const Record* r = doc.Get(*uid)) family = r->name;
        }
    }
    if (auto it = values.find(kTextAttrFontStyleBoss.Get()); it != values.end()) {
        if (auto name = it->second.AsString()) style = name->GetUTF8String();
    }
    return {family, style};
}

double RealValue(const styles::AttrValues& values, ClassID cls, double fallback)
{
    auto it = values.find(cls.Get());
    // The fallback also serves when the attribute is there but does not hold a real number.
    return it == values.end() ? fallback : it->second.AsReal().value_or(fallback);
}

PMMatrix GlyphMatrixOf(double pointSize, double xScale, double yScale, double skew)
{
    // The point size multiplies each scale separately: 12 points with an x scale of 0.5 and a y
    // scale of 1 give 6 across and 12 down.
    PMMatrix matrix(pointSize * xScale, 0, 0, pointSize * yScale, 0, 0);
    matrix.SkewTo(skew);
    return matrix;
}

const TextFont& TextFonts::Find(int32 index)
{
    int32 until = 0;
    auto values = styles::TextValues(fDoc, fStory, index, &until);
    // At() answers from fLast for indices from fFrom up to, but not including, fUntil, so both
    // must be set on each path that sets fLast below.
    fFrom = index;
    fUntil = until;
    if (fKeep == Keep::PerAttributes) {
        // Elements of a std::map stay where they are when others are inserted, so fLast and the
        // references handed out remain good as the cache grows.
        if (auto known = fKnown.find(values); known != fKnown.end()) return *(fLast = &known->second);
    }
    auto [family, style] = NamedFamilyAndStyle(fDoc, values);
    fonts::Language language = 0;
    if (auto it = values.find(kTextAttrLanguageBoss.Get()); it != values.end()) {
        if (auto tag = it->second.AsString()) language = fonts::LanguageOf(tag->GetUTF8String());
    }
    bool upright = false;
    if (auto it = values.find(kTextAttrVerticalBoss.Get()); it != values.end()) upright = it->second.AsInt16().value_or(0) != 0;
    // Only what shapes the font goes into the key, so runs that differ in other attributes share
    // one TextFont under Keep::PerFont.
    FontKey key{std::move(family), std::move(style),
                {RealValue(values, kTextAttrPointSizeBoss, kDefaultPointSize), RealValue(values, kTextAttrXScaleBoss, 1.0),
                 RealValue(values, kTextAttrYScaleBoss, 1.0), RealValue(values, kTextAttrSkewBoss, 0.0)},
                language, upright};
    if (fKeep == Keep::PerFont) {
        if (auto known = fByFont.find(key); known != fByFont.end()) return *(fLast = &known->second);
    }
    TextFont font;
    font.font.reset(key.family.empty() ? fonts::QueryDefaultInstalledFont() : fonts::QueryInstalledFont(key.family, key.style));
    // The family is read back from the font that was found, which matters when none was named and
    // the default was taken.
    font.family = font.font ? fonts::FamilyNameOf(font.font.get()) : key.family;
    font.matrix = GlyphMatrixOf(key.sizes[0], key.sizes[1], key.sizes[2], key.sizes[3]);
    font.language = key.language;
    font.upright = key.upright;
    font.centredMarks = fonts::CentresMarks(key.language);
    // The key is moved into the map only here, after its sizes, language and uprightness have been
    // read.
    if (fKeep == Keep::PerFont) return *(fLast = &fByFont.emplace(std::move(key), std::move(font)).first->second);
    return *(fLast = &fKnown.emplace(std::move(values), std::move(font)).first->second);
}

GlyphToDraw GlyphOf(const IPMUnknown* named, char32_t c, uint16 glyph, uint16 standIn, uint16 standInGlyph)
{
    if (glyph && named) return {named, fonts::FaceOfFont(named), glyph};
    if (standIn) {
        const fonts::FontFace* face = fonts::StandInFace(standIn);
        return face && standInGlyph ? GlyphToDraw{nullptr, face, standInGlyph} : GlyphToDraw{};
    }
    // Glyph 0 counts as the font lacking the character, and the result is then empty.
    if (const uint16 own = named ? fonts::GlyphOfCharacter(named, c) : 0) return {named, fonts::FaceOfFont(named), own};
    return {};
}

}  // namespace host::doc
