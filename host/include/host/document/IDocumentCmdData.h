#pragma once
// Data of the commands that make a new document, open a layout window on it, close it and add ruler guides.
#include "host/base/PMRect.h"
#include "host/base/UIDRef.h"
#include "host/core/IPMUnknown.h"
#include "host/document/GraphicsIDs.h"

// The new-document command (3588): a document of one spread with one page of this size. Processing puts
// the new document (front, with its first layer) as the only entry of the command's item list.
class INewDocCmdData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_INEWDOCCMDDATA;
    // Width and height in points; the further values describe page orientation and units as callers pass them.
    virtual void SetPageSize(const PMReal& width, const PMReal& height, const PMReal& a = 1.0, const PMReal& b = 1.0, int32 c = 0) = 0;
    virtual PMRect GetPageSize() const = 0;
};

// The open-layout command (118812) over a document (its item list): shows it in the front layout window.
class IOpenLayoutCmdData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IOPENLAYOUTCMDDATA;
    // After processing: whether the document has a layout window now.
    virtual bool16 HasWindow() const = 0;
};

// The close-document command (kCloseDocCmdBoss) closes the document of its item list's database unsaved;
// kInvalidParameterError when that is no open document. It makes no undo step.

// The new-guide command (13059): one ruler guide on a spread, in a spread layer, at `position` from the centre
// of the page under it (vertical: from its horizontal centre), in the guide colour of index `colour`
// (IGuideData); kInvalidParameterError for an index that is no guide colour.
class INewGuideCmdData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_INEWGUIDECMDDATA;
    virtual void Set(const UIDRef& spreadLayer, bool16 horizontal, const PMReal& position, UID spread, bool16 pageOnly,
                     const PMReal& viewThreshold, int32 colour, int32 last) = 0;
};
