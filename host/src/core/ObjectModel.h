#pragma once
// The host's object model: implementation records, boss classes and the bosses alive.
#include <map>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include <boost/container/small_vector.hpp>

#include "host/base/Types.h"
#include "host/base/UIDRef.h"
#include "host/core/InterfaceFactory.h"
#include "host/plugin/Resources.h"

#include "KeptMemory.h"

namespace host {

struct HostError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string HexID(std::uint32_t id);

class ObjectModel;
class Boss;
struct BossClass;

// Puts an object of a boss being disposed back into the state a new object of its class starts in, so that the next
// boss of the class takes the object as it is; false when it cannot (the object is then destroyed as usual).
using RecycleImplementationProc = bool (*)(IPMUnknown* object);

// Told when an implementation object with a read/write callback is made on a boss that has one (document
// objects), so that its stored state can be read into it.
class BossPersistence {
public:
    virtual void PersistentObjectMade(const Boss& boss, ImplementationID impl, IPMUnknown* object,
                                      ReadWriteImplementationProc readWrite) = 0;
    // The same, knowing the interface the object answers (a boss may carry one implementation under
    // several interfaces).
    virtual void PersistentInterfaceMade(const Boss& boss, PMIID interfaceID, ImplementationID impl, IPMUnknown* object,
                                         ReadWriteImplementationProc readWrite)
    {
        (void)interfaceID;
        PersistentObjectMade(boss, impl, object, readWrite);
    }
    // A boss the host does not keep lost its last reference and goes now: whoever looked it up by its place
    // forgets it (the next look-up makes another).
    virtual void UnreferencedBossGoes(Boss& boss) { (void)boss; }

protected:
    ~BossPersistence() = default;
};

// A live boss: the interfaces of its class, each implementation object made on the first query.
class Boss final : public IPMUnknown {
public:
    IPMUnknown* QueryInterface(PMIID interfaceID) const override;
    void AddRef() const override { ++fRefCount; }
    void Release() const override
    {
        if (fRefCount > 1) {
            --fRefCount;
            return;
        }
        ReleaseLast();
    }

    // Release of a reference held through `object`, the boss's only object, whose implementation recycles its
    // objects (see ObjectModel::SetRecycler): as Release, but with the last reference `recycle()` puts the object
    // back into its new state in place of the implementation's recycle callback.
    template <class Recycle>
    void ReleaseRecycled(const IPMUnknown* object, Recycle&& recycle) const;

    ClassID GetClass() const { return fClass; }
    int32 GetRefCount() const { return fRefCount; }
    // Bosses kept by the host (the session, document objects) survive a reference count of zero.
    bool IsKeptByHost() const { return fKept; }
    void SetKeptByHost(bool kept) { fKept = kept; }
    std::uint64_t Serial() const { return fSerial; }
    // The implementation object behind an interface if it was made already (no reference added).
    IPMUnknown* PeekImplementation(PMIID interfaceID) const
    {
        for (const Slot *it = fSlots.data(), *end = it + fSlots.size(); it != end; ++it) {
            if (it->interfaceID == interfaceID) return it->object;
        }
        return nullptr;
    }

    // Persistent bosses: where they live, and who reads the state of their persistent implementations.
    void SetPersistentRef(IDataBase* db, UID uid, BossPersistence* persistence)
    {
        fDataBase = db;
        fUID = uid;
        fPersistence = persistence;
    }
    IDataBase* GetDataBase() const { return fDataBase; }
    UID GetUID() const { return fUID; }
    // Calls fn(implementation, object) for every implementation object made so far.
    template <class F>
    void ForEachObject(F&& fn) const
    {
        for (const Slot& s : fSlots) {
            if (s.object) fn(s.implementation, s.object);
        }
    }
    // Calls fn(interface, implementation, object) for every implementation object made so far.
    template <class F>
    void ForEachInterfaceObject(F&& fn) const
    {
        for (const Slot& s : fSlots) {
            if (s.object) fn(s.interfaceID, s.implementation, s.object);
        }
    }

private:
    friend class ObjectModel;
    friend struct BossClass;
    // The last reference goes (or one too many): the boss is disposed unless the host keeps it.
    void ReleaseLast() const;
    struct Slot {
        PMIID interfaceID;
        ImplementationID implementation;
        mutable const InterfaceFactoryRecord* record = nullptr;  // the implementation's callbacks, once known
        RecycleImplementationProc recycle = nullptr;  // objects of implementations that are recycled
        // On a spare boss: an object its implementation recycles (see SetRecycler), waiting as it starts.
        mutable IPMUnknown* object = nullptr;
        // The memory of the slot's last object, kept by a disposed boss for the next of its class.
        mutable void* kept = nullptr;
    };
    Boss(ObjectModel& model, BossClass* table, ClassID cls) : fModel(model), fTable(table), fClass(cls) {}
    ~Boss() = default;
    // The slot of an interface; null when the boss does not answer it.
    const Slot* FindSlot(PMIID interfaceID) const;

