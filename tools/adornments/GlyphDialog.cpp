/*
 * Runs the dialog that edits the glyph adornment attributes of a character or paragraph style. The
 * observer fills the panel when it attaches, keeps the chosen style's values for both sides in fBG
 * and fFT, and on later messages writes back the fields that differ from these copies. The edits
 * lie in one abortable command sequence, opened after the first fill: OK ends it and keeps them,
 * while Cancel, a failed write or a detach without either button rolls them back. The free
 * functions read and add style attributes and keep the font style lists in step with the families.
 */
#include "tools/adornments/GlyphDialog.h"

#include <array>
#include <cmath>

#include "common/DocumentHelpers.h"
#include "common/StyleLists.h"
#include "common/WidgetHelpers.h"
#include "host/core/CreateObject.h"
#include "host/core/ISession.h"
#include "host/core/InterfaceFactory.h"
#include "host/core/InterfacePtr.h"
#include "host/document/Utils.h"
#include "host/fonts/IFontMgr.h"
#include "host/fonts/IPMFont.h"
#include "host/styles/IStyles.h"
#include "host/styles/ITextAttributes.h"
#include "host/ui/ControlData.h"
#include "host/ui/IControlView.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/ISubject.h"
#include "host/ui/ListData.h"
#include "common/ids/GalleywareID.h"

