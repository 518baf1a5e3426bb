// The host's widgets: views, panels, subjects and the data of each kind of widget, and the widget classes.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "host/base/IPMStream.h"
#include "host/core/ISession.h"
#include "host/core/InterfacePtr.h"
#include "host/fonts/IFontMgr.h"
#include "host/ui/ControlData.h"
#include "host/ui/IControlView.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/ISubject.h"
#include "host/ui/ListData.h"
#include "host/ui/NodeID.h"
#include "ui/UIArea.h"

// ---- CControlView ----

void CControlView::Enable(bool16 enable, bool16 invalidate)
{
    // A bool16 can hold other nonzero numbers; storing kTrue or kFalse lets callers compare the
    // flag directly.
    fEnabled = enable ? kTrue : kFalse;
    if (invalidate) Invalidate();
}

void CControlView::Disable(bool16 invalidate)
{
    fEnabled = kFalse;
    if (invalidate) Invalidate();
}

void CControlView::SetFrame(const PMRect& frame, bool16 invalidate)
{
    fFrame = frame;
    if (invalidate) Invalidate();
}

void CControlView::MoveTo(const PMPoint& where, bool16 invalidate)
{
    // Width and height come from the old frame, so the view moves without changing size: (10, 10,
    // 50, 30) moved to (100, 200) becomes (100, 200, 140, 220).
    fFrame = PMRect(where.X(), where.Y(), where.X() + fFrame.Width(), where.Y() + fFrame.Height());
    if (invalidate) Invalidate();
}

// Walks up the parents and adds each frame's left and top on the way. The point (3, 4) in a button
// at (10, 20), inside a panel at (5, 5) of the window, becomes (13, 24) and then (18, 29). The
// window has no parent, so the loop ends before its frame is added. The depth limit ends the walk
// should the parents ever form a ring.
PMPoint CControlView::ContentToWindowTransform(const PMPoint& point) const
{
    PMPoint result = point;
    const IControlView* current = this;
    // Every frame is in its parent's coordinates; the window's own frame places the window, not its content.
    for (int depth = 0; depth < 10000; ++depth) {
        IPMUnknown* parent = current->GetParentBoss();
        if (!parent) break;
        result.MoveRel(current->GetFrame().Left(), current->GetFrame().Top());
        InterfacePtr<IControlView> parentView(parent, UseDefaultIID());
        // A parent without a view ends the walk, but the offset of the child inside it has already
        // been added.
        if (!parentView) break;
        // Just a plain pointer is kept, as parentView gives up its reference at the end of this
        // turn; the parents must stay alive by other references during the walk.
        current = parentView.get();
    }
    return result;
}

// One routine serves both directions, so the order of ID, left, top, right and bottom is the
// stored format and must stay the same for reading and writing. The enabled state is not part of
// it.
void CControlView::ReadWrite(IPMStream* stream, ImplementationID)
{
    if (!stream) return;
    stream->XferID(fWidgetID);
    double box[4] = {fFrame.Left().Value(), fFrame.Top().Value(), fFrame.Right().Value(), fFrame.Bottom().Value()};
    for (double& v : box) stream->XferReal(v);
    // On writing, box was merely a copy sent out; on reading, the stream has filled it, and the
    // frame must be rebuilt from it.
    if (stream->IsReading()) fFrame = PMRect(box[0], box[1], box[2], box[3]);
}

// ---- NodeID ----

bool operator==(const NodeID& a, const NodeID& b)
{
    // Two empty IDs are equal, and an empty one differs from any ID that has a node.
    if (!a.fNode || !b.fNode) return !a.fNode && !b.fNode;
    // The type test must come first, because a Compare such as IntNodeID's casts the other node
    // without checking it.
    return a.fNode->GetNodeType() == b.fNode->GetNodeType() && a.fNode->Compare(b.fNode.get()) == 0;
}

bool operator<(const NodeID& a, const NodeID& b)
{
    // An empty ID sorts before any ID with a node, and two empty ones are not less than each
    // other, which agrees with operator==.
    if (!a.fNode || !b.fNode) return !a.fNode && b.fNode;
    // Nodes of different types are ordered by type alone, so Compare just meets nodes of its own
    // type and a sorted container groups the types.
    if (a.fNode->GetNodeType() != b.fNode->GetNodeType()) return a.fNode->GetNodeType() < b.fNode->GetNodeType();
    return a.fNode->Compare(b.fNode.get()) < 0;
}

// Needs `other` to be an IntNodeID; the NodeID operators see to that by comparing the node types
// beforehand.
int32 IntNodeID::Compare(const NodeIDClass* other) const
{
    const int32 o = static_cast<const IntNodeID*>(other)->fValue;
    // Comparing instead of subtracting avoids overflow: -2147483648 minus 1 does not fit an int32,
    // yet here it correctly gives -1.
    return fValue < o ? -1 : (fValue > o ? 1 : 0);
}

void IntNodeID::Read(IPMStream* stream) { stream->XferInt32(fValue); }

void IntNodeID::Write(IPMStream* stream) const
{
    // XferInt32 takes a variable it may also fill, so a const method has to pass it a copy.
    int32 v = fValue;
    stream->XferInt32(v);
}