    ObjectModel& fModel;
    // The table of the class the boss was made from, valid while the model's tables are those of fTablesEpoch.
    BossClass* fTable;
    std::uint64_t fTablesEpoch = 0;
    ClassID fClass;
    std::uint64_t fSerial = 0;
    boost::container::small_vector<Slot, 6> fSlots;  // a boss has a few interfaces: held in place
    // The live bosses in the order they were made (a spare boss: the next spare of its class in fNextLive).
    Boss* fPrevLive = nullptr;
    Boss* fNextLive = nullptr;
    mutable int32 fRefCount = 0;
    bool fKept = false;
    bool fDisposing = false;
    IDataBase* fDataBase = nullptr;
    UID fUID;
    BossPersistence* fPersistence = nullptr;
};

// What a new boss of a class starts with (its interfaces by ID, each with its implementation's record), and the
// disposed bosses of the class kept for the next ones.
struct BossClass {
    std::vector<rsrc::InterfaceBinding> bindings;
    std::vector<Boss::Slot> slots;
    // Every implementation of the class holds no state of its own (SetHoldsNoState): a boss of it is worth no
    // more than the place it stands for, and one made again for that place answers as the last did.
    bool holdsNoState = false;
    Boss* spares = nullptr;  // linked through fNextLive
    std::uint32_t spareCount = 0;
};

class ObjectModel final : private K2Memory::Keeper {
public:
    // Bosses come and go by the thousand (a command per character or per match): a disposed one, its interface
    // table kept, serves the next of its class, up to a bound per class.
    static constexpr std::uint32_t kSparesPerClass = 32;

    ObjectModel();
    ~ObjectModel();
    ObjectModel(const ObjectModel&) = delete;
    ObjectModel& operator=(const ObjectModel&) = delete;

    // Registration. A second record under a registered implementation ID is refused (HostError).
    void RegisterImplementation(PluginID plugin, const InterfaceFactoryRecord& record);
    // Objects of a registered implementation without persistent state are recycled from then on: a disposed boss
    // keeps them, put back into their new state, for the next boss of its class (HostError for any other).
    void SetRecycler(ImplementationID impl, RecycleImplementationProc recycle);
    // Objects of a registered implementation hold no state of their own: all they answer is read from, and all
    // they change written to, what their boss stands for (a document object's record). A persistent
    // implementation is refused (HostError).
    void SetHoldsNoState(ImplementationID impl);
    // Whether every object a boss may make holds no state of its own (see SetHoldsNoState), so that the boss
    // may go with its last reference.
    bool HoldsNoState(const Boss& boss) const { return boss.fTablesEpoch == fTablesEpoch && boss.fTable->holdsNoState; }
    // Adds a plug-in's classes and add-ins; every implementation they name must be registered and no class or
    // interface may be declared twice. On error nothing of the table is added (HostError).
    void AddResources(const rsrc::ResourceTable& table);
    // Removes everything a plug-in added. Implementation objects it made on live bosses are destroyed.
    // Returns what was wrong (live bosses of its classes).
    std::vector<std::string> RemovePlugin(PluginID plugin);

