// The command processor, command sequences and undo, CmdUtils, and the page-item commands.
#include <algorithm>
#include <cassert>
#include <memory>
#include <new>
#include <optional>
#include <typeinfo>
#include <unordered_set>

#include <boost/container/small_vector.hpp>

#include "DocumentsArea.h"
#include "HostCommands.h"
#include "host/responders/ResponderIDs.h"
#include "responders/Signals.h"
#include "core/ObjectModel.h"
#include "host/core/CreateObject.h"
#include "host/core/InterfacePtr.h"
#include "host/core/K2Memory.h"
#include "host/ui/CAlert.h"
#include "host/ui/ISubject.h"

namespace host::doc {

// ---- Processor ----

DocStates CommandProcessor::SnapshotAll()
{
    DocStates states;
    states.reserve(fArea.Documents().size());
    for (const auto& doc : fArea.Documents()) states.emplace_back(doc.get(), doc->Snapshot());
    return states;
}

void CommandProcessor::RestoreAll(const DocStates& states, Putting how)
{
    for (const auto& [doc, state] : states) {
        if (fArea.IsOpen(doc)) RestoreOne(*doc, state, how);
    }
}

void CommandProcessor::RestoreOne(Document& doc, const State& state, Putting how)
{
    const bool selectionChanges = !(doc.GetSelection() == state.selection);
    if (how == Putting::Unmade) doc.RollBackTo(state);
    else doc.Restore(state);
    if (selectionChanges) fArea.SelectionChanged(doc);
}

Generations CommandProcessor::GenerationsAll() const
{
    Generations generations;
    generations.reserve(fArea.Documents().size());
    for (const auto& doc : fArea.Documents()) generations.emplace_back(doc.get(), doc->Generation());
    return generations;
}

std::vector<Document*> CommandProcessor::ChangedSince(const Generations& generations) const
{
    std::vector<Document*> changed;
    for (const auto& [doc, generation] : generations) {
        if (fArea.IsOpen(doc) && doc->Generation() != generation) changed.push_back(doc);
    }
    return changed;
}

ModifiedFlags CommandProcessor::ModifiedAll() const
{
    ModifiedFlags flags;
    for (const auto& doc : fArea.Documents()) flags.emplace_back(doc.get(), doc->IsModified() != 0);
    return flags;
}

void CommandProcessor::RestoreModified(const ModifiedFlags& flags)
{
    for (const auto& [doc, modified] : flags) {
        if (fArea.IsOpen(doc)) doc->SetModified(modified ? kTrue : kFalse);
    }
}

Sequence* CommandProcessor::Find(ICommandSequence* seq)
{
    for (auto& s : fSequences) {
        if (s.get() == seq) return s.get();
    }
    return nullptr;
}

namespace {

// Keeps the story texts of `step` that `above` (the state of the step made after it) holds in nodes of the same
// shape as what differs between the two: the record `step` keeps has no text then, and the leaves of its old text
// go with it unless another state shares them. A step of edits in place (a same-length change, a character
// typed over) then holds the characters it changed instead of a copy of every leaf they lie in.
void KeepTextsAsChanges(HistoryEntry& step, const State& above)
{
    std::vector<std::size_t> changed;
    decltype(step.state.records)::Diff(step.state.records, above.records, [&](std::size_t uid) { changed.push_back(uid); });
    for (const std::size_t uid : changed) {
        if (uid >= step.state.records.size() || uid >= above.records.size()) continue;
        const std::shared_ptr<Record>& was = step.state.records[uid];
        const std::shared_ptr<Record>& now = above.records[uid];
        if (!was || !now || was->Lists().text.empty() || was->Lists().text.size() != now->Lists().text.size() || was->Lists().text.SharesWith(now->Lists().text)) continue;
        KeptText kept{UID(static_cast<uint32>(uid)), {}, {}};
        // Differences fewer than two characters apart are kept as one span (a span costs as much as two).
        const bool sameShape = StoryText::Seq::ForEachDifference(was->Lists().text.Tree(), now->Lists().text.Tree(), 2,
                                                                 [&](std::size_t at, const char32_t* chars, std::size_t n) {
                                                                     kept.spans.emplace_back(static_cast<uint32>(at), static_cast<uint32>(n));
                                                                     kept.chars.append(chars, n);
                                                                 });
        if (!sameShape) continue;
        kept.spans.shrink_to_fit();  // kept as long as the step
        kept.chars.shrink_to_fit();
        std::shared_ptr<Record> textless = MakeRecord(*was);
        textless->EditLists().text = StoryText();
        // The characters first: a step that keeps them while its record still holds the text is whole all the same.
        step.kept.push_back(std::move(kept));
        step.state.records.Set(uid, std::move(textless));
    }
}

// Puts back the texts `step` keeps as changes (see KeepTextsAsChanges), from `above`: the state of the step made
// after it, as it was when they were kept. Made from `above` each time: when it stops part way (out of memory),
// the step is made whole again from the start.
void MakeWhole(HistoryEntry& step, const State& above)
{
    for (const KeptText& kept : step.kept) {
        const auto uid = static_cast<std::size_t>(kept.story.Get());
        std::shared_ptr<Record> whole = MakeRecord(*step.state.records[uid]);
        whole->EditLists().text = above.records[uid]->Lists().text;
        std::size_t from = 0;
        for (const auto& [at, length] : kept.spans) {
            whole->EditLists().text.replace(at, length, std::u32string_view(kept.chars).substr(from, length));
            from += length;
        }
        step.state.records.Set(uid, std::move(whole));
    }
    step.kept.clear();
}

}  // namespace

void StepStack::Push(HistoryEntry step, std::size_t depth, std::optional<HistoryEntry>* dropped)
{
    if (!fSteps.empty()) KeepTextsAsChanges(fSteps.back(), step.state);
    fSteps.push_back(std::move(step));
    if (fSteps.size() <= depth) return;
    if (dropped) *dropped = std::move(fSteps.front());
    fSteps.pop_front();
}

HistoryEntry StepStack::Pop()
{
    if (fSteps.size() > 1) MakeWhole(fSteps[fSteps.size() - 2], fSteps.back().state);
    HistoryEntry step = std::move(fSteps.back());
    fSteps.pop_back();
    return step;
}

void StepStack::DropAfter(uint64 made)
{
    const auto later = [made](const HistoryEntry& e) { return e.serial > made; };
    // The latest steps (undo steps are made in order) and the oldest (redo steps lie the other way round) go as
    // they would one by one: no step below one that stays goes.
    while (!fSteps.empty() && later(fSteps.back())) Pop();
    while (!fSteps.empty() && later(fSteps.front())) fSteps.pop_front();
    if (std::none_of(fSteps.begin(), fSteps.end(), later)) return;
    // Were one to go from the middle: every step is made whole, from the latest down, before any goes.
    for (std::size_t i = fSteps.size() - 1; i-- > 0;) MakeWhole(fSteps[i], fSteps[i + 1].state);
    std::erase_if(fSteps, later);
    for (std::size_t i = 0; i + 1 < fSteps.size(); ++i) KeepTextsAsChanges(fSteps[i], fSteps[i + 1].state);
}

void CommandProcessor::PushHistory(Document& doc, const PMString& name, State before, uint64 serial, SetAside* aside)
{
    DocHistory& history = fHistories[&doc];
    if (aside) {
        aside->doc = &doc;
        aside->redo = std::move(history.redo);
        aside->redoFrom = std::move(history.redoFrom);
    }
    history.redo.clear();
    history.redoFrom = State();
    history.undo.Push({name, std::move(before), serial, {}}, kHistoryDepth, aside ? &aside->oldest : nullptr);
}

void CommandProcessor::PutBack(const Sequence* s)
{
    SetAsideBy aside = std::exchange(fSetAside, SetAsideBy{});
    if (aside.sequence != s) return;
    for (SetAside& d : aside.docs) {
        auto found = fHistories.find(d.doc);
        if (found == fHistories.end() || !fArea.IsOpen(d.doc)) continue;
        DocHistory& history = found->second;
        // Only where the sequence left no step, and nothing was undone since.
        if ((!history.undo.empty() && history.undo.back().serial >= aside.serial) || !history.redo.empty()) continue;
        if (d.oldest && history.undo.size() < kHistoryDepth) history.undo.PutBackOldest(std::move(*d.oldest));
        history.redo = std::move(d.redo);
        history.redoFrom = std::move(d.redoFrom);
    }
}

void CommandProcessor::DropStepsAfter(uint64 made)
{
    for (auto& [doc, history] : fHistories) {
        history.undo.DropAfter(made);
        history.redo.DropAfter(made);
    }
}

void CommandProcessor::Log(std::string line)
{
    if (fSettingUp) return;
    fLog.push_back(std::move(line));
    if (fLog.size() > kSequenceLogDepth) fLog.pop_front();
}

CommandProcessor::Before& CommandProcessor::Frame::AddMore(Document* doc, uint64 generation)
{
    if (!more) more = std::make_unique<std::deque<Before>>();
    ++count;
    return more->emplace_back(doc, generation);
}

CommandProcessor::Before* CommandProcessor::Frame::Find(const Document* doc)
{
    for (std::size_t i = 0; i < count; ++i) {
        if (At(i).doc == doc) return &At(i);
    }
    return nullptr;
}

boost::container::small_vector<CommandProcessor::Before*, 4> CommandProcessor::Frame::Armed()
{
    boost::container::small_vector<Before*, 4> armed;
    for (std::size_t i = 0; i < count; ++i) {
        if (At(i).doc) armed.push_back(&At(i));
    }
    if (armed.size() > 1) {
        std::sort(armed.begin(), armed.end(), [](const Before* a, const Before* b) { return a->doc->Opened() < b->doc->Opened(); });
    }
    return armed;
}

void CommandProcessor::Arm(Document& doc)
{
    // Most often only the innermost command is missing.
    Frame* const frame = fFrame;
    if (frame && (!frame->outer || frame->outer->serial == doc.ArmedFrame())) [[likely]] {
        if (doc.Opened() <= frame->opened) doc.ArmCapture(frame->Add(&doc, doc.Generation()).capture, frame->serial);
        return;
    }
    // The commands from the innermost out to the one that armed its capture last, among those begun after the
    // document was opened: armed outermost first, as they began. Kept out of the way of the common case.
    [&]() __attribute__((noinline)) {
        boost::container::small_vector<Frame*, 8> missing;
        for (Frame* f = fFrame; f && f->serial != doc.ArmedFrame(); f = f->outer) {
            if (doc.Opened() <= f->opened) missing.push_back(f);
        }
        for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
            Before& b = (*it)->Add(&doc, doc.Generation());
            doc.ArmCapture(b.capture, (*it)->serial);
        }
    }();
}

