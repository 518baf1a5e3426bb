// The reports of the adornment attributes and the two adornment data classes. An on/off report hands its
// family's text adornment to the draw style with a fresh data object (or, when off, without one); a value
// report copies its attribute's value into that data object. The reports hold nothing of their own and read
// their attribute's value at every call.
#include "common/DocumentHelpers.h"
#include "host/core/CPMUnknown.h"
#include "host/core/CreateObject.h"
#include "host/core/IGenericData.h"
#include "host/core/InterfaceFactory.h"
#include "host/core/InterfacePtr.h"
#include "host/document/ITextAdornments.h"
#include "host/styles/IAttrReport.h"
#include "host/styles/ITextAttributes.h"
#include "common/ids/GalleywareID.h"

namespace {

// Describes one on/off report as compile-time data. A constant of this type is bound to
// OnOffAttrReport as a template argument, so the report class carries its IDs in its type and
// needs no member for them. The constants have to stay objects with static storage, because a
// reference template argument accepts nothing else.
struct OnOffReportSpec {
    ClassID adornment;  // the family's adornment class (its on/off attribute)
    // Class of the data object that TellDrawStyle creates. The two glyph families name the same
    // class here and are told apart by adornment and dataKey; the stroke families and the test
    // family share the other one.
    ClassID dataBoss;
    // Key under which the draw style gets the data object. It must equal the dataKey in the
    // ValueReportSpec constants of the same family: their reports compare it before they write,
    // and on a mismatch they copy nothing.
    ClassID dataKey;
    int32 styleAttribute;     // what IsStyleAttribute answers
    const char* description;  // appended after " + " or " - "; null: nothing is appended
};

// Describes one value report: where the family's data object is found in a draw style, and which
// interface of that object takes the value. The adornment and dataKey repeat those of the family's
// OnOffReportSpec and have to change together with them.
struct ValueReportSpec {
    ClassID adornment;
    ClassID dataKey;
    // An ID is needed because one object carries several interfaces of the same C++ type: a glyph
    // data object has nine IStringValueData (three texts, three families, three styles), and the
    // type alone would not say which is meant.
    PMIID dataInterface;
    int32 styleAttribute;
};

// What every report answers alike.
class AdornmentReportBase : public CPMUnknown<IAttrReport> {
public:
    using CPMUnknown::CPMUnknown;
    // IsStyleAttribute is absent from these shared answers because it differs by family: 1 for the
    // glyph specs, 0 for the stroke and test specs. The two report templates answer it from their
    // Spec.
    int32 IsParagraphAttribute() const override { return 0; }
    int32 IsFontAttribute() const override { return 0; }
    int32 AffectsLineBreaking() const override { return 0; }
    int32 GetAttributeScope() const override { return 2; }
    // The value reports keep this empty version, so a scale or a tint adds nothing to a
    // description; the on/off reports override it.
    void AppendDescription(PMString&, IDataBase*) override {}
    int32 AffectsDrawing() const override { return 1; }
    // Agrees with GlyphAdornmentBase::ExtendsInkBounds, which answers kFalse. Change the two
    // together, or the host is told two different things about the same adornment.
    int32 AffectsInkBounds() const override { return 0; }
};

// Turns an on/off attribute into an entry of the draw style. One class is made per spec, and the
// entry it leaves is the meeting point for the value reports of the same family.
template <const OnOffReportSpec& Spec>
class OnOffAttrReport final : public AdornmentReportBase {
public:
    using AdornmentReportBase::AdornmentReportBase;
    int32 IsStyleAttribute() const override { return Spec.styleAttribute; }

    void TellDrawStyle(IPMUnknown*, IDrawingStyle* style) override
    {
        if (!style) return;
        // The attribute's value is another interface of the object this report belongs to, so it
        // is queried from `this`. Without it there is nothing to decide, and the style is left
        // alone.
        InterfacePtr<IAttrBoolValue> value(this, UseDefaultIID());
        if (!value) return;
        const bool16 on = value->Get();
        // Created anew at each call because the value reports write into the object afterwards; a
        // shared one would carry the values of one draw style over into another.
        InterfacePtr<ITextAdornmentData> data(CreateObject2<ITextAdornmentData>(Spec.dataBoss));
        if (!data) return;
        if (on != 0) {
            // The value reports look this entry up in the same style, so this call has to come
            // before theirs; a report that runs earlier finds no entry and copies nothing. The
            // pointer is borrowed from `data`, whose reference ends with this method, so a style
            // that keeps the object needs a reference of its own.
            style->AddTextAdornment(Spec.adornment, Spec.dataKey, data.get());
        } else {
            // Off is told to the style as well, not merely skipped: the family's adornment goes in
            // with an invalid key and no data.
            style->AddTextAdornment(Spec.adornment, kInvalidClass, nullptr);
        }
    }

