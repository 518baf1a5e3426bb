#pragma once
// The documents area of the application: open documents, the front document and its layout view, and the
// command processor with its undo history. Changes of the document list are told on the application's
// subject (protocol IID_IDOCUMENTLIST); changes of a selection to the selection listeners.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include <boost/container/small_vector.hpp>


#include "Document.h"
#include "core/Application.h"
#include "host/document/ICommand.h"

namespace host::doc {

using DocStates = std::vector<std::pair<Document*, State>>;
// Whether each document was modified, at a sequence's beginning or mark.
using ModifiedFlags = std::vector<std::pair<Document*, bool>>;
// Each document's generation (see Document::Generation), at a sequence's beginning or mark.
using Generations = std::vector<std::pair<Document*, uint64>>;

class Sequence final : public IAbortableCmdSeq {
public:
    Sequence(bool abortable, bool outermost) : fAbortable(abortable), fOutermost(outermost) {}
    void SetName(const PMString& name) override { fName = name; }
    PMString GetName() const override { return fName; }
    bool16 IsOpen() const override { return fOpen ? kTrue : kFalse; }

    PMString fName;
    bool fAbortable;
    bool fOutermost;
    bool fOpen = true;
    int32 fCommands = 0;
    DocStates fBegin;  // the state when it began (undo of an outermost one, abort)
    ModifiedFlags fBeginModified;
    Generations fBeginGenerations;
};

// A story text that a step of the history keeps as the characters it holds where it differs from the text of the
// step above it: spans [at, at + length) in order, their characters one after another.
struct KeptText {
    UID story;
    std::vector<std::pair<uint32, uint32>> spans;  // at, length
    std::u32string chars;
};

// A step of a document's history: its name and the state undo (or redo) puts back. A state shares its records
// with the document's, so that a step costs what its command changed.
struct HistoryEntry {
    PMString name;
    State state;
    uint64 serial = 0;  // order of making, never reused
    // Stories of `state` whose text is kept as it differs from the state of the step above (their records hold
    // no text meanwhile): a step edited in place, once another lies above it, keeps the characters it changed
    // instead of the leaves of the text that held them. Empty for the latest step.
    std::vector<KeptText> kept;
};

// Steps one above another, the latest last (a document's undo steps, or its redo steps). Each step below the
// latest keeps the texts that differ from the state of the step above it as those differences (see
// HistoryEntry::kept); the latest is whole, and one taken out makes the one below it whole.
class StepStack {
public:
    bool empty() const { return fSteps.empty(); }
    std::size_t size() const { return fSteps.size(); }
    const HistoryEntry& front() const { return fSteps.front(); }
    const HistoryEntry& back() const { return fSteps.back(); }
    auto begin() const { return fSteps.begin(); }
    auto end() const { return fSteps.end(); }
    auto rbegin() const { return fSteps.rbegin(); }
    auto rend() const { return fSteps.rend(); }
    void clear() { fSteps.clear(); }
    // Makes `step` the latest; the oldest goes beyond `depth` steps, into `dropped` when given.
    void Push(HistoryEntry step, std::size_t depth = SIZE_MAX, std::optional<HistoryEntry>* dropped = nullptr);
    // Puts back below the others the oldest step that a push dropped, while the steps above it are still those it
    // lay under.
    void PutBackOldest(HistoryEntry step) { fSteps.push_front(std::move(step)); }
    // Takes the latest out.
    HistoryEntry Pop();
    // Drops the steps made after `made`, wherever they lie.
    void DropAfter(uint64 made);

private:
    std::deque<HistoryEntry> fSteps;
};

// A document's undo and redo steps (the next to take last in each).
struct DocHistory {
    StepStack undo;
    StepStack redo;
    // The document as the last undo or redo left it, while there are redo steps: redo takes them only while the
    // document's records are still these.
    State redoFrom;
};

class CommandProcessor final : public CaptureArming {
public:
    explicit CommandProcessor(class DocumentsArea& area) : fArea(area) {}
    CommandProcessor(const CommandProcessor&) = delete;
    CommandProcessor& operator=(const CommandProcessor&) = delete;

