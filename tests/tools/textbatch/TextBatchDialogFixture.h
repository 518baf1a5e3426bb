#pragma once
// The batch tools' multi-page dialogs through the loaded plug-in: the document of TextBatchTest, the toolbox
// open, and helpers that read and work widgets the way a person does.
#include <gtest/gtest.h>

#include <string>

#include "TextBatchFixture.h"
#include "host/ui/UIIDs.h"
#include "common/ids/GalleywareID.h"

class TextBatchDialogTest : public TextBatchTest {
protected:
    void SetUp() override
    {
        driver.LoadAll();
        TextBatchTest::SetUp();
        host::driver::ChooseAction(driver, kActionOpenToolbox);
    }
    void TearDown() override
    {
        if (docs.OpenCount() > 0) docs.Close();
        EXPECT_EQ(driver.UnloadAll(), std::vector<std::string>());
    }

    // The widget's line without its frame.
    std::string Describe(const WidgetID& id)
    {
        std::string line = host::driver::DescribeWidget(driver, {id, ""});
        const auto frame = line.rfind(" [");
        return frame == std::string::npos ? line : line.substr(0, frame);
    }
    bool IsOn(const WidgetID& id) { return Describe(id).find(" on") != std::string::npos; }
    bool IsEnabled(const WidgetID& id) { return Describe(id).find("disabled") == std::string::npos; }
    void Click(const WidgetID& id) { host::driver::Click(driver, {id, ""}); }
    void Check(const WidgetID& id, bool on) { host::driver::SetChecked(driver, {id, ""}, on); }
    // Shows the dialog's page n (from 0) by its row in the page list.
    void Page(int32 n) { host::driver::SelectRow(driver, {kSelectionListWidgetID, ""}, "#" + std::to_string(n)); }
    std::vector<std::string> Windows() { return host::driver::Windows(driver); }
    // How many stories the document holds.
    size_t StoryCount() const
    {
        const std::string dump = docs.Dump();
        size_t count = 0;
        for (auto at = dump.find("\"kind\": \"story\""); at != std::string::npos; at = dump.find("\"kind\": \"story\"", at + 1)) ++count;
        return count;
    }
};

inline WidgetID NthWidget(const WidgetID& first, int32 n) { return WidgetID(first.Get() + static_cast<uint32>(n)); }
