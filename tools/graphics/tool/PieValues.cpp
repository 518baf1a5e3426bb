#include "tools/graphics/tool/PieValues.h"

#include <cmath>

#include "host/base/UnicodeClass.h"
#include "host/base/WideString.h"

K2Vector<PMReal> ParsePieValues(const PMString& text)
{
    K2Vector<PMReal> values;
    std::u32string token;
    auto take = [&] {
        if (token.empty()) return;
        bool16 error = kFalse;
        const double v = PMString(WideString(std::u32string_view(token))).GetAsDouble(&error);
        // A token that is no number gives no value (rather than a 0 that would make a row of its own).
        if (!error && std::isfinite(v) && v >= 0.0) values.push_back(v);
        token.clear();
    };
    for (UTF32TextChar c : WideString(text)) {
        if (UnicodeClass::IsWhiteSpace(c)) take();
        else token.push_back(static_cast<char32_t>(c.GetValue()));
    }
    take();
    return values;
}