namespace host::ui {
namespace {

// ---- views and panels ----

class ControlViewImpl final : public CControlView {
public:
    using CControlView::CControlView;
};
HOST_IMPLEMENTATION(ControlViewImpl, kControlViewImpl);

// Stores no parent of its own. It asks the control view on the same boss, whose parent is set and
// cleared by the panel's AddWidget and RemoveWidget, so the two cannot disagree.
class WidgetParentImpl final : public CPMUnknown<IWidgetParent> {
public:
    using CPMUnknown::CPMUnknown;
    IPMUnknown* GetParent() const override
    {
        InterfacePtr<IControlView> view(this, UseDefaultIID());
        return view ? view->GetParentBoss() : nullptr;
    }
    // Searches upwards from the parent, not from this widget, and the nearest ancestor with the
    // interface wins. The result carries a reference from QueryInterface that the caller must
    // release; null means that no ancestor has it.
    IPMUnknown* QueryParentFor(const PMIID& interfaceID) const override
    {
        IPMUnknown* parent = GetParent();
        for (int depth = 0; parent && depth < 10000; ++depth) {
            if (IPMUnknown* face = parent->QueryInterface(interfaceID)) return face;
            InterfacePtr<IControlView> view(parent, UseDefaultIID());
            parent = view ? view->GetParentBoss() : nullptr;
        }
        return nullptr;
    }
};
HOST_IMPLEMENTATION(WidgetParentImpl, kWidgetParentImpl);

// The ordered children of a panel. The panel owns a reference to each child and sets the child's
// parent pointer, so both must change together: go through AddWidget and RemoveWidget rather than
// touching the vector.
class PanelControlDataImpl final : public CPMUnknown<IPanelControlData> {
public:
    using CPMUnknown::CPMUnknown;
    // Besides dropping the references, this clears the parent of children that someone else still
    // holds, so they are not left pointing to a panel that is gone.
    ~PanelControlDataImpl() { ReleaseAll(); }

    int32 Length() const override { return static_cast<int32>(fChildren.size()); }
    IControlView* GetWidget(int32 index) const override
    {
        // An index outside the list gives null, which RemoveWidget relies on as its range check.
        // The view comes without a reference of its own.
        return index >= 0 && index < Length() ? fChildren[static_cast<std::size_t>(index)] : nullptr;
    }
    int32 GetIndex(const IControlView* view) const override
    {
        auto it = std::find(fChildren.begin(), fChildren.end(), view);
        return it == fChildren.end() ? -1 : static_cast<int32>(it - fChildren.begin());
    }
    IControlView* FindWidget(const WidgetID& id, int32 depth) const override
    {
        // Level by level, so that a nearer widget wins over a deeper one with the same ID.
        std::vector<const PanelControlDataImpl*> level{this};
        // `depth` counts levels: 1 searches the direct children, 2 their children too, and 0 finds
        // nothing. The whole level is compared before the next one is gathered, so the second
        // direct child wins over a grandchild below the first.
        for (int32 d = 0; d < depth && !level.empty(); ++d) {
            std::vector<const PanelControlDataImpl*> next;
            for (const PanelControlDataImpl* panel : level) {
                for (IControlView* child : panel->fChildren) {
                    if (child->GetWidgetID() == id) return child;
                }
            }
            for (const PanelControlDataImpl* panel : level) {
                for (IControlView* child : panel->fChildren) {
                    InterfacePtr<IPanelControlData> sub(child, UseDefaultIID());
                    // The cast gives access to fChildren and holds as long as each
                    // IPanelControlData met here is this class; a second implementation of the
                    // interface would break it. The plain pointer outlives `sub` because the
                    // parent panel still holds the child.
                    if (sub) next.push_back(static_cast<const PanelControlDataImpl*>(sub.get()));
                }
            }
            level = std::move(next);
        }
        return nullptr;
    }
    void AddWidget(IControlView* child, int32 at) override
    {
        if (!child) return;
        // The panel takes a reference of its own, so the caller keeps and must still release the
        // one it came with.
        child->AddRef();
        // The child is given the boss's IID_IUNKNOWN face, from which it can later ask its parent
        // for other interfaces.
        InterfacePtr<IPMUnknown> self(this, IID_IUNKNOWN);
        child->SetParentBoss(self.get());
        // With three children, `at` 1 inserts before the second, while -1 or 3 appends.
        if (at < 0 || at >= Length()) {
            fChildren.push_back(child);
        } else {
            fChildren.insert(fChildren.begin() + at, child);
        }
    }
    void RemoveWidget(int32 index) override
    {
        IControlView* child = GetWidget(index);
        if (!child) return;
        // The order matters: the child leaves the list and loses its parent while it is surely
        // alive, since the Release at the end may destroy it.
        fChildren.erase(fChildren.begin() + index);
        child->SetParentBoss(nullptr);
        child->Release();
    }
    // Removing from the end moves no other child, and passing through RemoveWidget clears each
    // parent pointer as well.
    void ReleaseAll() override
    {
        while (!fChildren.empty()) RemoveWidget(Length() - 1);
    }

private:
    std::vector<IControlView*> fChildren;  // each holds one reference of its boss
};
HOST_IMPLEMENTATION(PanelControlDataImpl, kPanelControlDataImpl);

// ---- subject ----

class SubjectImpl final : public CPMUnknown<ISubject> {
public:
    using CPMUnknown::CPMUnknown;