// A command's frame while it runs: the captures it armed are ended again however the command ends.
class CommandProcessor::ArmedFrame {
public:
    [[gnu::always_inline]] explicit ArmedFrame(CommandProcessor& processor)
        : fProcessor(processor), fFrame(++processor.fSerial, processor.fArea.Openings(), processor.fFrame)
    {
        processor.fFrame = &fFrame;
        processor.innermost = fFrame.serial;
    }
    [[gnu::always_inline]] ~ArmedFrame()
    {
        fProcessor.fFrame = fFrame.outer;
        fProcessor.innermost = fFrame.outer ? fFrame.outer->serial : 0;
        // Newest first; those in the frame's room go as they end, so that the frame has none left to destroy.
        for (std::size_t i = fFrame.count; i-- > 0;) {
            Before& b = fFrame.At(i);
            if (b.doc) b.doc->EndCapture(b.capture);
            if (i < Frame::kRoom) b.~Before();
        }
        fFrame.count = 0;
    }
    ArmedFrame(const ArmedFrame&) = delete;
    ArmedFrame& operator=(const ArmedFrame&) = delete;
    Frame& Get() { return fFrame; }

private:
    CommandProcessor& fProcessor;
    Frame fFrame;
};

ErrorCode CommandProcessor::ProcessChanging(ICommand* cmd)
{
    if (!cmd) return kInvalidParameterError;
    // The documents' change logs cover the outermost command: they are cleared once it is over.
    struct Depth {
        CommandProcessor& p;
        explicit Depth(CommandProcessor& processor) : p(processor) { ++p.fDepth; }
        ~Depth()
        {
            if (--p.fDepth == 0) {
                for (const auto& doc : p.fArea.Documents()) doc->EndChangeLog();
                // No command holds runs of its own now: the override sets no run uses can go.
                if (std::exchange(p.fCollectPending, false)) Overrides::Collect();
                else Overrides::CollectWhenGrown();
            }
        }
    } depth(*this);
    const Fault::Kind fault = fFaults.empty() ? Fault::kNone : Faulted(cmd);
    if (fault == Fault::kFail) return kFailure;
    // The data of persistent implementations as it is now belongs to the state before the command.
    for (const auto& doc : fArea.Documents()) {
        if (doc->HasPersistentObjects()) doc->FlushPersistent();
    }
    ArmedFrame armed(*this);
    Frame& frame = armed.Get();

    ErrorCode result = kFailure;
    try {
        result = cmd->Execute();
        if (fault == Fault::kOutOfMemory) throw std::bad_alloc();
        // A text selection stays inside its story, whatever the command took out of the text.
        for (std::size_t i = 0; result == kSuccess && i < frame.count; ++i) {
            if (Document* doc = frame.At(i).doc) doc->KeepSelectionInside();
        }
    } catch (const UIDsExhausted& e) {
        // Put back, and the user told why the document refused it.
        RollBackFrame(frame);
        CAlert::WarningAlert(PMString("\u201C" + cmd->GetName().GetUTF8String() + "\u201D was refused: " + e.what()));
        return kFailure;
    } catch (const std::bad_alloc&) {
        result = kOutOfMemoryError;
    } catch (const std::exception&) {
        result = kFailure;
    }
    if (result != kSuccess) {
        RollBackFrame(frame);
        return result;
    }
    // The data of persistent implementations counts as a change too.
    for (const auto& doc : fArea.Documents()) {
        if (doc->HasPersistentObjects() && doc->Opened() <= frame.opened) doc->FlushPersistent();
    }
    if (frame.count) {
        Before& only = frame.At(0);
        if (frame.count > 1 || !only.doc || only.capture.state) {
            Finish(cmd, frame);
            return kSuccess;
        }
        // One document changed by run edits alone (kept in its journal): no page item and no selection changed.
        if (only.doc->Generation() != only.generation) only.doc->SetModified(kTrue);
    }
    if (fOpen.empty()) {
        if (!fResponding && fDepth == 1 && cmd->IsUndoable()) PushUndoStep(cmd, frame);
    } else {
        for (Sequence* s : fOpen) ++s->fCommands;
    }
    return kSuccess;
}

