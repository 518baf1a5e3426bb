#pragma once
// The clear-override dialog's pages: a group box and a style list per kind of style.
#include "host/core/IDs.h"
#include "host/styles/StyleIDs.h"
#include "common/ids/GalleywareID.h"
#include "tools/textbatch/ClearOverrides.h"

class IPanelControlData;

struct ClearOverrideGroupWidgets {
    WidgetID box;
    WidgetID list;
    PMIID styleGroup;
    const char* title;  // the page's title
};

// In the order of OverrideGroup.
inline constexpr ClearOverrideGroupWidgets kClearOverrideGroups[kOverrideGroupCount] = {
    {kClearParagraphBoxWidgetID, kClearParagraphListWidgetID, kParaStyleGroupIID, "Paragraph styles"},
    {kClearCharacterBoxWidgetID, kClearCharacterListWidgetID, kCharStyleGroupIID, "Character styles"},
    {kClearTableBoxWidgetID, kClearTableListWidgetID, kTableStyleGroupIID, "Table styles"},
    {kClearCellBoxWidgetID, kClearCellListWidgetID, kCellStyleGroupIID, "Cell styles"},
    {kClearObjectBoxWidgetID, kClearObjectListWidgetID, kObjectStyleGroupIID, "Object styles"},
};

// Fills the five lists, every group switched off and its list disabled.
void FillClearOverrideLists(IPanelControlData* panel);
// The run of OK: the switched-on groups with their ticked styles.
void RunClearOverrides(IPanelControlData* panel);