    void AttachObserver(IPMUnknown* observer, const PMIID& protocol, const PMIID& observerIID) override
    {
        // Attachments are kept by boss, so any interface of the observer will do for attaching and
        // detaching. The same boss, protocol and observer interface attached twice counts once,
        // and one detach then ends it.
        IPMUnknown* boss = BossOf(observer);
        if (!boss || Find(boss, protocol, observerIID) >= 0) return;
        fAttachments.push_back({boss, protocol, observerIID});
    }
    void DetachObserver(IPMUnknown* observer, const PMIID& protocol, const PMIID& observerIID) override
    {
        // A null observer needs no test: Find looks for a null boss, and AttachObserver stores
        // none.
        const int32 at = Find(BossOf(observer), protocol, observerIID);
        if (at >= 0) fAttachments.erase(fAttachments.begin() + at);
    }
    bool16 IsAttached(IPMUnknown* observer, const PMIID& protocol, const PMIID& observerIID) override
    {
        return Find(BossOf(observer), protocol, observerIID) >= 0 ? kTrue : kFalse;
    }
    void Change(const ClassID& theChange, const PMIID& protocol, void* changedBy) override
    {
        InterfacePtr<IPMUnknown> hold(this, IID_IUNKNOWN);  // the subject stays while it tells
        // Observers may attach or detach while they are being told, which would upset a loop over
        // fAttachments itself. One attached during this round is first told at the next change.
        const std::vector<Attachment> snapshot = fAttachments;
        for (const Attachment& a : snapshot) {
            if (a.protocol != protocol) continue;
            // An observer detached by an earlier one is not told.
            if (Find(a.boss, a.protocol, a.observerIID) < 0) continue;
            // The interface is asked for at each change, by the IID given on attaching, so one
            // boss can hold several observers. A boss that lacks it, or an observer that is
            // disabled, is passed over but stays attached.
            InterfacePtr<IObserver> observer(a.boss, a.observerIID);
            if (!observer || !observer->IsEnabled()) continue;
            observer->Update(theChange, this, protocol, changedBy);
        }
    }
    int32 CountObservers() const override { return static_cast<int32>(fAttachments.size()); }

private:
    struct Attachment {
        // Holds no reference, so that a subject does not keep its observers alive. An observer
        // therefore has to detach before its boss goes away.
        IPMUnknown* boss;
        PMIID protocol;
        PMIID observerIID;
    };
    // Turns any interface into the boss's IID_IUNKNOWN pointer, which is the same for all
    // interfaces of one boss and can thus be compared.
    static IPMUnknown* BossOf(IPMUnknown* face)
    {
        if (!face) return nullptr;
        IPMUnknown* boss = face->QueryInterface(IID_IUNKNOWN);
        if (boss) boss->Release();  // the boss outlives this call: the caller holds an interface of it
        return boss;
    }
    // Returns the position of the attachment that matches in all three parts, or -1. The position
    // holds until the next attach or detach.
    int32 Find(IPMUnknown* boss, const PMIID& protocol, const PMIID& observerIID) const
    {
        for (std::size_t i = 0; i < fAttachments.size(); ++i) {
            const Attachment& a = fAttachments[i];
            if (a.boss == boss && a.protocol == protocol && a.observerIID == observerIID) return static_cast<int32>(i);
        }
        return -1;
    }
    std::vector<Attachment> fAttachments;
};
HOST_IMPLEMENTATION(SubjectImpl, kSubjectImpl);

// Tells the subject of the boss that holds `face`, when asked to.
void Notify(const IPMUnknown* face, bool16 notify, ClassID change, PMIID protocol)
{
    if (!notify) return;
    // A boss without a subject is passed over quietly, so the data classes can call this wherever
    // they are used.
    InterfacePtr<ISubject> subject(face, UseDefaultIID());
    if (subject) subject->Change(change, protocol, nullptr);
}

// Counterpart of Notify for the view on the same boss. The data classes store the new value first,
// then redraw, then notify, so that an observer asking back reads the new state.
void Redraw(const IPMUnknown* face, bool16 invalidate)
{
    if (!invalidate) return;
    InterfacePtr<IControlView> view(face, UseDefaultIID());
    if (view) view->Invalidate();
}

// ---- data of the widgets ----

class TriStateControlDataImpl final : public CPMUnknown<ITriStateControlData> {
public:
    using CPMUnknown::CPMUnknown;
    void Select(bool16 invalidate, bool16 notify) override { SetState(kSelected, invalidate, notify); }
    void Deselect(bool16 invalidate, bool16 notify) override { SetState(kUnselected, invalidate, notify); }
    void SetState(TriState state, bool16 invalidate, bool16 notify) override
    {
        fState = state;
        Redraw(this, invalidate);
        // Any state other than kSelected goes out as kFalseStateMessage; an observer that needs
        // the exact state must ask GetState. Setting the state it already has is told again.
        Notify(this, notify, state == kSelected ? kTrueStateMessage : kFalseStateMessage, IID_ITRISTATECONTROLDATA);
    }
    TriState GetState() const override { return fState; }
    bool16 IsSelected() const override { return fState == kSelected ? kTrue : kFalse; }

private:
    TriState fState = kUnselected;
};
HOST_IMPLEMENTATION(TriStateControlDataImpl, kTriStateControlDataImpl);

// A button's click, told under `Protocol`: the button protocol, or the panel-data protocol for a refresh button.
template <std::uint32_t Protocol>
class ButtonDataImpl final : public CPMUnknown<IBooleanControlData> {
public:
    using CPMUnknown::CPMUnknown;
    void Select(bool16 invalidate, bool16 notify) override
    {
        // A button has no on or off state, so each Select counts as a new click. The count rises
        // even when the caller asks for no notice.
        ++fClicks;
        Redraw(this, invalidate);
        Notify(this, notify, kTrueStateMessage, PMIID(Protocol));
    }
    int32 GetClickCount() const override { return fClicks; }

private:
    int32 fClicks = 0;
};
using BooleanControlDataImpl = ButtonDataImpl<IID_IBOOLEANCONTROLDATA.Get()>;
using RefreshButtonDataImpl = ButtonDataImpl<IID_IPANELCONTROLDATA.Get()>;
HOST_IMPLEMENTATION(BooleanControlDataImpl, kBooleanControlDataImpl);
// Both button classes share their code but not their protocol: an observer attached to a refresh
// button under IID_IBOOLEANCONTROLDATA hears nothing of its clicks and must attach under
// IID_IPANELCONTROLDATA.
HOST_IMPLEMENTATION(RefreshButtonDataImpl, kRefreshButtonDataImpl);

class TextControlDataImpl final : public CPMUnknown<ITextControlData> {
public:
    using CPMUnknown::CPMUnknown;
    void SetString(const PMString& text, bool16 invalidate, bool16 notify, bool16) override
    {
        fText = text;
        Redraw(this, invalidate);
        Notify(this, notify, kTextChangedMessage, IID_ITEXTCONTROLDATA);
    }
    PMString GetString() const override { return fText; }
    PMString GetDisplayString() const override
    {
        // Translates a copy, so the stored text stays as it was set and GetString still returns it
        // untranslated.
        PMString shown = fText;
        shown.Translate();
        return shown;
    }

private:
    PMString fText;
};
HOST_IMPLEMENTATION(TextControlDataImpl, kTextControlDataImpl);

// Writes up to four decimals and trims what is not needed: 12.5 goes from "12.5000" to "12.5", and
// 100 from "100.0000" over "100." to "100". The point stops the trimming there, so the zeros of
// the whole number survive.
std::string FormatValue(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.4f", value);
    std::string text = buffer;
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    // A small negative number rounds to "-0.0000" and is trimmed to "-0": -0.00001 is shown as
    // "0".
    if (text == "-0") text = "0";
    return text;
}

// Keeps no number: the value is read from, and written to, the text data on the same boss, so the
// two cannot drift apart.
class TextValueImpl final : public CPMUnknown<ITextValue> {
public:
    using CPMUnknown::CPMUnknown;
    // Text that is not a number returns 0, so a caller must look at isValid to tell it from a
    // typed 0. Either pointer may be null when the answer is not wanted. The limits in IRangeData
    // are not consulted.
    PMReal GetTextAsValue(bool16* isBlank, bool16* isValid) const override
    {
        InterfacePtr<ITextControlData> text(this, UseDefaultIID());
        const PMString s = text ? text->GetString() : PMString();
        // A number may carry its unit: "100%", "12pt", "12 pt".
        std::string number = s.GetUTF8String();
        for (const char* unit : {"%", "pt"}) {
            const std::size_t n = std::char_traits<char>::length(unit);
            // The text must be longer than the unit, so a lone "%" is left as it is and not cut to
            // nothing. "12 pt" loses its last two characters, then the space, and leaves "12".
            if (number.size() > n && number.compare(number.size() - n, n, unit) == 0) {
                number.erase(number.size() - n);
                while (!number.empty() && number.back() == ' ') number.pop_back();
                // At most one unit is taken off: "12pt%" becomes "12pt" and is then parsed as it
                // stands.
                break;
            }
        }
        bool16 error = kFalse;
        const double value = PMString(number).GetAsDouble(&error);
        // "nan" and "inf" are words to a number box, not numbers.
        if (!std::isfinite(value)) error = kTrue;
        // Judged on the text as typed, before any unit was removed.
        if (isBlank) *isBlank = s.empty() ? kTrue : kFalse;
        if (isValid) *isValid = error ? kFalse : kTrue;
        return error ? 0.0 : value;
    }
    void SetTextFromValue(const PMReal& value, bool16 invalidate, bool16 notify) override
    {
        InterfacePtr<ITextControlData> text(this, UseDefaultIID());
        if (!text) return;
        PMString s(FormatValue(value.Value()));
        // Digits are data and not a key to be looked up, so they are marked as not translatable
        // before they are shown.
        s.SetTranslatable(kFalse);
        // Observers hear of a new value as a text change under IID_ITEXTCONTROLDATA; there is no
        // separate message for the number.
        text->SetString(s, invalidate, notify);
    }
};
HOST_IMPLEMENTATION(TextValueImpl, kTextValueImpl);

// Just remembers the limits and the check mode. Nothing here holds a value within them; that is
// left to whoever reads them. The mode stays 0 until it is set, which ApplyDeclaration does for a
// declared range.
class RangeDataImpl final : public CPMUnknown<IRangeData> {
public:
    using CPMUnknown::CPMUnknown;
    void SetLowerLimit(const PMReal& limit) override { fLower = limit; }
    void SetUpperLimit(const PMReal& limit) override { fUpper = limit; }
    PMReal GetLowerLimit() const override { return fLower; }
    PMReal GetUpperLimit() const override { return fUpper; }
    void SetRangeCheck(int32 mode) override { fCheck = mode; }
    int32 GetRangeCheck() const override { return fCheck; }

private:
    PMReal fLower;
    PMReal fUpper;
    int32 fCheck = 0;
};
HOST_IMPLEMENTATION(RangeDataImpl, kRangeDataImpl);

class CounterControlDataImpl final : public CPMUnknown<ICounterControlData> {
public:
    using CPMUnknown::CPMUnknown;
    int32 GetValue() const override { return fValue; }
    int32 GetMinimum() const override { return fMinimum; }
    int32 GetMaximum() const override { return fMaximum; }
    void SetValue(int32 value, bool16 invalidate, bool16 notify) override
    {
        // The value is stored as given and not held between minimum and maximum, so the order in
        // which the three are set does not matter.
        fValue = value;
        Redraw(this, invalidate);
        Notify(this, notify, kCounterChangedMessage, IID_ICOUNTERCONTROLDATA);
    }
    void SetMinimum(int32 minimum, bool16 invalidate, bool16 notify) override
    {
        fMinimum = minimum;
        Redraw(this, invalidate);
        // All three setters send the same message, so an observer cannot tell from it which number
        // changed and has to read them.
        Notify(this, notify, kCounterChangedMessage, IID_ICOUNTERCONTROLDATA);
    }
    void SetMaximum(int32 maximum, bool16 invalidate, bool16 notify) override
    {
        fMaximum = maximum;
        Redraw(this, invalidate);
        Notify(this, notify, kCounterChangedMessage, IID_ICOUNTERCONTROLDATA);
    }

private:
    int32 fValue = 0;
    int32 fMinimum = 0;
    int32 fMaximum = 0;
};
HOST_IMPLEMENTATION(CounterControlDataImpl, kCounterControlDataImpl);

class IntDataImpl final : public CPMUnknown<IIntData> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(int32 value) override { fValue = value; }
    int32 Get() const override { return fValue; }

private:
    int32 fValue = 0;
};
HOST_IMPLEMENTATION(IntDataImpl, kIntDataImpl);

class PersistBoolDataImpl final : public CPMUnknown<IPersistBoolData> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(bool16 value) override { fValue = value ? kTrue : kFalse; }
    bool16 Get() const override { return fValue; }
    // XferBool works on the field itself in both directions: it sends the flag out on writing and
    // replaces it on reading.
    void ReadWrite(IPMStream* stream, ImplementationID)
    {
        if (stream) stream->XferBool(fValue);
    }

private:
    bool16 fValue = kFalse;
};
// The registrar is given this record's address, so the record needs static storage. The
// registration below also passes a ReadWriteImplementation, which ties in the class's ReadWrite.
static InterfaceFactoryRecord gPersistBoolRecord;
const host::HostRegistrar gPersistBoolRegistrar(&gPersistBoolRecord, kPersistBoolDataImpl,
                                                &host::factory::CreateImplementation<PersistBoolDataImpl>,
                                                &host::factory::DestroyImplementation<PersistBoolDataImpl>,
                                                &host::factory::ImplementationSize<PersistBoolDataImpl>,
                                                &host::factory::ReadWriteImplementation<PersistBoolDataImpl>);

