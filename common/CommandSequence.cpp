/*
 * Wraps a piece of work in a host command sequence that is closed on each way out. Both public
 * runners go through one helper, which opens the sequence with a scope object, optionally applies
 * the identity transform, runs the work and passes its result to the object's finish step. The
 * transform runs inside the open sequence, so a rollback covers it as well.
 */
#include "common/CommandSequence.h"

#include "common/DocumentHelpers.h"
#include "host/core/InterfacePtr.h"
#include "host/document/ICommand.h"
#include "host/document/IDataBase.h"
#include "host/document/IDocument.h"
#include "host/document/Utils.h"

namespace {

// Owns an open sequence: ends it (and rolls it back unless it succeeded) exactly once, also when the work
// function throws.
class SequenceRun {
public:
    explicit SequenceRun(const PMString& name) : fSequence(CmdUtils::BeginAbortableCmdSeq())
    {
        if (!fSequence) return;
        fMark = CmdUtils::SetSequenceMark(fSequence);
        fSequence->SetName(name);
    }
    SequenceRun(const SequenceRun&) = delete;
    SequenceRun& operator=(const SequenceRun&) = delete;
    ~SequenceRun() { Finish(1); }

    bool IsOpen() const { return fSequence && !fDone; }

    void Finish(int result)
    {
        if (!IsOpen()) return;
        // Set before the host calls, so the destructor's Finish(1) after a normal finish returns
        // at the check above and cannot roll back work that succeeded.
        fDone = true;
        CmdUtils::EndCommandSequence(fSequence);
        if (result != 0) CmdUtils::RollBackCommandSequence(fSequence, fMark);
        fMark.reset();
    }

private:
    IAbortableCmdSeq* fSequence;
    SequenceMark fMark;
    bool fDone = false;
};

void Run(const WorkFunction& work, const PMString& name, bool identityFirst)
{
    SequenceRun run(name);
    if (!run.IsOpen()) return;
    if (identityFirst) ApplyIdentityTransformToFirstSpread();
    // If this throws, Finish below is skipped and the destructor of run supplies the failing
    // result 1.
    const int result = work();
    run.Finish(result);
}

}  // namespace

void RunInCommandSequence(const WorkFunction& work, const PMString& name) { Run(work, name, false); }

void RunInSequenceAfterIdentityTransform(const WorkFunction& work, const PMString& name) { Run(work, name, true); }

void ApplyIdentityTransformToFirstSpread()
{
    IPMUnknown* document = GetFrontDocument();
    IDataBase* db = document ? ::GetDataBase(document) : nullptr;
    if (!db) return;
    InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
    if (!spreads) return;
    UIDList list(db);
    // The list holds a single entry, the spread at index 0; the other spreads are not passed to
    // the transform.
    list.Append(spreads->GetNthSpreadUID(0));
    Utils<ITransformUtils> transform;
    if (!transform) return;
    TransformCoordinateSpace space;
    TransformReferencePoint reference;
    reference.option1 = 0;
    reference.option2 = 1;
    reference.point = PMPoint(0, 0);
    TransformOperation op;
    op.mode1 = 0;
    op.mode2 = 0;
    transform->TransformItems(list, space, reference, op, 2);
}
