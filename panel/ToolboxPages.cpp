/*
 * Builds the download page's address for the interface language, adding the access code from the
 * settings if it is well formed.
 */
#include "panel/ToolboxPages.h"

#include <iostream>

#include "common/ToolboxSettings.h"

namespace {

bool IsAccessCode(const std::string& code)
{
    if (code.size() != 4) return false;
    // Plain ASCII ranges keep the result independent of the locale, and characters that pass need
    // no escaping in a query.
    for (unsigned char c : code) {
        const bool alnum = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (!alnum) return false;
    }
    return true;
}

}  // namespace

std::string DownloadPageAddress(bool chinese)
{
    if (!chinese) return kDownloadPages.other;
    std::string address = kDownloadPages.chinese;
    const std::optional<std::string> code = ReadToolboxSetting(kDownloadAccessCodeSetting);
    if (!code) return address;
    // The message names the setting but not its value. With the code "a1B2" the address ends in
    // "?pwd=a1B2".
    if (!IsAccessCode(*code)) {
        std::cerr << "Galleyware: the setting " << kDownloadAccessCodeSetting
                  << " is not four letters or digits; the download page opens without it\n";
        return address;
    }
    return address + "?pwd=" + *code;
}