// ---- lists ----

class StringListControlDataImpl : public CPMUnknown<IStringListControlData> {
public:
    using CPMUnknown::CPMUnknown;
    void Clear(bool16 invalidate, bool16 notify) override
    {
        // fStrings and fEnabled run side by side, one flag for each entry, so each method that
        // adds or removes must change both at the same index.
        fStrings.clear();
        fEnabled.clear();
        Changed(invalidate, notify);
    }
    void AddString(const PMString& text, int32 at, bool16 invalidate, bool16 notify) override
    {
        // Any index outside the list, such as the usual -1, appends. New entries start enabled.
        if (at < 0 || at >= Length()) {
            fStrings.push_back(text);
            fEnabled.push_back(true);
        } else {
            fStrings.insert(fStrings.begin() + at, text);
            fEnabled.insert(fEnabled.begin() + at, true);
        }
        Changed(invalidate, notify);
    }
    void RemoveString(int32 index, bool16 invalidate, bool16 notify) override
    {
        // A wrong index changes nothing, and so nothing is redrawn or told either.
        if (index < 0 || index >= Length()) return;
        fStrings.erase(fStrings.begin() + index);
        fEnabled.erase(fEnabled.begin() + index);
        Changed(invalidate, notify);
    }
    int32 Length() const override { return fStrings.Length(); }
    PMString GetString(int32 index) const override
    {
        // An index out of range gives an empty string; the drop-down's text relies on this when
        // its selection is -1.
        return index >= 0 && index < Length() ? fStrings[static_cast<std::size_t>(index)] : PMString();
    }
    int32 GetIndex(const PMString& text) const override { return fStrings.Location(text); }
    void EnableString(int32 index, bool16 enable) override
    {
        // Changing the flag neither redraws nor notifies, unlike the changes to the entries
        // themselves.
        if (index >= 0 && index < Length()) fEnabled[static_cast<std::size_t>(index)] = enable != 0;
    }
    bool16 IsStringEnabled(int32 index) const override
    {
        return index >= 0 && index < Length() && fEnabled[static_cast<std::size_t>(index)] ? kTrue : kFalse;
    }

private:
    void Changed(bool16 invalidate, bool16 notify)
    {
        Redraw(this, invalidate);
        Notify(this, notify, kPopupChangedMessage, IID_ISTRINGLISTCONTROLDATA);
    }
    K2Vector<PMString> fStrings;
    std::vector<bool> fEnabled;
};
HOST_IMPLEMENTATION(StringListControlDataImpl, kStringListControlDataImpl);

