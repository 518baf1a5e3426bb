#pragma once
// The web pages the toolbox opens besides the help videos (which the dispatcher's table holds): the maker's
// pages, the download and issue pages and the shop; one page for a Chinese interface, one for any other.
// Addresses are data of the build; access codes are settings (ToolboxSettings), never part of an address here.
#include <array>
#include <string>

struct PagePair {
    const char* chinese;
    const char* other;
};

inline constexpr PagePair kMakerSocialPages{"https://social-cn.galleyware.example/galleyware",
                                           "https://social.galleyware.example/galleyware"};
// The download page for a Chinese interface is a file share; its access code is the setting below.
inline constexpr PagePair kDownloadPages{"https://share.galleyware.example/s/galleyware2020",
                                        "https://code.galleyware.example/galleyware/galleyware2020/releases"};
inline constexpr const char* kDownloadAccessCodeSetting = "update.share-access-code";
inline constexpr const char* kIssuePage = "https://code.galleyware.example/galleyware/galleyware2020/issues/1";
inline constexpr const char* kShopPage = "https://shop.galleyware.example/galleyware2020";

// The download page for the current interface language; the share's access code (four letters or digits,
// from the settings) goes into its query key "pwd" when it is set.
std::string DownloadPageAddress(bool chinese);
