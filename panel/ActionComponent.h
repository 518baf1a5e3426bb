#pragma once
// The toolbox's menu and context-menu actions: the action table, one row per action ID the component
// answers, and the component.
#include <array>

#include "host/ui/Actions.h"
#include "panel/ToolWork.h"
#include "common/ids/GalleywareID.h"

enum class ActionKind : uint8_t {
    kShopPage,
    kOpenToolbox,
    kInstallContextMenus,
    kRemoveContextMenus,
    kSequence,                  // the handler runs in the named command sequence
    kSequenceAfterIdentity,     // the same, after the identity transform of the first spread
    kSeparator,                 // the action of the separator entries: nothing
};

struct ToolboxAction {
    ActionID id;
    const char* name;      // the menu text
    ActionKind kind;
    const char* sequence;  // the undo name of sequence actions
    const char* work = nullptr;  // the name the handler of sequence actions is registered under
};

inline constexpr std::array<ToolboxAction, 18> kToolboxActions{{
    {kActionShopPage, "Galleyware shop", ActionKind::kShopPage, nullptr},
    {kActionOpenToolbox, "Galleyware toolbox", ActionKind::kOpenToolbox, nullptr},
    {kActionClearSpace, "Clear Space", ActionKind::kSequence, "Clear Space", "ClearParagraphSpace"},
    {kActionFitTextFrameWidth, "Fit TextFrame Width", ActionKind::kSequence, "Fit TextFrame Width", "FitFramesWidth"},
    {kActionLinkTextFrames, "Link TextFrames", ActionKind::kSequence, "Link TextFrames", "LinkSelectedTextFrames"},
    {kActionSplitTextFrames, "Split TextFrames", ActionKind::kSequence, "Split TextFrames", "SplitStoryFrames"},
    {kActionBreakTextFrames, "Break TextFrames", ActionKind::kSequence, "Break TextFrames", "BreakStoryAtFrame"},
    {kActionSinglePage, "Single Page", ActionKind::kSequence, "Single Page", "MakeSinglePageSpreads"},
    {kActionRemoveEmptyFrames, "Remove Empty Frames", ActionKind::kSequence, "Remove Empty Frames", "RemoveEmptyFrames"},
    {kActionFitOverflow, "fit overflow", ActionKind::kSequence, "fit overflow", "FitOversetFrames"},
    {kActionSplitTableRows, "Split table rows", ActionKind::kSequence, "chaifenhang", "SplitTableAtCursorRow"},
    {kActionSplitTableColumns, "Split table columns", ActionKind::kSequence, "chaifenlie", "SplitTableAtCursorColumn"},
    {kActionDeleteEmptyRows, "Delete empty rows", ActionKind::kSequence, "deletenull", "DeleteEmptyRowsInDocument"},
    {kActionSplitTextAndTable, "Separate text and tables", ActionKind::kSequenceAfterIdentity, "splittextandtable",
     "SeparateTablesInDocument"},
    {kActionInstallContextMenus, "Install context menus", ActionKind::kInstallContextMenus, nullptr},
    {kActionRemoveContextMenus, "Remove context menus", ActionKind::kRemoveContextMenus, nullptr},
    {kActionMenuSeparator, "-", ActionKind::kSeparator, nullptr},
    {kActionPTI, "Fit item to selection", ActionKind::kSequence, "PTI", "FitPageToSelectedItem"},
}};

// The row of an action ID, or null (IDs without a row do nothing).
const ToolboxAction* FindToolboxAction(ActionID id);

// Opens the toolbox window, or brings it forward when it is open already.
void OpenToolboxDialog();

class hbqActionComponent : public CActionComponent {
public:
    using CActionComponent::CActionComponent;
    void DoAction(IActiveContext* context, ActionID actionID, GSysPoint mousePoint, IPMUnknown* widget) override;
};
