// Steps that read the character fields a plug-in offers on the session (the reading dictionary's records).
#include <cstdio>

#include "Scenario.h"
#include "host/core/ICharacterFields.h"
#include "host/core/InterfacePtr.h"

namespace host::runner {
namespace {

const StepRegistration gReadings(
    "readings", "readings FIRST LAST  -- one line per code point: U+XXXX and the six reading fields, tab-separated",
    [](StepContext& c, const std::vector<std::string>& a) {
        if (a.size() != 2) throw ScenarioError("usage: readings FIRST LAST");
        const std::uint32_t first = ParseCodePoint(a[0]);
        const std::uint32_t last = ParseCodePoint(a[1]);
        if (first > last) throw ScenarioError("readings: FIRST is after LAST");
        InterfacePtr<ICharacterFields> data(c.driver.Session(), UseDefaultIID());
        // The interface pointer is null when the session has no such interface; this must be
        // caught before the loop calls through it.
        if (!data) throw ScenarioError("the reading dictionary is not loaded");
        // Both ends are included, so an equal FIRST and LAST give one line.
        for (std::uint32_t cp = first; cp <= last; ++cp) {
            char head[16];
            // At least four hex digits are written and more when needed: 0x41 gives U+0041,
            // 0x20B9F gives U+20B9F.
            std::snprintf(head, sizeof head, "U+%04X", cp);
            std::string line = head;
            const UTF32TextChar ch(cp);
            for (int32 field = 0; field < data->CountFields(); ++field) {
                // The tab goes in before the field is read, so an empty field still keeps its
                // column.
                line += '\t';
                line += data->GetField(ch, field).GetUTF8String();
            }
            c.Print(std::move(line));
        }
    });

}  // namespace
}  // namespace host::runner
