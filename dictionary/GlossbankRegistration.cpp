// The dictionary's other implementations: the startup/shutdown service, and its reading records offered to
// the host as character fields.
#include "dictionary/GlossbankID.h"
#include "dictionary/IGlossbankData.h"
#include "host/core/CPMUnknown.h"
#include "host/core/ICharacterFields.h"
#include "host/core/InterfaceFactory.h"
#include "host/core/InterfacePtr.h"
#include "host/plugin/CStartupShutdown.h"

namespace {

// The dictionary's startup/shutdown service: nothing of the dictionary does work at start-up or shutdown.
class HbqstartShut : public CStartupShutdown {
public:
    using CStartupShutdown::CStartupShutdown;
};

// The six fields of a reading record, in record order, read through IGlossbankData on the same session.
class GlossbankFields final : public CPMUnknown<ICharacterFields> {
public:
    using CPMUnknown<ICharacterFields>::CPMUnknown;

    int32 CountFields() const override { return kReadingFieldCount; }

    WideString GetField(const UTF32TextChar& ch, int32 index) const override
    {
        InterfacePtr<IGlossbankData> data(this, UseDefaultIID());
        if (!data) return WideString();
        switch (index) {
        case 0: return data->GetPinyin(ch);
        case 1: return data->GetPinyinCapitalized(ch);
        case 2: return data->GetPinyinUpper(ch);
        case 3: return data->GetZhuyin(ch);
        case 4: return data->GetStrokeCount(ch);
        case 5: return data->GetSortCode(ch);
        default: return WideString();
        }
    }
};

}  // namespace

CREATE_PMINTERFACE(HbqstartShut, kGlossbankStartShutImpl);
CREATE_PMINTERFACE(GlossbankFields, kGlossbankFieldsImpl);