    bool IsValidClass(ClassID cls) const { return fClasses.count(cls) != 0; }
    bool IsRegistered(ImplementationID impl) const { return fRecords.count(impl) != 0; }
    std::vector<ImplementationID> GetImplementations(PluginID plugin) const;
    // Whether `cls` is `base` or derives from it.
    bool IsKindOf(ClassID cls, ClassID base) const;
    std::vector<PMIID> GetInterfaces(ClassID cls) const;
    // The services declared for the class (ClassDef::services), or else for its nearest ancestor declaring any.
    std::vector<ServiceID> DeclaredServices(ClassID cls) const;
    // The add-in that declares character fields for bosses of `cls` (AddInDef::characterFields); null for none.
    const rsrc::AddInDef* CharacterFieldsOf(ClassID cls) const;
    // Whether bosses of `cls` answer `iid` (false for an unknown class).
    bool Answers(ClassID cls, PMIID iid) const;
    // The plug-in whose implementation bosses of `cls` answer `iid` with (the invalid ID for none).
    PluginID ImplementationOwner(ClassID cls, PMIID iid) const;
    // Changes whenever plug-ins add or remove classes or add-ins (never the same value in two object models of
    // the process): what was worked out from the classes under another value may be stale.
    std::uint64_t ClassesGeneration() const { return fClassesGeneration; }
    PluginID ClassOwner(ClassID cls) const;
    // The read/write callback of a persistent implementation; null for others.
    ReadWriteImplementationProc ReadWriteProc(ImplementationID impl) const;
    // Classes of a plug-in, in declaration order.
    std::vector<ClassID> GetClasses(PluginID plugin) const;

    // A new boss with no reference; null for an unknown class.
    Boss* NewBoss(ClassID cls);
    // A new boss's interface with one reference (the boss goes with its last reference); null for an unknown class or
    // an interface the class does not answer (nothing is left behind).
    IPMUnknown* CreateObject(ClassID cls, PMIID interfaceID);
    // CreateObject's most common case, made in place: the recycled object of a spare boss of the class asked for
    // last that has that one interface only; null when there is none.
    IPMUnknown* TakeRecycled(ClassID cls, PMIID interfaceID)
    {
#if defined(__SANITIZE_ADDRESS__)
        (void)cls;
        (void)interfaceID;
        return nullptr;  // spare bosses are marked as gone: CreateObject tells the sanitizer
#else
        BossClass* const table = fLastTable;
        if (!table || cls != fLastClass) return nullptr;
        Boss* const boss = table->spares;
        if (!boss || boss->fSlots.size() != 1) return nullptr;
        const Boss::Slot& slot = boss->fSlots.front();
        if (slot.interfaceID != interfaceID || !slot.object) return nullptr;
        table->spares = boss->fNextLive;
        --table->spareCount;
        Enliven(boss);
        boss->fRefCount = 1;
        return slot.object;
#endif
    }
    // Destroys a boss kept by the host (its owner calls this when done with it).
    void DestroyBoss(Boss* boss);
    std::vector<const Boss*> LiveBosses() const;

private:
    friend class Boss;
    // The memory kept in the slots of bosses alive and spare.
    std::size_t KeptBlocks() const override;
    // CreateObject but for a spare boss of the class asked for last with the memory of the interface's object kept.
    IPMUnknown* CreateObjectAfresh(ClassID cls, PMIID interfaceID);
    // A boss new or taken from the spares becomes the last one alive, with no reference.
    void Enliven(Boss* boss)
    {
        boss->fSerial = fNextSerial++;
        boss->fRefCount = 0;
        boss->fKept = boss->fDisposing = false;
        boss->fDataBase = nullptr;
        boss->fUID = UID();
        boss->fPersistence = nullptr;
        boss->fPrevLive = fLastLive;
        boss->fNextLive = nullptr;
        (fLastLive ? fLastLive->fNextLive : fFirstLive) = boss;
        fLastLive = boss;
    }
    // Whether a boss being disposed now would be kept as a spare of its class.
    bool MayKeep(const Boss* boss) const
    {
        return boss->fTablesEpoch == fTablesEpoch && boss->fTable->spareCount < kSparesPerClass;
    }
    // The end of a disposal whose objects were recycled: the boss waits among the spares of its class, or goes
    // when that no longer may be (the tables changed, or others of its class filled the spares meanwhile).
    void KeepSpare(Boss* boss)
    {
#if !defined(__SANITIZE_ADDRESS__)
        if (MayKeep(boss)) [[likely]] {
            PushSpare(boss);
            return;
        }
#endif
        KeepOrFree(boss);
    }
    void PushSpare(Boss* boss)
    {
        BossClass* table = boss->fTable;
        boss->fNextLive = table->spares;
        table->spares = boss;
        ++table->spareCount;
    }
    // KeepSpare's way for the sanitizer and for a boss that may not be kept.
    void KeepOrFree(Boss* boss);
    struct Record {
        PluginID plugin;
        InterfaceFactoryRecord callbacks;
        RecycleImplementationProc recycle = nullptr;
        bool holdsNoState = false;
    };
    struct ClassEntry {
        PluginID plugin;
        rsrc::ClassDef def;
    };
    struct AddInEntry {
        PluginID plugin;
        rsrc::AddInDef def;
    };

