#pragma once
// A host with both plug-ins loaded and one open document (three pages on two spreads, 300 × 400 points),
// for driving the Chinese tools the way a person does.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Documents.h"
#include "Ruby.h"
#include "host/ui/UIIDs.h"
#include "Styles.h"
#include "UIDriver.h"
#include "common/ids/GalleywareID.h"

namespace d = host::driver;

class ChineseToolsFixture : public testing::Test {
protected:
    void SetUp() override
    {
        if (withDictionary) {
            driver.LoadAll();
        } else {
            driver.Load("Galleyware2020");
        }
        docs.New("Chinese", 300, 400);
        docs.AddSpread(1);
        docs.AddSpread(2);
    }
    void TearDown() override { EXPECT_EQ(driver.UnloadAll(), std::vector<std::string>()); }

    UID Story(int32 page, const std::string& text, const PMRect& bounds = PMRect(10, 10, 290, 390))
    {
        return docs.StoryOf(docs.AddTextFrame(page, bounds, text));
    }
    // The widget's line without its frame.
    std::string Describe(const WidgetID& id)
    {
        std::string line = d::DescribeWidget(driver, {id, ""});
        const auto frame = line.rfind(" [");
        return frame == std::string::npos ? line : line.substr(0, frame);
    }
    bool IsOn(const WidgetID& id) { return Describe(id).find(" on") != std::string::npos; }
    bool IsEnabled(const WidgetID& id) { return Describe(id).find("disabled") == std::string::npos; }
    void Click(const WidgetID& id) { d::Click(driver, {id, ""}); }
    void Check(const WidgetID& id, bool on) { d::SetChecked(driver, {id, ""}, on); }
    std::vector<std::string> Runs(UID story) { return d::DescribeRubyRuns(driver, story); }
    std::vector<std::string> Alerts() { return d::AlertLog(driver); }
    // A text file in the test's own output folder (tests run in parallel).
    std::filesystem::path File(const std::string& name, const std::string& content)
    {
        const auto dir = std::filesystem::path(GALLEY_TEST_OUTPUT_DIR) / "chinese-tools" /
                         testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::create_directories(dir);
        std::ofstream(dir / name, std::ios::binary) << content;
        return dir / name;
    }

    bool withDictionary = true;
    d::Driver driver;
    d::Documents docs{driver};
    d::Styles styles{driver};
};
