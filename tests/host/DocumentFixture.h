#pragma once
// A host with one open document: spread 1 with one page, spread 2 with two pages (300 × 400 points each).
#include <gtest/gtest.h>

#include <string>

#include "Documents.h"
#include "Fonts.h"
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

    // Installs "Galley Fixed" alone, which sets every character one em wide if it is East Asian wide, else half an
    // em: for tests whose positions are worked out in those ems.
    void InstallFixedFont() { host::driver::SetFontFolder(driver, GALLEY_SOURCE_DIR "/tests/fixtures/fixed-font"); }

    // Whether an SVG page draws `character` as a glyph outline placed by `matrix` ("matrix(12 0 0 12 10 28)").
    static bool DrawsOutline(const std::string& svg, const std::string& character, const std::string& matrix)
    {
        const std::string use = "data-char=\"" + character + "\" xlink:href=\"#";
        for (auto at = svg.find(use); at != std::string::npos; at = svg.find(use, at + 1)) {
            const auto transform = svg.find("\" transform=\"", at + use.size());
            if (transform != std::string::npos && svg.compare(transform + 13, matrix.size() + 1, matrix + "\"") == 0) return true;
        }
        return false;
    }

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
