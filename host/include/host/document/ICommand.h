#pragma once
// Commands: every change of a document. A command is a boss with ICommand and its data interfaces; the
// command processor runs it inside the open command sequence (or a sequence of its own) and, when it fails,
// leaves every document as it was before it.
#include <boost/shared_ptr.hpp>

#include "host/base/PMString.h"
#include "host/base/UIDRef.h"
#include "host/core/CPMUnknown.h"
#include "host/document/DocumentIDs.h"

class ICommand : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ICOMMAND;
    // The objects the command works on; after processing, the objects it made or changed (a copy's new
    // item, a group's new group, an ungroup's released items).
    virtual void SetItemList(const UIDList& items) = 0;
    virtual const UIDList* GetItemList() const = 0;
    virtual PMString GetName() const = 0;
    virtual void SetName(const PMString& name) = 0;
    // The processor's entry point; see CmdUtils::ProcessCommand.
    virtual ErrorCode Execute() = 0;
    // A command that changes no document (a find) makes no undo step of its own.
    virtual bool16 IsUndoable() const { return kTrue; }
    // A command that reads documents and changes none (a find): processed outside any other command, it arms
    // no document's capture and has nothing to put back or record.
    virtual bool16 ChangesNoDocument() const { return kFalse; }
};

// Base of commands (host and plug-in): Do() does the work and returns kSuccess or an error code.
class CCommand : public CPMUnknown<ICommand> {
public:
    using CPMUnknown<ICommand>::CPMUnknown;
    void SetItemList(const UIDList& items) override { fItems = items; }
    const UIDList* GetItemList() const override { return &fItems; }
    PMString GetName() const override { return fName; }
    void SetName(const PMString& name) override { fName = name; }
    ErrorCode Execute() override
    {
        const ErrorCode result = Do();
        if (result == kSuccess) DoNotify();
        return result;
    }

protected:
    ~CCommand() = default;
    virtual ErrorCode Do() = 0;
    // Tells observers of what Do() changed; runs only after Do() succeeded.
    virtual void DoNotify() {}
    UIDList fItems;
    PMString fName;
};

// Data of the copy and duplicate commands.
class ICopyCmdData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ICOPYCMDDATA;
    // `items` is a list allocated with K2Memory::RTLCompatibleNewDelegate; the data takes it over.
    // `parent`: the hierarchy parent of the copies (a spread layer or group); UID 0 lets the host choose.
    virtual void Set(ICommand* cmd, UIDList* items, const UIDRef& parent, int32 options) = 0;
    virtual const UIDList* GetItems() const = 0;
    virtual UIDRef GetParent() const = 0;
};

class IGroupCmdData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IGROUPCMDDATA;
    // `items` as for ICopyCmdData (taken over).
    virtual void Set(UIDList* items) = 0;
    virtual const UIDList* GetItems() const = 0;
};

// A text range as commands take it.
class ITextRangeData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITEXTRANGEDATA;
    virtual void Set(int32 start, int32 end) = 0;
    virtual int32 GetStart() const = 0;
    virtual int32 GetEnd() const = 0;
};

class IUIDData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IUIDDATA;
    virtual void Set(const UIDRef& ref) = 0;
    virtual UIDRef GetRef() const = 0;
};

// Command sequences. A sequence groups the commands processed while it is open into one undo step named
// after it. Sequences nest: an inner one ends into the outer one. They may stay open across UI events.
class ICommandSequence {
public:
    virtual void SetName(const PMString& name) = 0;
    virtual PMString GetName() const = 0;
    virtual bool16 IsOpen() const = 0;

protected:
    ~ICommandSequence() = default;
};

class IAbortableCmdSeq : public ICommandSequence {
protected:
    ~IAbortableCmdSeq() = default;
};

// What a sequence mark records (opaque to callers).
class SequenceMarkInfo;
using SequenceMark = boost::shared_ptr<SequenceMarkInfo>;

class CmdUtils {
public:
    // A new command of a command class, one reference; null for a class that is not a command.
    static ICommand* CreateCommand(ClassID commandClass);
    // Runs the command. On a non-zero result every document is as before the command; kOutOfMemoryError when
    // it ran out of memory.
    static ErrorCode ProcessCommand(ICommand* cmd);

    // Sequences stay valid (as objects) for the life of the host; End makes them closed.
    static ICommandSequence* BeginCommandSequence();
    static IAbortableCmdSeq* BeginAbortableCmdSeq();
    // Remembers the state of every open document now; null for a null or closed sequence.
    static SequenceMark SetSequenceMark(ICommandSequence* seq);
    // Closes the sequence (and any opened inside it and still open). The outermost one becomes an undo step.
    static ErrorCode EndCommandSequence(ICommandSequence* seq);
    // Puts every document back to the state of the mark (open or ended sequence). kInvalidParameterError
    // for a null sequence or mark, or a mark of another sequence.
    static ErrorCode RollBackCommandSequence(ICommandSequence* seq, const SequenceMark& mark);
    // Ends the sequence and rolls everything it did back.
    static void AbortCommandSequence(IAbortableCmdSeq* seq);

    // Each document keeps its own undo and redo history. Undo takes the document's last step back and keeps it
    // for redo; redo takes the last undone step again. A new step in the document drops its redo steps.
    // kInvalidParameterError for a database that is no open document; kFailure when there is no step to take
    // or a sequence is open.
    static ErrorCode UndoCommand(IDataBase* db);
    static ErrorCode RedoCommand(IDataBase* db);
};
