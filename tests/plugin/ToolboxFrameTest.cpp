// The two plug-ins load into the host side by side, register under their own prefixes and leave nothing
// behind.
#include <gtest/gtest.h>

#include "Driver.h"
#include "dictionary/GlossbankID.h"
#include "host/core/InterfacePtr.h"
#include "common/ids/GalleywareID.h"

namespace {

TEST(PluginFrames, BothPluginsRegisterUnderTheirPrefixesAndUnloadCleanly)
{
    host::driver::Driver driver;
    driver.LoadAll();
    const auto dictionary = driver.Implementations(kGlossbankPluginID);
    EXPECT_EQ(dictionary, (std::vector<ImplementationID>{kRubydataImpl, kGlossbankStartShutImpl, kGlossbankFieldsImpl}));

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