    // Runs a command; on failure every document is as before. Once it succeeded, a document it changed is
    // marked modified, and responders of the page-item signal are told of each page item whose data of
    // plug-ins it wrote (an item made carrying such data included), in UID order. Rolling back or aborting
    // gives the documents back their modified state of the mark or beginning; an undo that changes a
    // document marks it modified.
    ErrorCode Process(ICommand* cmd)
    {
        // Most often a find, one per match: it takes the short way.
        if (cmd && !fFrame && cmd->ChangesNoDocument()) return ProcessReading(cmd);
        return ProcessChanging(cmd);
    }
    Sequence* Begin(bool abortable);
    SequenceMark Mark(ICommandSequence* seq);
    ErrorCode End(ICommandSequence* seq);
    ErrorCode RollBack(ICommandSequence* seq, const SequenceMark& mark);
    // Ends the sequence and puts every document back to where it was when the sequence began.
    void Abort(ICommandSequence* seq);
    // Each document has its own history. A command or ended sequence makes one step in every document it
    // changed (all named alike; each is undone on its own with its document), or in the front document when
    // it changed none; making a step drops that document's redo steps. A command run by another command, or
    // inside an open sequence, is part of that one's step.
    // Undoes the last step of the document's history, which then waits for redo; false when it has none or a
    // sequence is open.
    bool Undo(Document& doc);
    // Takes the last undone step of the document again; false when there is none or a sequence is open.
    bool Redo(Document& doc);
    // The names of the steps Undo (Redo) would take back (take again) in the document, oldest (last undone)
    // first.
    std::vector<std::string> History(const Document& doc) const;
    std::vector<std::string> RedoHistory(const Document& doc) const;
    // What happened to sequences and undo steps, in order: a line per sequence ended, rolled back or
    // aborted and per undo; the latest kSequenceLogDepth lines.
    std::vector<std::string> SequenceLog() const { return {fLog.begin(), fLog.end()}; }
    void ClearSequenceLog() { fLog.clear(); }
    int32 OpenSequences() const { return static_cast<int32>(fOpen.size()); }
    // The outermost sequence open now, null when none is: the same object for as long as it stays open, and
    // never the one of another sequence (every sequence begun is kept).
    const void* OutermostOpenSequence() const { return fOpen.empty() ? nullptr : fOpen.front(); }
    void ForgetDocument(const Document* doc);
    // While a new or opened document is being set up (its responders run), what is done to it makes no undo
    // step and no line of the sequence log: the document starts with what it was given.
    void SetSettingUp(bool settingUp) { fSettingUp = settingUp; }
    // For tests of how callers take a failure: the n-th processing (from 1, counted from now) of a command of
    // class `cls` (kInvalidClass: of any class) fails with kFailure without running; or, `outOfMemory`, runs and
    // then runs out of memory (std::bad_alloc), so that what it did is put back and it fails with
    // kOutOfMemoryError.
    void FailCommandAt(ClassID cls, int32 n, bool outOfMemory = false)
    {
        fFaults.push_back({cls, n, outOfMemory ? Fault::kOutOfMemory : Fault::kFail});
    }
    // The faults that have not struck yet; drops them.
    std::size_t PendingCommandFaults() const { return fFaults.size(); }
    void ClearCommandFaults() { fFaults.clear(); }
    void Arm(Document& doc) override;
    // Drops the override sets no run uses any more: at once, or, while a command is being processed (its runs
    // may be held outside the run lists), once the outermost command is over.
    void CollectOverrideSets();

    static constexpr std::size_t kHistoryDepth = 50;
    static constexpr std::size_t kSequenceLogDepth = 1000;

private:
    // What a command being processed keeps of a document open when it began: the state before it (taken by the
    // document on its first change) and its generation then. `doc` is null once the document is closed.
    struct Before {
        // The capture is default-initialised, not value-initialised: the room of its state is not cleared.
        Before(Document* d, uint64 g) : doc(d), generation(g) {}
        Document* doc;
        uint64 generation;
        Document::BeforeCapture capture;
    };
    // A command being processed: the documents whose captures it armed (in the order they were armed; they stay
    // where they are while it runs), and the command it runs in.
    struct Frame {
        static constexpr std::size_t kRoom = 4;
        Frame(uint64 s, uint64 o, Frame* out) : serial(s), opened(o), outer(out) {}
        ~Frame()
        {
            for (std::size_t i = std::min(count, kRoom); i-- > 0;) reinterpret_cast<Before*>(room)[i].~Before();
        }
        Frame(const Frame&) = delete;
        Frame& operator=(const Frame&) = delete;
        Before& At(std::size_t i) { return i < kRoom ? reinterpret_cast<Before*>(room)[i] : (*more)[i - kRoom]; }
        Before& Add(Document* doc, uint64 generation)
        {
            if (count >= kRoom) return AddMore(doc, generation);
            return *::new (static_cast<void*>(reinterpret_cast<Before*>(room) + count++)) Before(doc, generation);
        }
        Before& AddMore(Document* doc, uint64 generation);
        // The document's capture, if armed.
        Before* Find(const Document* doc);
        // The armed documents still open, in the order of the document list.
        boost::container::small_vector<Before*, 4> Armed();

