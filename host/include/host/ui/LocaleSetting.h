#pragma once
#include "host/base/Types.h"

// The host's locale: the interface language in the upper 16 bits, the region in the lower.
class PMLocaleId {
public:
    constexpr PMLocaleId() = default;
    constexpr explicit PMLocaleId(uint32 value) : fValue(value) {}
    constexpr uint32 Get() const { return fValue; }
    constexpr int32 GetLanguage() const { return static_cast<int32>(fValue >> 16); }
    friend constexpr bool operator==(PMLocaleId, PMLocaleId) = default;

private:
    uint32 fValue = 0;
};

inline constexpr int32 kLanguageEnglish = 1;
inline constexpr int32 kLanguageChinese = 33;
inline constexpr PMLocaleId kEnglishUSLocale{(static_cast<uint32>(kLanguageEnglish) << 16) | 1};
inline constexpr PMLocaleId kChineseSimplifiedLocale{(static_cast<uint32>(kLanguageChinese) << 16) | 1};

namespace MLocaleSetting {
// The locale the host's interface runs in (a driver setting; English unless set).
PMLocaleId GetLocale();
}  // namespace MLocaleSetting
