#include <gtest/gtest.h>

#include <string>

#include "common/ToolRegistry.h"
#include "panel/ActionComponent.h"
#include "panel/ToolDispatcher.h"

namespace {

// Every tool the toolbox window and the menu actions name is registered by the tools this test links whole,
// as the plug-in does: a renamed or dropped registration would turn a click into a silent rollback.
TEST(ToolRegistry, EveryNamedToolIsRegistered)
{
    for (const ToolDispatch& row : kToolDispatchTable) {
        SCOPED_TRACE(row.entry);
        if (row.click == ToolClick::kStrokeFontDialog) {
            EXPECT_NE(FindToolRequirement(row.work), nullptr);
            continue;
        }
        if (row.work) {
            EXPECT_NE(FindToolWork(row.work), nullptr) << row.work;
        }
        if (row.altWork) {
            EXPECT_NE(FindToolWork(row.altWork), nullptr) << row.altWork;
        }
        const bool runsWork = row.click == ToolClick::kSequence || row.click == ToolClick::kSequenceAfterIdentity ||
                              row.click == ToolClick::kCall;
        EXPECT_EQ(row.work != nullptr, runsWork);
    }
    for (const ToolboxAction& action : kToolboxActions) {
        SCOPED_TRACE(action.name);
        const bool sequence = action.kind == ActionKind::kSequence || action.kind == ActionKind::kSequenceAfterIdentity;
        EXPECT_EQ(action.work != nullptr, sequence);
        if (action.work) {
            EXPECT_NE(FindToolWork(action.work), nullptr) << action.work;
        }
    }
}

TEST(ToolRegistry, UnknownAndNullNamesFindNothing)
{
    EXPECT_EQ(FindToolWork(nullptr), nullptr);
    EXPECT_EQ(FindToolWork("NoSuchTool"), nullptr);
    EXPECT_EQ(FindToolRequirement("ClearSpaceInSelection"), nullptr);  // a work, not a requirement
    EXPECT_EQ(FindToolWork("MissingStrokeFontsAlert"), nullptr);      // a requirement, not a work
}

}  // namespace