ErrorCode CommandProcessor::ProcessReading(ICommand* cmd)
{
    const Fault::Kind fault = fFaults.empty() ? Fault::kNone : Faulted(cmd);
    if (fault == Fault::kFail) return kFailure;
#ifndef NDEBUG
    const uint64 serial = fSerial;
    const Generations generations = GenerationsAll();
#endif
    ErrorCode result = kFailure;
    try {
        result = cmd->Execute();
        if (fault == Fault::kOutOfMemory) throw std::bad_alloc();
    } catch (const std::bad_alloc&) {
        result = kOutOfMemoryError;
    } catch (const std::exception&) {
        result = kFailure;
    }
#ifndef NDEBUG
    // A command of its own inside it is processed as any other; the reading command itself changes nothing.
    assert(fSerial != serial || ChangedSince(generations).empty());
#endif
    if (result != kSuccess) return result;
    for (Sequence* s : fOpen) ++s->fCommands;
    return kSuccess;
}

CommandProcessor::Fault::Kind CommandProcessor::Faulted(ICommand* cmd)
{
    InterfacePtr<IPMUnknown> unknown(cmd->QueryInterface(IID_IUNKNOWN));
    const auto* boss = dynamic_cast<const Boss*>(unknown.get());
    const ClassID cls = boss ? boss->GetClass() : kInvalidClass;
    for (auto it = fFaults.begin(); it != fFaults.end(); ++it) {
        if ((it->cls == cls || it->cls == kInvalidClass) && --it->countdown == 0) {
            const Fault::Kind kind = it->kind;
            fFaults.erase(it);
            return kind;
        }
    }
    return Fault::kNone;
}

void CommandProcessor::RollBackFrame(Frame& frame)
{
    // In the order of the document list; a document the command did not change drops what its persistent
    // implementation objects were told.
    boost::container::small_vector<std::pair<Document*, Before*>, 4> docs;
    for (const auto& doc : fArea.Documents()) {
        if (doc->Opened() <= frame.opened) docs.emplace_back(doc.get(), frame.Find(doc.get()));
    }
    for (const auto& [doc, b] : docs) {
        if (!b) {
            if (fArea.IsOpen(doc) && doc->HasPersistentObjects()) doc->ReloadPersistent();
            continue;
        }
        if (!b->doc) continue;
        const bool selectionChanges = b->capture.state && !(doc->GetSelection() == b->capture.state->selection);
        doc->RollBack(b->capture);
        if (selectionChanges) fArea.SelectionChanged(*doc);
    }
}

void CommandProcessor::PushUndoStep(ICommand* cmd, Frame& frame)
{
    if (fSettingUp) return;
    fSetAside = SetAsideBy{};
    const uint64 serial = ++fMadeSteps;
    const PMString name = cmd->GetName();
    // A command that changed nothing (or changed things back) makes no step: there would be nothing to undo.
    for (std::size_t i = 0; i < frame.count; ++i) {
        Before& b = frame.At(i);
        if (!b.doc || !b.doc->Changed(b.capture)) continue;
        State before = b.doc->TakeBefore(b.capture);
        if (b.doc->Holds(before)) continue;
        PushHistory(*b.doc, name, std::move(before), serial);
    }
}

void CommandProcessor::Finish(ICommand* cmd, Frame& frame)
{
    // Most often one document changed: it needs no ordering.
    Before* first = &frame.At(0);
    boost::container::small_vector<Before*, 4> many;
    std::span<Before* const> before(&first, first->doc ? 1 : 0);
    if (frame.count > 1) {
        many = frame.Armed();
        before = {many.data(), many.size()};
    }
    const std::size_t armed = frame.count;
    bool changed = false;
    for (Before* b : before) {
        if (b->doc->Generation() != b->generation) b->doc->SetModified(kTrue);
        changed = changed || b->doc->Changed(b->capture);
    }
    // What responders do for the items is part of this command: their commands make no undo step of their own
    // and raise no signal.
    const bool responding = fResponding;
    if (changed && !responding) SignalChangedPageItems(before);
    // Only a document that took its state can have changed its selection; what the responders did may have armed
    // more documents.
    boost::container::small_vector<Document*, 4> selectionChanged;
    if (frame.count != armed) {
        many = frame.Armed();
        before = {many.data(), many.size()};
    }
    for (const Before* b : before) {
        if (b->doc && b->capture.state && !(b->doc->GetSelection() == b->capture.state->selection)) {
            selectionChanged.push_back(b->doc);
        }
    }
    if (fOpen.empty()) {
        if (!responding && fDepth == 1 && cmd->IsUndoable()) PushUndoStep(cmd, frame);
    } else {
        for (Sequence* s : fOpen) ++s->fCommands;
    }
    // The listeners are told once the command is recorded.
    for (Document* doc : selectionChanged) fArea.SelectionChanged(*doc);
}

void CommandProcessor::SignalChangedPageItems(std::span<Before* const> before)
{
    if (!host::responders::HasResponders(kPageItemSignal)) return;
    std::vector<std::pair<Document*, UID>> items;
    for (const Before* b : before) {
        // A document the command did not change has no changed items; nor has one whose changes were all run
        // edits of stories (kept in its journal, with no state taken).
        if (!b->doc || !b->capture.state) continue;
        for (UID uid : b->doc->PageItemsWithChangedPluginData(*b->capture.state)) items.emplace_back(b->doc, uid);
    }
    if (items.empty()) return;
    fResponding = true;
    try {
        for (const auto& [doc, uid] : items) {
            // An item deleted by a responder meanwhile is not signalled.
            if (fArea.IsOpen(doc) && doc->IsPageItem(uid)) host::responders::SendSignal(kPageItemSignal, UIDRef(doc, uid));
        }
    } catch (...) {
        fResponding = false;
        throw;
    }
    fResponding = false;
}

Sequence* CommandProcessor::Begin(bool abortable)
{
    auto seq = std::make_unique<Sequence>(abortable, fOpen.empty());
    seq->fBegin = SnapshotAll();
    seq->fBeginModified = ModifiedAll();
    seq->fBeginGenerations = GenerationsAll();
    fSequences.push_back(std::move(seq));
    fOpen.push_back(fSequences.back().get());
    // The sequence's beginning and marks hold what undo and roll back put back: a command inside it keeps its state
    // only to be put back should it fail.
    journalEdits = true;
    return fOpen.back();
}