namespace {

// A message the dialog does not act on.
constexpr ClassID kIgnoredChange{1939};

// Offsets of the 21 attributes of a side from its on/off class.
enum GlyphAttr : uint32 {
    // The offsets rely on the attribute classes of a side being numbered without gaps from its
    // on/off class. The three strings take 0x02 to 0x04, so changing an ID on one side alone would
    // make Attr address the wrong attribute.
    kOn = 0x00, kABC = 0x01, kString1 = 0x02, kSameSize = 0x05, kSize = 0x06, kXScale = 0x07, kYScale = 0x08,
    kXOffset = 0x09, kYOffset = 0x0A, kRotation = 0x0B, kSkew = 0x0C, kColor = 0x0D, kTint = 0x0E, kFamily1 = 0x0F,
    // The third family is at 0x0F + 4 = 0x13 and the third style at 0x14, the last of the 21.
    kStyle1 = 0x10,  // family n and style n at kFamily1 + 2n and kStyle1 + 2n
};

ClassID Attr(bool background, uint32 offset)
{
    return ClassID((background ? kBGGlyAdornmentBoss : kFTGlyAdornmentBoss).Get() + offset);
}

// The three arrays run in parallel: index 0, 1 and 2 stand for the same glyph in each, and also in
// the family, style and text members of GlyphSideValues.
constexpr std::array<WidgetID, 3> kFamilyWidgets{kGlyFamily1WidgetID, kGlyFamily2WidgetID, kGlyFamily3WidgetID};
constexpr std::array<WidgetID, 3> kStyleWidgets{kGlyStyle1WidgetID, kGlyStyle2WidgetID, kGlyStyle3WidgetID};
constexpr std::array<WidgetID, 3> kStringWidgets{kGlyString1WidgetID, kGlyString2WidgetID, kGlyString3WidgetID};

// The real-valued fields in the order they are compared and written: widget, attribute offset, kept value.
struct RealField {
    WidgetID widget;
    uint32 offset;
    // A pointer to member lets the same table serve for loading, showing, comparing and writing,
    // with `v.*f.value` picking the field in whichever side is meant.
    double GlyphSideValues::*value;
};
constexpr std::array<RealField, 8> kRealFields{{{kGlySizeWidgetID, kSize, &GlyphSideValues::size},
                                                {kGlyXScaleWidgetID, kXScale, &GlyphSideValues::xScale},
                                                {kGlyYScaleWidgetID, kYScale, &GlyphSideValues::yScale},
                                                {kGlyXOffsetWidgetID, kXOffset, &GlyphSideValues::xOffset},
                                                {kGlyYOffsetWidgetID, kYOffset, &GlyphSideValues::yOffset},
                                                {kGlyRotationWidgetID, kRotation, &GlyphSideValues::rotation},
                                                {kGlySkewWidgetID, kSkew, &GlyphSideValues::skew},
                                                {kGlyTintWidgetID, kTint, &GlyphSideValues::tint}}};

struct ObservedWidget {
    WidgetID widget;
    PMIID protocol;
};
// AutoAttach and AutoDetach both walk this table, so a widget is detached with the very protocol
// it was attached with. A new input widget has to be entered here for its changes to reach Update.
constexpr std::array<ObservedWidget, 28> kObserved{{
    {kGlyCharStylesWidgetID, IID_ITRISTATECONTROLDATA}, {kGlyParaStylesWidgetID, IID_ITRISTATECONTROLDATA},
    {kGlyStyleWidgetID, IID_IPANELCONTROLDATA},         {kGlySideWidgetID, IID_ISTRINGLISTCONTROLDATA},
    {kGlyBGOnWidgetID, IID_ITRISTATECONTROLDATA},        {kGlyFTOnWidgetID, IID_ITRISTATECONTROLDATA},
    {kGlyOneGlyphWidgetID, IID_ITRISTATECONTROLDATA},    {kGlyABCWidgetID, IID_ITRISTATECONTROLDATA},
    {kGlyFamily1WidgetID, IID_ISTRINGLISTCONTROLDATA},   {kGlyFamily2WidgetID, IID_ISTRINGLISTCONTROLDATA},
    {kGlyFamily3WidgetID, IID_ISTRINGLISTCONTROLDATA},   {kGlyStyle1WidgetID, IID_ISTRINGLISTCONTROLDATA},
    {kGlyStyle2WidgetID, IID_ISTRINGLISTCONTROLDATA},    {kGlyStyle3WidgetID, IID_ISTRINGLISTCONTROLDATA},
    {kGlyString1WidgetID, IID_ITEXTCONTROLDATA},         {kGlyString2WidgetID, IID_ITEXTCONTROLDATA},
    {kGlyString3WidgetID, IID_ITEXTCONTROLDATA},         {kGlySameSizeWidgetID, IID_ITRISTATECONTROLDATA},
    {kGlyTextSizeWidgetID, IID_ITRISTATECONTROLDATA},    {kGlySizeWidgetID, IID_ITEXTCONTROLDATA},
    {kGlyXScaleWidgetID, IID_ITEXTCONTROLDATA},          {kGlyYScaleWidgetID, IID_ITEXTCONTROLDATA},
    {kGlyXOffsetWidgetID, IID_ITEXTCONTROLDATA},         {kGlyYOffsetWidgetID, IID_ITEXTCONTROLDATA},
    {kGlyRotationWidgetID, IID_ITEXTCONTROLDATA},        {kGlySkewWidgetID, IID_ITEXTCONTROLDATA},
    {kGlyTintWidgetID, IID_ITEXTCONTROLDATA},            {kGlyColorWidgetID, IID_IPANELCONTROLDATA},
}};

// The result carries a reference that the caller must take over, as the readers below do with
// InterfacePtr. They also cast it, so valueIID has to be the ID of the interface type they cast
// to. Null when the style has no database or no attribute list.
IPMUnknown* QueryStyleAttribute(const UIDRef& style, ClassID cls, PMIID valueIID)
{
    if (!style.GetDataBase()) return nullptr;
    InterfacePtr<IStyleAttrList> list(style, UseDefaultIID());
    return list ? list->QueryByClassID(cls, valueIID) : nullptr;
}

// Puts a newly created attribute, already holding its value, into the style's attribute list.
// Nothing is reported on failure. ApplyGlyphPanel follows up with ApplyAttrsToStyle, which runs
// the edit command once for several attributes added here.
template <class Value, class T>
void AddAttr(const UIDRef& style, ClassID cls, PMIID valueIID, const T& value)
{
    InterfacePtr<Value> attr(static_cast<Value*>(CreateObject(cls, valueIID)));
    InterfacePtr<ITextAttribute> attribute(attr.get(), UseDefaultIID());
    if (!attr || !attribute || !style.GetDataBase()) return;
    attr->Set(value);
    InterfacePtr<IStyleAttrList> list(style, UseDefaultIID());
    if (list) list->ApplyAttribute(attribute.get(), 0);
}

void Enable(IPanelControlData* panel, const WidgetID& widget, bool enabled)
{
    if (enabled) {
        EnableWidget(panel, widget);
    } else {
        DisableWidget(panel, widget);
    }
}

// Two radio buttons of which `first` is on when `on` is set.
void ChoosePair(IPanelControlData* panel, const WidgetID& first, const WidgetID& second, bool on)
{
    if (on) {
        // The one going off is unchecked first, so the two are not both on in between.
        UncheckWidget(panel, second, kFalse);
        CheckWidget(panel, first, kFalse);
    } else {
        UncheckWidget(panel, first, kFalse);
        CheckWidget(panel, second, kFalse);
    }
}

// Whatever text is not the background entry counts as the foreground side.
bool IsBackgroundSide(IPanelControlData* panel) { return GetWidgetText(panel, kGlySideWidgetID).GetUTF8String() == kBackgroundSideEntry; }

IFontMgr* QueryFontManager()
{
    // The temporary pointer would release the manager at the end of the statement; `forget` passes
    // its reference on to the caller instead, who has to hold it in an InterfacePtr.
    return static_cast<IFontMgr*>(InterfacePtr<IFontMgr>(GetExecutionContextSession(), UseDefaultIID()).forget());
}

}  // namespace

