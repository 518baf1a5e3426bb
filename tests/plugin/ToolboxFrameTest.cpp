// The two plug-ins load into the host side by side, register under their own prefixes and leave nothing
// behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "Driver.h"
#include "UIDriver.h"
#include "dictionary/GlossbankID.h"
#include "host/core/InterfacePtr.h"
#include "common/ids/GalleywareID.h"

namespace {

TEST(PluginFrames, BothPluginsRegisterUnderTheirPrefixesAndUnloadCleanly)
{
    host::driver::Driver driver;
    driver.LoadAll();
    const auto dictionary = driver.Implementations(kGlossbankPluginID);
    EXPECT_EQ(dictionary, (std::vector<ImplementationID>{kRubydataImpl, kGlossbankStartShutImpl}));

    const auto toolbox = driver.Implementations(kGalleywarePluginID);
    ASSERT_FALSE(toolbox.empty());
    EXPECT_NE(std::find(toolbox.begin(), toolbox.end(), kHbqstartShutImpl), toolbox.end());
    for (ImplementationID id : toolbox) {
        EXPECT_GE(id.Get(), kGalleywarePrefix);
        EXPECT_LT(id.Get(), kGalleywarePrefix + 0x100) << std::hex << id.Get();
    }
    EXPECT_EQ(driver.LiveReferences(), 0);
    EXPECT_TRUE(driver.UnloadAll().empty());
}

// Every window of both plug-ins, built as the host builds it (a selectable dialog with all its pages), holds each
// widget ID once; the dictionary has no window at all.
TEST(PluginFrames, EveryWindowHoldsEachWidgetIDOnce)
{
    host::driver::Driver driver;
    driver.LoadAll();
    const auto toolbox = host::driver::BuildEveryWindow(driver, kGalleywarePluginID);
    EXPECT_EQ(toolbox.problems, std::vector<std::string>());
    for (const char* window : {"dialog 6250 with 12 pages", "dialog 9800", "panel 5500"}) {
        EXPECT_NE(std::find(toolbox.windows.begin(), toolbox.windows.end(), window), toolbox.windows.end())
            << window << " in " << ::testing::PrintToString(toolbox.windows);
    }
    const auto dictionary = host::driver::BuildEveryWindow(driver, kGlossbankPluginID);
    EXPECT_EQ(dictionary.problems, std::vector<std::string>());
    EXPECT_TRUE(dictionary.windows.empty() && dictionary.others.empty());
    EXPECT_TRUE(driver.UnloadAll().empty());
}

// The toolbox registers exactly its 185 implementations, each once: the offsets from its prefix, as the frame
// of each tool numbers them. Glue the host offers (service providers of dialogs and panels, refresh buttons,
// the start of the version check, the signals handed on to tools) is no implementation of the toolbox's.
TEST(PluginFrames, TheToolboxRegistersExactlyItsImplementations)
{
    static constexpr uint32 kOffsets[] = {
        0x00, 0x01, 0x02, 0x05, 0x06, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0F, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16,
        0x17, 0x18, 0x19, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2A, 0x2B, 0x2C, 0x2E, 0x2F, 0x30, 0x31, 0x32, 0x33,
        0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46,
        0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F, 0x50, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x58, 0x59, 0x5A,
        0x5B, 0x5C, 0x5D, 0x5E, 0x5F, 0x60, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x6A, 0x6B, 0x6C, 0x6D, 0x6E,
        0x6F, 0x70, 0x71, 0x72, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7A, 0x7B, 0x7C, 0x7D, 0x7E, 0x80, 0x81, 0x82,
        0x83, 0x84, 0x85, 0x9A, 0x9B, 0x9C, 0x9D, 0x9E, 0x9F, 0xA0, 0xA2, 0xA3, 0xA4, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xAB,
        0xAC, 0xAD, 0xAE, 0xAF, 0xB0, 0xB1, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7, 0xB8, 0xB9, 0xBA, 0xBB, 0xBC, 0xBD, 0xBE, 0xBF,
        0xC0, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0xCF, 0xD0, 0xD1, 0xD2, 0xD3,
        0xD4, 0xD5, 0xD7, 0xD8, 0xD9, 0xDA, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF, 0xE2, 0xE3, 0xE4};
    static_assert(std::size(kOffsets) == 185);
    host::driver::Driver driver;
    driver.LoadAll();
    std::vector<uint32> registered;
    for (ImplementationID id : driver.Implementations(kGalleywarePluginID)) registered.push_back(id.Get() - kGalleywarePrefix);
    std::sort(registered.begin(), registered.end());
    EXPECT_EQ(registered, std::vector<uint32>(std::begin(kOffsets), std::end(kOffsets)));
    EXPECT_TRUE(driver.UnloadAll().empty());
}

TEST(PluginFrames, LoadAndUnloadRepeatedly)
{
    host::driver::Driver driver;
    for (int round = 0; round < 3; ++round) {
        driver.LoadAll();
        EXPECT_EQ(driver.LoadedPlugins().size(), 2u);
        EXPECT_TRUE(driver.UnloadAll().empty());
        EXPECT_TRUE(driver.LoadedPlugins().empty());
    }
}

}  // namespace