// The entries of a font-family combo box: the installed families, in the font manager's order.
class FontFamilyListImpl final : public StringListControlDataImpl {
public:
    // The families are read once, when the boss is made, so fonts installed later do not appear in
    // an existing box. Items from a widget's declaration are appended after them by
    // ApplyDeclaration.
    explicit FontFamilyListImpl(IPMUnknown* boss) : StringListControlDataImpl(boss)
    {
        InterfacePtr<IFontMgr> fonts(GetExecutionContextSession(), UseDefaultIID());
        // Without a font manager the loop does not run and the list stays empty. Both flags are
        // off because the boss is still being put together and has nobody to tell.
        for (int32 i = 0; fonts && i < fonts->GetNumFamilies(); ++i) AddString(fonts->GetFamilyName(i), -1, kFalse, kFalse);
    }
};
HOST_IMPLEMENTATION(FontFamilyListImpl, kFontFamilyListImpl);

class DropDownListControllerImpl : public CPMUnknown<IDropDownListController> {
public:
    using CPMUnknown::CPMUnknown;
    void Select(int32 index, bool16 invalidate, bool16 notify) override
    {
        InterfacePtr<IStringListControlData> list(this, UseDefaultIID());
        const int32 length = list ? list->Length() : 0;
        // An index outside the list means no selection: with three entries, 2 selects the last,
        // while 3 or -1 gives -1.
        fSelected = index >= 0 && index < length ? index : -1;
        // Clearing the selection does not reach Chosen, so a combo box then keeps the text it
        // shows.
        if (list && fSelected >= 0) Chosen(list->GetString(fSelected), invalidate);
        Redraw(this, invalidate);
        // Uses the list's own message and protocol, so an observer of the list is told of a new
        // selection and of changed entries in the same way and has to ask which it was.
        Notify(this, notify, kPopupChangedMessage, IID_ISTRINGLISTCONTROLDATA);
    }
    int32 GetSelected() const override
    {
        InterfacePtr<IStringListControlData> list(this, UseDefaultIID());
        // The list may have shrunk since Select, and nothing there updates fSelected. With entry 4
        // selected and the list cut to three, the answer is -1 instead of an index past the end.
        return list && fSelected < list->Length() ? fSelected : -1;
    }

protected:
    // Told of an entry chosen, before the list's observers are.
    virtual void Chosen(const PMString&, bool16) {}

private:
    int32 fSelected = -1;
};
HOST_IMPLEMENTATION(DropDownListControllerImpl, kDropDownListControllerImpl);

