// The command processor: commands run with their documents' states captured and put back when one fails,
// command sequences with their marks, roll back and abort, and each document's undo and redo steps.
#include <algorithm>
#include <cassert>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <boost/container/small_vector.hpp>

#include "DocumentsArea.h"
#include "host/responders/ResponderIDs.h"
#include "responders/Signals.h"
#include "core/ObjectModel.h"
#include "host/core/InterfacePtr.h"
#include "host/ui/CAlert.h"

namespace host::doc {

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

}  // namespace host::doc
