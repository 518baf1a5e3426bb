/*
 * Turns registered implementation records, declared classes and add-ins into bosses, whose
 * interface objects are made on first query and share the boss's one reference count. A class's
 * bindings are resolved once into a table sorted by interface ID; new bosses copy its slots, and
 * it is dropped whenever records, classes or add-ins change. When the last reference goes, Dispose
 * unlinks the boss, clears its slots and may leave it as a spare, which the next creation reuses
 * with its objects' memory. Implementations must be registered before the resources that bind
 * them.
 */
#include "ObjectModel.h"

#include "KeptMemory.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <set>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace host {

// While a boss is spare, the address sanitizer is told that the boss, its interface table, its objects' kept memory
// and its recycled objects are gone: any use of a disposed boss or of one of its objects is caught as if the memory
// were freed.
void ObjectModel::MarkSpare(Boss& boss, bool spare)
{
#if defined(__SANITIZE_ADDRESS__)
    const auto mark = [spare](const void* p, std::size_t n) {
        if (spare) ASAN_POISON_MEMORY_REGION(p, n);
        else ASAN_UNPOISON_MEMORY_REGION(p, n);
    };
    // Unmarking starts with the boss, because its slot table can be read only once the boss itself
    // is readable; marking ends with the boss for the same reason.
    if (!spare) mark(&boss, sizeof(Boss));
    const void* slots = boss.fSlots.data();
    // Slots may lie inside the Boss, where marking the boss covers them; only a table elsewhere is
    // marked on its own.
    const bool slotsApart = slots < static_cast<const void*>(&boss) || slots >= static_cast<const void*>(&boss + 1);
    if (!spare && slotsApart) mark(slots, boss.fSlots.size() * sizeof(Boss::Slot));
    for (const Boss::Slot& s : boss.fSlots) {
        void* const memory = s.kept ? s.kept : s.object;  // a recycled object starts its memory
        if (memory && s.record && s.record->fSize) mark(memory, static_cast<std::size_t>(s.record->fSize()));
    }
    if (spare) {
        if (slotsApart) mark(slots, boss.fSlots.size() * sizeof(Boss::Slot));
        mark(&boss, sizeof(Boss));
    }
#else
    (void)boss;
    (void)spare;
#endif
}

std::string HexID(std::uint32_t id)
{
    // The longest result takes 11 characters: 0x, eight digits and the terminator. An ID of 255
    // gives 0xFF.
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%X", id);
    return buffer;
}

// ---- Boss ----

inline const Boss::Slot* Boss::FindSlot(PMIID interfaceID) const
{
    // Relies on the slots being sorted by interface ID: ResolveBindings yields that order, and
    // AddResources sorts again after adding slots.
    const Slot* it = fSlots.data();
    const Slot* const end = it + fSlots.size();
    if (end - it <= 8) {  // a short table is looked through
        for (; it != end; ++it) {
            if (it->interfaceID == interfaceID) return it;
        }
        return nullptr;
    }
    // The search stops at the first ID that is not smaller, which may be another interface: in a
    // table of 10, 20 and so on to 90, looking for 15 stops at 20. Hence the second comparison.
    it = std::lower_bound(it, end, interfaceID, [](const Slot& s, PMIID id) { return s.interfaceID < id; });
    return it != end && it->interfaceID == interfaceID ? it : nullptr;
}

// Makes a slot's object, in the memory its predecessor left if there is any. Should fConstruct
// throw, slot.kept is still set and the block stays with the boss.
inline IPMUnknown* ObjectModel::Instantiate(const Boss& boss, const Boss::Slot& slot)
{
    void* const kept = slot.kept;
    if (!kept) return InstantiateAfresh(boss, slot);
    // In the memory of the slot's last object (of the same implementation): kept until the object is made.
    const InterfaceFactoryRecord* record = slot.record;
    IPMUnknown* object = record->fConstruct(kept, const_cast<Boss*>(&boss));
    slot.kept = nullptr;
    if (boss.fPersistence && object && record->fReadWrite) {
        boss.fPersistence->PersistentInterfaceMade(boss, slot.interfaceID, slot.implementation, object, record->fReadWrite);
    }
    return object;
}

