// Saved documents: the bytes are loaded as galleyhost loads a document file (the streaming reader, which refuses
// a file nested past what a document needs before it goes any deeper); a document the loader accepts is then
// dumped (which composes its stories), as opening it would.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string_view>

#include "Driver.h"
#include "FuzzHost.h"
#include "document/Document.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static host::driver::Driver* const driver = &FuzzHost();
    (void)driver;
    try {
        auto doc = host::doc::Document::ReadFile(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz");
        (void)doc->ToJson().dump();
    } catch (const host::doc::HostDocError&) {
    }
    return 0;
}