    std::vector<rsrc::InterfaceBinding> ResolveBindings(ClassID cls) const;
    // The table of a class, made once per class until plug-ins change the classes or implementations; null for an
    // unknown class.
    BossClass* Table(ClassID cls) const
    {
        return fLastTable && cls == fLastClass ? fLastTable : LookUpTable(cls);
    }
    BossClass* LookUpTable(ClassID cls) const;
    // The bindings of a class by interface ID.
    const std::vector<rsrc::InterfaceBinding>& Bindings(ClassID cls) const;
    const InterfaceFactoryRecord* CallbacksOf(ImplementationID impl) const;
    // The object of a slot that has none yet (null when it cannot be made).
    IPMUnknown* Instantiate(const Boss& boss, const Boss::Slot& slot);
    IPMUnknown* InstantiateAfresh(const Boss& boss, const Boss::Slot& slot);
    void DestroyObject(const Boss::Slot& slot);
    void Dispose(Boss* boss);
    void Unlink(Boss* boss)
    {
        (boss->fPrevLive ? boss->fPrevLive->fNextLive : fFirstLive) = boss->fNextLive;
        (boss->fNextLive ? boss->fNextLive->fPrevLive : fLastLive) = boss->fPrevLive;
        boss->fPrevLive = boss->fNextLive = nullptr;
        if (fLiveIndex) [[unlikely]] Unindex(boss);
    }
    void Unindex(Boss* boss);
    // The live boss with a serial; null once it is gone.
    Boss* FindLive(std::uint64_t serial) const;
    void ForgetTables();

    std::unordered_map<ImplementationID, Record> fRecords;
    std::map<ClassID, ClassEntry> fClasses;
    std::vector<AddInEntry> fAddIns;
    Boss* fFirstLive = nullptr;
    Boss* fLastLive = nullptr;
    // While plug-in removal walks the live bosses: each by serial, so that one disposed meanwhile is not met again.
    std::unordered_map<std::uint64_t, Boss*>* fLiveIndex = nullptr;
    std::uint64_t fNextSerial = 1;
    void DropSpareBosses();
    static void FreeKept(Boss& boss);
    static void MarkSpare(Boss& boss, bool spare);
    void FreeBoss(Boss* boss);
    mutable std::unordered_map<ClassID, BossClass> fTables;
    std::uint64_t fTablesEpoch = 1;   // changes whenever the tables are forgotten
    mutable ClassID fLastClass;                 // the class asked for last, and its table
    mutable BossClass* fLastTable = nullptr;
    std::uint64_t fClassesGeneration = NewGeneration();
    static std::uint64_t NewGeneration();
};

template <class Recycle>
void Boss::ReleaseRecycled(const IPMUnknown* object, Recycle&& recycle) const
{
    if (fRefCount > 1) {
        --fRefCount;
        return;
    }
    const Slot* slot = fSlots.size() == 1 ? &fSlots.front() : nullptr;
    if (fRefCount != 1 || fKept || fDisposing || !slot || slot->object != object || !slot->recycle || slot->kept ||
        !fModel.MayKeep(this)) {
        Release();
        return;
    }
    // As Dispose does it, with the object recycled in place.
    Boss* const self = const_cast<Boss*>(this);
    fRefCount = 0;
    self->fDisposing = true;
    fModel.Unlink(self);
    recycle();
    fModel.KeepSpare(self);
}

}  // namespace host
