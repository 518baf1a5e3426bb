#pragma once
// Text frames. A text frame is a spline item (its graphic frame) that holds a text container, the
// multi-column item; the containers of a story's frames form its thread, in frame-list order.
#include "host/base/PMReal.h"
#include "host/base/UIDRef.h"
#include "host/core/IPMUnknown.h"
#include "host/document/DocumentIDs.h"

class ITextModel;
class ITextFrameColumn;

// On spline items.
class IGraphicFrameData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IGRAPHICFRAMEDATA;
    virtual bool16 IsTextFrame() const = 0;
    // The multi-column item inside; kInvalidUID when the frame holds no text.
    virtual UID GetTextContentUID() const = 0;
    // The frame part: the text container's column interface, one reference; null when no text.
    virtual ITextFrameColumn* QueryTextFrame() const = 0;
};

// On multi-column items: the text a frame shows.
class ITextFrameColumn : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITEXTFRAMECOLUMN;
    virtual int32 TextStart() const = 0;  // first text index shown (the next frame's start when it shows none)
    virtual int32 TextSpan() const = 0;   // characters shown
    virtual UID GetTextModelUID() const = 0;
    virtual ITextModel* QueryTextModel() const = 0;  // one reference
    virtual UID GetGraphicFrameUID() const = 0;       // the spline item holding it
    virtual int32 GetFrameIndex() const = 0;          // position in the story's frame list
    virtual UID GetPreviousFrameUID() const = 0;      // kInvalidUID for the first frame
    virtual UID GetNextFrameUID() const = 0;          // kInvalidUID for the last frame
    virtual bool16 IsLastFrame() const = 0;
    virtual int32 GetColumnCount() const = 0;
    virtual PMReal GetGutter() const = 0;
};

// On stories: the text containers of the story's thread, in order.
class IFrameList : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IFRAMELIST;
    virtual int32 GetFrameCount() const = 0;
    virtual UID GetNthFrameUID(int32 n) const = 0;
    virtual ITextFrameColumn* QueryNthFrame(int32 n) const = 0;  // one reference
    // Index of the frame showing `textIndex` (for a cell's text, the frame its line is set in); -1 when the
    // index is not shown (overset or out of range).
    // `leanLeft` non-zero takes the frame ending at the index when it lies on a boundary.
    virtual int32 GetFrameIndexContaining(int32 textIndex, bool16 leanLeft = kFalse) const = 0;
    virtual UIDRef GetTextModelRef() const = 0;
};