// ---- Reading and writing style attributes ----

int16 GetStyleAttrInt16(const UIDRef& style, ClassID cls)
{
    // An attribute the style does not carry reads as 0, just like one that is switched off.
    InterfacePtr<IAttrBoolValue> v(static_cast<IAttrBoolValue*>(QueryStyleAttribute(style, cls, IID_IATTRBOOLVALUE)));
    return v ? v->Get() : 0;
}

PMReal GetStyleAttrReal(const UIDRef& style, ClassID cls)
{
    // A missing attribute reads as 0.0. In ApplyGlyphPanel a 0 in the field then equals the kept
    // value and is not written.
    InterfacePtr<IAttrRealValue> v(static_cast<IAttrRealValue*>(QueryStyleAttribute(style, cls, IID_IATTRREALVALUE)));
    return v ? v->Get() : PMReal(0.0);
}

WideString GetStyleAttrString(const UIDRef& style, ClassID cls)
{
    InterfacePtr<IAttrStringValue> v(static_cast<IAttrStringValue*>(QueryStyleAttribute(style, cls, IID_IATTRSTRINGVALUE)));
    return v ? v->Get() : WideString();
}

UID GetStyleAttrUID(const UIDRef& style, ClassID cls)
{
    InterfacePtr<IAttrUIDValue> v(static_cast<IAttrUIDValue*>(QueryStyleAttribute(style, cls, IID_IATTRUIDVALUE)));
    return v ? v->Get() : kInvalidUID;
}

void AddInt16Attr(const UIDRef& style, ClassID cls, int16 value) { AddAttr<IAttrBoolValue>(style, cls, IID_IATTRBOOLVALUE, value); }
void AddRealAttr(const UIDRef& style, ClassID cls, const PMReal& value) { AddAttr<IAttrRealValue>(style, cls, IID_IATTRREALVALUE, value); }
void AddStringAttr(const UIDRef& style, ClassID cls, const WideString& value)
{
    AddAttr<IAttrStringValue>(style, cls, IID_IATTRSTRINGVALUE, value);
}
void AddUIDAttr(const UIDRef& style, ClassID cls, UID value) { AddAttr<IAttrUIDValue>(style, cls, IID_IATTRUIDVALUE, value); }

// Has the host edit the style through a command rather than directly, so that the change falls
// into the dialog's open sequence and can be rolled back with it. Update takes any non-zero result
// as a reason to give up the whole dialog.
ErrorCode ApplyAttrsToStyle(const UIDRef& style)
{
    if (!style.GetDataBase()) return kFailure;
    InterfacePtr<IStyleInfo> info(style, UseDefaultIID());
    Utils<IStyleUtils> utils;
    if (!info || !utils) return kFailure;
    InterfacePtr<ICommand> command(utils->CreateEditStyleCmd(info.get(), nullptr, 0));
    if (!command) return kFailure;
    return CmdUtils::ProcessCommand(command.get());
}

// ---- Fonts ----

void ShowDefaultFontFamily(IPanelControlData* panel, const WidgetID& familyWidget)
{
    InterfacePtr<IFontMgr> fonts(QueryFontManager());
    InterfacePtr<IPMFont> font(fonts ? fonts->QueryDefaultFont() : nullptr);
    if (font) SetWidgetText(panel, familyWidget, font->GetFamilyName());
}