        uint64 serial;
        uint64 opened;  // the documents opened before it began (see Document::Opened), which it covers
        Frame* outer;
        std::size_t count = 0;
        alignas(Before) unsigned char room[kRoom * sizeof(Before)];
        std::unique_ptr<std::deque<Before>> more;  // past the room
    };
    class ArmedFrame;
    ErrorCode ProcessChanging(ICommand* cmd);
    // A command that changes no document, processed outside any other: run as it is, counted in the open
    // sequences.
    ErrorCode ProcessReading(ICommand* cmd);
    struct Fault {
        enum Kind : uint8 { kNone, kFail, kOutOfMemory };
        ClassID cls;
        int32 countdown;
        Kind kind;
    };
    // The failure asked for at this processing of the command (see FailCommandAt).
    Fault::Kind Faulted(ICommand* cmd);
    // Puts back what the command changed (it failed), telling of the selections it had changed.
    void RollBackFrame(Frame& frame);
    // The bookkeeping of a command that changed a document: modified flags, the page-item signal, the undo step
    // or the count of the open sequences, then the selection listeners.
    void Finish(ICommand* cmd, Frame& frame);
    void PushUndoStep(ICommand* cmd, Frame& frame);

    DocStates SnapshotAll();
    // What puts a state back: undo and redo, which leave the UIDs handed out since taken, or a roll back of what
    // never was for the user (an aborted sequence, one rolled back to its mark), which gives them back.
    enum class Putting : uint8 { Back, Unmade };
    void RestoreAll(const DocStates& states, Putting how);
    // Puts one document back; the selection listeners are told when its selection changes.
    void RestoreOne(Document& doc, const State& state, Putting how = Putting::Back);
    ModifiedFlags ModifiedAll() const;
    Generations GenerationsAll() const;
    // The documents still open whose generation differs from the one given.
    std::vector<Document*> ChangedSince(const Generations& generations) const;
    // Ends the sequence (and those opened inside it); the outermost one makes its steps when `record`.
    void Close(Sequence* s, bool record);
    void RestoreModified(const ModifiedFlags& flags);
    // Sends the page-item signal for each page item of an open document whose data of plug-ins differs from
    // `before`.
    void SignalChangedPageItems(std::span<Before* const> before);
    Sequence* Find(ICommandSequence* seq);
    // A step named `name` in the document's history, with the state undo puts back. It drops the document's redo
    // steps, and its oldest undo step past the depth: into `aside` when given.
    struct SetAside;
    void PushHistory(Document& doc, const PMString& name, State before, uint64 serial, SetAside* aside = nullptr);
    // What the steps an ended sequence made dropped from the histories, kept until its roll back (which gives it
    // back when the sequence leaves no step) or until the histories change otherwise.
    struct SetAside {
        Document* doc = nullptr;
        StepStack redo;
        State redoFrom;
        std::optional<HistoryEntry> oldest;
    };
    struct SetAsideBy {
        const Sequence* sequence = nullptr;
        uint64 serial = 0;  // of the steps it made
        std::vector<SetAside> docs;
    };
    // Gives the histories back what the sequence's steps set aside, in the documents where none of them is left.
    void PutBack(const Sequence* s);
    // Drops every step made after `made` from the histories.
    void DropStepsAfter(uint64 made);
    void Log(std::string line);

