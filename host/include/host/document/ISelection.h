#pragma once
// Selections and views of the front document.
#include "host/base/PMMatrix.h"
#include "host/base/UIDRef.h"
#include "host/core/IPMUnknown.h"
#include "host/document/DocumentIDs.h"
#include "host/document/ITable.h"
#include "host/document/RangeData.h"

class ITextModel;
class IDocument;

// The list of targets an integrator target hands out, allocated with K2Memory::RTLCompatibleNewDelegate;
// the receiver releases every element and frees the element array (unless it is the built-in storage) and
// the list itself with K2Memory::RTLCompatibleDeleteDelegate.
struct TargetInterfaceList {
    int32 count = 0;
    IPMUnknown** elements = nullptr;
    IPMUnknown* builtIn[4] = {};
};

class IIntegratorTarget : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IINTEGRATORTARGET;
    // The targets of a kind (IID_ILAYOUTTARGET, IID_ITEXTTARGET), each with one reference; null when none.
    virtual TargetInterfaceList* GetTarget(PMIID kind) const = 0;
};

class ILayoutTarget : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ILAYOUTTARGET;
    // The selected page items; the two options are accepted as callers pass them (1, 0).
    virtual UIDList GetUIDList(int32 option1, int32 option2) const = 0;
    virtual UID GetKeyObject() const = 0;
};

// The active selection of the front document, as the selection utilities hand it out.
class ISelectionManager : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISELECTIONMANAGER;
    // Selects nothing; the selection's listeners are told when something was selected. `options` is
    // accepted as callers pass it (0).
    virtual void DeselectAll(int32 options) = 0;
    // Replaces the selection by these page items of the front document; kInvalidParameterError (and nothing
    // changes) for an empty list or one holding anything else.
    virtual ErrorCode SelectPageItems(const UIDList& items) = 0;
};

class ITextTarget : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITEXTTARGET;
    virtual ITextModel* QueryTextModel() const = 0;  // one reference
    virtual RangeData GetRange() const = 0;
};

// The table selection: selected cells of one table.
class ITableTarget : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITABLETARGET;
    virtual UIDRef GetTable() const = 0;
    // The selected cells (bottom and right exclusive) and the current cell, their top-left one.
    virtual GridArea GetSelectedArea() const = 0;
    virtual GridAddress GetCurrentCell() const = 0;
};

// A layout view: its own rectangle (0, 0, width, height) shows the visible area of the pasteboard.
class ILayoutView : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ILAYOUTVIEW;
    virtual PMRect GetBBox() const = 0;
    virtual PMMatrix GetInnerToPasteboardMatrix() const = 0;
    virtual UIDRef GetDocumentRef() const = 0;
};

// Maps a rectangle of a view's own coordinates to the pasteboard.
PMRect TransformInnerRectToPasteboard(const ILayoutView* view, const PMRect& rect);

// On the session: the context of the user's work.
class IActiveContext : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IACTIVECONTEXT;
    // The front layout view, borrowed; null when no document is open.
    virtual ILayoutView* GetContextView() const = 0;
    virtual IDocument* GetContextDocument() const = 0;  // borrowed
};