// Fills the style list for the family now shown in the family widget and picks its first style.
// Field and list are emptied before the family is looked up, so an unknown family leaves them
// empty and does not show the styles of the previous one.
void FillFontStyleList(IPanelControlData* panel, const WidgetID& familyWidget, const WidgetID& styleWidget)
{
    IControlView* styleView = panel ? panel->FindWidget(styleWidget, 9999) : nullptr;
    InterfacePtr<IStringListControlData> list(styleView, UseDefaultIID());
    if (!list) return;
    SetWidgetText(panel, styleWidget, PMString());
    list->Clear(kTrue, kTrue);
    InterfacePtr<IFontMgr> fonts(QueryFontManager());
    if (!fonts) return;
    PMString family = GetWidgetText(panel, familyWidget);
    // A name that is no family as it stands gets a second chance: the font manager is asked for a
    // font by it, and the family name of that font is used.
    if (!fonts->HasFamily(family)) {
        InterfacePtr<IPMFont> font(fonts->QueryFont(family, PMString()));
        family = font ? font->GetFamilyName() : PMString();
    }
    if (family.empty() || !fonts->HasFamily(family)) return;
    for (PMString style : fonts->GetStyleNames(family)) {
        // Style names come from the fonts and are not texts of the user interface, so they must be
        // shown untranslated. The loop variable is a copy, which leaves the returned names
        // unchanged.
        style.SetTranslatable(kFalse);
        list->AddString(style, -1, kTrue, kTrue);
    }
    if (list->Length() == 0) return;
    SelectDropDownIndex(panel, styleWidget, 0);
    // The text is set in addition to the selection, because ApplyGlyphPanel reads the text of the
    // widget and not its index.
    SetWidgetText(panel, styleWidget, list->GetString(0));
}

// Brings selection and text of a family widget into line after a change. Update calls it before
// FillFontStyleList, which reads the text set here.
void OnGlyphFontFamilyChanged(IPanelControlData* panel, const WidgetID& familyWidget)
{
    IControlView* view = panel ? panel->FindWidget(familyWidget, 9999) : nullptr;
    InterfacePtr<IStringListControlData> list(view, UseDefaultIID());
    InterfacePtr<IDropDownListController> controller(view, UseDefaultIID());
    InterfacePtr<ITextControlData> text(view, UseDefaultIID());
    if (!list || !controller || !text) return;
    std::string name = list->GetString(controller->GetSelected()).GetUTF8String();
    // The name is made to end in one added space: "Serif" and "Serif " both become "Serif ", the
    // form searched for in the list. Without such an entry, selection and text stay as they are.
    if (!name.empty() && name.back() == ' ') name.pop_back();
    name.push_back(' ');
    const int32 index = list->GetIndex(PMString(name));
    if (index < 0) return;
    controller->Select(index, kTrue, kFalse);
    PMString shown(name);
    shown.SetTranslatable(kFalse);
    text->SetString(shown, kTrue, kTrue);
}

// ---- The observer ----

GLYPanelObserver::~GLYPanelObserver() = default;

// The observer keeps a bare UID, so the reference is built at each use with the front document's
// database; fStyle has meaning only in the document it was picked from.
UIDRef GLYPanelObserver::StyleRef() const { return UIDRef(GetDataBaseOrFront(nullptr), fStyle); }

// Settles the sequence at most once: a null fSequence means that none is open. This is why the
// detach that follows OK, which asks for a rollback, does not undo what OK has kept.
void GLYPanelObserver::EndSequence(bool rollBack)
{
    if (!fSequence) return;
    CmdUtils::EndCommandSequence(fSequence);
    // The sequence is ended first and then rolled back to the mark taken at its start, so fMark
    // may be cleared only after this call.
    if (rollBack) CmdUtils::RollBackCommandSequence(fSequence, fMark);
    fSequence = nullptr;
    fMark.reset();
}

void GLYPanelObserver::AutoAttach()
{
    CDialogObserver::AutoAttach();
    InterfacePtr<IControlView> view(this, UseDefaultIID());
    if (view) RefreshPanelView(view.get());
    InterfacePtr<IPanelControlData> panel(QueryPanelControlData());
    // The panel is filled before the observers are attached; otherwise the fill could come back
    // through Update as if the user had made the changes.
    ResetGlyphPanel(panel.get());
    for (const ObservedWidget& w : kObserved) AttachWidgetObserver(panel.get(), w.widget, this, w.protocol);
}

void GLYPanelObserver::AutoDetach()
{
    CDialogObserver::AutoDetach();
    InterfacePtr<IPanelControlData> panel(QueryPanelControlData());
    for (const ObservedWidget& w : kObserved) DetachWidgetObserver(panel.get(), w.widget, this, w.protocol);
    // A dialog closed other than by OK or Cancel keeps nothing of what it did.
    EndSequence(true);
}