// A combo box's selection: choosing an entry also shows it as the box's text (its text observers are not
// told; the choice is told to the list's).
class ComboBoxControllerImpl final : public DropDownListControllerImpl {
public:
    using DropDownListControllerImpl::DropDownListControllerImpl;

protected:
    // The link runs one way: text set directly on the box leaves the selection alone, so the text
    // and the selected entry can differ.
    void Chosen(const PMString& entry, bool16 invalidate) override
    {
        InterfacePtr<ITextControlData> text(this, UseDefaultIID());
        if (text) text->SetString(entry, invalidate, kFalse);
    }
};
HOST_IMPLEMENTATION(ComboBoxControllerImpl, kComboBoxControllerImpl);

// A drop-down's text is its selected entry; setting a text selects the entry that has it.
class DropDownTextDataImpl final : public CPMUnknown<ITextControlData> {
public:
    using CPMUnknown::CPMUnknown;
    void SetString(const PMString& text, bool16 invalidate, bool16 notify, bool16) override
    {
        InterfacePtr<IStringListControlData> list(this, UseDefaultIID());
        InterfacePtr<IDropDownListController> controller(this, UseDefaultIID());
        if (!list || !controller) return;
        const int32 index = list->GetIndex(text);
        // A text that no entry has leaves the selection unchanged. On a match, notice goes out
        // through the controller, under the list's protocol and not IID_ITEXTCONTROLDATA.
        if (index >= 0) controller->Select(index, invalidate, notify);
    }
    PMString GetString() const override
    {
        InterfacePtr<IStringListControlData> list(this, UseDefaultIID());
        InterfacePtr<IDropDownListController> controller(this, UseDefaultIID());
        if (!list || !controller) return PMString();
        // With nothing selected this asks for entry -1, which the list answers with an empty
        // string.
        return list->GetString(controller->GetSelected());
    }
    PMString GetDisplayString() const override
    {
        PMString shown = GetString();
        shown.Translate();
        return shown;
    }
};
HOST_IMPLEMENTATION(DropDownTextDataImpl, kDropDownTextDataImpl);

// Plain storage for strings, without the enabled flags, redraws and notices of
// StringListControlDataImpl. Get returns a reference to the stored list, so copy it to keep it
// across a later Set, Append or Clear.
class WidgetStringListImpl final : public CPMUnknown<IWidgetStringList> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(const K2Vector<PMString>& strings) override { fStrings = strings; }
    const K2Vector<PMString>& Get() const override { return fStrings; }
    void Append(const PMString& text) override { fStrings.push_back(text); }
    void Clear() override { fStrings.clear(); }

private:
    K2Vector<PMString> fStrings;
};
HOST_IMPLEMENTATION(WidgetStringListImpl, kWidgetStringListImpl);

// The int32 counterpart of WidgetStringListImpl, with the same rule for the reference that Get
// returns.
class WidgetIntListImpl final : public CPMUnknown<IWidgetIntList> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(const K2Vector<int32>& values) override { fValues = values; }
    const K2Vector<int32>& Get() const override { return fValues; }
    void Append(int32 value) override { fValues.push_back(value); }
    void Clear() override { fValues.clear(); }

