// The two Chinese numbering styles the toolbox offers the host for page and list numbers: Chinese numerals
// with units, and the financial numerals.
#include "common/ChineseNumbers.h"
#include "host/core/CPMUnknown.h"
#include "host/core/InterfaceFactory.h"
#include "host/styles/INumberConverter.h"
#include "common/ids/GalleywareID.h"

namespace {

using Formatter = void (*)(int32, WideString*);

// A style: its name and formatting operation; the number goes in exactly as the host hands it over.
template <Formatter kFormat>
void Convert(int32 number, PMString& text)
{
    WideString numerals;
    kFormat(number, &numerals);
    text.SetString(PMString(numerals).GetUTF8String());
    text.SetTranslatable(kFalse);
}

// Style names are the same in every interface language.
void SetName(PMString& name, const char* text)
{
    name.SetString(text);
    name.SetTranslatable(kFalse);
}

}  // namespace

class ChineseNumberConverter : public CPMUnknown<INumberConverter> {
public:
    using CPMUnknown::CPMUnknown;
    bool16 IsAvailable() override { return kTrue; }
    void GetStyleName(PMString& name) override { SetName(name, "kelo,1,2,3,4"); }
    void NumberToString(int32 number, PMString& text) override { Convert<&ChineseNumberToWideString>(number, text); }
};

class ChineseNUMberConverter : public CPMUnknown<INumberConverter> {
public:
    using CPMUnknown::CPMUnknown;
    bool16 IsAvailable() override { return kTrue; }
    void GetStyleName(PMString& name) override { SetName(name, "kelo2,1,2,3,4"); }
    void NumberToString(int32 number, PMString& text) override { Convert<&ChineseFinancialNumberToWideString>(number, text); }
};

CREATE_PMINTERFACE(ChineseNumberConverter, kChineseNumberConverterImpl);
CREATE_PMINTERFACE(ChineseNUMberConverter, kChineseNUMberConverterImpl);