// Makes the object at the first query and hands out the same one afterwards. Null means that the
// boss has no slot for the interface or that no object could be made; the count is then unchanged.
IPMUnknown* Boss::QueryInterface(PMIID interfaceID) const
{
    if (interfaceID == IID_IUNKNOWN) {
        AddRef();
        return const_cast<Boss*>(this);
    }
    const Slot* slot = FindSlot(interfaceID);
    if (!slot) return nullptr;
    IPMUnknown* object = slot->object;
    if (!object) {
        object = fModel.Instantiate(*this, *slot);
        if (!object) return nullptr;
        slot->object = object;
    }
    // The reference is counted on the boss, so one held interface keeps the boss and all its
    // objects.
    ++fRefCount;
    return object;
}

void Boss::ReleaseLast() const
{
    // A release at zero has no reference to give back, so the host stops instead of letting the
    // count go negative.
    if (fRefCount <= 0) {
        std::fprintf(stderr, "host: boss of class %s released more often than referenced\n",
                     HexID(fClass.Get()).c_str());
        std::abort();
    }
    // A boss being disposed may be released by the objects it destroys; it goes once, where the disposal began.
    if (--fRefCount == 0 && !fKept && !fDisposing) {
        Boss* self = const_cast<Boss*>(this);
        // Persistence is told while the interface objects are still in their slots; after Dispose
        // it would be too late to read them.
        if (fPersistence) fPersistence->UnreferencedBossGoes(*self);
        fModel.Dispose(self);
    }
}

// ---- ObjectModel ----

ObjectModel::ObjectModel() { K2Memory::AddKeeper(this); }

// Live bosses go first, since disposing of them can add spares, which DropSpareBosses then frees.
ObjectModel::~ObjectModel()
{
    while (fFirstLive) Dispose(fFirstLive);
    DropSpareBosses();
    // The keeper list holds a bare pointer to this model, so it must be taken out before the model
    // is gone.
    K2Memory::RemoveKeeper(this);
}

// Counts the blocks waiting for reuse: kept memory in live and spare bosses, and recycled objects
// in spare ones. A spare boss with two kept blocks and one recycled object adds 3, which
// K2Memory::LiveAllocations subtracts. The bosses themselves do not count, as they come straight
// from operator new.
std::size_t ObjectModel::KeptBlocks() const
{
    std::size_t kept = 0;
    const auto count = [&](const Boss& boss, bool spare) {
        for (const Boss::Slot& s : boss.fSlots) kept += s.kept != nullptr || (spare && s.object);
    };
    for (const Boss* boss = fFirstLive; boss; boss = boss->fNextLive) count(*boss, false);
    for (const auto& [cls, table] : fTables) {
        for (Boss* boss = table.spares; boss;) {
            MarkSpare(*boss, false);
            count(*boss, true);
            // The link to the next spare lies in the boss, so it is read before the marks return.
            Boss* next = boss->fNextLive;
            MarkSpare(*boss, true);
            boss = next;
        }
    }
    return kept;
}

void ObjectModel::DropSpareBosses()
{
    for (auto& [cls, table] : fTables) {
        while (Boss* boss = table.spares) {
            // Spares are chained through fNextLive, so each is unmarked and unlinked before it is
            // freed.
            MarkSpare(*boss, false);
            table.spares = boss->fNextLive;
            FreeBoss(boss);
        }
        table.spareCount = 0;
    }
}

// Expects a boss that is unmarked and on no list. Destructor and deallocation are separate steps
// because NewBoss builds the boss in raw memory.
void ObjectModel::FreeBoss(Boss* boss)
{
    for (const Boss::Slot& s : boss->fSlots) DestroyObject(s);  // recycled objects of a spare boss
    FreeKept(*boss);
    boss->~Boss();
    ::operator delete(boss);
}

void ObjectModel::FreeKept(Boss& boss)
{
    for (const Boss::Slot& s : boss.fSlots) {
        if (!s.kept) continue;
        K2Memory::RTLCompatibleDeleteDelegate(s.kept);
        s.kept = nullptr;
    }
}