private:
    K2Vector<int32> fValues;
};
HOST_IMPLEMENTATION(WidgetIntListImpl, kWidgetIntListImpl);

// Has no Append, so to change one flag, copy the list, alter the copy and Set it again.
class WidgetBoolListImpl final : public CPMUnknown<IWidgetBoolList> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(const K2Vector<bool16>& values) override { fValues = values; }
    const K2Vector<bool16>& Get() const override { return fValues; }

private:
    K2Vector<bool16> fValues;
};
HOST_IMPLEMENTATION(WidgetBoolListImpl, kWidgetBoolListImpl);

// ---- the widget classes ----

std::vector<rsrc::InterfaceBinding> Common(std::vector<rsrc::InterfaceBinding> more)
{
    // The view, parent and subject that a widget needs to be placed and observed. Classes
    // registered without a base pass through Common; those with a base list just what they add or
    // replace.
    std::vector<rsrc::InterfaceBinding> all{{IID_ICONTROLVIEW, kControlViewImpl},
                                            {IID_IWIDGETPARENT, kWidgetParentImpl},
                                            {IID_ISUBJECT, kSubjectImpl}};
    all.insert(all.end(), more.begin(), more.end());
    return all;
}

// The initialiser runs during static initialisation and registers the classes as a side effect;
// the bool exists to give it something to initialise.
const bool gWidgetClasses = [] {
    AddHostClass({kPanelWidgetBoss, kInvalidClass, "kPanelWidgetBoss",
                  Common({{IID_IPANELCONTROLDATA, kPanelControlDataImpl}, {IID_ITEXTCONTROLDATA, kTextControlDataImpl}})});
    AddHostClass({kPaletteBoss, kPanelWidgetBoss, "kPaletteBoss", {}});
    AddHostClass({kButtonWidgetBoss, kInvalidClass, "kButtonWidgetBoss",
                  Common({{IID_IBOOLEANCONTROLDATA, kBooleanControlDataImpl}, {IID_ITEXTCONTROLDATA, kTextControlDataImpl}})});
    // Rebinds the one interface that differs from a plain button, so that clicks go out under the
    // panel-data protocol. The text data still comes from the base class.
    AddHostClass({kRefreshButtonWidgetBoss, kButtonWidgetBoss, "kRefreshButtonWidgetBoss",
                  {{IID_IBOOLEANCONTROLDATA, kRefreshButtonDataImpl}}});
    AddHostClass({kCheckBoxWidgetBoss, kInvalidClass, "kCheckBoxWidgetBoss",
                  Common({{IID_ITRISTATECONTROLDATA, kTriStateControlDataImpl},
                          {IID_ITEXTCONTROLDATA, kTextControlDataImpl}})});
    // Shares the check box's data as it is, and that data changes just its own widget: selecting
    // one radio button does not clear its neighbours.
    AddHostClass({kRadioButtonWidgetBoss, kCheckBoxWidgetBoss, "kRadioButtonWidgetBoss", {}});
    AddHostClass({kTextEditBoxWidgetBoss, kInvalidClass, "kTextEditBoxWidgetBoss",
                  Common({{IID_ITEXTCONTROLDATA, kTextControlDataImpl}})});
    // TextValueImpl works through ITextControlData, which the number box gets from its base, the
    // text edit box.
    AddHostClass({kNumberEditBoxWidgetBoss, kTextEditBoxWidgetBoss, "kNumberEditBoxWidgetBoss",
                  {{IID_ITEXTVALUE, kTextValueImpl}, {IID_IRANGEDATA, kRangeDataImpl}}});
    // Here the text is computed from the selection, while the combo box below has text data of its
    // own and a controller that copies the chosen entry into it.
    AddHostClass({kDropDownListWidgetBoss, kInvalidClass, "kDropDownListWidgetBoss",
                  Common({{IID_ISTRINGLISTCONTROLDATA, kStringListControlDataImpl},
                          {IID_IDROPDOWNLISTCONTROLLER, kDropDownListControllerImpl},
                          {IID_ITEXTCONTROLDATA, kDropDownTextDataImpl}})});
    AddHostClass({kComboBoxWidgetBoss, kInvalidClass, "kComboBoxWidgetBoss",
                  Common({{IID_ISTRINGLISTCONTROLDATA, kStringListControlDataImpl},
                          {IID_IDROPDOWNLISTCONTROLLER, kComboBoxControllerImpl},
                          {IID_ITEXTCONTROLDATA, kTextControlDataImpl}})});
    // Replaces just the list; the combo box's controller and text work on the families unchanged,
    // as they reach the list by its interface.
    AddHostClass({kFontFamilyComboBoxWidgetBoss, kComboBoxWidgetBoss, "kFontFamilyComboBoxWidgetBoss",
                  {{IID_ISTRINGLISTCONTROLDATA, kFontFamilyListImpl}}});
    AddHostClass({kStaticTextWidgetBoss, kInvalidClass, "kStaticTextWidgetBoss",
                  Common({{IID_ITEXTCONTROLDATA, kTextControlDataImpl}})});
    AddHostClass({kPictureWidgetBoss, kInvalidClass, "kPictureWidgetBoss", Common({})});
    AddHostClass({kScrollBarWidgetBoss, kInvalidClass, "kScrollBarWidgetBoss",
                  Common({{IID_ICOUNTERCONTROLDATA, kCounterControlDataImpl}})});
    return true;
}();

}  // namespace

// ---- building a widget tree from its declaration ----

