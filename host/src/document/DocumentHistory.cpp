// A document's states and journal: the states it takes and restores, the entries of a command's journal undone
// into the state before it, the journaled edits of a story's runs, and the log of what changed.
#include "Document.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Application.h"

namespace host::doc {

State Document::Snapshot()
{
    FlushPersistent();
    ++fStatesTaken;
    State state = fState;
    state.changeMark = fChangeEpoch;
    return state;
}

void Document::TakeCapture()
{
    // From the innermost command out: each one's state is the next inner one's with its own entries put back.
    ++fStatesTaken;
    State state = fState;
    std::size_t end = fJournal.size();
    std::size_t from = end;
    for (BeforeCapture* c = fCapture; c && !c->state; c = c->outer) {
        for (std::size_t i = end; i > c->journal; --i) UndoEdit(state, fJournal[i - 1]);
        end = std::min(end, c->journal);
        from = end;
        c->state = state;
        c->state->changeMark = fChangeEpoch;
    }
    // Those entries are in the states now.
    TrimJournal(from);
}

namespace {

// The items an entry kept, as they were.
template <class T>
std::vector<T> KeptAs(const KeptRuns& kept, std::size_t n)
{
    static_assert(std::is_trivially_copyable_v<T>);
    std::vector<T> items(n);
    if (!items.empty()) std::memcpy(static_cast<void*>(items.data()), kept.data(), items.size() * sizeof(T));
    return items;
}

}  // namespace

void Document::UndoEdit(State& state, const JournalEntry& entry)
{
    const RunsReplaced& r = entry.replaced;
    if (entry.kind == Journaled::Made) {
        state.records.Truncate(r.at);
        state.nextUID = entry.story.Get();
        return;
    }
    if (entry.kind == Journaled::Record) {
        state.records.Slot(static_cast<std::size_t>(entry.story.Get())) = std::static_pointer_cast<Record>(entry.record);
        return;
    }
    auto& slot = state.records.Slot(static_cast<std::size_t>(entry.story.Get()));
    if (slot.use_count() > 1) slot = MakeRecord(*slot);
    Record& story = *slot;
    switch (entry.kind) {
    case Journaled::Runs: story.EditLists().strands[entry.strand].Replace(r.at, r.count, r.old.data(), r.old.size()); break;
    case Journaled::Text: {
        const std::vector<char32_t> chars = KeptAs<char32_t>(r.old, entry.kept);
        story.EditLists().text.replace(r.at, r.count, std::u32string_view(chars.data(), chars.size()));
        break;
    }
    case Journaled::Notes:
    case Journaled::Anchors: {
        const std::vector<UID> entries = KeptAs<UID>(r.old, entry.kept);
        (entry.kind == Journaled::Notes ? story.EditLists().notes : story.EditLists().anchors).Replace(r.at, r.count, entries.data(), entries.size());
        break;
    }
    case Journaled::Threads: {
        const std::vector<Thread> threads = KeptAs<Thread>(r.old, entry.kept);
        story.EditLists().threads.Replace(r.at, r.count, threads.data(), threads.size());
        break;
    }
    case Journaled::Tables:
    case Journaled::Children: {
        const std::vector<UID> uids = KeptAs<UID>(r.old, entry.kept);
        (entry.kind == Journaled::Tables ? story.EditLists().tables : story.children).Replace(r.at, r.count, uids.data(), uids.size());
        break;
    }
    case Journaled::Part: story.Part().Put(std::static_pointer_cast<PartHead>(entry.record)); break;
    case Journaled::Made:
    case Journaled::Record: break;
    }
}

State Document::TakeBefore(BeforeCapture& capture) const
{
    if (capture.state) return std::move(*capture.state);
    ++fStatesTaken;
    State state = fState;
    for (std::size_t i = fJournal.size(); i > capture.journal; --i) UndoEdit(state, fJournal[i - 1]);
    state.changeMark = fChangeEpoch;
    return state;
}

void Document::RollBack(BeforeCapture& capture)
{
    if (capture.state) {
        RollBackTo(*capture.state);
        return;
    }
    if (fJournal.size() > capture.journal) {
        const uint32 handedOut = fState.nextUID;
        for (std::size_t i = fJournal.size(); i > capture.journal; --i) {
            UndoEdit(fState, fJournal[i - 1]);
            NoteChange(fJournal[i - 1].story);
        }
        TrimJournal(capture.journal);
        Touch();
        GiveBackUIDs(handedOut);
    }
    // What persistent implementation objects were told is dropped as well.
    if (HasPersistentObjects()) ReloadPersistent();
}

void Document::TransformRuns(UID storyUID, uint32 strand, int32 at, int32 count, FunctionRef<Run(const Run&)> change)
{
    EditRuns(storyUID, strand, [&](RunList& runs, RunsReplaced* replaced) { return RunsTransform(runs, at, count, change, replaced); });
}

void Document::EditRuns(UID storyUID, uint32 strand, RunsEdit edit) { EditRuns(storyUID, {StrandEdit{strand, edit}}); }

void Document::EditRuns(UID storyUID, std::initializer_list<StrandEdit> edits)
{
    Arming();
    // Journaled in place: the story is reached once, through the slot it is written in (its path in the records
    // made this state's own first, which changes no record), and the strands' places among its strands found
    // there are the same in a copy of the record.
    constexpr std::size_t kMost = 4;
    std::ptrdiff_t places[kMost];
    std::shared_ptr<Record>* slot = nullptr;
    const auto uid = static_cast<std::size_t>(storyUID.Get());
    if (fCapture && !fCapture->state && edits.size() <= kMost && uid != 0 && uid < fState.records.size()) {
        slot = &fState.records.Slot(uid);
        const StrandMap* strands = *slot ? &(*slot)->Lists().strands : nullptr;
        for (std::size_t i = 0; strands && i < edits.size(); ++i) {
            const auto found = FindStrand(*strands, edits.begin()[i].strand);
            if (found == strands->end()) {
                strands = nullptr;
                break;
            }
            places[i] = found - strands->begin();
        }
        if (!strands) slot = nullptr;
    }
    // A story that does not exist (an error), a new strand, or a command whose capture took its state already: an
    // edit as any other.
    if (!slot) {
        Record& record = Edit(storyUID);
        for (const StrandEdit& e : edits) e.edit(record.EditLists().strands[e.strand], nullptr);
        return;
    }
    if (slot->use_count() > 1) *slot = MakeRecord(**slot);
    const auto first = (*slot)->EditLists().strands.begin();
    for (std::size_t i = 0; i < edits.size(); ++i) {
        const StrandEdit& e = edits.begin()[i];
        JournalEntry& entry = fJournal.emplace_back(storyUID, e.strand);
        if (!e.edit((first + places[i])->second, &entry.replaced)) fJournal.pop_back();
    }
    Touch();
    NoteChange(storyUID);
}

void Document::Restore(const State& state)
{
    WillChange();
    // Records shared with the state are the same records: when all are, nothing needs composing again.
    bool same = true;
    // The first changes are noted one by one, those of a state that differs in many records a batch at a time.
    constexpr std::size_t kOneByOne = 64, kBatch = 256;
    std::size_t seen = 0, count = 0;
    uint32 batch[kBatch];  // written before it is read
    PersistentVector<std::shared_ptr<Record>>::Diff(fState.records, state.records, [&](std::size_t i) {
        same = false;
        if (++seen <= kOneByOne) return NoteChange(UID(static_cast<uint32>(i)));
        batch[count++] = static_cast<uint32>(i);
        if (count == kBatch) NoteChanges(std::span<const uint32>(batch, std::exchange(count, 0)));
    });
    NoteChanges(std::span<const uint32>(batch, count));
    const uint32 handedOut = fState.nextUID;
    fState = state;
    fState.nextUID = std::max(handedOut, state.nextUID);
    if (!same) Touch();
    ReloadPersistent();
}

void Document::RollBackTo(const State& state)
{
    const uint32 handedOut = fState.nextUID;
    Restore(state);
    fState.nextUID = state.nextUID;
    GiveBackUIDs(handedOut);
}

void Document::GiveBackUIDs(uint32 handedOut)
{
    Application* app = Application::Current();
    for (uint32 raw = fState.nextUID; raw < handedOut; ++raw) {
        if (Boss* boss = fBosses.Find(raw)) {
            fBosses.Slot(raw) = nullptr;
            if (app) LetGo(*app, boss);
        }
        fPersistentBosses.erase(raw);
    }
    fCompositions.erase(fCompositions.lower_bound(UID(fState.nextUID)), fCompositions.end());
}

void Document::NoteChange(UID uid)
{
    LogRecordChange(uid);
    if (fChangeLogFull || (!fChangeLog.empty() && fChangeLog.back() == uid)) return;
    // A log nobody clears gives way to "anything may have changed" instead of growing without end.
    if (fChangeLog.size() >= kChangeLogLimit) {
        fChangeLogFull = true;
        fChangeLog.clear();
        return;
    }
    fChangeLog.push_back(uid);
}

void Document::NoteChanges(std::span<const uint32> uids)
{
    // The record changes, kept within bounds as LogRecordChange keeps them: the older half dropped whenever the
    // bound is reached.
    std::size_t from = 0;
    if (!uids.empty() && !fRecordChanges.empty() && fRecordChanges.back() == UID(uids.front()) && fRecordChangeMarked < RecordChangesEnd()) from = 1;
    while (from < uids.size()) {
        if (fRecordChanges.size() >= kRecordChangesKept) {
            const std::size_t dropped = fRecordChanges.size() / 2;
            fRecordChanges.erase(fRecordChanges.begin(), fRecordChanges.begin() + static_cast<std::ptrdiff_t>(dropped));
            fRecordChangesDropped += dropped;
        }
        const std::size_t taken = std::min(kRecordChangesKept - fRecordChanges.size(), uids.size() - from);
        fRecordChanges.insert(fRecordChanges.end(), uids.begin() + static_cast<std::ptrdiff_t>(from),
                              uids.begin() + static_cast<std::ptrdiff_t>(from + taken));
        from += taken;
    }
    // The change log gives way to "anything may have changed" once it would hold more than its limit.
    if (fChangeLogFull || uids.empty()) return;
    from = !fChangeLog.empty() && fChangeLog.back() == UID(uids.front()) ? 1 : 0;
    if (fChangeLog.size() + (uids.size() - from) > kChangeLogLimit) {
        fChangeLogFull = true;
        fChangeLog.clear();
        return;
    }
    fChangeLog.insert(fChangeLog.end(), uids.begin() + static_cast<std::ptrdiff_t>(from), uids.end());
}

void Document::LogRecordChange(UID uid)
{
    if (!fRecordChanges.empty() && fRecordChanges.back() == uid && fRecordChangeMarked < RecordChangesEnd()) return;
    // Kept within bounds by dropping the older half: O(1) a change on average. A reader whose mark falls before
    // what is kept reads everything again.
    if (fRecordChanges.size() >= kRecordChangesKept) {
        const std::size_t dropped = fRecordChanges.size() / 2;
        fRecordChanges.erase(fRecordChanges.begin(), fRecordChanges.begin() + static_cast<std::ptrdiff_t>(dropped));
        fRecordChangesDropped += dropped;
    }
    fRecordChanges.push_back(uid);
}

std::optional<std::vector<UID>> Document::Touched() const
{
    if (fChangeLogFull) return std::nullopt;
    // A command of many changes most often changes records made one after another: one bit each over their range.
    return UIDSet(fChangeLog).Sorted();
}

bool Document::ChangedSinceClear(UID uid) const
{
    return fChangeLogFull || std::find(fChangeLog.begin(), fChangeLog.end(), uid) != fChangeLog.end();
}

void Document::ClearChangeLog()
{
    fChangeLog.clear();
    fChangeLogFull = false;
    ++fChangeEpoch;
}

}  // namespace host::doc