// Stores a copy of the record, or throws HostError and changes nothing: the checks come first, and
// try_emplace leaves an existing entry alone.
void ObjectModel::RegisterImplementation(PluginID plugin, const InterfaceFactoryRecord& record)
{
    const ImplementationID id = record.fImplementationID;
    if (!id.IsValid()) throw HostError("implementation record without an ID");
    if (!record.fCreate || !record.fDestroy) {
        throw HostError("implementation " + HexID(id.Get()) + " has no create or destroy callback");
    }
    auto [it, inserted] = fRecords.try_emplace(id, Record{plugin, record});
    if (!inserted) {
        throw HostError("implementation " + HexID(id.Get()) + " registered twice (plug-ins " +
                        HexID(it->second.plugin.Get()) + " and " + HexID(plugin.Get()) + ")");
    }
    InterfaceFactoryRecord& callbacks = it->second.callbacks;
    callbacks.fNext = nullptr;
    if (!callbacks.fConstruct || !callbacks.fDestruct) {  // one without the other is of no use
        callbacks.fConstruct = nullptr;
        callbacks.fDestruct = nullptr;
    }
    ForgetTables();  // a class bound to the implementation before it was registered
}

// The implementation must be registered first, since the recycler is stored with its record;
// HostError otherwise.
void ObjectModel::SetRecycler(ImplementationID impl, RecycleImplementationProc recycle)
{
    auto it = fRecords.find(impl);
    if (it == fRecords.end()) throw HostError("implementation " + HexID(impl.Get()) + " is not registered");
    // A persistent object's state is its boss's: never taken over by another boss.
    if (it->second.callbacks.fReadWrite) throw HostError("implementation " + HexID(impl.Get()) + " is persistent");
    it->second.recycle = recycle;
    ForgetTables();  // the classes' tables name it
}

// The mark counts for a class only when all its bound implementations carry it, which LookUpTable
// works out.
void ObjectModel::SetHoldsNoState(ImplementationID impl)
{
    auto it = fRecords.find(impl);
    if (it == fRecords.end()) throw HostError("implementation " + HexID(impl.Get()) + " is not registered");
    if (it->second.callbacks.fReadWrite) throw HostError("implementation " + HexID(impl.Get()) + " is persistent");
    it->second.holdsNoState = true;
    ForgetTables();  // the classes' tables name it
}

// Walks from cls up through its parents; a class is a kind of itself, declared or not. The limit
// of 64 steps ends the walk should the parents form a loop.
bool ObjectModel::IsKindOf(ClassID cls, ClassID base) const
{
    for (int depth = 0; cls.IsValid() && depth < 64; ++depth) {
        if (cls == base) return true;
        auto it = fClasses.find(cls);
        if (it == fClasses.end()) return false;
        cls = it->second.def.parent;
    }
    return false;
}

// The nearest class with services of its own decides, and lists are not merged: a child declaring
// B under a parent declaring A gives B alone, while a child declaring none gives A.
std::vector<ServiceID> ObjectModel::DeclaredServices(ClassID cls) const
{
    for (int depth = 0; cls.IsValid() && depth < 64; ++depth) {
        auto it = fClasses.find(cls);
        if (it == fClasses.end()) break;
        if (!it->second.def.services.empty()) return it->second.def.services;
        cls = it->second.def.parent;
    }
    return {};
}

// The first add-in with fields that targets cls or an ancestor wins, in the order they were added.
// The pointer leads into fAddIns, so it must not be held while plug-ins come or go.
const rsrc::AddInDef* ObjectModel::CharacterFieldsOf(ClassID cls) const
{
    for (const auto& addIn : fAddIns) {
        if (!addIn.def.characterFields.empty() && IsKindOf(cls, addIn.def.target)) return &addIn.def;
    }
    return nullptr;
}

