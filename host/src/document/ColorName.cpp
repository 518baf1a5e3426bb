#include "ColorName.h"

#include <mutex>
#include <unordered_set>

namespace host::doc {

namespace {

struct KeptNames {
    std::mutex lock;
    std::unordered_set<std::string> names;
};

// Never destroyed: records freed during the program's exit still point into it.
KeptNames& Names()
{
    static KeptNames* names = new KeptNames;
    return *names;
}

}  // namespace

const std::string* ColorName::None()
{
    static const std::string* const none = [] {
        KeptNames& all = Names();
        const std::lock_guard<std::mutex> hold(all.lock);
        return &*all.names.emplace("none").first;
    }();
    return none;
}

const std::string* ColorName::Kept(std::string_view text)
{
    if (text == "none") return None();  // what most records hold, found without the lock
    std::string key(text);
    KeptNames& all = Names();
    const std::lock_guard<std::mutex> hold(all.lock);
    return &*all.names.insert(std::move(key)).first;
}

}  // namespace host::doc