    void AppendDescription(PMString& description, IDataBase*) override
    {
        // With kBGGlyOnOff the text grows by " + BGGly" when the attribute is on and by " - BGGly"
        // when it is off; a missing value interface counts as off. The stroke and test specs have
        // a null text and leave the description as it was.
        if (!Spec.description) return;
        InterfacePtr<IAttrBoolValue> value(this, UseDefaultIID());
        description.Append(PMString(value && value->Get() != 0 ? " + " : " - "));
        description.Append(PMString(Spec.description));
    }
};

// Copies the attribute's value into the data object of its family, when the family's on/off report has
// handed one to the same draw style under the family's key.
template <const ValueReportSpec& Spec, class Value, class Data>
class ValueAttrReport final : public AdornmentReportBase {
public:
    using AdornmentReportBase::AdornmentReportBase;
    int32 IsStyleAttribute() const override { return Spec.styleAttribute; }

    // Creates nothing itself: it fills one field of an object that the family's on/off report has
    // already put into the style. Whatever is missing on the way ends the call silently, and the
    // field keeps the value it had.
    void TellDrawStyle(IPMUnknown* composer, IDrawingStyle* style) override
    {
        if (!style) return;
        InterfacePtr<Value> value(this, UseDefaultIID());
        if (!value) return;
        ClassID key;
        ITextAdornmentData* data = nullptr;
        // The entry must exist, carry this family's key and have data. One left by an on/off
        // report that is off has kInvalidClass as its key and a null object, so it is passed over
        // here.
        if (!style->FindTextAdornment(Spec.adornment, &key, &data) || key != Spec.dataKey || !data) return;
        InterfacePtr<Data> target(data, Spec.dataInterface);
        if (!target) return;
        // The static types Value and Data choose the Copy overload. A new kind of value therefore
        // needs an overload below as well as an alias like RealReport.
        Copy(*value, *target, composer);
    }

private:
    static void Copy(const IAttrBoolValue& from, IBoolValueData& to, IPMUnknown*) { to.Set(from.Get()); }
    // Numbers pass unconverted: a glyph scale or tint of 50 lies in the data object as 50, and
    // ReadGlyphValues divides it by 100 when it draws.
    static void Copy(const IAttrRealValue& from, IRealValueData& to, IPMUnknown*) { to.Set(from.Get()); }
    static void Copy(const IAttrStringValue& from, IStringValueData& to, IPMUnknown*) { to.Set(PMString(from.Get())); }
    // A swatch or page item of the document whose text is composed (the front document's when the composer
    // does not tell).
    static void Copy(const IAttrUIDValue& from, IUIDValueData& to, IPMUnknown* composer)
    {
        // A bare UID has a meaning only within one database. Joined with the database it can be
        // resolved later without the composer; SetPortColorFromSwatch, for one, returns at once
        // for a reference that has no database.
        to.Set(UIDRef(GetDataBaseOrFront(composer), from.Get()));
    }
};

// These aliases fix which attribute interface goes with which data interface. The pair has to fit
// a Copy overload, otherwise TellDrawStyle does not compile.
template <const ValueReportSpec& Spec>
using BoolReport = ValueAttrReport<Spec, IAttrBoolValue, IBoolValueData>;
template <const ValueReportSpec& Spec>
using RealReport = ValueAttrReport<Spec, IAttrRealValue, IRealValueData>;
template <const ValueReportSpec& Spec>
using StringReport = ValueAttrReport<Spec, IAttrStringValue, IStringValueData>;
template <const ValueReportSpec& Spec>
using UIDReport = ValueAttrReport<Spec, IAttrUIDValue, IUIDValueData>;

// ---- The families ----

constexpr OnOffReportSpec kBGGlyOnOff{kBGGlyAdornmentBoss, kGlyAdornmentDataBoss, kBGGlyDataKey, 1, "BGGly"};
// Same data class as the BG family but another adornment class and key, so one draw style can hold
// both families without mixing their values.
constexpr OnOffReportSpec kFTGlyOnOff{kFTGlyAdornmentBoss, kGlyAdornmentDataBoss, kFTGlyDataKey, 1, "FTGly"};
constexpr OnOffReportSpec kBGStrokesOnOff{kBGStrokesAdornmentBoss, kStrokesAdornmentDataBoss, kBGStrokesDataKey, 0, nullptr};
constexpr OnOffReportSpec kFTStrokesOnOff{kFTStrokesAdornmentBoss, kStrokesAdornmentDataBoss, kFTStrokesDataKey, 0, nullptr};
// Borrows the data class of the stroke families under a key of its own; kTestUID is the one value
// reported into it.
constexpr OnOffReportSpec kTestOnOff{kTestGGAdornmentBoss, kStrokesAdornmentDataBoss, kTestGGDataKey, 0, nullptr};

// Pastes side and name into the identifiers: GLYPH_VALUE(BG, Size, IID_GLYFONTSIZE) defines
// kBGGlySize as {kBGGlyAdornmentBoss, kBGGlyDataKey, IID_GLYFONTSIZE, 1}. Adornment and key come
// from the same Side and so cannot drift apart.
#define GLYPH_VALUE(Side, Name, IID) \
    constexpr ValueReportSpec k##Side##Gly##Name{k##Side##GlyAdornmentBoss, k##Side##GlyDataKey, IID, 1};
// Twenty values per side, the same twenty that ReadGlyphValues requires before anything is drawn.
// The IDs with FONTUID in their names carry the family name as text, which is why their reports
// are StringReport.
GLYPH_VALUE(BG, ABC, IID_GLYABC)
GLYPH_VALUE(BG, String1, IID_GLYSTRING1)
GLYPH_VALUE(BG, String2, IID_GLYSTRING2)
GLYPH_VALUE(BG, String3, IID_GLYSTRING3)
GLYPH_VALUE(BG, SameSize, IID_GLYSAMESIZE)
GLYPH_VALUE(BG, Size, IID_GLYFONTSIZE)
GLYPH_VALUE(BG, XScale, IID_GLYXSCAL)
GLYPH_VALUE(BG, YScale, IID_GLYYSCAL)
GLYPH_VALUE(BG, XOffset, IID_GLYXOFFSET)
GLYPH_VALUE(BG, YOffset, IID_GLYYOFFSET)
GLYPH_VALUE(BG, Rotation, IID_GLYRORATION)
GLYPH_VALUE(BG, Skew, IID_GLYSKEW)
GLYPH_VALUE(BG, Color, IID_GLYCOLORUID)
GLYPH_VALUE(BG, Tint, IID_GLYTINT)
GLYPH_VALUE(BG, Family1, IID_GLYFONTUID1)
GLYPH_VALUE(BG, Style1, IID_GLYFONTSTYLE1)
GLYPH_VALUE(BG, Family2, IID_GLYFONTUID2)
GLYPH_VALUE(BG, Style2, IID_GLYFONTSTYLE2)
GLYPH_VALUE(BG, Family3, IID_GLYFONTUID3)
GLYPH_VALUE(BG, Style3, IID_GLYFONTSTYLE3)
GLYPH_VALUE(FT, ABC, IID_GLYABC)
GLYPH_VALUE(FT, String1, IID_GLYSTRING1)
GLYPH_VALUE(FT, String2, IID_GLYSTRING2)
GLYPH_VALUE(FT, String3, IID_GLYSTRING3)
GLYPH_VALUE(FT, SameSize, IID_GLYSAMESIZE)
GLYPH_VALUE(FT, Size, IID_GLYFONTSIZE)
GLYPH_VALUE(FT, XScale, IID_GLYXSCAL)
GLYPH_VALUE(FT, YScale, IID_GLYYSCAL)
GLYPH_VALUE(FT, XOffset, IID_GLYXOFFSET)
GLYPH_VALUE(FT, YOffset, IID_GLYYOFFSET)
GLYPH_VALUE(FT, Rotation, IID_GLYRORATION)
GLYPH_VALUE(FT, Skew, IID_GLYSKEW)
GLYPH_VALUE(FT, Color, IID_GLYCOLORUID)
GLYPH_VALUE(FT, Tint, IID_GLYTINT)
GLYPH_VALUE(FT, Family1, IID_GLYFONTUID1)
GLYPH_VALUE(FT, Style1, IID_GLYFONTSTYLE1)
GLYPH_VALUE(FT, Family2, IID_GLYFONTUID2)
GLYPH_VALUE(FT, Style2, IID_GLYFONTSTYLE2)
GLYPH_VALUE(FT, Family3, IID_GLYFONTUID3)
GLYPH_VALUE(FT, Style3, IID_GLYFONTSTYLE3)
#undef GLYPH_VALUE

constexpr ValueReportSpec kBGStrokesColor{kBGStrokesAdornmentBoss, kBGStrokesDataKey, IID_IUIDDATA, 0};
// The stroke families do with the general data IDs, since their objects receive one UID, one real
// and one string: no type occurs twice.
constexpr ValueReportSpec kBGStrokesTint{kBGStrokesAdornmentBoss, kBGStrokesDataKey, IID_IREALVALUEDATA, 0};
constexpr ValueReportSpec kBGStrokesWS{kBGStrokesAdornmentBoss, kBGStrokesDataKey, IID_ISTRINGVALUEDATA, 0};
constexpr ValueReportSpec kFTStrokesColor{kFTStrokesAdornmentBoss, kFTStrokesDataKey, IID_IUIDDATA, 0};
constexpr ValueReportSpec kFTStrokesTint{kFTStrokesAdornmentBoss, kFTStrokesDataKey, IID_IREALVALUEDATA, 0};
constexpr ValueReportSpec kFTStrokesWS{kFTStrokesAdornmentBoss, kFTStrokesDataKey, IID_ISTRINGVALUEDATA, 0};
constexpr ValueReportSpec kTestUID{kTestGGAdornmentBoss, kTestGGDataKey, IID_IUIDDATA, 0};

// ---- Adornment data ----

template <int Family>
class AdornmentDataBase final : public CPMUnknown<ITextAdornmentData> {
public:
    using CPMUnknown::CPMUnknown;
    // The answer does not depend on the values, and neither object is looked at. The values sit in
    // other interfaces of the same object, reached by ID; this class holds none of them.
    bool16 CanMergeWith(const ITextAdornmentData*) const override { return kTrue; }
    void TextChanged() override {}
};

}  // namespace

