#pragma once
// The report of a text attribute (a plug-in's attribute boss may carry one). While the host composes a run
// of text, it asks the report of every attribute that applies to the run, in ascending order of attribute
// class, to tell the run's draw style about the attribute; the report reads its attribute's value from its
// own boss.
#include "host/base/PMString.h"
#include "host/core/IPMUnknown.h"
#include "host/document/TextDrawingIDs.h"

class IDataBase;
class IDrawingStyle;

class IAttrReport : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IATTRREPORT;
    virtual int32 IsParagraphAttribute() const = 0;
    virtual int32 IsFontAttribute() const = 0;
    virtual int32 AffectsLineBreaking() const = 0;
    // Whether the attribute belongs in style definitions (text-only attributes answer 0).
    virtual int32 IsStyleAttribute() const = 0;
    // How far the attribute reaches: 2 for one character at a time.
    virtual int32 GetAttributeScope() const = 0;
    // `composer` stands for the host's composer: the text model of the story being composed, so that its
    // database is the text's (it may be null); `style` the draw style of the run being composed.
    virtual void TellDrawStyle(IPMUnknown* composer, IDrawingStyle* style) = 0;
    // Appends the attribute's description for people to `description`.
    virtual void AppendDescription(PMString& description, IDataBase* db) = 0;
    virtual int32 AffectsDrawing() const = 0;
    virtual int32 AffectsInkBounds() const = 0;
};