SequenceMark CommandProcessor::Mark(ICommandSequence* seq)
{
    Sequence* s = Find(seq);
    if (!s || !s->fOpen) return {};
    auto mark = boost::shared_ptr<SequenceMarkInfo>(new SequenceMarkInfo);
    mark->sequence = s;
    mark->states = SnapshotAll();
    mark->modified = ModifiedAll();
    mark->generations = GenerationsAll();
    mark->madeSteps = fMadeSteps;
    mark->commands = s->fCommands;
    return mark;
}

ErrorCode CommandProcessor::End(ICommandSequence* seq)
{
    Sequence* s = Find(seq);
    if (!s || !s->fOpen) return kInvalidParameterError;
    Close(s, true);
    Log("ended \"" + s->fName.GetUTF8String() + "\"");
    return kSuccess;
}

void CommandProcessor::Close(Sequence* s, bool record)
{
    auto it = std::find(fOpen.begin(), fOpen.end(), s);
    if (record && fOpen.begin() == it && !fSettingUp) {
        // A document the sequence left as it found it gets no step (nothing to undo) and keeps its modified flag.
        const uint64 serial = ++fMadeSteps;
        fSetAside = SetAsideBy{s, serial, {}};
        for (Document* doc : ChangedSince(s->fBeginGenerations)) {
            auto begin = std::find_if(s->fBegin.begin(), s->fBegin.end(), [&](const auto& p) { return p.first == doc; });
            if (begin == s->fBegin.end()) continue;  // opened inside the sequence: it has no state before it
            if (doc->Holds(begin->second)) {
                auto modified = std::find_if(s->fBeginModified.begin(), s->fBeginModified.end(), [&](const auto& p) { return p.first == doc; });
                if (modified != s->fBeginModified.end()) doc->SetModified(modified->second ? kTrue : kFalse);
                continue;
            }
            PushHistory(*doc, s->fName, std::move(begin->second), serial, &fSetAside.docs.emplace_back());
        }
    }
    for (auto inner = it; inner != fOpen.end(); ++inner) {
        (*inner)->fOpen = false;
        (*inner)->fBegin.clear();  // kept by the undo steps; a closed sequence needs it no more
        (*inner)->fBeginModified.clear();
    }
    fOpen.erase(it, fOpen.end());
    journalEdits = !fOpen.empty();
}

void CommandProcessor::Abort(ICommandSequence* seq)
{
    Sequence* s = Find(seq);
    if (!s || !s->fOpen) return;
    const DocStates begin = s->fBegin;
    const ModifiedFlags modified = s->fBeginModified;
    // Nothing it did stays: it makes no undo step, and the redo steps of the documents stay good.
    Close(s, false);
    Log("aborted \"" + s->fName.GetUTF8String() + "\"");
    RestoreAll(begin, Putting::Unmade);
    RestoreModified(modified);
    s->fCommands = 0;
}

ErrorCode CommandProcessor::RollBack(ICommandSequence* seq, const SequenceMark& mark)
{
    Sequence* s = Find(seq);
    if (!s || !mark || mark->sequence != s) return kInvalidParameterError;
    // What was done after the mark is unmade, UIDs and all: no state that stays (the mark's, the undo and redo
    // steps made before it) holds an object made since.
    RestoreAll(mark->states, Putting::Unmade);
    RestoreModified(mark->modified);
    // Undo steps made after the mark undo nothing now; an ended sequence keeps its own steps only for what it
    // did before the mark, in the documents it had changed by then (or in the front document).
    const bool keep = !s->fOpen && s->fOutermost && mark->commands > 0;
    std::vector<std::pair<Document*, HistoryEntry>> own;
    if (keep) {
        for (auto& [doc, history] : fHistories) {
            if (!history.undo.empty() && history.undo.back().serial > mark->madeSteps) {
                own.emplace_back(const_cast<Document*>(doc), history.undo.back());
            }
        }
    }
    DropStepsAfter(mark->madeSteps);
    if (keep) {
        std::vector<Document*> kept;
        for (const auto& marked : mark->generations) {
            Document* const doc = marked.first;
            const auto generation = marked.second;
            auto began = std::find_if(s->fBeginGenerations.begin(), s->fBeginGenerations.end(), [&](const auto& p) { return p.first == doc; });
            if (fArea.IsOpen(doc) && began != s->fBeginGenerations.end() && began->second != generation) kept.push_back(doc);
        }
        // What stays of the sequence is what it did before the mark; where that left a document as the sequence
        // found it, there is nothing to undo.
        for (Document* doc : kept) {
            auto found = std::find_if(own.begin(), own.end(), [&](const auto& p) { return p.first == doc; });
            if (found == own.end() || doc->Holds(found->second.state)) continue;
            fHistories[doc].undo.Push(std::move(found->second), kHistoryDepth);
        }
    }
    // Where nothing of an ended sequence stays, the redo steps (and an oldest undo step) its steps dropped come back.
    if (!s->fOpen) PutBack(s);
    s->fCommands = mark->commands;
    Log("rolled back \"" + s->fName.GetUTF8String() + "\" to its mark");
    return kSuccess;
}

bool CommandProcessor::Undo(Document& doc)
{
    auto found = fHistories.find(&doc);
    if (!fOpen.empty() || found == fHistories.end() || found->second.undo.empty()) return false;
    DocHistory& history = found->second;
    fSetAside = SetAsideBy{};
    HistoryEntry step = history.undo.Pop();
    State now = doc.Snapshot();
    const uint64 generation = doc.Generation();
    RestoreOne(doc, step.state);
    if (doc.Generation() != generation) doc.SetModified(kTrue);
    Log("undid \"" + step.name.GetUTF8String() + "\"");
    history.redo.Push({std::move(step.name), std::move(now), step.serial, {}});
    history.redoFrom = doc.CurrentState();
    return true;
}

bool CommandProcessor::Redo(Document& doc)
{
    auto found = fHistories.find(&doc);
    if (!fOpen.empty() || found == fHistories.end() || found->second.redo.empty()) return false;
    DocHistory& history = found->second;
    fSetAside = SetAsideBy{};
    State now = doc.Snapshot();
    // A change made since the last undo or redo without an undo step of its own (a command that makes none,
    // a change from outside the commands) leaves nothing to redo: the redo steps would drop it.
    bool changed = false;
    decltype(now.records)::Diff(now.records, history.redoFrom.records, [&](std::size_t) { changed = true; });
    if (changed) {
        history.redo.clear();
        history.redoFrom = State();
        return false;
    }
    HistoryEntry step = history.redo.Pop();
    const uint64 generation = doc.Generation();
    RestoreOne(doc, step.state);
    if (doc.Generation() != generation) doc.SetModified(kTrue);
    Log("redid \"" + step.name.GetUTF8String() + "\"");
    history.undo.Push({std::move(step.name), std::move(now), step.serial, {}}, kHistoryDepth);
    history.redoFrom = history.redo.empty() ? State() : doc.CurrentState();
    return true;
}