namespace {

// Puts the declared initial state into the widget's data.
void ApplyDeclaration(IPMUnknown* boss, const rsrc::WidgetDef& def)
{
    // Each part is optional: the interfaces the boss has decide which fields of the declaration
    // are used. Redraw and notice are off throughout, since this is the starting state and not a
    // change.
    InterfacePtr<IControlView> view(boss, UseDefaultIID());
    if (view) {
        view->SetWidgetID(def.id);
        view->SetFrame(def.frame, kFalse);
        if (!def.enabled) view->Disable(kFalse);
        if (!def.visible) view->Hide();
    }
    if (InterfacePtr<IStringListControlData> list(boss, UseDefaultIID()); list) {
        // The items must be in place before the selection below, because Select checks its index
        // against the length of the list.
        for (const auto& item : def.items) list->AddString(PMString(item), -1, kFalse, kFalse);
    }
    if (InterfacePtr<IWidgetStringList> strings(boss, UseDefaultIID()); strings) {
        for (const auto& item : def.items) strings->Append(PMString(item));
    }
    if (InterfacePtr<IDropDownListController> dropDown(boss, UseDefaultIID()); dropDown) {
        // For a list, `state` is the index of the entry: with three items, 1 selects the second
        // and 5 selects none. Being in the other branch, the declared text is not used for
        // drop-downs and combo boxes.
        dropDown->Select(def.state, kFalse, kFalse);
    } else if (InterfacePtr<ITextControlData> text(boss, UseDefaultIID()); text) {
        text->SetString(PMString(def.text), kFalse, kFalse);
    }
    if (InterfacePtr<ITriStateControlData> state(boss, UseDefaultIID()); state) {
        state->SetState(def.state ? ITriStateControlData::kSelected : ITriStateControlData::kUnselected, kFalse, kFalse);
    }
    // Equal or reversed limits, such as 0 and 0, count as no range and leave the check mode at 0.
    if (InterfacePtr<IRangeData> range(boss, UseDefaultIID()); range && def.maximum > def.minimum) {
        range->SetLowerLimit(def.minimum);
        range->SetUpperLimit(def.maximum);
        range->SetRangeCheck(1);
    }
    // Comes after the declared text and replaces it, so a number box starts with its value: 12.5
    // shows as "12.5" whatever text was declared.
    if (InterfacePtr<ITextValue> value(boss, UseDefaultIID()); value) value->SetTextFromValue(def.value, kFalse, kFalse);
    // A counter takes its limits even when they are equal, unlike the range above.
    if (InterfacePtr<ICounterControlData> counter(boss, UseDefaultIID()); counter) {
        counter->SetMinimum(static_cast<int32>(def.minimum), kFalse, kFalse);
        counter->SetMaximum(static_cast<int32>(def.maximum), kFalse, kFalse);
        counter->SetValue(static_cast<int32>(def.value), kFalse, kFalse);
    }
}

// Makes the widget and its children; answers the widget's view with one reference.
IControlView* BuildWidget(const rsrc::WidgetDef& def)
{
    host::Application* app = host::Application::Current();
    host::Boss* boss = app->Model().NewBoss(def.cls);
    if (!boss) throw host::HostError("widget " + host::HexID(def.id.Get()) + " has unknown class " + host::HexID(def.cls.Get()));
    // This reference keeps the boss alive while it is asked for its view. After the Release the
    // view's reference carries it, or, if there is no view, ours is given up before the throw.
    boss->AddRef();
    IControlView* view = static_cast<IControlView*>(boss->QueryInterface(IID_ICONTROLVIEW));
    boss->Release();
    if (!view) throw host::HostError("widget class " + host::HexID(def.cls.Get()) + " has no control view");
    // If the declaration or a child fails, this widget is released and the exception passes on to
    // the caller. In a nested build each enclosing BuildWidget does the same, so no half-built
    // tree is left behind.
    try {
        ApplyDeclaration(view, def);
        if (!def.children.empty()) {
            // The panel is asked for just when there are children, so a widget that cannot hold
            // any is still fine as a leaf.
            InterfacePtr<IPanelControlData> panel(view, UseDefaultIID());
            if (!panel) throw host::HostError("widget " + host::HexID(def.id.Get()) + " cannot hold children");
            for (const auto& childDef : def.children) {
                // `child` takes over the reference that BuildWidget returns and drops it at the
                // end of the turn; the one AddWidget takes is what keeps the child. Children are
                // appended, so their order is the declared one.
                InterfacePtr<IControlView> child(BuildWidget(childDef));
                panel->AddWidget(child.get());
            }
        }
    } catch (...) {
        view->Release();
        throw;
    }
    return view;
}

}  // namespace

// Two kinds of failure look different to the caller: an unknown view gives null, while a view that
// is found but cannot be built throws a HostError. A view returned here must be released by the
// caller.
IControlView* BuildView(PluginID plugin, RsrcID id)
{
    const rsrc::ViewDef* def = Area().FindView(plugin, id);
    return def ? BuildWidget(def->root) : nullptr;
}

}  // namespace host::ui

IPMUnknown* CreateViewFromResource(const RsrcSpec& spec, PMIID interfaceID)
{
    if (spec.type != kViewRsrcType) return nullptr;
    InterfacePtr<IControlView> view(host::ui::BuildView(spec.plugin, spec.id));
    // The caller gets a reference of its own before `view` drops the one from BuildView. If the
    // root lacks the interface, the result is null and dropping that reference lets the new tree
    // go.
    return view ? view->QueryInterface(interfaceID) : nullptr;
}
