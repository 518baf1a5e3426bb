#include "common/ToolRegistry.h"

#include <map>
#include <string>

namespace {

struct ToolEntry {
    ToolWork work = nullptr;
    ToolRequirement requirement = nullptr;
    SignalWork signal = nullptr;
};

// Filled during the plug-in's static initialisation: a function-local table, so that the order in which the
// translation units register does not matter.
std::map<std::string, ToolEntry, std::less<>>& Entries()
{
    static std::map<std::string, ToolEntry, std::less<>> entries;
    return entries;
}

const ToolEntry* Find(const char* name)
{
    if (!name) return nullptr;
    const auto it = Entries().find(std::string_view(name));
    return it == Entries().end() ? nullptr : &it->second;
}

}  // namespace

ToolRegistration::ToolRegistration(std::string_view name, ToolWork work) { Entries()[std::string(name)].work = work; }

ToolRegistration::ToolRegistration(std::string_view name, ToolRequirement requirement)
{
    Entries()[std::string(name)].requirement = requirement;
}

ToolRegistration::ToolRegistration(std::string_view name, SignalWork work) { Entries()[std::string(name)].signal = work; }

ToolWork FindToolWork(const char* name)
{
    const ToolEntry* entry = Find(name);
    return entry ? entry->work : nullptr;
}

ToolRequirement FindToolRequirement(const char* name)
{
    const ToolEntry* entry = Find(name);
    return entry ? entry->requirement : nullptr;
}

SignalWork FindSignalWork(const char* name)
{
    const ToolEntry* entry = Find(name);
    return entry ? entry->signal : nullptr;
}