std::vector<std::string> CommandProcessor::History(const Document& doc) const
{
    std::vector<std::string> names;
    auto found = fHistories.find(&doc);
    if (found == fHistories.end()) return names;
    for (const auto& e : found->second.undo) names.push_back(e.name.GetUTF8String());
    return names;
}

std::vector<std::string> CommandProcessor::RedoHistory(const Document& doc) const
{
    std::vector<std::string> names;
    auto found = fHistories.find(&doc);
    if (found == fHistories.end()) return names;
    for (auto it = found->second.redo.rbegin(); it != found->second.redo.rend(); ++it) names.push_back(it->name.GetUTF8String());
    return names;
}

void CommandProcessor::CollectOverrideSets()
{
    if (fDepth > 0) {
        fCollectPending = true;
        return;
    }
    Overrides::Collect();
}

void CommandProcessor::ForgetDocument(const Document* doc)
{
    for (Frame* f = fFrame; f; f = f->outer) {
        for (std::size_t i = 0; i < f->count; ++i) {
            if (f->At(i).doc == doc) f->At(i).doc = nullptr;
        }
    }
    auto drop = [&](auto& list) { std::erase_if(list, [&](const auto& p) { return p.first == doc; }); };
    for (auto& s : fSequences) {
        drop(s->fBegin);
        drop(s->fBeginModified);
        drop(s->fBeginGenerations);
    }
    // Its steps go with it.
    fHistories.erase(doc);
    std::erase_if(fSetAside.docs, [&](const SetAside& d) { return d.doc == doc; });
}

// ---- Host commands ----

namespace {

// The names host commands are made with, each kept once: tools make host commands by the thousand under a few
// names, and a copy of a name longer than a short string's room would cost an allocation a command.
constinit std::vector<std::unique_ptr<const PMString>> gSharedNames;
constinit const PMString* gLastSharedName = nullptr;

// Looks a name up among the kept ones, keeping it when there is room.
[[gnu::noinline]] const PMString* FindSharedName(const PMString& name)
{
    const std::string& text = name.GetUTF8String();
    for (const auto& kept : gSharedNames) {
        if (kept->GetUTF8String() == text) return gLastSharedName = kept.get();
    }
    constexpr std::size_t kMostNames = 64;  // names made up at run time are copied as usual beyond these
    if (gSharedNames.size() == kMostNames) return nullptr;
    gSharedNames.push_back(std::make_unique<const PMString>(name));
    return gLastSharedName = gSharedNames.back().get();
}

// Most often the name of the command made last.
inline const PMString* SharedName(const PMString& name)
{
    if (&name == gLastSharedName || (gLastSharedName && gLastSharedName->GetUTF8String() == name.GetUTF8String())) [[likely]] {
        return gLastSharedName;
    }
    return FindSharedName(name);
}

class HostCommand final : public CCommand {
public:
    using CCommand::CCommand;
    ~HostCommand()
    {
        if (fAction) fAction->~HostAction();
        DropRoom();
    }
    // Room for an action of `size` bytes: in the command when it fits, otherwise an allocation of its own.
    void* Room(std::size_t size, std::size_t align)
    {
        if (fAction || fHeap) [[unlikely]] {
            if (fAction) fAction->~HostAction();
            fAction = nullptr;
            DropRoom();
        }
        if (size <= sizeof(fInline) && align <= alignof(std::max_align_t)) [[likely]] return fInline;
        return HeapRoom(size, align);
    }
    [[gnu::noinline]] void* HeapRoom(std::size_t size, std::size_t align)
    {
        fHeap = ::operator new(size, std::align_val_t(align));
        fHeapAlign = align;
        return fHeap;
    }
    void SetAction(HostAction* action) { fAction = action; }
    // As made: no action, no items, no name. The next command of the boss's class takes the object as it is.
    void Recycle()
    {
        if (fAction) {
            fAction->~HostAction();
            fAction = nullptr;
        }
        DropRoom();
        fItems = UIDList();
        fName.clear();
        fName.SetTranslatable(kTrue);
        fSharedName = nullptr;
    }
    void DropRoom()
    {
        if (fHeap) ::operator delete(fHeap, std::align_val_t(fHeapAlign));
        fHeap = nullptr;
    }
    // The boss of a host command is the host's: its last reference puts the command back as made, in place.
    void Release() const override
    {
        static_cast<const host::Boss*>(fBoss)->ReleaseRecycled(this, [this] { const_cast<HostCommand*>(this)->Recycle(); });
    }
    PMString GetName() const override { return fSharedName ? *fSharedName : fName; }
    void SetName(const PMString& name) override
    {
        fSharedName = SharedName(name);
        if (fSharedName) {
            if (!fName.empty()) fName.clear();
        } else {
            fName = name;
        }
    }

    // Do with nothing to notify: the action tells what it changed itself.
    ErrorCode Execute() override { return Do(); }

protected:
    ErrorCode Do() override { return fAction ? fAction->Run(*this) : kFailure; }

private:
    HostAction* fAction = nullptr;  // in fInline or fHeap
    alignas(std::max_align_t) unsigned char fInline[96];
    void* fHeap = nullptr;
    std::size_t fHeapAlign = 0;
    const PMString* fSharedName = nullptr;  // the name when it is one of the shared ones (fName is empty then)
};
HOST_RECYCLED_IMPLEMENTATION(HostCommand, kGenericCmdImpl);

Document* DocOf(const UIDList& list) { return AsDocument(list.GetDataBase()); }

// Item lists of the commands: live page items of an open document.
bool CheckItems(const UIDList& items, bool allowEmpty)
{
    Document* doc = DocOf(items);
    if (items.IsEmpty()) return allowEmpty;
    if (!doc || !DocumentsArea::Get().IsOpen(doc)) return false;
    return std::all_of(items.begin(), items.end(), [&](UID u) {
        const Record* r = doc->Get(u);
        return r && r->kind == Kind::PageItem && r->cls != kMultiColumnItemBoss;
    });
}

class DeleteCmd final : public CCommand {
public:
    explicit DeleteCmd(IPMUnknown* boss) : CCommand(boss) { fName = "Delete"; }

protected:
    ErrorCode Do() override
    {
        if (!CheckItems(fItems, true)) return kInvalidParameterError;
        Document* doc = DocOf(fItems);
        doc->DeleteItems(std::vector<UID>(fItems.begin(), fItems.end()));  // one inside another is gone already
        fItems = UIDList(fItems.GetDataBase());
        return kSuccess;
    }
};
HOST_IMPLEMENTATION(DeleteCmd, kDeleteCmdImpl);

class CopyCmdData final : public CPMUnknown<ICopyCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    ~CopyCmdData() { Free(); }
    void Set(ICommand*, UIDList* items, const UIDRef& parent, int32 options) override
    {
        Free();
        fList = items;
        fParent = parent;
        fOptions = options;
    }
    const UIDList* GetItems() const override { return fList; }
    UIDRef GetParent() const override { return fParent; }

private:
    void Free()
    {
        if (!fList) return;
        fList->~UIDList();
        K2Memory::RTLCompatibleDeleteDelegate(fList);
        fList = nullptr;
    }
    UIDList* fList = nullptr;
    UIDRef fParent;
    int32 fOptions = 0;
};
HOST_IMPLEMENTATION(CopyCmdData, kCopyCmdDataImpl);