// Puts the widgets into their starting state, loads the first style and opens the sequence. The
// radio buttons set here must match the rest: character styles go with kCharStyleGroupIID below,
// and one glyph goes with disabled ABC groups.
void GLYPanelObserver::ResetGlyphPanel(IPanelControlData* panel)
{
    UncheckWidget(panel, kGlyParaStylesWidgetID, kFalse);
    CheckWidget(panel, kGlyCharStylesWidgetID, kFalse);
    UncheckWidget(panel, kGlyFTOnWidgetID, kFalse);
    CheckWidget(panel, kGlyBGOnWidgetID, kFalse);
    CheckWidget(panel, kGlyOneGlyphWidgetID, kFalse);
    UncheckWidget(panel, kGlyABCWidgetID, kFalse);
    DisableWidget(panel, kGlyABCGroup2WidgetID);
    DisableWidget(panel, kGlyABCGroup1WidgetID);
    for (std::size_t i = 0; i < 3; ++i) {
        ShowDefaultFontFamily(panel, kFamilyWidgets[i]);
        FillFontStyleList(panel, kFamilyWidgets[i], kStyleWidgets[i]);
    }
    UncheckWidget(panel, kGlyTextSizeWidgetID, kFalse);
    CheckWidget(panel, kGlySameSizeWidgetID, kFalse);
    EnableWidget(panel, kGlySizeGroupWidgetID);
    FillSwatchDropDown(panel, kGlyColorWidgetID, kFalse);
    SelectDropDownIndex(panel, kGlySideWidgetID, 0);
    FillStyleDropDown(panel, kGlyStyleWidgetID, kCharStyleGroupIID, kInvalidUID);
    // Reads the style and the side from their widgets, so both drop-downs have to be filled and
    // selected before.
    LoadGlyphPanel(panel);
    // Opened only after the fill, so that the sequence holds the user's edits and nothing from
    // setting up the panel.
    fSequence = CmdUtils::BeginAbortableCmdSeq();
    fMark = CmdUtils::SetSequenceMark(fSequence);
    if (fSequence) fSequence->SetName(PMString(kGlyphSequenceName));
}

// Refreshes the kept copies from the style and then shows them. Both sides are read, since
// ApplyGlyphPanel compares the on/off state of both, but only the side chosen in the panel fills
// the fields.
void GLYPanelObserver::LoadGlyphPanel(IPanelControlData* panel)
{
    fStyle = GetSelectedStyle(panel, kGlyStyleWidgetID);
    const UIDRef style = StyleRef();
    fBackgroundShown = IsBackgroundSide(panel);
    for (bool background : {true, false}) {
        GlyphSideValues& v = background ? fBG : fFT;
        v.on = GetStyleAttrInt16(style, Attr(background, kOn));
        v.abc = GetStyleAttrInt16(style, Attr(background, kABC));
        for (uint32 i = 0; i < 3; ++i) {
            v.text[i] = GetStyleAttrString(style, Attr(background, kString1 + i));
            v.family[i] = GetStyleAttrString(style, Attr(background, kFamily1 + 2 * i));
            v.style[i] = GetStyleAttrString(style, Attr(background, kStyle1 + 2 * i));
        }
        v.samesize = GetStyleAttrInt16(style, Attr(background, kSameSize));
        for (const RealField& f : kRealFields) v.*f.value = GetStyleAttrReal(style, Attr(background, f.offset)).Value();
        v.color = GetStyleAttrUID(style, Attr(background, kColor));
    }
    const GlyphSideValues& shown = fBackgroundShown ? fBG : fFT;
    const WidgetID onWidget = fBackgroundShown ? kGlyBGOnWidgetID : kGlyFTOnWidgetID;
    const WidgetID otherOnWidget = fBackgroundShown ? kGlyFTOnWidgetID : kGlyBGOnWidgetID;
    const GlyphSideValues& other = fBackgroundShown ? fFT : fBG;
    // For a side that is off, the fields keep what they show. When the user then switches it on,
    // ApplyGlyphPanel finds them different from the kept values and writes them as a starting
    // point.
    if (shown.on == 0) {
        UncheckWidget(panel, onWidget, kFalse);
    } else {
        CheckWidget(panel, onWidget, kFalse);
        ChoosePair(panel, kGlyABCWidgetID, kGlyOneGlyphWidgetID, shown.abc != 0);
        Enable(panel, kGlyABCGroup2WidgetID, shown.abc != 0);
        Enable(panel, kGlyABCGroup1WidgetID, shown.abc != 0);
        for (std::size_t i = 0; i < 3; ++i) {
            SetWidgetText(panel, kFamilyWidgets[i], PMString(shown.family[i]));
            SetWidgetText(panel, kStyleWidgets[i], PMString(shown.style[i]));
            SetWidgetText(panel, kStringWidgets[i], PMString(shown.text[i]));
        }
        ChoosePair(panel, kGlySameSizeWidgetID, kGlyTextSizeWidgetID, shown.samesize != 0);
        Enable(panel, kGlySizeGroupWidgetID, shown.samesize != 0);
        for (const RealField& f : kRealFields) SetEditBoxValue(panel, f.widget, shown.*f.value, kFalse);
        SelectSwatchInDropDown(panel, kGlyColorWidgetID, shown.color, kFalse);
    }
    if (other.on == 0) {
        UncheckWidget(panel, otherOnWidget, kFalse);
    } else {
        CheckWidget(panel, otherOnWidget, kFalse);
    }
}