    DocumentsArea& fArea;
    std::deque<std::unique_ptr<Sequence>> fSequences;  // every sequence begun (kept as objects)
    std::vector<Sequence*> fOpen;
    std::map<const Document*, DocHistory> fHistories;  // of open documents (never iterated for output)
    uint64 fMadeSteps = 0;
    SetAsideBy fSetAside;  // by the outermost sequence ended last, until the histories change otherwise
    bool fSettingUp = false;
    bool fResponding = false;  // the page-item signal is out
    bool fCollectPending = false;  // asked for while a command was being processed
    int32 fDepth = 0;          // commands being processed (commands run commands of their own)
    Frame* fFrame = nullptr;   // of the innermost command being processed
    uint64 fSerial = 0;        // commands processed
    std::vector<Fault> fFaults;
    std::deque<std::string> fLog;
};

class DocumentsArea final : public ApplicationArea {
public:
    explicit DocumentsArea(Application& app);
    ~DocumentsArea() override;

    // The area of the running host (made on first use); throws when no host runs.
    static DocumentsArea& Get();
    static DocumentsArea* Find();

    // A new document in front. The document list tells kOpenDocumentMessage; responders hear of it
    // (document created).
    Document& NewDocument(const std::string& name, const PMRect& pageSize);
    Document& Adopt(std::unique_ptr<Document> doc);
    // A document read from `file`, in front. Responders hear of it (document opened). Opened whole or not at
    // all: should telling of it fail (memory running out), it is removed again and the error passed on.
    Document& Open(std::unique_ptr<Document> doc, const std::filesystem::path& file);
    // The document was written to `file`, which it keeps as its file. Responders hear of it (document saved).
    void Saved(Document& doc, const std::filesystem::path& file);
    // Responders hear of it (document closing) while it is still open. The document list tells
    // kCloseDocumentMessage once the document is gone and the document that was in front before it is in
    // front again (as windows come forward when the one over them closes).
    void Close(Document* doc);
    Document* Front() const { return fFront; }
    void SetFront(Document* doc);
    const std::vector<std::unique_ptr<Document>>& Documents() const { return fDocuments; }
    bool IsOpen(const Document* doc) const
    {
        if (!doc) return false;
        for (const auto& d : fDocuments) {
            if (d.get() == doc) return true;
        }
        return false;
    }
    // The open document behind a database pointer; null for any other pointer (one of a closed document
    // too: it is only compared).
    Document* FindOpen(const IDataBase* db) const;

    // The front layout view: the visible area of the front document's pasteboard.
    PMRect VisibleArea() const;
    void SetVisibleArea(const PMRect& area);
    bool HasFrontView() const { return fFront != nullptr; }

    // Called after a document's selection changed, by a command, a rollback or undo, or the selection
    // manager, and with the new front document when another document comes to the front (the user interface
    // listens here). Listeners stay for the area's lifetime: they may not refer to shorter-lived state.
    void AddSelectionListener(std::function<void(Document&)> listener);
    void SelectionChanged(Document& doc);

    // The layout view boss's interface, borrowed (the area keeps the boss).
    IPMUnknown* BorrowView(PMIID iid);
    CommandProcessor& Commands() { return fCommands; }
    // The documents adopted so far (see Document::Opened).
    uint64 Openings() const { return fOpenings; }

private:
    // Looks the running host's area up (the slow part of Find, kept out of its way).
    [[gnu::noinline]] static DocumentsArea* Remember(Application* app);
    void TellDocumentList(ClassID message);
    void FrontChanged(const Document* before);

    Application& fApp;
    bool fClosing = false;  // the area goes: documents close without telling anyone
    std::vector<std::unique_ptr<Document>> fDocuments;
    // Takes a document out of the lists, the one in front before it in front again, and tells the document list:
    // all of closing but the responders' warning (a document whose opening failed goes so, unheard of).
    void Remove(Document* doc);
    Document* fFront = nullptr;
    // The open documents in the order they last came to the front, the latest last.
    std::vector<Document*> fFrontOrder;
    std::map<const Document*, PMRect> fVisible;
    std::vector<std::function<void(Document&)>> fSelectionListeners;
    Boss* fView = nullptr;
    uint64 fOpenings = 0;  // documents adopted
    CommandProcessor fCommands{*this};
};

}  // namespace host::doc

class SequenceMarkInfo {
public:
    host::doc::Sequence* sequence = nullptr;
    host::doc::DocStates states;
    host::doc::ModifiedFlags modified;
    host::doc::Generations generations;
    uint64 madeSteps = 0;  // undo steps made before the mark
    int32 commands = 0;
};
