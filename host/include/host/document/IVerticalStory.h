#pragma once
// The vertical-text flag of a story (interface 599): vertical stories are set top to bottom in lines that
// follow each other from right to left.
#include "host/core/IPMUnknown.h"
#include "host/document/TextDrawingIDs.h"

class IVerticalStory : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IVERTICALSTORY;
    virtual bool16 IsVertical() const = 0;
    // Processed as one command; kInvalidParameterError when the story is gone.
    virtual ErrorCode SetVertical(bool16 vertical) = 0;
};