// Compares the panel with the kept copies, writes what differs and brings the copies up to date,
// so the next message does not write it again. Returns 0 on success or when there are no values to
// write.
int32 GLYPanelObserver::ApplyGlyphPanel(IPanelControlData* panel)
{
    const UIDRef style = StyleRef();
    for (bool background : {true, false}) {
        GlyphSideValues& v = background ? fBG : fFT;
        const int16 on = IsWidgetChecked(panel, background ? kGlyBGOnWidgetID : kGlyFTOnWidgetID);
        // Both check boxes are visible whichever side is shown, so both states are compared, and a
        // changed one is applied at once.
        if (on == v.on) continue;
        v.on = on;
        AddInt16Attr(style, Attr(background, kOn), on);
        ApplyAttrsToStyle(style);  // a failure here is not reported; the values below are still written
    }
    const bool backgroundSide = IsBackgroundSide(panel);
    bool background = true;
    // The fields belong to the side shown. They are written only when that side is on; otherwise
    // the method ends here with 0, the on/off changes above being already applied.
    if (fBG.on != 0 && backgroundSide) {
        background = true;
    } else if (fFT.on != 0 && !backgroundSide) {
        background = false;
    } else {
        return 0;
    }
    GlyphSideValues& v = background ? fBG : fFT;
    const int16 abc = IsWidgetChecked(panel, kGlyABCWidgetID);
    if (abc != v.abc) {
        v.abc = abc;
        AddInt16Attr(style, Attr(background, kABC), abc);
    }
    // Compares one text widget with its kept value. The copy is updated along with the attribute,
    // and an unchanged text adds none.
    auto text = [&](const WidgetID& widget, WideString& kept, uint32 offset) {
        const WideString now(GetWidgetText(panel, widget));
        if (now == kept) return;
        kept = now;
        AddStringAttr(style, Attr(background, offset), now);
    };
    for (uint32 i = 0; i < 3; ++i) text(kFamilyWidgets[i], v.family[i], kFamily1 + 2 * i);
    for (uint32 i = 0; i < 3; ++i) text(kStyleWidgets[i], v.style[i], kStyle1 + 2 * i);
    for (uint32 i = 0; i < 3; ++i) text(kStringWidgets[i], v.text[i], kString1 + i);
    const int16 samesize = IsWidgetChecked(panel, kGlySameSizeWidgetID);
    if (samesize != v.samesize) {
        v.samesize = samesize;
        AddInt16Attr(style, Attr(background, kSameSize), samesize);
    }
    for (const RealField& f : kRealFields) {
        const double now = GetEditBoxValue(panel, f.widget).Value();
        // Numbers that differ by less than 1e-8 count as unchanged, so rounding does not cause a
        // write: 12.000000001 against 12 is skipped, 12.1 is written.
        if (std::fabs(now - v.*f.value) < 1e-8) continue;
        v.*f.value = now;
        AddRealAttr(style, Attr(background, f.offset), now);
    }
    const UID color = GetSelectedSwatch(panel, kGlyColorWidgetID);
    if (color != v.color) {
        v.color = color;
        AddUIDAttr(style, Attr(background, kColor), color);
    }
    // One command covers the values added since the on/off step; it runs even when none differed.
    return ApplyAttrsToStyle(style);
}

