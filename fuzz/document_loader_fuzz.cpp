// Saved documents: the JSON is parsed and loaded as a document file; a document the loader accepts is then
// dumped (which composes its stories), as opening it would.
#include <nlohmann/json.hpp>

#include <cstdint>

#include "Driver.h"
#include "FuzzHost.h"
#include "document/Document.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static host::driver::Driver* const driver = &FuzzHost();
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
