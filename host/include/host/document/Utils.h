#pragma once
// The host's utilities: stateless services on the utilities boss, reached with Utils<I>().
#include "host/base/PMMatrix.h"
#include "host/base/UIDRef.h"
#include "host/core/IApplication.h"
#include "host/core/InterfacePtr.h"
#include "host/document/DocumentIDs.h"
#include "host/document/ITextThreads.h"
#include "host/document/RangeData.h"

class IDocument;
class ILayoutView;
class ISpread;
class IIntegratorTarget;
class ISelectionManager;
class ITableTarget;
class ICommand;
class ITextModel;

// One interface of the utilities boss (UtilsBoss::QueryUtils), held for the object's lifetime.
template <class I>
class Utils {
public:
    Utils() : fFace(static_cast<I*>(UtilsBoss::QueryUtils(I::kDefaultIID))) {}
    I* operator->() const { return fFace.get(); }
    I* get() const { return fFace.get(); }
    explicit operator bool() const { return fFace.get() != nullptr; }

private:
    InterfacePtr<I> fFace;
};

class ILayoutUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ILAYOUTUTILS;
    // Borrowed (no reference added); null when no document is open.
    virtual IDocument* GetFrontDocument() const = 0;
    // The front layout view, one reference; null when none.
    virtual ILayoutView* QueryFrontView() const = 0;
    // Asks every view of the document to redraw.
    virtual void InvalidateViews(const IDocument* document) const = 0;
    // The pages the user works on in the document (every page, in document order, as no page is picked
    // out in this host), appended to `pages`; the three values are accepted as callers pass them (0, 0, 1).
    virtual void GetSelectedPages(const IDocument* document, UIDList* pages, int32 value1, int32 value2,
                                  int32 value3) const = 0;
};

class ISelectionUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISELECTIONUTILS;
    // The active selection of each sort as its integrator target, one reference; null when the front
    // document has no selection of that sort.
    virtual IIntegratorTarget* QueryActiveLayoutSelection() const = 0;
    virtual IIntegratorTarget* QueryActiveTextSelection() const = 0;
    virtual ITableTarget* QueryActiveTableSelection() const = 0;
    // The active selection itself, one reference; null when no document is open.
    virtual ISelectionManager* QueryActiveSelection() const = 0;
};

class IPasteboardUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPASTEBOARDUTILS;
    // The spread of the view's document under a pasteboard point (the nearest one when the point lies between
    // spreads), one reference; null without a view or spreads.
    virtual ISpread* QuerySpread(const ILayoutView* view, const PMPoint& point) const = 0;
    // Hit test: appends the top-level page items of that spread whose pasteboard path bounds hold the point,
    // the topmost first (later layers above earlier ones, later items above earlier ones); items of hidden
    // layers are not hit. Nothing without a view.
    virtual void GetItemsAt(const ILayoutView* view, const PMPoint& point, UIDList* items) const = 0;
};

// Transformation parameters. Coordinate space kind 0 is the pasteboard (the only kind a caller may give for
// the transformation itself).
struct TransformCoordinateSpace {
    int32 kind = 0;
    PMMatrix matrix;
};
struct TransformReferencePoint {
    TransformCoordinateSpace space;
    int32 option1 = 0;
    int32 option2 = 1;
    PMPoint point;
    PMReal reserved1;
    PMReal reserved2;
    uint64 reserved3 = 0;
};
// (mode1, mode2) = (0, 0): apply the matrix about the reference point. (1, 4): set the item's rotation to
// that of the matrix, about the reference point.
struct TransformOperation {
    PMMatrix matrix;
    int32 mode1 = 0;
    int32 mode2 = 0;
};
struct ResizeValue {
    TransformCoordinateSpace space;
    PMReal reserved1;
    PMReal reserved2;
    int32 mode = 1;
    PMReal width;   // new width and height of the pasteboard bounds, points
    PMReal height;
};

class ITransformUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITRANSFORMUTILS;
    // One command over the items. kInvalidParameterError for an empty list, a locked or deleted item, a
    // non-invertible matrix or unknown modes; nothing changes then.
    virtual ErrorCode TransformItems(const UIDList& items, const TransformCoordinateSpace& space,
                                     const TransformReferencePoint& reference, const TransformOperation& op,
                                     int32 options) const = 0;
};

class IResizeUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IRESIZEUTILS;
    // Gives each item the new pasteboard width and height, the reference point staying in place; the path
    // changes, not the matrix (text is not scaled). kInvalidParameterError for a size that is not a positive
    // finite number, an item without area, or a locked or deleted item; nothing changes then.
    virtual ErrorCode ResizeItems(const UIDList& items, const TransformCoordinateSpace& space, int32 option,
                                  const TransformReferencePoint& reference, const ResizeValue& value) const = 0;
};

class IPageItemTypeUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPAGEITEMTYPEUTILS;
    virtual bool16 IsTextFrame(const UIDRef& item) const = 0;
    virtual bool16 IsGroup(const UIDRef& item) const = 0;
    // A spline item holding other page items (not a text container).
    virtual bool16 IsGraphicFrameWithContent(const UIDRef& item) const = 0;
    // Guides are page items that tools skip.
    virtual bool16 IsGuide(const UIDRef& item) const = 0;
};

class IFrameContentUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IFRAMECONTENTUTILS;
    // A text frame takes the height of its composed text (the last frame of a thread: of all the rest of the
    // story); a frame with content takes the bounds of its content. One command.
    virtual ErrorCode FitFrameToContent(const UIDList& items) const = 0;
    // A frame holding a graphic: the graphic scaled to the frame's bounds; proportionally, as large as fits,
    // top-left aligned; or centred at its size. Items without content are left alone. One command each.
    virtual ErrorCode FitContentToFrame(const UIDList& items) const = 0;
    virtual ErrorCode FitContentProportionally(const UIDList& items) const = 0;
    virtual ErrorCode CenterContentInFrame(const UIDList& items) const = 0;
};

class ITextFrameUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITEXTFRAMEUTILS;
    // A new rectangular text frame with a new empty story under `parent` (a spread layer or group; UID 0: the
    // first layer of the first spread), bounds in the parent's coordinates. `value2` is the text direction: 0
    // makes the story vertical, anything else horizontal; the other values and the flag are accepted as callers
    // pass them. frameClass must be kFrameClass.
    virtual ErrorCode CreateTextFrame(const UIDRef& parent, UIDRef* newFrame, const PMRect& bounds, int32 value1,
                                      int32 value2, int32 value3, bool16 flag, ClassID frameClass) const = 0;
};

class ITextUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITEXTUTILS;
    // The graphic frame (spline item) that shows the story's first text; an invalid reference when none.
    virtual UIDRef GetStoryPageItem(const UIDRef& story) const = 0;
    // Threads the frame `to` after the last frame of `from`'s thread: `to`'s story text is appended to
    // `from`'s story and `to`'s old story is removed. Both are graphic frames or text containers.
    virtual ErrorCode LinkFrames(const UIDRef& from, const UIDRef& to, int32 option) const = 0;
    // A command (one reference, not processed) that moves the text [start, end) of `source`'s main thread to
    // the start of `destination`, with its attributes; with `keepSource` non-zero the text is copied. The
    // range may not include the final return. `reserved` is accepted as callers pass it (nil). Null when the
    // stories are not two stories of one document.
    virtual ICommand* MakeMoveTextCmd(const UIDRef& source, const UIDRef& destination, int32 start, int32 end, int32 lean,
                                      const UIDRef& reserved, bool16 keepSource) const = 0;

    // Commands (one reference, not processed) that move or copy the text `sourceRange` of `source` to the
    // insertion point `destinationRange.start` of `destination`, with its attributes; the two stories may be
    // the same. The source range lies in one thread without its closing character; the destination range is
    // empty. Footnotes whose references move go with them (copies get copies of their notes); they may go
    // only into a main thread. A command fails, changing nothing, when the ranges break these rules.
    // `reserved` is accepted as callers pass it (kTrue). Null when the stories are not two stories of one
    // document.
    virtual ICommand* MakeMoveRangeCmd(const UIDRef& source, const UIDRef& destination, const RangeData& sourceRange,
                                       const RangeData& destinationRange, bool16 reserved) const = 0;
    virtual ICommand* MakeCopyRangeCmd(const UIDRef& source, const UIDRef& destination, const RangeData& sourceRange,
                                       const RangeData& destinationRange, bool16 reserved) const = 0;
    // Appends the owned items whose characters lie in [start, start + length) of the story, in text order.
    virtual void CollectOwnedItems(const ITextModel* story, int32 start, int32 length, OwnedItemDataList* items) const = 0;
    // True when the range cannot become a footnote's text: it is empty or reversed, leaves the main thread,
    // reaches its final return, or holds a footnote reference.
    virtual bool16 IsRangeUnfitForFootnote(const ITextModel* story, const RangeData& range) const = 0;
};