class GroupCmdData final : public CPMUnknown<IGroupCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    ~GroupCmdData() { Free(); }
    void Set(UIDList* items) override
    {
        Free();
        fList = items;
    }
    const UIDList* GetItems() const override { return fList; }

private:
    void Free()
    {
        if (!fList) return;
        fList->~UIDList();
        K2Memory::RTLCompatibleDeleteDelegate(fList);
        fList = nullptr;
    }
    UIDList* fList = nullptr;
};
HOST_IMPLEMENTATION(GroupCmdData, kGroupCmdDataImpl);

// Copy and duplicate: the copies go under the given parent, or (UID 0) under the original's parent when
// the target is the item's own document and the first spread's first layer otherwise.
class CopyCmd final : public CCommand {
public:
    explicit CopyCmd(IPMUnknown* boss) : CCommand(boss) { fName = "Copy"; }

protected:
    ErrorCode Do() override
    {
        InterfacePtr<ICopyCmdData> data(this, UseDefaultIID());
        if (!data || !data->GetItems() || !CheckItems(*data->GetItems(), false)) return kInvalidParameterError;
        const UIDList& items = *data->GetItems();
        Document* src = DocOf(items);
        Document* dst = AsDocument(data->GetParent().GetDataBase());
        if (!dst) dst = src;
        if (!DocumentsArea::Get().IsOpen(dst)) return kInvalidParameterError;
        UID parent = data->GetParent().GetUID();
        if (parent.IsValid()) {
            const Record* p = dst->Get(parent);
            if (!p || (p->kind != Kind::SpreadLayer && p->kind != Kind::PageItem) || p->cls == kMultiColumnItemBoss) {
                return kInvalidParameterError;
            }
        }
        UIDList out(dst);
        for (UID u : items) {
            UID target = parent;
            if (!target.IsValid()) {
                if (dst == src) {
                    target = src->Get(u)->parent;
                } else {
                    if (dst->Root().Extra().spreads.empty() || dst->Root().Extra().layers.empty()) return kFailure;
                    target = dst->SpreadLayerFor(dst->Root().Extra().spreads.front(), dst->Root().Extra().layers.front());
                }
            }
            out.Append(CopyItemTree(*src, u, *dst, target));
        }
        fItems = out;
        return kSuccess;
    }
};
HOST_IMPLEMENTATION(CopyCmd, kCopyCmdImpl);

class GroupCmd final : public CCommand {
public:
    explicit GroupCmd(IPMUnknown* boss) : CCommand(boss) { fName = "Group"; }

protected:
    ErrorCode Do() override
    {
        InterfacePtr<IGroupCmdData> data(this, UseDefaultIID());
        const UIDList* items = data ? data->GetItems() : nullptr;
        if (!items || !CheckItems(*items, false)) return kInvalidParameterError;
        Document* doc = DocOf(*items);
        const UID parent = doc->Get(items->At(0))->parent;
        for (UID u : *items) {
            if (doc->Get(u)->parent != parent) return kInvalidParameterError;
        }
        // The group takes the place of the topmost item; members keep their order.
        std::vector<UID> siblings = doc->Get(parent)->children;
        std::unordered_set<uint32> chosen;
        for (UID u : *items) chosen.insert(u.Get());
        std::vector<UID> members;
        std::size_t top = 0;
        for (std::size_t i = 0; i < siblings.size(); ++i) {
            if (chosen.contains(siblings[i].Get())) {
                members.push_back(siblings[i]);
                top = i;
            }
        }
        const UID group = doc->NewRecord(Kind::PageItem, kGroupItemBoss);
        std::vector<UID> rest;
        for (std::size_t i = 0; i < siblings.size(); ++i) {
            if (!chosen.contains(siblings[i].Get())) rest.push_back(siblings[i]);
            if (i == top) rest.push_back(group);
        }
        doc->Edit(parent).children = rest;
        Record& g = doc->Edit(group);
        g.parent = parent;
        g.children = members;
        for (UID m : members) doc->Edit(m).parent = group;
        fItems = UIDList(UIDRef(doc, group));
        return kSuccess;
    }
};
HOST_IMPLEMENTATION(GroupCmd, kGroupCmdImpl);

class UngroupCmd final : public CCommand {
public:
    explicit UngroupCmd(IPMUnknown* boss) : CCommand(boss) { fName = "Ungroup"; }

protected:
    ErrorCode Do() override
    {
        if (fItems.Length() != 1 || !CheckItems(fItems, false)) return kInvalidParameterError;
        Document* doc = DocOf(fItems);
        const UID group = fItems.At(0);
        const Record* g = doc->Get(group);
        if (g->cls != kGroupItemBoss) return kInvalidParameterError;
        const UID parent = g->parent;
        const PMMatrix gm = g->Geometry().matrix;
        const std::vector<UID> members = g->children;
        std::vector<UID> siblings;
        for (UID s : doc->Get(parent)->children) {
            if (s == group) siblings.insert(siblings.end(), members.begin(), members.end());
            siblings.push_back(s);
        }
        doc->Edit(parent).children = siblings;
        for (UID m : members) {
            Record& r = doc->Edit(m);
            r.parent = parent;
            r.EditGeometry().matrix = r.EditGeometry().matrix.Concat(gm);
        }
        doc->Edit(group).children.clear();
        doc->DeleteItem(group);
        UIDList released(doc);
        for (UID m : members) released.Append(m);
        fItems = released;
        return kSuccess;
    }
};
HOST_IMPLEMENTATION(UngroupCmd, kUngroupCmdImpl);

const bool gCommandClasses = [] {
    AddHostClass({kCommandBoss, kInvalidClass, "kCommandBoss", {{IID_ICOMMAND, kGenericCmdImpl}}});
    for (auto [cls, name] : std::initializer_list<std::pair<ClassID, const char*>>{
             {kInsertTextCmdBoss, "kInsertTextCmdBoss"},
             {kDeleteTextCmdBoss, "kDeleteTextCmdBoss"},
             {kApplyTextStyleCmdBoss, "kApplyTextStyleCmdBoss"},
             {kTransformItemsCmdBoss, "kTransformItemsCmdBoss"},
             {kResizeItemsCmdBoss, "kResizeItemsCmdBoss"},
             {kFitFrameToContentCmdBoss, "kFitFrameToContentCmdBoss"},
             {kCreateTextFrameCmdBoss, "kCreateTextFrameCmdBoss"},
             {kThreadFramesCmdBoss, "kThreadFramesCmdBoss"},
             {kMoveTextCmdBoss, "kMoveTextCmdBoss"},
             {kSetNameCmdBoss, "kSetNameCmdBoss"}}) {
        AddHostClass({cls, kCommandBoss, name, {}});
    }
    AddHostClass({kDeleteCmdBoss, kInvalidClass, "kDeleteCmdBoss", {{IID_ICOMMAND, kDeleteCmdImpl}}});
    AddHostClass({kCopyCmdBoss, kInvalidClass, "kCopyCmdBoss",
                  {{IID_ICOMMAND, kCopyCmdImpl}, {IID_ICOPYCMDDATA, kCopyCmdDataImpl}}});
    AddHostClass({kDuplicateCmdBoss, kInvalidClass, "kDuplicateCmdBoss",
                  {{IID_ICOMMAND, kCopyCmdImpl}, {IID_ICOPYCMDDATA, kCopyCmdDataImpl}}});
    AddHostClass({kGroupCmdBoss, kInvalidClass, "kGroupCmdBoss",
                  {{IID_ICOMMAND, kGroupCmdImpl}, {IID_IGROUPCMDDATA, kGroupCmdDataImpl}}});
    AddHostClass({kUngroupCmdBoss, kInvalidClass, "kUngroupCmdBoss", {{IID_ICOMMAND, kUngroupCmdImpl}}});
    return true;
}();