// The report classes, by their names.
using BGglyboolAttrReport = OnOffAttrReport<kBGGlyOnOff>;
using FTglyboolAttrReport = OnOffAttrReport<kFTGlyOnOff>;
using BGStrokesAttrReport = OnOffAttrReport<kBGStrokesOnOff>;
using FtStrokesAttrReport = OnOffAttrReport<kFTStrokesOnOff>;
using TestGGAttrReport = OnOffAttrReport<kTestOnOff>;
using BGGlyABCAttrReport = BoolReport<kBGGlyABC>;
using BGGlyString1AttrReport = StringReport<kBGGlyString1>;
using BGGlyString2AttrReport = StringReport<kBGGlyString2>;
using BGGlyString3AttrReport = StringReport<kBGGlyString3>;
using BGGlysamesizeAttrReport = BoolReport<kBGGlySameSize>;
using BGGlyFontsizeAttrReport = RealReport<kBGGlySize>;
using BGGlyXscalAttrReport = RealReport<kBGGlyXScale>;
using BGGlyYscalAttrReport = RealReport<kBGGlyYScale>;
using BGGlyXoffsetAttrReport = RealReport<kBGGlyXOffset>;
using BGGlyYoffsetAttrReport = RealReport<kBGGlyYOffset>;
using BGGlyRorationAttrReport = RealReport<kBGGlyRotation>;
using BGGlySkewAttrReport = RealReport<kBGGlySkew>;
using BGGlycolorUIDAttrReport = UIDReport<kBGGlyColor>;
using BGGlytintAttrReport = RealReport<kBGGlyTint>;
using BGGlyFontUID1AttrReport = StringReport<kBGGlyFamily1>;
using BGGlyFontstyle1AttrReport = StringReport<kBGGlyStyle1>;
using BGGlyFontUID2AttrReport = StringReport<kBGGlyFamily2>;
using BGGlyFontstyle2AttrReport = StringReport<kBGGlyStyle2>;
using BGGlyFontUID3AttrReport = StringReport<kBGGlyFamily3>;
using BGGlyFontstyle3AttrReport = StringReport<kBGGlyStyle3>;
using FTGlyABCAttrReport = BoolReport<kFTGlyABC>;
using FTGlyString1AttrReport = StringReport<kFTGlyString1>;
using FTGlyString2AttrReport = StringReport<kFTGlyString2>;
using FTGlyString3AttrReport = StringReport<kFTGlyString3>;
using FTGlysamesizeAttrReport = BoolReport<kFTGlySameSize>;
using FTGlyFontsizeAttrReport = RealReport<kFTGlySize>;
using FTGlyXscalAttrReport = RealReport<kFTGlyXScale>;
using FTGlyYscalAttrReport = RealReport<kFTGlyYScale>;
using FTGlyXoffsetAttrReport = RealReport<kFTGlyXOffset>;
using FTGlyYoffsetAttrReport = RealReport<kFTGlyYOffset>;
using FTGlyRorationAttrReport = RealReport<kFTGlyRotation>;
using FTGlySkewAttrReport = RealReport<kFTGlySkew>;
using FTGlycolorUIDAttrReport = UIDReport<kFTGlyColor>;
using FTGlytintAttrReport = RealReport<kFTGlyTint>;
using FTGlyFontUID1AttrReport = StringReport<kFTGlyFamily1>;
using FTGlyFontstyle1AttrReport = StringReport<kFTGlyStyle1>;
using FTGlyFontUID2AttrReport = StringReport<kFTGlyFamily2>;
using FTGlyFontstyle2AttrReport = StringReport<kFTGlyStyle2>;
using FTGlyFontUID3AttrReport = StringReport<kFTGlyFamily3>;
using FTGlyFontstyle3AttrReport = StringReport<kFTGlyStyle3>;
using BGStrokesColorAttrReport = UIDReport<kBGStrokesColor>;
using BGStrokesTintAttrReport = RealReport<kBGStrokesTint>;
using BGStrokesWSAttrReport = StringReport<kBGStrokesWS>;
using FtStrokesColorAttrReport = UIDReport<kFTStrokesColor>;
using FtStrokesTintAttrReport = RealReport<kFTStrokesTint>;
using FtStrokesWSAttrReport = StringReport<kFTStrokesWS>;
using TestUIDReport = UIDReport<kTestUID>;
using GlyAdornmentData = AdornmentDataBase<0>;
using strokesAdornmentData = AdornmentDataBase<1>;

