// The toolbox's identifiers: within one name space no two names share a number, and every number carries
// the toolbox's prefix. Widget IDs are the exception: they are unique within a window, not across windows
// (the host's check of the declared views holds them to that).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>

namespace {

TEST(Identifiers, NoTwoNamesShareANumberWithinANameSpace)
{
    const std::filesystem::path folder = std::filesystem::path(GALLEY_SOURCE_DIR) / "common" / "ids";
    const std::regex declaration(
        R"(inline\s+constexpr\s+(\w+)\s+(\w+)\s*\{\s*(kGalleywarePrefix|kGalleywareFreeClassBase)\s*\+\s*(0x[0-9A-Fa-f]+|\d+)\s*\})");
    std::map<std::string, std::map<unsigned long, std::string>> spaces;
    int declarations = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream in(entry.path());
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (std::sregex_iterator it(text.begin(), text.end(), declaration), end; it != end; ++it) {
            const std::string type = (*it)[1];
            const std::string name = (*it)[2];
            if (type == "WidgetID") continue;
            unsigned long value = std::stoul((*it)[4], nullptr, 0);
            if ((*it)[3] == "kGalleywareFreeClassBase") value += 0x400;
            const auto [existing, inserted] = spaces[type].emplace(value, name);
            EXPECT_TRUE(inserted) << type << " " << name << " and " << existing->second << " share +0x" << std::hex
                                  << value;
            ++declarations;
        }
    }
    EXPECT_GT(declarations, 0) << "no identifiers found in " << folder;
}

}  // namespace