// Flattens a class, its ancestors and their add-ins into one list. Later entries win: if a parent
// binds interface 1 to implementation 10 and the child binds it to 20, the result is 20. The map
// also gives the order by interface ID that the binary searches need.
std::vector<rsrc::InterfaceBinding> ObjectModel::ResolveBindings(ClassID cls) const
{
    std::map<PMIID, ImplementationID> bindings;
    std::vector<ClassID> chain;
    for (ClassID c = cls; c.IsValid() && chain.size() < 64;) {
        auto it = fClasses.find(c);
        if (it == fClasses.end()) break;
        chain.push_back(c);
        c = it->second.def.parent;
    }
    // Ancestors first, so that a class's own binding replaces an inherited one.
    for (auto c = chain.rbegin(); c != chain.rend(); ++c) {
        for (const auto& b : fClasses.at(*c).def.interfaces) bindings[b.interfaceID] = b.implementation;
        // Add-ins come after the class's own bindings but before those of its descendants, which
        // can still replace them.
        for (const auto& addIn : fAddIns) {
            if (addIn.def.target != *c) continue;
            for (const auto& b : addIn.def.interfaces) bindings[b.interfaceID] = b.implementation;
        }
    }
    std::vector<rsrc::InterfaceBinding> out;
    for (const auto& [iid, impl] : bindings) out.push_back({iid, impl});
    return out;
}

// One counter serves all models in the process, so two models do not share a generation number.
std::uint64_t ObjectModel::NewGeneration()
{
    static std::atomic<std::uint64_t> next{1};
    return next++;
}

// Null for an unregistered implementation. Slots store this pointer into fRecords, so a record may
// be erased only when no slot names it any more.
const InterfaceFactoryRecord* ObjectModel::CallbacksOf(ImplementationID impl) const
{
    auto it = fRecords.find(impl);
    return it == fRecords.end() ? nullptr : &it->second.callbacks;
}

// Finds or builds the class's table and remembers it as the last one used; null for an undeclared
// class. An unregistered implementation still gets a slot, with null callbacks that
// InstantiateAfresh looks up again.
BossClass* ObjectModel::LookUpTable(ClassID cls) const
{
    auto it = fTables.find(cls);
    if (it == fTables.end()) {
        if (!fClasses.count(cls)) return nullptr;
        BossClass table;
        table.bindings = ResolveBindings(cls);
        table.slots.reserve(table.bindings.size());
        // Stays true only if there is at least one binding and every implementation is registered
        // and marked: two marked out of three give false.
        table.holdsNoState = !table.bindings.empty();
        for (const auto& b : table.bindings) {
            auto record = fRecords.find(b.implementation);
            const bool known = record != fRecords.end();
            table.slots.push_back({b.interfaceID, b.implementation, known ? &record->second.callbacks : nullptr,
                                   known ? record->second.recycle : nullptr});
            table.holdsNoState = table.holdsNoState && known && record->second.holdsNoState;
        }
        it = fTables.emplace(cls, std::move(table)).first;
    }
    fLastClass = cls;
    fLastTable = &it->second;
    return fLastTable;
}

// Has to follow each change to records, classes or add-ins. Spares go before the tables that list
// them, and while the records their slots point to still exist.
void ObjectModel::ForgetTables()
{
    DropSpareBosses();  // their interface tables may be stale
    fTables.clear();
    fLastTable = nullptr;
    ++fTablesEpoch;  // bosses alive go when disposed
}

// The reference leads into the cached table and holds until ForgetTables; an undeclared class
// gives a shared empty list.
const std::vector<rsrc::InterfaceBinding>& ObjectModel::Bindings(ClassID cls) const
{
    static const std::vector<rsrc::InterfaceBinding> kNone;
    const BossClass* table = Table(cls);
    return table ? table->bindings : kNone;
}

// Names the plug-in behind the implementation, which differs from the owner of the class when
// another plug-in's add-in bound it. No binding or no record gives a default PluginID.
PluginID ObjectModel::ImplementationOwner(ClassID cls, PMIID iid) const
{
    const auto& bindings = Bindings(cls);
    auto it = std::lower_bound(bindings.begin(), bindings.end(), iid,
                               [](const rsrc::InterfaceBinding& b, PMIID id) { return b.interfaceID < id; });
    if (it == bindings.end() || it->interfaceID != iid) return PluginID();
    auto record = fRecords.find(it->implementation);
    return record == fRecords.end() ? PluginID() : record->second.plugin;
}

// Answers from the class's table alone, without making a boss or an object.
bool ObjectModel::Answers(ClassID cls, PMIID iid) const
{
    const auto& bindings = Bindings(cls);
    auto it = std::lower_bound(bindings.begin(), bindings.end(), iid,
                               [](const rsrc::InterfaceBinding& b, PMIID id) { return b.interfaceID < id; });
    return it != bindings.end() && it->interfaceID == iid;
}

