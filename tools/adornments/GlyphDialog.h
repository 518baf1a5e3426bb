#pragma once
// The glyph decoration dialog: it sets up the background (BG) and foreground (FT) glyphs of one paragraph or
// character style of the front document. Every change is written into the style at once; all changes of
// one opening form the sequence "stylegly", which OK keeps as one step and Cancel undoes.
#include "host/base/PMReal.h"
#include "host/base/UIDRef.h"
#include "host/base/WideString.h"
#include "host/document/ICommand.h"
#include "host/ui/Dialogs.h"

class IPanelControlData;

inline constexpr const char* kGlyphSequenceName = "stylegly";
// The entry of the side drop-down that shows the background side; any other shows the foreground.
inline constexpr const char* kBackgroundSideEntry = "_BGgly";

// The values of one side, as last read from or written to the style.
struct GlyphSideValues {
    int16 on = 0, abc = 0, samesize = 0;
    WideString family[3], style[3], text[3];
    double size = 0, xScale = 100, yScale = 100, xOffset = 0, yOffset = 0, rotation = 0, skew = 0, tint = 0;
    UID color;
};

// A style's own attribute (IStyleAttrList at the style), read through the value interface of its type: 0,
// 0.0, an empty string or UID 0 when the database, the list or the attribute is missing.
int16 GetStyleAttrInt16(const UIDRef& style, ClassID cls);
PMReal GetStyleAttrReal(const UIDRef& style, ClassID cls);
WideString GetStyleAttrString(const UIDRef& style, ClassID cls);
UID GetStyleAttrUID(const UIDRef& style, ClassID cls);
// Puts a new attribute of the class with the value into the style's own list (in place of any of its class);
// nothing when the object, the database or the list cannot be had.
void AddInt16Attr(const UIDRef& style, ClassID cls, int16 value);
void AddRealAttr(const UIDRef& style, ClassID cls, const PMReal& value);
void AddStringAttr(const UIDRef& style, ClassID cls, const WideString& value);
void AddUIDAttr(const UIDRef& style, ClassID cls, UID value);
// Has the host process the style change (its style utility's edit command); the command's error code, 1
// without database, style or command.
ErrorCode ApplyAttrsToStyle(const UIDRef& style);

// The font manager's default font's family as the family drop-down's text.
void ShowDefaultFontFamily(IPanelControlData* panel, const WidgetID& familyWidget);
// The styles of the family the family drop-down names (or of the family of the font whose full name it is)
// as the style drop-down's entries, the first one chosen; empty when the family is unknown.
void FillFontStyleList(IPanelControlData* panel, const WidgetID& familyWidget, const WidgetID& styleWidget);
// A chosen family entry stands for the entry with one trailing space, when the list has one.
void OnGlyphFontFamilyChanged(IPanelControlData* panel, const WidgetID& familyWidget);

class GlyDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;
};

class GLYPanelObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;
    ~GLYPanelObserver() override;
    void AutoAttach() override;
    void AutoDetach() override;
    void Update(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol, void* changedBy) override;

    // Initial widget states, the first load, the start of the sequence.
    void ResetGlyphPanel(IPanelControlData* panel);
    // Reads the chosen style into the kept values and the widgets of the side shown.
    void LoadGlyphPanel(IPanelControlData* panel);
    // Writes what differs from the kept values into the style; the final style change's error code.
    int32 ApplyGlyphPanel(IPanelControlData* panel);

private:
    UIDRef StyleRef() const;
    void EndSequence(bool rollBack);

    IAbortableCmdSeq* fSequence = nullptr;
    SequenceMark fMark;
    UID fStyle;
    bool fBackgroundShown = true;
    GlyphSideValues fBG, fFT;
};
