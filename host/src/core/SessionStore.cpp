/*
 * Keeps the state of the session's persistent objects as bytes keyed by interface ID, and moves it
 * between the objects, memory and a JSON file. SetFile loads the file into the map and streams the
 * entries into objects already made; objects made later get theirs through
 * PersistentInterfaceMade, and both paths end in ReadInto. Collect goes the other way, from
 * objects to map. Write saves only what the map holds, so Collect has to run first for the
 * objects' current state to reach the file.
 */
#include "SessionStore.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "base/SafeWrite.h"
#include "host/base/IPMStream.h"
#include "host/core/InterfacePtr.h"
#include "host/files/UserFile.h"

namespace host {

namespace {

using json = nlohmann::json;

constexpr const char* kFormat = "galleyhost session 1";

std::uint32_t ParseHex(const std::string& text)
{
    // `used` is where parsing stopped, so trailing text is refused: "1a2" gives 418, while "12g"
    // stops after two of three characters and throws. Text with no digits makes stoul itself
    // throw.
    std::size_t used = 0;
    const unsigned long value = std::stoul(text, &used, 16);
    // unsigned long has 64 bits on some platforms, so the range is tested before the cast would
    // cut off high bits.
    if (used != text.size() || value > 0xFFFFFFFFul) throw std::invalid_argument("bad number");
    return static_cast<std::uint32_t>(value);
}

}  // namespace

void SessionStore::SetFile(const std::filesystem::path& file, const Boss& session)
{
    // Entries are gathered here first, so a file that turns out bad halfway leaves fData and fFile
    // untouched.
    std::map<PMIID, Entry> data;
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) {
        std::string text;
        try {
            text = host::files::ReadUserFile(file, host::files::kMaxSessionFileBytes);
        } catch (const host::files::ReadError& e) {
            throw HostError("cannot read the session file " + file.string() + ": " + e.what());
        }
        // With exceptions off, malformed text yields a discarded value, which the format test
        // below turns into the same error as a wrong structure.
        const json j = json::parse(text, nullptr, false);
        try {
            if (j.is_discarded() || !j.is_object() || j.value("format", "") != kFormat) throw std::invalid_argument("not a session file");
            for (const auto& [key, value] : j.at("interfaces").items()) {
                Entry entry{ImplementationID(ParseHex(value.at("implementation").get<std::string>())),
                            value.at("data").get<std::vector<uint8>>()};
                data[PMIID(ParseHex(key))] = std::move(entry);
            }
        } catch (const std::exception&) {
            throw HostError(file.string() + " is no session file of this host");
        }
    }
    fFile = file;
    // Merges: an entry from the file replaces the one under the same interface, and the store's
    // other entries stay.
    for (auto& [iid, entry] : data) fData[iid] = std::move(entry);
    session.ForEachInterfaceObject([&](PMIID iid, ImplementationID impl, IPMUnknown* object) {
        if (ReadWriteImplementationProc rw = fModel.ReadWriteProc(impl)) ReadInto(iid, impl, object, rw);
    });
}

void SessionStore::Collect(const Boss& session, PluginID plugin)
{
    const std::vector<ImplementationID> owned = plugin.IsValid() ? fModel.GetImplementations(plugin) : std::vector<ImplementationID>();
    session.ForEachInterfaceObject([&](PMIID iid, ImplementationID impl, IPMUnknown* object) {
        // The binary search relies on GetImplementations returning its IDs in ascending order.
        if (plugin.IsValid() && !std::binary_search(owned.begin(), owned.end(), impl)) return;
        ReadWriteImplementationProc rw = fModel.ReadWriteProc(impl);
        if (!rw) return;
        InterfacePtr<IPMStream> out(StreamUtil::CreateMemoryStreamWrite());
        rw(object, out.get(), impl);
        // Interfaces whose object was not made are not visited and keep their earlier bytes.
        fData[iid] = {impl, StreamUtil::GetMemoryStreamBytes(out.get())};
    });
}

void SessionStore::Write() const
{
    if (fFile.empty()) return;
    json interfaces = json::object();
    for (const auto& [iid, entry] : fData) {
        // The bytes become a JSON array of numbers, {1, 255} being written as [1,255], which
        // SetFile reads back as uint8 values.
        interfaces[HexID(iid.Get())] = {{"implementation", HexID(entry.implementation.Get())}, {"data", entry.bytes}};
    }
    const json j = {{"format", kFormat}, {"interfaces", interfaces}};
    try {
        host::files::WriteFileSafely(fFile, j.dump(1) + "\n");
    } catch (const host::files::WriteError& e) {
        throw HostError("cannot write the session file " + fFile.string() + ": " + e.what());
    }
}

void SessionStore::PersistentInterfaceMade(const Boss&, PMIID interfaceID, ImplementationID impl, IPMUnknown* object,
                                           ReadWriteImplementationProc readWrite)
{
    ReadInto(interfaceID, impl, object, readWrite);
}

void SessionStore::ReadInto(PMIID interfaceID, ImplementationID impl, IPMUnknown* object, ReadWriteImplementationProc readWrite) const
{
    auto it = fData.find(interfaceID);
    // Data another implementation wrote under this interface is not this object's to read.
    if (it == fData.end() || it->second.implementation != impl || !object || !readWrite) return;
    InterfacePtr<IPMStream> in(StreamUtil::CreatePointerStreamRead(it->second.bytes.data(), it->second.bytes.size()));
    readWrite(object, in.get(), impl);
}

}  // namespace host