RunList SubRuns(const RunList& runs, int32 start, int32 count, int32 total)
{
    RunList out = runs;
    RunsDelete(out, start + count, total - start - count);
    RunsDelete(out, 0, start);
    return out;
}

}  // namespace

ICommand* NewHostCommand(ClassID cls, const PMString& name, std::size_t size, std::size_t align, void** room)
{
    // As CmdUtils::CreateCommand makes it.
    Application* app = Application::Current();
    if (!app) return nullptr;
    ObjectModel& model = app->Model();
    IPMUnknown* face = model.TakeRecycled(cls, IID_ICOMMAND);
    if (!face) face = model.CreateObject(cls, IID_ICOMMAND);
    auto* cmd = static_cast<ICommand*>(face);
    if (!cmd) return nullptr;
    // The class's command implementation is not always the host's own (the class may come from a plug-in).
    if (typeid(*cmd) != typeid(HostCommand)) {
        cmd->Release();
        return nullptr;
    }
    auto* host = static_cast<HostCommand*>(cmd);
    host->SetName(name);
    *room = host->Room(size, align);
    return cmd;
}

void SetHostAction(ICommand* cmd, HostAction* action) { static_cast<HostCommand*>(cmd)->SetAction(action); }

const PMString& KeptCommandName(const PMString& name)
{
    if (const PMString* kept = SharedName(name)) return *kept;
    return *new PMString(name);  // past the names shared: kept for the program's life all the same
}

void DropHostActionRoom(ICommand* cmd) { static_cast<HostCommand*>(cmd)->DropRoom(); }

ErrorCode ProcessMadeHostCommand(ICommand* made)
{
    InterfacePtr<ICommand> cmd(made);
    if (!cmd) return kFailure;
    return CmdUtils::ProcessCommand(cmd.get());
}

UID CopyItemTree(Document& src, UID item, Document& dst, UID parent)
{
    const Record original = *src.Get(item);
    const UID copy = dst.NewRecord(original.kind, original.cls);
    {
        Record& r = dst.Edit(copy);
        r = original;
        r.parent = parent;
        r.children.clear();
    }
    dst.Edit(parent).children.push_back(copy);
    for (UID child : original.children) {
        const Record* c = src.Get(child);
        if (!c) continue;
        if (c->cls != kMultiColumnItemBoss) {
            CopyItemTree(src, child, dst, copy);
            continue;
        }
        // A text container: a new story with the text the frame shows.
        const Record& story = *src.Get(c->story);
        const Composition& comp = src.Compose(c->story);
        auto shown = comp.frames.count(child) ? comp.frames.at(child) : std::pair<int32, int32>(0, 0);
        const UID newStory = dst.NewStory();
        Record& ns = dst.Edit(newStory);
        const auto total = static_cast<int32>(story.Lists().text.size());
        ns.EditLists().text = story.Lists().text.substr(static_cast<std::size_t>(shown.first), static_cast<std::size_t>(shown.second));
        // A copy of the text carries no page references of the index.
        for (const auto& [cls, runs] : story.Lists().strands) {
            if (cls != kIndexReferenceStrandBoss.Get()) ns.EditLists().strands[cls] = SubRuns(runs, shown.first, shown.second, total);
        }
        if (ns.Lists().text.empty() || ns.Lists().text.back() != U'\r') {
            const auto at = static_cast<int32>(ns.Lists().text.size());
            ns.EditLists().text.push_back(U'\r');
            for (auto& [cls, runs] : ns.EditLists().strands) {
                if (runs.empty()) runs.push_back(Run{1, {}, {}});
                else RunsInsert(runs, at, 1);
            }
        }
        Document::CopyOwnedItems(src, c->story, shown.first, shown.first + shown.second, dst, newStory);
        const UID mc = dst.NewRecord(Kind::PageItem, kMultiColumnItemBoss);
        Record& m = dst.Edit(mc);
        m = *c;
        m.parent = copy;
        m.story = newStory;
        dst.Edit(copy).children.push_back(mc);
        dst.Edit(newStory).EditLists().frames.push_back(mc);
    }
    return copy;
}

// ---- Area ----

namespace {
DocumentsArea* gArea = nullptr;  // the area of the host running now, once asked for
}

DocumentsArea::DocumentsArea(Application& app) : fApp(app) {}

DocumentsArea::~DocumentsArea()
{
    if (gArea == this) gArea = nullptr;
    fClosing = true;
    while (!fDocuments.empty()) Close(fDocuments.back().get());
    if (fView) fApp.Model().DestroyBoss(fView);
}

DocumentsArea& DocumentsArea::Get()
{
    DocumentsArea* area = Find();
    if (!area) throw HostDocError("no host is running");
    return *area;
}

DocumentsArea* DocumentsArea::Find()
{
    // Every command asks: the area is remembered with its application.
    Application* app = Application::Current();
    if (gArea && app && &gArea->fApp == app) return gArea;
    return Remember(app);
}

DocumentsArea* DocumentsArea::Remember(Application* app)
{
    if (!app) return nullptr;
    gArea = &app->Area<DocumentsArea>();
    return gArea;
}

namespace {
// Marks the span in which a new or opened document's responders run.
struct SettingUp {
    explicit SettingUp(CommandProcessor& commands) : fCommands(commands) { fCommands.SetSettingUp(true); }
    ~SettingUp() { fCommands.SetSettingUp(false); }
    CommandProcessor& fCommands;
};
}  // namespace

Document& DocumentsArea::NewDocument(const std::string& name, const PMRect& pageSize)
{
    Document& doc = Adopt(std::make_unique<Document>(name, pageSize));
    const SettingUp quiet(fCommands);
    host::responders::SendSignal(kDocumentCreatedSignal, UIDRef(&doc, doc.GetRootUID()));
    return doc;
}

Document& DocumentsArea::Open(std::unique_ptr<Document> opened, const std::filesystem::path& file)
{
    opened->SetFile(file);
    const IDFile named(file);
    Document* doc = opened.get();
    try {
        Adopt(std::move(opened));
        const SettingUp quiet(fCommands);
        host::responders::SendSignal(kDocumentOpenedSignal, UIDRef(doc, doc->GetRootUID()), named);
    } catch (...) {
        Remove(doc);
        throw;
    }
    return *doc;
}

