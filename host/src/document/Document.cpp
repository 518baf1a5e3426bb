// A document: its records and their bosses, the persistent objects of plug-ins, and finding the document and
// object behind an interface.
#include "Document.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "Limits.h"
#include "core/Application.h"
#include "StyleModel.h"
#include "host/base/IPMStream.h"
#include "host/core/InterfacePtr.h"

namespace host::doc {

// ---- Document ----

namespace {
// Incremented before it is read, so the first document gets serial 1; atomic, so two documents
// made at once on different threads still get different ones.
std::atomic<uint64> gDocumentsMade{0};
}  // namespace

Document::Document(std::string name, PMRect pageSize) : fName(std::move(name)), fSerial(++gDocumentsMade)
{
    fState.records.push_back(nullptr);  // UID 0 is nil
    fRoot = NewRecord(Kind::Document, kDocBoss);
    Edit(fRoot).EditExtra().pageSize = pageSize;
    AddLayer("Layer 1");
    styles::InitWorkspace(*this);
}

// LetGo leaves the table's slots as they are, so the table is cleared only after the walk. Without
// a current application there is no object model to destroy bosses through, and nothing is done.
Document::~Document()
{
    Application* app = Application::Current();
    if (!app) return;
    fBosses.ForEach([&](uint32, Boss* boss) { LetGo(*app, boss); });
    fBosses.clear();
}

// Works on the boss alone: its slot in fBosses still points at it afterwards, so the caller must
// clear the slot or the table.
void Document::LetGo(Application& app, Boss* boss)
{
    if (boss->GetRefCount() == 0) {
        app.Model().DestroyBoss(boss);
        return;
    }
    // Still referenced: the boss outlives its object, answers as a deleted object and goes with its last reference.
    boss->SetPersistentRef(nullptr, kInvalidUID, nullptr);
    // Comes after the detaching, so that a boss released later no longer holds a pointer to this
    // document.
    boss->SetKeptByHost(false);
}

// The count is one less than the limit because UID 0 is nil: with a limit of 1000, UIDs 1 to 999
// could be handed out, and AddRecord throws once the next one would be 1000.
UIDsExhausted::UIDsExhausted()
    : HostDocError("the document has used all " + std::to_string(kMaxDocumentUIDs - 1) +
                   " object IDs it may hold (a deleted object's ID is never used again), so nothing more can be made in it")
{
}

// UID 5000, for example, lies in chunk 1 (5000 >> 12) at index 904 (5000 & 4095). A new chunk
// starts with null slots, which Find reports as no boss. Growing fChunks moves the pointers to the
// chunks but not the chunks, so a returned reference holds until the table is cleared.
Boss*& BossTable::Slot(uint32 uid)
{
    const std::size_t chunk = uid >> kChunkBits;
    if (chunk >= fChunks.size()) fChunks.resize(chunk + 1);
    if (!fChunks[chunk]) fChunks[chunk] = std::make_unique<Boss*[]>(kChunkSize);
    return fChunks[chunk][uid & kChunkMask];
}

ClassID Document::GetClass(UID uid) const
{
    const Record* r = Get(uid);
    return r ? r->cls : kInvalidClass;
}

// Write through the returned reference at once: after another state is taken, the record is shared
// with it, and a late write would change that state too.
Record& Document::Edit(UID uid)
{
    if (!Get(uid)) throw HostDocError("object " + std::to_string(uid.Get()) + " does not exist");
    // Must precede the look at the slot: a capture taken here shares the record, which raises its
    // use count and makes the next lines clone it. Taken later, the capture would hold the changed
    // record.
    WillChange();
    auto& slot = fState.records.Slot(static_cast<std::size_t>(uid.Get()));
    // A count of one means that this state alone holds the record, which is then changed in place.
    // Footnotes of one story share a record with each other and with fFootnoteRecord, so editing
    // one of them clones it and leaves the others as they were.
    if (slot.use_count() > 1) slot = MakeRecord(*slot);
    Touch();
    NoteChange(uid);
    return *slot;
}

UID Document::NewRecord(Kind kind, ClassID cls, UID parent)
{
    auto record = MakeRecord();
    record->kind = kind;
    record->cls = cls;
    record->parent = parent;
    return AddRecord(std::move(record));
}

// Remembers one story's record only: asking for another story replaces it, while the notes already
// made keep the old record through their slots. The result is shared, so change a footnote through
// Edit and not through this pointer.
std::shared_ptr<Record> Document::FootnoteRecord(UID story)
{
    if (!fFootnoteRecord || fFootnoteRecord->parent != story) {
        fFootnoteRecord = MakeRecord();
        fFootnoteRecord->kind = Kind::Footnote;
        fFootnoteRecord->cls = kFootnoteBoss;
        fFootnoteRecord->parent = story;
    }
    return fFootnoteRecord;
}

UID Document::NewFootnoteRecord(UID story) { return AddRecord(FootnoteRecord(story)); }

UID Document::AddRecord(std::shared_ptr<Record> record)
{
    // Checked before anything is armed, journaled or stored, so a refusal leaves the document as
    // it was.
    if (fState.nextUID >= kMaxDocumentUIDs) throw UIDsExhausted();
    // Journals() looks at the current capture, so the captures have to be armed before it is
    // asked.
    Arming();
    const UID uid(fState.nextUID);
    // Inside an open sequence the record made is journaled: the command has no state to take for it.
    const bool journal = Journals();
    if (journal) fJournal.emplace_back(uid, Journaled::Made).replaced.at = fState.records.size();
    else WillChange();
    // If storing fails, the journal entry is taken back, as no record stands behind it.
    // fState.nextUID has not moved yet, so the next attempt uses the same UID.
    try {
        PlaceRecord(uid, std::move(record));
    } catch (...) {
        if (journal) fJournal.pop_back();
        throw;
    }
    ++fState.nextUID;
    Touch();
    NoteChange(uid);
    return uid;
}

// Keeps the index of a record equal to its UID. With 10 slots and UID 15, slots 10 to 14 are
// filled with null, which Get reads as no object, and the record is appended as slot 15.
void Document::PlaceRecord(UID uid, std::shared_ptr<Record> record)
{
    // UIDs are never reused: a new one is past the end (appending copies nothing a kept state shares).
    if (fState.records.size() < uid.Get()) fState.records.resize(uid.Get());
    if (fState.records.size() == uid.Get()) fState.records.push_back(std::move(record));
    else fState.records.Slot(uid.Get()) = std::move(record);
}

// The slot is emptied but stays, so the other records keep their indexes, and earlier states that
// share the record still hold it. A boss made for the object stays in fBosses and finds no record
// from now on.
void Document::Remove(UID uid)
{
    styles::ClearAttributesNaming(*this, uid);
    WillChange();
    const auto i = static_cast<std::size_t>(uid.Get());
    if (i < fState.records.size() && fState.records[i]) fState.records.Slot(i).reset();
    Touch();
    NoteChange(uid);
}

// Changes the selection only when it has to, because EditSelection counts as a change and may make
// a capture take the state. In a text of 10 characters, 8 to 14 becomes 8 to 10, and 12 to 14
// becomes an insertion point at 10.
void Document::KeepSelectionInside()
{
    const Selection& s = fState.selection;
    if (s.kind != SelectionKind::Text) return;
    const Record* story = Get(s.story);
    if (!story || story->kind != Kind::Story) {
        EditSelection() = Selection{};
        return;
    }
    const auto size = static_cast<int32>(story->Lists().text.size());
    if (s.start >= 0 && s.start <= s.end && s.end <= size) return;
    Selection inside = s;
    inside.end = std::clamp(inside.end, 0, size);
    // Needs the end already clamped, since it is the upper limit here; this keeps start from
    // passing end.
    inside.start = std::clamp(inside.start, 0, inside.end);
    EditSelection() = inside;
}

// The capture takes the old selection before the reference is handed out, so the caller can write
// to it directly. No record changes, so nothing goes into the change log.
Selection& Document::EditSelection()
{
    WillChange();
    Touch();
    return fState.selection;
}

// Each object reads the bytes in its record or, when the record is gone or has none for it, the
// state noted when the first object of that implementation was made. This is how an object returns
// to its defaults when the state put back predates its data.
void Document::ReloadPersistent()
{
    Application* app = Application::Current();
    if (!app) return;
    for (uint32 raw : fPersistentBosses) {
        Boss* boss = fBosses.Find(raw);
        if (!boss) continue;
        const Record* record = Get(UID(raw));
        boss->ForEachObject([&](ImplementationID impl, IPMUnknown* object) {
            ReadWriteImplementationProc rw = app->Model().ReadWriteProc(impl);
            if (!rw) return;
            const std::vector<uint8>* bytes = nullptr;
            if (record) {
                auto it = record->Data().persist.find(impl.Get());
                if (it != record->Data().persist.end()) bytes = &it->second;
            }
            if (!bytes) {
                auto it = fDefaultPersist.find(impl.Get());
                if (it == fDefaultPersist.end()) return;
                bytes = &it->second;
            }
            InterfacePtr<IPMStream> in(StreamUtil::CreatePointerStreamRead(bytes->data(), bytes->size()));
            rw(object, in.get(), impl);
        });
    }
}

void Document::PersistentObjectMade(const Boss& boss, ImplementationID impl, IPMUnknown* object,
                                    ReadWriteImplementationProc readWrite)
{
    fPersistentBosses.insert(boss.GetUID().Get());
    // Written out before the record's data is read in below, while the object still holds what its
    // construction gave it. FlushPersistent and ReloadPersistent both rely on these bytes being
    // the default state.
    if (!fDefaultPersist.count(impl.Get())) {
        InterfacePtr<IPMStream> out(StreamUtil::CreateMemoryStreamWrite());
        readWrite(object, out.get(), impl);
        fDefaultPersist[impl.Get()] = StreamUtil::GetMemoryStreamBytes(out.get());
    }
    const Record* record = Get(boss.GetUID());
    if (!record) return;
    auto it = record->Data().persist.find(impl.Get());
    if (it == record->Data().persist.end()) return;
    InterfacePtr<IPMStream> in(StreamUtil::CreatePointerStreamRead(it->second.data(), it->second.size()));
    readWrite(object, in.get(), impl);
}

// Compares bytes before calling Edit, so objects whose state did not change cause no clone, no
// capture and no entry in the change log.
void Document::FlushPersistent()
{
    if (fPersistentBosses.empty()) return;
    Application* app = Application::Current();
    if (!app) return;
    for (uint32 raw : fPersistentBosses) {
        const UID uid(raw);
        Boss* boss = fBosses.Find(raw);
        if (!boss || !Get(uid)) continue;
        boss->ForEachObject([&](ImplementationID impl, IPMUnknown* object) {
            ReadWriteImplementationProc rw = app->Model().ReadWriteProc(impl);
            if (!rw) return;
            InterfacePtr<IPMStream> out(StreamUtil::CreateMemoryStreamWrite());
            rw(object, out.get(), impl);
            auto bytes = StreamUtil::GetMemoryStreamBytes(out.get());
            // Looked up anew for each object, because Edit for an earlier object of the same boss
            // may have put a clone in the record's place.
            const Record* record = Get(uid);
            const auto& persist = record->Data().persist;
            auto it = persist.find(impl.Get());
            if (it != persist.end() && it->second == bytes) return;
            // An object holding only its default state leaves no trace: looking at it changes nothing.
            auto made = fDefaultPersist.find(impl.Get());
            if (made != fDefaultPersist.end() && made->second == bytes) {
                // Erased by key and not through the iterator, which belongs to the map of the
                // record before Edit and may not belong to the clone.
                if (it != persist.end()) Edit(uid).EditData().persist.erase(impl.Get());
                return;
            }
            Edit(uid).EditData().persist[impl.Get()] = std::move(bytes);
        });
    }
}

std::vector<UID> Document::PageItemsWithChangedPluginData(const State& before)
{
    FlushPersistent();
    std::vector<UID> changed;
    static const std::map<uint32, std::vector<uint8>> kNone;
    auto check = [&](std::size_t i) {
        const Record* now = i < fState.records.size() ? fState.records[i].get() : nullptr;
        if (!now || now->kind != Kind::PageItem) return;  // removed (most of a deletion's changes), or no item
        const Record* then = i < before.records.size() ? before.records[i].get() : nullptr;
        // A record shared with the earlier state was not changed at all.
        if (now == then) return;
        // An item made since the earlier state is compared with an empty map, so it counts only
        // when it carries plug-in data.
        if (now->Data().persist != (then ? then->Data().persist : kNone)) changed.emplace_back(static_cast<uint32>(i));
    };
    // A snapshot taken since the change log was last cleared: the log names every record changed after it.
    // Otherwise (or when the log gave up) only the records not shared with the earlier state are looked at.
    const auto touched = before.changeMark == fChangeEpoch ? Touched() : std::nullopt;
    if (touched) {
        for (UID uid : *touched) check(uid.Get());
    } else {
        PersistentVector<std::shared_ptr<Record>>::Diff(before.records, fState.records, check);
    }
    return changed;
}

// A boss already in the table is returned without a look at the record, even when its object has
// been deleted; callers that need a live object check Get first, as Instantiate does.
Boss* Document::BossFor(UID uid) const
{
    if (Boss* boss = fBosses.Find(uid.Get())) return boss;
    const Record* record = Get(uid);
    Application* app = Application::Current();
    if (!record || !app) return nullptr;
    // The slot first: room that runs out after the boss is made would lose it.
    Boss*& slot = fBosses.Slot(uid.Get());
    Boss* boss = app->Model().NewBoss(record->cls);
    if (!boss) return nullptr;
    // A boss whose objects hold no state goes with its last reference (UnreferencedBossGoes): the next look-up
    // makes another that answers the same. Any other is kept for the document's life.
    boss->SetKeptByHost(!app->Model().HoldsNoState(*boss));
    boss->SetPersistentRef(const_cast<Document*>(this), uid, const_cast<Document*>(this));
    slot = boss;
    return boss;
}

// The UID is read first because the last line clears it. The slot is emptied only if it still
// holds this very boss, so that another boss under the same UID is not lost.
void Document::UnreferencedBossGoes(Boss& boss)
{
    const uint32 uid = boss.GetUID().Get();
    if (fBosses.Find(uid) == &boss) fBosses.Slot(uid) = nullptr;
    boss.SetPersistentRef(nullptr, kInvalidUID, nullptr);
}

IPMUnknown* Document::Instantiate(UID uid, PMIID interfaceID) const
{
    if (!Get(uid)) return nullptr;
    Boss* boss = BossFor(uid);
    return boss ? boss->QueryInterface(interfaceID) : nullptr;
}

// ---- Lookups ----

Document* AsDocument(IDataBase* db) { return static_cast<Document*>(db); }
const Document* AsDocument(const IDataBase* db) { return static_cast<const Document*>(db); }

// Asking for IID_IUNKNOWN leads from whichever interface is given to the boss behind it. A boss
// detached by LetGo has no database and gives the same empty answer as null.
std::pair<Document*, UID> WhereIs(const IPMUnknown* face)
{
    if (!face) return {nullptr, kInvalidUID};
    IPMUnknown* unknown = face->QueryInterface(IID_IUNKNOWN);
    if (!unknown) return {nullptr, kInvalidUID};
    const auto* boss = dynamic_cast<const Boss*>(unknown);
    // The boss is still read after this release, so the caller must hold its own reference to
    // `face` during the call.
    unknown->Release();
    if (!boss || !boss->GetDataBase()) return {nullptr, kInvalidUID};
    return {AsDocument(boss->GetDataBase()), boss->GetUID()};
}

}  // namespace host::doc

UIDRef GetUIDRef(const IPMUnknown* face)
{
    auto [doc, uid] = host::doc::WhereIs(face);
    return doc ? UIDRef(doc, uid) : UIDRef();
}

IDataBase* GetDataBase(const IPMUnknown* face) { return host::doc::WhereIs(face).first; }

UID GetUID(const IPMUnknown* face) { return host::doc::WhereIs(face).second; }

IPMUnknown* InstantiateInterface(const UIDRef& ref, PMIID interfaceID)
{
    if (!ref.GetDataBase() || !ref.GetUID().IsValid()) return nullptr;
    return ref.GetDataBase()->Instantiate(ref.GetUID(), interfaceID);
}
