#pragma once
// The widgets of the Chinese index dialog's four levels: each level's widgets lie at fixed offsets from the
// level's first widget.
#include "common/ids/GalleywareID.h"

enum class IndexLevelWidget : uint32 {
    kCharacterStyle = 0,    // character-style drop-down
    kParagraphStyle = 1,    // paragraph-style drop-down
    kGroup = 2,             // levels 2 to 4: enabled exactly while the level is on
    kCharacterCheck = 3,    // the level's entries are marked by the character style
    kParagraphCheck = 4,    // ... by the paragraph style
    kPageNumberStyle = 6,   // character style of the page numbers
    kRangeType = 8,         // page-range type drop-down, entries 0 to 8
    kRangeCompanion = 9,
    kRangeStyle = 10,       // the paragraph style range type 2 reads
    kCountCompanion = 11,
    kCount = 12,            // the count range types 6 and 7 read
    kLevelCheck = 13,       // levels 2 to 4: the level is on
};

inline constexpr int32 kChineseIndexLevels = 4;

inline WidgetID ChineseIndexWidget(int32 level, IndexLevelWidget role)
{
    static constexpr WidgetID kFirst[kChineseIndexLevels] = {kChineseIndexLevel1WidgetID, kChineseIndexLevel2WidgetID,
                                                             kChineseIndexLevel3WidgetID, kChineseIndexLevel4WidgetID};
    return WidgetID(kFirst[level - 1].Get() + static_cast<uint32>(role));
}