void DocumentsArea::Saved(Document& doc, const std::filesystem::path& file)
{
    doc.SetFile(file);
    doc.SetModified(kFalse);
    host::responders::SendSignal(kDocumentSavedSignal, UIDRef(&doc, doc.GetRootUID()), IDFile(file));
}

Document& DocumentsArea::Adopt(std::unique_ptr<Document> doc)
{
    // Room first: a document is in both lists or in neither.
    fDocuments.reserve(fDocuments.size() + 1);
    fFrontOrder.reserve(fFrontOrder.size() + 1);
    fDocuments.push_back(std::move(doc));
    Document& d = *fDocuments.back();
    d.SetArming(&fCommands, ++fOpenings);
    const Document* before = fFront;
    fFront = &d;
    fFrontOrder.push_back(&d);
    TellDocumentList(kOpenDocumentMessage);
    FrontChanged(before);
    return d;
}

void DocumentsArea::Close(Document* doc)
{
    if (!IsOpen(doc)) return;
    host::responders::SendSignal(kDocumentClosingSignal, UIDRef(doc, doc->GetRootUID()), IDFile(doc->File()));
    Remove(doc);
}

void DocumentsArea::Remove(Document* doc)
{
    // Compared only: a document that never got into the list is gone already.
    auto it = std::find_if(fDocuments.begin(), fDocuments.end(), [&](const auto& d) { return d.get() == doc; });
    if (it == fDocuments.end()) return;
    fCommands.ForgetDocument(doc);
    fVisible.erase(doc);
    auto owned = std::move(*it);
    fDocuments.erase(it);
    std::erase(fFrontOrder, doc);
    const Document* before = fFront;
    if (fFront == doc) fFront = fFrontOrder.empty() ? nullptr : fFrontOrder.back();
    owned.reset();
    // Its override sets go with it (those its runs alone used), then its memory goes back, but for a few blocks
    // carried for the next document (given back at the next close if none took them).
    if (!fClosing) fCommands.CollectOverrideSets();
    pool::Trim(pool::kCarriedAcrossClose);
    TellDocumentList(kCloseDocumentMessage);
    FrontChanged(before);
}

void DocumentsArea::SetFront(Document* doc)
{
    if (doc && !IsOpen(doc)) return;
    const Document* before = fFront;
    fFront = doc;
    if (doc) {
        std::erase(fFrontOrder, doc);
        fFrontOrder.push_back(doc);
    }
    FrontChanged(before);
}

void DocumentsArea::TellDocumentList(ClassID message)
{
    if (fClosing || !fApp.ApplicationBoss()) return;
    InterfacePtr<ISubject> subject(static_cast<ISubject*>(fApp.ApplicationBoss()->QueryInterface(IID_ISUBJECT)));
    ClassID changedBy = message;
    if (subject) subject->Change(message, IID_IDOCUMENTLIST, &changedBy);
}

void DocumentsArea::FrontChanged(const Document* before)
{
    // `before` may be gone already: it is only compared.
    if (fFront && fFront != before) SelectionChanged(*fFront);
}

Document* DocumentsArea::FindOpen(const IDataBase* db) const
{
    for (const auto& d : fDocuments) {
        if (static_cast<const IDataBase*>(d.get()) == db) return d.get();
    }
    return nullptr;
}

PMRect DocumentsArea::VisibleArea() const
{
    if (!fFront) return {};
    auto it = fVisible.find(fFront);
    if (it != fVisible.end()) return it->second;
    const auto& spreads = fFront->Root().Extra().spreads;
    return spreads.empty() ? fFront->Root().Extra().pageSize : fFront->SpreadPasteboardBounds(spreads.front());
}

void DocumentsArea::SetVisibleArea(const PMRect& area)
{
    if (fFront) fVisible[fFront] = area;
}

void DocumentsArea::AddSelectionListener(std::function<void(Document&)> listener)
{
    fSelectionListeners.push_back(std::move(listener));
}

void DocumentsArea::SelectionChanged(Document& doc)
{
    if (fClosing) return;
    for (auto& l : fSelectionListeners) l(doc);
}

IPMUnknown* DocumentsArea::BorrowView(PMIID iid)
{
    if (!fView) {
        fView = fApp.Model().NewBoss(kLayoutViewBoss);
        if (!fView) return nullptr;
        fView->SetKeptByHost(true);
    }
    IPMUnknown* face = fView->QueryInterface(iid);
    if (face) face->Release();  // the boss is kept by the area
    return face;
}

}  // namespace host::doc

// ---- CmdUtils ----

using host::doc::DocumentsArea;

ICommand* CmdUtils::CreateCommand(ClassID commandClass)
{
    return static_cast<ICommand*>(CreateObject(commandClass, IID_ICOMMAND));
}

ErrorCode CmdUtils::ProcessCommand(ICommand* cmd)
{
    DocumentsArea* area = DocumentsArea::Find();
    return area ? area->Commands().Process(cmd) : kFailure;
}

ICommandSequence* CmdUtils::BeginCommandSequence()
{
    DocumentsArea* area = DocumentsArea::Find();
    return area ? area->Commands().Begin(false) : nullptr;
}

IAbortableCmdSeq* CmdUtils::BeginAbortableCmdSeq()
{
    DocumentsArea* area = DocumentsArea::Find();
    return area ? area->Commands().Begin(true) : nullptr;
}

SequenceMark CmdUtils::SetSequenceMark(ICommandSequence* seq)
{
    DocumentsArea* area = DocumentsArea::Find();
    return area ? area->Commands().Mark(seq) : SequenceMark();
}

ErrorCode CmdUtils::EndCommandSequence(ICommandSequence* seq)
{
    DocumentsArea* area = DocumentsArea::Find();
    return area ? area->Commands().End(seq) : kFailure;
}

ErrorCode CmdUtils::RollBackCommandSequence(ICommandSequence* seq, const SequenceMark& mark)
{
    DocumentsArea* area = DocumentsArea::Find();
    return area ? area->Commands().RollBack(seq, mark) : kFailure;
}

void CmdUtils::AbortCommandSequence(IAbortableCmdSeq* seq)
{
    DocumentsArea* area = DocumentsArea::Find();
    if (area) area->Commands().Abort(seq);
}

ErrorCode CmdUtils::UndoCommand(IDataBase* db)
{
    DocumentsArea* area = DocumentsArea::Find();
    host::doc::Document* doc = area ? area->FindOpen(db) : nullptr;
    if (!doc) return kInvalidParameterError;
    return area->Commands().Undo(*doc) ? kSuccess : kFailure;
}

ErrorCode CmdUtils::RedoCommand(IDataBase* db)
{
    DocumentsArea* area = DocumentsArea::Find();
    host::doc::Document* doc = area ? area->FindOpen(db) : nullptr;
    if (!doc) return kInvalidParameterError;
    return area->Commands().Redo(*doc) ? kSuccess : kFailure;
}
