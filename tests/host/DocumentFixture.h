#pragma once
// A host with one open document: spread 1 with one page, spread 2 with two pages (300 × 400 points each).
#include <gtest/gtest.h>

#include "Documents.h"
#include "Styles.h"
#include "host/core/InterfacePtr.h"
#include "host/document/DocumentIDs.h"
#include "host/document/IAdornments.h"
#include "host/document/ICommand.h"
#include "host/document/ICommandData.h"
#include "host/document/IDataBase.h"
#include "host/document/IRubyStrand.h"

class DocumentFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = docs.New("Test", 300, 400);
        docs.AddSpread(1);
        docs.AddSpread(2);
    }

    UIDRef Ref(UID uid) const { return UIDRef(db, uid); }

    // Gives a story the strand that carries its ruby (a story without one shows none).
    void AddRubyStrand(UID story)
    {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kAddStrandCmdBoss));
        InterfacePtr<IUIDData> storyData(cmd.get(), UseDefaultIID());
        InterfacePtr<IClassIDData> strand(cmd.get(), UseDefaultIID());
        ASSERT_TRUE(storyData && strand);
        storyData->Set(Ref(story));
        strand->Set(kRubyStrandBoss);
        ASSERT_EQ(CmdUtils::ProcessCommand(cmd.get()), kSuccess);
    }

    host::driver::Driver driver;
    host::driver::Documents docs{driver};
    host::driver::Styles styles{driver};
    IDataBase* db = nullptr;
};