// Checks the whole table before it changes anything, so that a HostError leaves the model as it
// was.
void ObjectModel::AddResources(const rsrc::ResourceTable& table)
{
    const PluginID plugin = table.pluginID;
    // Collected first, so that a class may name a parent, or an add-in a target, that stands later
    // in the same table.
    std::set<ClassID> declared;
    for (const auto& cls : table.classes) {
        if (!cls.id.IsValid()) throw HostError(table.pluginName + ": class without an ID");
        if (fClasses.count(cls.id) || !declared.insert(cls.id).second) {
            throw HostError(table.pluginName + ": class " + HexID(cls.id.Get()) + " declared twice");
        }
    }
    auto checkBindings = [&](const std::vector<rsrc::InterfaceBinding>& bindings, const std::string& where) {
        std::set<PMIID> seen;
        for (const auto& b : bindings) {
            if (!seen.insert(b.interfaceID).second) {
                throw HostError(table.pluginName + ": " + where + " lists interface " + HexID(b.interfaceID.Get()) +
                                " twice");
            }
            if (!fRecords.count(b.implementation)) {
                throw HostError(table.pluginName + ": " + where + " names implementation " +
                                HexID(b.implementation.Get()) + ", which is not registered");
            }
        }
    };
    for (const auto& cls : table.classes) {
        checkBindings(cls.interfaces, "class " + HexID(cls.id.Get()));
        if (cls.parent.IsValid() && !fClasses.count(cls.parent) && !declared.count(cls.parent)) {
            throw HostError(table.pluginName + ": class " + HexID(cls.id.Get()) + " has unknown parent " +
                            HexID(cls.parent.Get()));
        }
    }
    for (const auto& addIn : table.addIns) {
        const std::string where = "add-in to class " + HexID(addIn.target.Get());
        checkBindings(addIn.interfaces, where);
        if (!addIn.characterFields.empty()) {
            const bool added = std::any_of(addIn.interfaces.begin(), addIn.interfaces.end(),
                                           [&](const rsrc::InterfaceBinding& b) { return b.interfaceID == addIn.fieldSource; });
            if (!added) {
                throw HostError(table.pluginName + ": " + where + " reads character fields through interface " +
                                HexID(addIn.fieldSource.Get()) + ", which it does not add");
            }
        }
        if (!fClasses.count(addIn.target) && !declared.count(addIn.target)) {
            throw HostError(table.pluginName + ": " + where + ": no such class");
        }
        if (fClasses.count(addIn.target)) {
            // The resolved bindings include inherited interfaces and earlier add-ins, so an add-in
            // cannot take over an interface its target already answers.
            for (const auto& existing : ResolveBindings(addIn.target)) {
                for (const auto& b : addIn.interfaces) {
                    if (b.interfaceID == existing.interfaceID) {
                        throw HostError(table.pluginName + ": " + where + " adds interface " +
                                        HexID(b.interfaceID.Get()) + ", which the class already has");
                    }
                }
            }
        }
    }

    for (const auto& cls : table.classes) fClasses.emplace(cls.id, ClassEntry{plugin, cls});
    for (const auto& addIn : table.addIns) fAddIns.push_back({plugin, addIn});
    // This frees the spare bosses too, so just the live ones below need the new slots.
    ForgetTables();
    fClassesGeneration = NewGeneration();

    // Bosses alive already (the session, for one) gain the added interfaces.
    for (Boss* boss = fFirstLive; boss; boss = boss->fNextLive) {
        bool touched = false;
        for (const auto& addIn : table.addIns) {
            if (!IsKindOf(boss->fClass, addIn.target)) continue;
            for (const auto& b : addIn.interfaces) {
                // The slot starts without an object; the first query for the interface makes it.
                boss->fSlots.push_back({b.interfaceID, b.implementation, CallbacksOf(b.implementation)});
                touched = true;
            }
        }
        if (touched) {
            // The new slots went to the end, and FindSlot needs them in ID order.
            std::sort(boss->fSlots.begin(), boss->fSlots.end(),
                      [](const Boss::Slot& a, const Boss::Slot& b) { return a.interfaceID < b.interfaceID; });
        }
    }
}

