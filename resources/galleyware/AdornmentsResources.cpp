// Resource declarations of the glyph and stroke-order adornments: one attribute boss per attribute (the
// host's attribute base of its value type, its report and, for the on/off attributes, its text adornment)
// and the two adornment data bosses.
#include "host/core/IGenericData.h"
#include "host/document/ITextAdornments.h"
#include "host/plugin/PlugIn.h"
#include "host/plugin/WidgetResources.h"
#include "host/styles/IStyleListData.h"
#include "host/styles/IAttrReport.h"
#include "host/styles/StyleIDs.h"
#include "common/ids/GalleywareID.h"
#include "tools/adornments/AdornmentAttributes.h"

namespace {

ClassID AttributeBase(AttrValueKind kind)
{
    switch (kind) {
    case AttrValueKind::kBool: return kBoolTextAttrBoss;
    case AttrValueKind::kReal: return kRealTextAttrBoss;
    case AttrValueKind::kString: return kStringTextAttrBoss;
    case AttrValueKind::kUID: return kUIDTextAttrBoss;
    }
    return kInvalidClass;
}

void DeclareAdornments(host::rsrc::ResourceTable& table)
{
    for (const AdornmentAttribute& a : kAdornmentAttributes) {
        host::rsrc::ClassDef boss{a.attribute, AttributeBase(a.kind), a.name, {{IID_IATTRREPORT, a.report}}};
        if (a.adornment.IsValid()) boss.interfaces.push_back({IID_ITEXTADORNMENT, a.adornment});
        table.classes.push_back(std::move(boss));
    }
    table.classes.push_back({kGlyAdornmentDataBoss, kInvalidClass, "kGlyAdornmentDataBoss",
                             {{IID_ITEXTADORNMENTDATA, kGlyAdornmentDataImpl},
                              {IID_GLYABC, kBoolValueDataImpl},
                              {IID_GLYFONTUID1, kStringValueDataImpl},
                              {IID_GLYFONTUID2, kStringValueDataImpl},
                              {IID_GLYFONTUID3, kStringValueDataImpl},
                              {IID_GLYSTRING1, kStringValueDataImpl},
                              {IID_GLYSTRING2, kStringValueDataImpl},
                              {IID_GLYSTRING3, kStringValueDataImpl},
                              {IID_GLYSAMESIZE, kBoolValueDataImpl},
                              {IID_GLYFONTSIZE, kRealValueDataImpl},
                              {IID_GLYXSCAL, kRealValueDataImpl},
                              {IID_GLYYSCAL, kRealValueDataImpl},
                              {IID_GLYXOFFSET, kRealValueDataImpl},
                              {IID_GLYYOFFSET, kRealValueDataImpl},
                              {IID_GLYRORATION, kRealValueDataImpl},
                              {IID_GLYSKEW, kRealValueDataImpl},
                              {IID_GLYCOLORUID, kUIDDataImpl},
                              {IID_GLYTINT, kRealValueDataImpl},
                              {IID_GLYFONTSTYLE1, kStringValueDataImpl},
                              {IID_GLYFONTSTYLE2, kStringValueDataImpl},
                              {IID_GLYFONTSTYLE3, kStringValueDataImpl}}});
    table.classes.push_back({kStrokesAdornmentDataBoss, kInvalidClass, "kStrokesAdornmentDataBoss",
                             {{IID_ITEXTADORNMENTDATA, kstrokesAdornmentDataImpl},
                              {IID_IUIDDATA, kUIDDataImpl},
                              {IID_ISTRINGVALUEDATA, kStringValueDataImpl},
                              {IID_IREALVALUEDATA, kRealValueDataImpl}}});
}

using namespace host::rsrc;

WidgetDef Label(const char* text, double x, double y, double w = 90) { return StaticText(kInvalidWidgetID, text, {x, y, x + w, y + 20}); }
WidgetDef Number(WidgetID id, double value, double x, double y) { return NumberEdit(id, value, -100000, 100000, {x, y, x + 70, y + 20}); }
WidgetDef StyleList(WidgetID id, PMRect frame) { return WithClass(DropDown(id, {}, -1, frame), kStyleDropDownWidgetBoss); }
WidgetDef SwatchList(WidgetID id, PMRect frame) { return WithClass(DropDown(id, {}, -1, frame), kSwatchDropDownWidgetBoss); }
WidgetDef FamilyBox(WidgetID id, double y) { return WithClass(DropDown(id, {}, -1, {90, y, 250, y + 20}), kFontFamilyComboBoxWidgetBoss); }
WidgetDef StyleBox(WidgetID id, double y) { return WithClass(DropDown(id, {}, -1, {260, y, 360, y + 20}), kComboBoxWidgetBoss); }

void DeclareGlyphDialog(ResourceTable& t)
{
    t.classes.push_back({kGlyDialogBoss, kDialogBoss, "kGlyDialogBoss",
                         {{IID_IDIALOGCONTROLLER, kGlyDialogControllerImpl}, {IID_IOBSERVER, kGLYPanelObserverImpl}}});
    t.views.push_back(
        {kGlyDialogRsrcID,
         Dialog(kGlyDialogBoss, kGlyDialogWidgetID, "Backgly Tools", {0, 0, 460, 420},
                {
                    RadioButton(kGlyCharStylesWidgetID, "character styles", {10, 10, 140, 30}, true),
                    RadioButton(kGlyParaStylesWidgetID, "paragraph styles", {150, 10, 280, 30}),
                    StyleList(kGlyStyleWidgetID, {290, 10, 450, 30}),
                    DropDown(kGlySideWidgetID, {"_BGgly", "_FTgly"}, 0, {10, 40, 140, 60}),
                    CheckBox(kGlyBGOnWidgetID, "background glyphs", {150, 40, 300, 60}),
                    CheckBox(kGlyFTOnWidgetID, "foreground glyphs", {310, 40, 450, 60}),
                    RadioButton(kGlyOneGlyphWidgetID, "one glyph", {10, 70, 120, 90}, true),
                    RadioButton(kGlyABCWidgetID, "A B C", {130, 70, 240, 90}),
                    Label("glyph A", 10, 100), FamilyBox(kGlyFamily1WidgetID, 100), StyleBox(kGlyStyle1WidgetID, 100),
                    TextEdit(kGlyString1WidgetID, "", {370, 100, 450, 120}),
                    Group(kGlyABCGroup1WidgetID, {0, 125, 460, 150},
                          {Label("glyph B", 10, 125), FamilyBox(kGlyFamily2WidgetID, 125), StyleBox(kGlyStyle2WidgetID, 125),
                           TextEdit(kGlyString2WidgetID, "", {370, 125, 450, 145})}),
                    Group(kGlyABCGroup2WidgetID, {0, 150, 460, 175},
                          {Label("glyph C", 10, 150), FamilyBox(kGlyFamily3WidgetID, 150), StyleBox(kGlyStyle3WidgetID, 150),
                           TextEdit(kGlyString3WidgetID, "", {370, 150, 450, 170})}),
                    RadioButton(kGlySameSizeWidgetID, "fixed size", {10, 185, 120, 205}, true),
                    RadioButton(kGlyTextSizeWidgetID, "size of the text", {130, 185, 260, 205}),
                    Group(kGlySizeGroupWidgetID, {270, 185, 450, 205}, {Label("size (pt)", 270, 185, 80), Number(kGlySizeWidgetID, 12, 360, 185)}),
                    Label("horizontal scale (%)", 10, 215, 130), Number(kGlyXScaleWidgetID, 100, 140, 215),
                    Label("vertical scale (%)", 230, 215, 130), Number(kGlyYScaleWidgetID, 100, 360, 215),
                    Label("horizontal offset (pt)", 10, 245, 130), Number(kGlyXOffsetWidgetID, 0, 140, 245),
                    Label("vertical offset (pt)", 230, 245, 130), Number(kGlyYOffsetWidgetID, 0, 360, 245),
                    Label("rotation (°)", 10, 275, 130), Number(kGlyRotationWidgetID, 0, 140, 275),
                    Label("skew (°)", 230, 275, 130), Number(kGlySkewWidgetID, 0, 360, 275),
                    Label("colour", 10, 305, 130), SwatchList(kGlyColorWidgetID, {140, 305, 300, 325}),
                    Label("tint (%)", 310, 305, 50), Number(kGlyTintWidgetID, 100, 360, 305),
                    Button(kOKButtonWidgetID, "OK", {270, 380, 350, 405}),
                    Button(kCancelButtonWidgetID, "Cancel", {360, 380, 440, 405}),
                })});
}

void DeclareStrokesDialog(ResourceTable& t)
{
    t.classes.push_back({kStrokesDialogBoss, kDialogBoss, "kStrokesDialogBoss",
                         {{IID_IDIALOGCONTROLLER, kstrokesDialogControllerImpl}, {IID_IOBSERVER, kstrokesDialogObserverImpl}}});
    t.views.push_back(
        {kStrokesDialogRsrcID,
         Dialog(kStrokesDialogBoss, kStrokesDialogWidgetID, "Strokes Tools", {0, 0, 460, 380},
                {
                    CheckBox(kStrokesByParaStyleWidgetID, "paragraph style", {10, 10, 140, 30}),
                    Disabled(StyleList(kStrokesFindParaStyleWidgetID, {150, 10, 330, 30})),
                    CheckBox(kStrokesByCharStyleWidgetID, "character style", {10, 35, 140, 55}),
                    Disabled(StyleList(kStrokesFindCharStyleWidgetID, {150, 35, 330, 55})),
                    CheckBox(kStrokesKaiWidgetID, "Kai", {10, 65, 90, 85}, true),
                    CheckBox(kStrokesSongWidgetID, "Song", {100, 65, 180, 85}),
                    CheckBox(kStrokesHorizontalWidgetID, "horizontal", {190, 65, 290, 85}, true),
                    CheckBox(kStrokesVerticalWidgetID, "vertical", {300, 65, 400, 85}),
                    Label("step paragraph style", 10, 95, 130), StyleList(kStrokesStepStyleWidgetID, {150, 95, 330, 115}),
                    CheckBox(kStrokesBGOnWidgetID, "background", {10, 125, 140, 145}),
                    Disabled(Group(kStrokesBGGroupWidgetID, {150, 125, 450, 145},
                                   {SwatchList(kStrokesBGColorWidgetID, {150, 125, 330, 145}),
                                    NumberEdit(kStrokesBGTintWidgetID, 100, 0, 100, {340, 125, 410, 145})})),
                    CheckBox(kStrokesFTOnWidgetID, "foreground", {10, 150, 140, 170}),
                    Disabled(Group(kStrokesFTGroupWidgetID, {150, 150, 450, 170},
                                   {SwatchList(kStrokesFTColorWidgetID, {150, 150, 330, 170}),
                                    NumberEdit(kStrokesFTTintWidgetID, 100, 0, 100, {340, 150, 410, 170})})),
                    Label("x offset (pt)", 10, 185), Number(kStrokesXOffsetWidgetID, 2, 100, 185),
                    Label("y offset (pt)", 190, 185), Number(kStrokesYOffsetWidgetID, 0, 280, 185),
                    StaticText(kStrokesSizeLabelWidgetID, "width", {10, 215, 90, 235}), Number(kStrokesSizeWidgetID, 12, 100, 215),
                    CheckBox(kStrokesPreviewWidgetID, "preview", {10, 345, 110, 365}),
                    Button(kStrokesDeleteWidgetID, "delete step frames", {120, 340, 260, 365}),
                    Button(kOKButtonWidgetID, "OK", {270, 340, 350, 365}),
                    Button(kCancelButtonWidgetID, "Cancel", {360, 340, 440, 365}),
                })});
}

const host::rsrc::ResourceContribution gAdornments("4-adornments", &DeclareAdornments);
const host::rsrc::ResourceContribution gStrokesDialog("4-strokes-dialog", &DeclareStrokesDialog);
const host::rsrc::ResourceContribution gGlyphDialog("4-glyph-dialog", &DeclareGlyphDialog);

}  // namespace
