// Saved documents: the bytes are loaded as galleyhost loads a document file (the streaming reader, which refuses
// a file nested past what a document needs before it goes any deeper); a document the loader accepts is then
// dumped (which composes its stories), as opening it would, and saved: what it saves must load again as the same
// document and save again as the same bytes.
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string_view>

#include "Driver.h"
#include "FuzzHost.h"
#include "document/Document.h"

namespace {

[[noreturn]] void Lost(const char* what)
{
    std::fprintf(stderr, "document_loader: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static host::driver::Driver* const driver = &FuzzHost();
    (void)driver;
    std::unique_ptr<host::doc::Document> doc;
    try {
        doc = host::doc::Document::ReadFile(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz");
    } catch (const host::doc::HostDocError&) {
        return 0;
    }
    const std::string dump = doc->Dump();
    std::string saved;
    try {
        saved = doc->FileText();
    } catch (const host::doc::HostDocError&) {
        Lost("a document that loaded cannot be saved");
    }
    std::unique_ptr<host::doc::Document> again;
    try {
        again = host::doc::Document::ReadFile(saved, "fuzz");
    } catch (const host::doc::HostDocError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        Lost("a saved document does not load");
    }
    if (again->Dump() != dump) Lost("a saved document loads as another document");
    if (again->FileText() != saved) Lost("a saved document saves as other bytes");
    return 0;
}
