// Saved documents: the JSON is parsed and loaded as a document file; a document the loader accepts is then
// dumped (which composes its stories), as opening it would.
#include <nlohmann/json.hpp>

#include <cstdint>

#include "Driver.h"
#include "document/Document.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // One host for the whole run, with both plug-ins; it goes at exit.
    static host::driver::Driver* driver = [] {
        static host::driver::Driver d;
        d.LoadAll();
        return &d;
    }();
    (void)driver;
    const nlohmann::json file = nlohmann::json::parse(data, data + size, nullptr, false);
    if (file.is_discarded()) return 0;
    try {
        auto doc = host::doc::Document::FromFileJson(file, "fuzz");
        (void)doc->ToJson().dump();
    } catch (const host::doc::HostDocError&) {
    }
    return 0;
}