// Ties a class to the implementation ID the host knows it by. A new report needs its spec, its
// alias and its line here.
CREATE_PMINTERFACE(BGglyboolAttrReport, kBGglyboolAttrReportImpl);
CREATE_PMINTERFACE(FTglyboolAttrReport, kFTglyboolAttrReportImpl);
CREATE_PMINTERFACE(BGStrokesAttrReport, kBGStrokesAttrReportImpl);
CREATE_PMINTERFACE(FtStrokesAttrReport, kFtStrokesAttrReportImpl);
CREATE_PMINTERFACE(TestGGAttrReport, kTestGGAttrReportImpl);
CREATE_PMINTERFACE(BGGlyABCAttrReport, kBGGlyABCAttrReportImpl);
CREATE_PMINTERFACE(BGGlyString1AttrReport, kBGGlyString1AttrReportImpl);
CREATE_PMINTERFACE(BGGlyString2AttrReport, kBGGlyString2AttrReportImpl);
CREATE_PMINTERFACE(BGGlyString3AttrReport, kBGGlyString3AttrReportImpl);
CREATE_PMINTERFACE(BGGlysamesizeAttrReport, kBGGlysamesizeAttrReportImpl);
CREATE_PMINTERFACE(BGGlyFontsizeAttrReport, kBGGlyFontsizeAttrReportImpl);
CREATE_PMINTERFACE(BGGlyXscalAttrReport, kBGGlyXscalAttrReportImpl);
CREATE_PMINTERFACE(BGGlyYscalAttrReport, kBGGlyYscalAttrReportImpl);
CREATE_PMINTERFACE(BGGlyXoffsetAttrReport, kBGGlyXoffsetAttrReportImpl);
CREATE_PMINTERFACE(BGGlyYoffsetAttrReport, kBGGlyYoffsetAttrReportImpl);
CREATE_PMINTERFACE(BGGlyRorationAttrReport, kBGGlyRorationAttrReportImpl);
CREATE_PMINTERFACE(BGGlySkewAttrReport, kBGGlySkewAttrReportImpl);
CREATE_PMINTERFACE(BGGlycolorUIDAttrReport, kBGGlycolorUIDAttrReportImpl);
CREATE_PMINTERFACE(BGGlytintAttrReport, kBGGlytintAttrReportImpl);
CREATE_PMINTERFACE(BGGlyFontUID1AttrReport, kBGGlyFontUID1AttrReportImpl);
CREATE_PMINTERFACE(BGGlyFontstyle1AttrReport, kBGGlyFontstyle1AttrReportImpl);
CREATE_PMINTERFACE(BGGlyFontUID2AttrReport, kBGGlyFontUID2AttrReportImpl);
CREATE_PMINTERFACE(BGGlyFontstyle2AttrReport, kBGGlyFontstyle2AttrReportImpl);
CREATE_PMINTERFACE(BGGlyFontUID3AttrReport, kBGGlyFontUID3AttrReportImpl);
CREATE_PMINTERFACE(BGGlyFontstyle3AttrReport, kBGGlyFontstyle3AttrReportImpl);
CREATE_PMINTERFACE(FTGlyABCAttrReport, kFTGlyABCAttrReportImpl);
CREATE_PMINTERFACE(FTGlyString1AttrReport, kFTGlyString1AttrReportImpl);
CREATE_PMINTERFACE(FTGlyString2AttrReport, kFTGlyString2AttrReportImpl);
CREATE_PMINTERFACE(FTGlyString3AttrReport, kFTGlyString3AttrReportImpl);
CREATE_PMINTERFACE(FTGlysamesizeAttrReport, kFTGlysamesizeAttrReportImpl);
CREATE_PMINTERFACE(FTGlyFontsizeAttrReport, kFTGlyFontsizeAttrReportImpl);
CREATE_PMINTERFACE(FTGlyXscalAttrReport, kFTGlyXscalAttrReportImpl);
CREATE_PMINTERFACE(FTGlyYscalAttrReport, kFTGlyYscalAttrReportImpl);
CREATE_PMINTERFACE(FTGlyXoffsetAttrReport, kFTGlyXoffsetAttrReportImpl);
CREATE_PMINTERFACE(FTGlyYoffsetAttrReport, kFTGlyYoffsetAttrReportImpl);
CREATE_PMINTERFACE(FTGlyRorationAttrReport, kFTGlyRorationAttrReportImpl);
CREATE_PMINTERFACE(FTGlySkewAttrReport, kFTGlySkewAttrReportImpl);
CREATE_PMINTERFACE(FTGlycolorUIDAttrReport, kFTGlycolorUIDAttrReportImpl);
CREATE_PMINTERFACE(FTGlytintAttrReport, kFTGlytintAttrReportImpl);
CREATE_PMINTERFACE(FTGlyFontUID1AttrReport, kFTGlyFontUID1AttrReportImpl);
CREATE_PMINTERFACE(FTGlyFontstyle1AttrReport, kFTGlyFontstyle1AttrReportImpl);
CREATE_PMINTERFACE(FTGlyFontUID2AttrReport, kFTGlyFontUID2AttrReportImpl);
CREATE_PMINTERFACE(FTGlyFontstyle2AttrReport, kFTGlyFontstyle2AttrReportImpl);
CREATE_PMINTERFACE(FTGlyFontUID3AttrReport, kFTGlyFontUID3AttrReportImpl);
CREATE_PMINTERFACE(FTGlyFontstyle3AttrReport, kFTGlyFontstyle3AttrReportImpl);
CREATE_PMINTERFACE(BGStrokesColorAttrReport, kBGStrokesColorAttrReportImpl);
CREATE_PMINTERFACE(BGStrokesTintAttrReport, kBGStrokesTintAttrReportImpl);
CREATE_PMINTERFACE(BGStrokesWSAttrReport, kBGStrokesWSAttrReportImpl);
CREATE_PMINTERFACE(FtStrokesColorAttrReport, kFtStrokesColorAttrReportImpl);
CREATE_PMINTERFACE(FtStrokesTintAttrReport, kFtStrokesTintAttrReportImpl);
CREATE_PMINTERFACE(FtStrokesWSAttrReport, kFtStrokesWSAttrReportImpl);
CREATE_PMINTERFACE(TestUIDReport, kTestUIDReportImpl);
// The bodies of the two data classes are the same; the Family number, read nowhere, makes them
// separate types, so that each ID has a class of its own.
CREATE_PMINTERFACE(GlyAdornmentData, kGlyAdornmentDataImpl);
CREATE_PMINTERFACE(strokesAdornmentData, kstrokesAdornmentDataImpl);
