#pragma once
// What a ruler guide (kGuideItemBoss) holds besides its line: the index of its colour in the host's guide
// colours (GuideColor). The new-guide command sets it; 0 is the colour of a guide made without one.
#include <string>

#include "host/core/IPMUnknown.h"
#include "host/document/GraphicsIDs.h"

class IGuideData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IGUIDEDATA;
    virtual int32 GetColorIndex() const = 0;
};

// The host's guide colours by index, 0 to kGuideColorCount − 1 ("#rrggbb"); an empty string for any other
// index.
inline constexpr int32 kGuideColorCount = 10;
std::string GuideColor(int32 index);