// Returns one message for each boss of the plug-in's classes still alive. The order matters: those
// bosses go first, then the plug-in's slots on other bosses, then its add-ins and classes, the
// tables, and last the records, whose callbacks destroy the objects.
std::vector<std::string> ObjectModel::RemovePlugin(PluginID plugin)
{
    std::vector<std::string> problems;
    auto ownedImpl = [&](ImplementationID impl) {
        auto it = fRecords.find(impl);
        return it != fRecords.end() && it->second.plugin == plugin;
    };

    // Disposing a boss may release (and so dispose) another, so each is looked up again by its serial before it is
    // worked on.
    std::unordered_map<std::uint64_t, Boss*> index;
    std::vector<std::uint64_t> serials;
    for (Boss* boss = fFirstLive; boss; boss = boss->fNextLive) {
        index.emplace(boss->fSerial, boss);
        serials.push_back(boss->fSerial);
    }
    // The index is a local map, so the model's pointer to it is cleared on every way out, an
    // exception included.
    struct Indexing {
        ObjectModel& model;
        ~Indexing() { model.fLiveIndex = nullptr; }
    } indexing{*this};
    fLiveIndex = &index;

    // Bosses of the plug-in's own classes must be gone by now.
    std::vector<std::uint64_t> orphans;
    for (Boss* boss = fFirstLive; boss; boss = boss->fNextLive) {
        auto cls = fClasses.find(boss->fClass);
        if (cls != fClasses.end() && cls->second.plugin == plugin) {
            problems.push_back("boss of class " + HexID(boss->fClass.Get()) + " still has " +
                               std::to_string(boss->fRefCount) + " reference(s)");
            // Only noted here, as disposing now would change the live list under this walk.
            orphans.push_back(boss->fSerial);
        }
    }
    for (std::uint64_t serial : orphans) {
        if (Boss* boss = FindLive(serial)) Dispose(boss);
    }

    // Interfaces the plug-in added to other bosses go with it, those it bound to the host's implementations too.
    auto addedByPlugin = [&](const Boss* boss, const Boss::Slot& slot) {
        for (const auto& addIn : fAddIns) {
            if (addIn.plugin != plugin || !IsKindOf(boss->fClass, addIn.def.target)) continue;
            for (const auto& b : addIn.def.interfaces) {
                if (b.interfaceID == slot.interfaceID && b.implementation == slot.implementation) return true;
            }
        }
        return false;
    };
    for (std::uint64_t serial : serials) {
        Boss* boss = FindLive(serial);
        if (!boss) continue;
        auto& slots = boss->fSlots;
        for (auto it = slots.begin(); it != slots.end();) {
            if (ownedImpl(it->implementation) || addedByPlugin(boss, *it)) {
                // Object and kept memory go before the slot is erased, since the slot is what
                // leads to both.
                DestroyObject(*it);
                if (it->kept) K2Memory::RTLCompatibleDeleteDelegate(it->kept);
                it = slots.erase(it);
            } else {
                ++it;
            }
        }
    }

    // The loop above asked the add-ins and the class parents what to remove, so neither could go
    // earlier.
    std::erase_if(fAddIns, [&](const AddInEntry& a) { return a.plugin == plugin; });
    std::erase_if(fClasses, [&](const auto& entry) { return entry.second.plugin == plugin; });
    ForgetTables();
    // Records go after ForgetTables, which may still destroy recycled objects of spare bosses
    // through these callbacks.
    std::erase_if(fRecords, [&](const auto& entry) { return entry.second.plugin == plugin; });
    fClassesGeneration = NewGeneration();
    return problems;
}