// Handles a message in three steps: bring dependent widgets into line, write the panel to the
// style, and on OK or Cancel settle the sequence. Writing at each message means that the style
// follows the dialog while it is open.
void GLYPanelObserver::Update(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol, void* changedBy)
{
    InterfacePtr<IControlView> view(theSubject, UseDefaultIID());
    const WidgetID id = view ? view->GetWidgetID() : kInvalidWidgetID;
    // Radio buttons and check boxes also report being switched off. Acting on the true state alone
    // keeps a button that was just unchecked from switching its partner.
    const bool on = theChange == kTrueStateMessage;
    const bool closing = on && (id == kOKButtonWidgetID || id == kCancelButtonWidgetID);
    // OK and Cancel close the dialog in the base class: the sequence is settled first.
    if (!closing) CDialogObserver::Update(theChange, theSubject, protocol, changedBy);
    if (theChange == kIgnoredChange || !theSubject) return;
    InterfacePtr<IPanelControlData> panel(QueryPanelControlData());
    IPanelControlData* p = panel.get();

    if (on && id == kGlyOneGlyphWidgetID) {
        UncheckWidget(p, kGlyABCWidgetID, kFalse);
        DisableWidget(p, kGlyABCGroup2WidgetID);
        DisableWidget(p, kGlyABCGroup1WidgetID);
    } else if (on && id == kGlyABCWidgetID) {
        UncheckWidget(p, kGlyOneGlyphWidgetID, kFalse);
        EnableWidget(p, kGlyABCGroup2WidgetID);
        EnableWidget(p, kGlyABCGroup1WidgetID);
    } else if (id == kGlyFamily1WidgetID || id == kGlyFamily2WidgetID || id == kGlyFamily3WidgetID) {
        const std::size_t i = id == kGlyFamily1WidgetID ? 0 : id == kGlyFamily2WidgetID ? 1 : 2;
        // The selection has to be settled first, because the style list is built from the family
        // text it leaves behind.
        OnGlyphFontFamilyChanged(p, kFamilyWidgets[i]);
        FillFontStyleList(p, kFamilyWidgets[i], kStyleWidgets[i]);
    } else if (on && id == kGlySameSizeWidgetID) {
        UncheckWidget(p, kGlyTextSizeWidgetID, kFalse);
        EnableWidget(p, kGlySizeGroupWidgetID);
    } else if (on && id == kGlyTextSizeWidgetID) {
        UncheckWidget(p, kGlySameSizeWidgetID, kFalse);
        DisableWidget(p, kGlySizeGroupWidgetID);
    } else if (id == kGlySideWidgetID) {
        // The fields still show the side just left, so they are reloaded before anything can be
        // written; applying them first would copy one side's values into the other. Nothing is
        // left to write afterwards.
        LoadGlyphPanel(p);
        return;
    } else if (on && id == kGlyCharStylesWidgetID) {
        UncheckWidget(p, kGlyParaStylesWidgetID, kFalse);
        // The list is refilled before loading, since LoadGlyphPanel takes its style from the
        // selection in it.
        FillStyleDropDown(p, kGlyStyleWidgetID, kCharStyleGroupIID, kInvalidUID);
        LoadGlyphPanel(p);
    } else if (on && id == kGlyParaStylesWidgetID) {
        UncheckWidget(p, kGlyCharStylesWidgetID, kFalse);
        FillStyleDropDown(p, kGlyStyleWidgetID, kParaStyleGroupIID, kInvalidUID);
        LoadGlyphPanel(p);
    } else if (id == kGlyStyleWidgetID) {
        LoadGlyphPanel(p);
    }

    // Runs for OK too, which picks up a field whose change has not been reported yet, and for
    // Cancel, where the rollback below removes what it wrote. A failure gives up all edits made
    // since the dialog opened, not just the last.
    if (ApplyGlyphPanel(p) != 0) {
        EndSequence(true);
        CloseDialog();
        return;
    }
    if (closing) {
        EndSequence(id == kCancelButtonWidgetID);
        // Passed on last, because the base class closes the dialog here. The detach then finds no
        // open sequence and leaves the outcome as it is.
        CDialogObserver::Update(theChange, theSubject, protocol, changedBy);
    }
}

CREATE_PMINTERFACE(GlyDialogController, kGlyDialogControllerImpl);
CREATE_PMINTERFACE(GLYPanelObserver, kGLYPanelObserverImpl);