// Sorted by ID, so that the result does not depend on the order of fRecords.
std::vector<ImplementationID> ObjectModel::GetImplementations(PluginID plugin) const
{
    std::vector<ImplementationID> ids;
    for (const auto& [id, record] : fRecords) {
        if (record.plugin == plugin) ids.push_back(id);
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

// In ascending ID order, with inherited and added interfaces; empty for an undeclared class.
std::vector<PMIID> ObjectModel::GetInterfaces(ClassID cls) const
{
    std::vector<PMIID> ids;
    if (!fClasses.count(cls)) return ids;
    const auto& bindings = Bindings(cls);
    ids.reserve(bindings.size());
    for (const auto& b : bindings) ids.push_back(b.interfaceID);
    return ids;
}

PluginID ObjectModel::ClassOwner(ClassID cls) const
{
    auto it = fClasses.find(cls);
    return it == fClasses.end() ? PluginID() : it->second.plugin;
}

std::vector<ClassID> ObjectModel::GetClasses(PluginID plugin) const
{
    std::vector<ClassID> ids;
    for (const auto& [id, entry] : fClasses) {
        if (entry.plugin == plugin) ids.push_back(id);
    }
    return ids;
}

// Takes a spare boss before it allocates one; null for an undeclared class. The functions that
// create objects set the count to 1 afterwards.
Boss* ObjectModel::NewBoss(ClassID cls)
{
    BossClass* table = Table(cls);
    if (!table) return nullptr;
    // A spare boss of the class has its slots and the memory of its objects already (spare bosses go whenever the
    // tables change).
    Boss* boss = table->spares;
    if (boss) {
        MarkSpare(*boss, false);
        table->spares = boss->fNextLive;
        --table->spareCount;
    } else {
        void* room = ::operator new(sizeof(Boss));
        try {
            boss = new (room) Boss(*this, table, cls);
        } catch (...) {
            ::operator delete(room);
            throw;
        }
        // Ties the boss to the present tables; Dispose compares the epoch before it reads fTable's
        // contents.
        boss->fTablesEpoch = fTablesEpoch;
        try {
            // Each boss needs its own copy, since a slot holds that boss's object and kept memory.
            boss->fSlots.assign(table->slots.begin(), table->slots.end());
        } catch (...) {
            // The constructor has finished by now, so the boss is destroyed before its memory is
            // given back.
            boss->~Boss();
            ::operator delete(room);
            throw;
        }
    }
    Enliven(boss);
    return boss;
}

IPMUnknown* ObjectModel::CreateObject(ClassID cls, PMIID interfaceID)
{
    // The common case (a command per character or per match): a spare boss of the class asked for last, with the
    // memory of the interface's object kept.
    BossClass* table = fLastTable;
    Boss* boss = nullptr;
    if (!table || cls != fLastClass || interfaceID == IID_IUNKNOWN || !(boss = table->spares)) {
        return CreateObjectAfresh(cls, interfaceID);
    }
    MarkSpare(*boss, false);
    const Boss::Slot* slot = boss->FindSlot(interfaceID);
    // Nothing to reuse for this interface. The boss was not yet taken off the spare list, so it
    // only needs its marks back.
    if (!slot || (!slot->kept && !slot->object)) {
        MarkSpare(*boss, true);
        return CreateObjectAfresh(cls, interfaceID);
    }
    table->spares = boss->fNextLive;
    --table->spareCount;
    Enliven(boss);
    boss->fRefCount = 1;  // held while the object is made, as by CreateObjectAfresh
    if (slot->object) return slot->object;  // recycled: as a new one of its class starts
    IPMUnknown* object = nullptr;
    try {
        object = slot->record->fConstruct(slot->kept, boss);
    } catch (...) {
        // slot->kept is still set, so the boss goes with that memory in its charge.
        boss->Release();
        throw;
    }
    slot->kept = nullptr;
    // A boss just made has no persistent state to read into the object.
    if (!object) {
        boss->Release();
        return nullptr;
    }
    // No further reference is counted: the 1 set above now belongs to the caller.
    slot->object = object;
    return object;
}

IPMUnknown* ObjectModel::CreateObjectAfresh(ClassID cls, PMIID interfaceID)
{
    Boss* boss = NewBoss(cls);
    if (!boss) return nullptr;
    boss->fRefCount = 1;  // hold the boss while asking for the interface
    IPMUnknown* face = nullptr;
    try {
        // The query raises the count to 2 and the release below brings it back to 1, the caller's.
        // Without the interface it falls from 1 to 0 and the boss goes.
        face = boss->QueryInterface(interfaceID);
    } catch (...) {
        boss->Release();
        throw;
    }
    boss->Release();  // the interface (if any) keeps it alive; otherwise the boss goes now
    return face;
}

// Out of line: bosses go by the thousand, while plug-ins are removed seldom.
__attribute__((noinline)) void ObjectModel::Unindex(Boss* boss) { fLiveIndex->erase(boss->fSerial); }

// Null when the boss is gone. RemovePlugin asks once per boss and so provides an index; at other
// times the live list is walked.
Boss* ObjectModel::FindLive(std::uint64_t serial) const
{
    if (fLiveIndex) {
        auto it = fLiveIndex->find(serial);
        return it == fLiveIndex->end() ? nullptr : it->second;
    }
    for (Boss* boss = fFirstLive; boss; boss = boss->fNextLive) {
        if (boss->fSerial == serial) return boss;
    }
    return nullptr;
}

// Disposes of the boss whatever its reference count; null is ignored.
void ObjectModel::DestroyBoss(Boss* boss)
{
    if (boss) Dispose(boss);
}

// Takes no references, so a pointer is good only until its boss is disposed of.
std::vector<const Boss*> ObjectModel::LiveBosses() const
{
    std::vector<const Boss*> out;
    for (const Boss* boss = fFirstLive; boss; boss = boss->fNextLive) out.push_back(boss);
    return out;
}

// Null when the implementation is still unregistered or fCreate gives nothing; the slot then stays
// empty and a later query tries again.
IPMUnknown* ObjectModel::InstantiateAfresh(const Boss& boss, const Boss::Slot& slot)
{
    if (!slot.record) slot.record = CallbacksOf(slot.implementation);  // registered after the boss was made
    const InterfaceFactoryRecord* record = slot.record;
    if (!record) return nullptr;
    IPMUnknown* object = record->fCreate(const_cast<Boss*>(&boss));
    if (object && boss.fPersistence && record->fReadWrite) {
        boss.fPersistence->PersistentInterfaceMade(boss, slot.interfaceID, slot.implementation, object, record->fReadWrite);
    }
    return object;
}

// Null both for an unregistered implementation and for one that is not persistent.
ReadWriteImplementationProc ObjectModel::ReadWriteProc(ImplementationID impl) const
{
    auto it = fRecords.find(impl);
    return it == fRecords.end() ? nullptr : it->second.callbacks.fReadWrite;
}

// Empties the slot but leaves slot.kept, which FreeBoss and RemovePlugin give back separately.
void ObjectModel::DestroyObject(const Boss::Slot& slot)
{
    if (!slot.object) return;
    if (slot.record) slot.record->fDestroy(slot.object);
    slot.object = nullptr;
}

void ObjectModel::Dispose(Boss* boss)
{
    if (boss->fDisposing) return;
    boss->fDisposing = true;
    // Out of the live list first: what the objects release while they go never finds this boss again.
    Unlink(boss);
    BossClass* table = boss->fTable;
    // The epochs are compared first: after ForgetTables the table that fTable points to is gone,
    // and only an equal epoch allows reading spareCount.
    const bool mayKeep = boss->fTablesEpoch == fTablesEpoch && table->spareCount < kSparesPerClass;
    // Implementation objects go in the reverse order of the interface table; a boss that may be kept keeps their
    // memory, and the objects of a class that recycles them.
    for (std::size_t i = boss->fSlots.size(); i-- > 0;) {
        const Boss::Slot& slot = boss->fSlots[i];
        if (!slot.object) continue;
        // A recycler that succeeds leaves the object in its slot. Otherwise fDestruct ends the
        // object and its memory stays in slot.kept, or, without fDestruct, fDestroy ends it
        // altogether. slot.record needs no check, as objects are made only through it.
        if (mayKeep && slot.recycle && !slot.kept && slot.recycle(slot.object)) continue;
        if (kSparesPerClass > 0 && slot.record->fDestruct && !slot.kept) {
            slot.kept = slot.record->fDestruct(slot.object);
        } else {
            slot.record->fDestroy(slot.object);
        }
        slot.object = nullptr;
    }
    KeepSpare(boss);
}

// Decides between freeing an emptied boss and keeping it. The marks come last, because putting the
// boss on the spare list writes to it.
void ObjectModel::KeepOrFree(Boss* boss)
{
    if (!MayKeep(boss)) {
        FreeBoss(boss);
        return;
    }
    PushSpare(boss);
    MarkSpare(*boss, true);
}

}  // namespace host
