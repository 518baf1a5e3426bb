// Process colours and colour groups made by the drawing tools, painting items with a swatch, and the notice
// that tells others of new swatches.
#include <charconv>

#include "DocumentsArea.h"
#include "HostCommands.h"
#include "host/document/IProcessColorUtils.h"
#include "host/styles/StyleIDs.h"
#include "host/ui/ISubject.h"
#include "StyleModel.h"

namespace host::doc {
namespace {

// Null is a possible answer, so each caller tests it before touching the document.
Document* OpenDoc(IDataBase* db) { return DocumentsArea::Get().FindOpen(db); }

std::string Percent(double fraction)
{
    // Without a precision, to_chars writes the shortest digits that read back as the same double,
    // whatever the locale: 0.5 gives "50" and 0.125 gives "12.5". That form needs at most 24
    // characters, so 32 are enough.
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, fraction * 100.0);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

// Folds every failed status into one error code; callers can't tell the reasons apart.
ErrorCode Result(const styles::Status& status) { return status.ok() ? kSuccess : kInvalidParameterError; }

class ProcessColorUtilsImpl final : public CPMUnknown<IProcessColorUtils> {
public:
    using CPMUnknown::CPMUnknown;

    PMString MakeProcessColorName(const K2Vector<PMReal>& cmyk) const override
    {
        // Takes fractions, not percentages: {0, 0.5, 1, 0.25} gives "C=0 M=50 Y=100 K=25". Any
        // other number of components gives an empty name.
        if (cmyk.size() != 4) return PMString();
        return PMString("C=" + Percent(cmyk[0].Value()) + " M=" + Percent(cmyk[1].Value()) + " Y=" + Percent(cmyk[2].Value()) +
                        " K=" + Percent(cmyk[3].Value()));
    }

    UID FindSwatch(const UIDRef& workspace, const PMString& name) const override
    {
        Document* doc = OpenDoc(workspace.GetDataBase());
        return doc ? styles::FindSwatch(*doc, name.GetUTF8String()) : kInvalidUID;
    }

    UID FindColorGroup(const UIDRef& workspace, const PMString& name) const override
    {
        Document* doc = OpenDoc(workspace.GetDataBase());
        if (!doc) return kInvalidUID;
        // The root's one list holds groups beside swatches, hence the test on kind. The scan goes
        // in list order, so of two groups with the same name the first is found.
        for (UID u : doc->Root().Extra().swatches) {
            const Record* r = doc->Get(u);
            if (r && r->kind == Kind::ColorGroup && r->name == name.GetUTF8String()) return u;
        }
        return kInvalidUID;
    }

    ErrorCode NewProcessSwatch(const UIDRef& workspace, const PMString& name, const K2Vector<PMReal>& cmyk, UID group,
                               UID* made) const override
    {
        Document* doc = OpenDoc(workspace.GetDataBase());
        if (!doc || cmyk.size() != 4) return kInvalidParameterError;
        std::vector<double> components;
        for (const PMReal& c : cmyk) components.push_back(c.Value());
        UID uid;
        // The lambda holds references to locals and fills uid, which is read as soon as
        // ProcessHostCommand returns; it must have run by then.
        const ErrorCode result = ProcessHostCommand(kNewProcessSwatchCmdBoss, "New Swatch", [&](ICommand&) {
            return Result(styles::CreateSwatch(*doc, name.GetUTF8String(), "cmyk", components, group, &uid));
        });
        // The caller's UID is written on success alone, and may be null when the caller doesn't
        // want it.
        if (result == kSuccess && made) *made = uid;
        return result;
    }

    ErrorCode NewColorGroup(const UIDRef& workspace, const PMString& name, UID* made) const override
    {
        Document* doc = OpenDoc(workspace.GetDataBase());
        if (!doc) return kInvalidParameterError;
        UID uid;
        const ErrorCode result = ProcessHostCommand(kNewColorGroupCmdBoss, "New Color Group", [&](ICommand&) {
            return Result(styles::CreateColorGroup(*doc, name.GetUTF8String(), &uid));
        });
        if (result == kSuccess && made) *made = uid;
        return result;
    }

    ErrorCode ApplyFillSwatch(const UIDList& items, UID swatch) const override
    {
        Document* doc = OpenDoc(items.GetDataBase());
        const Record* s = doc ? doc->Get(swatch) : nullptr;
        if (!s || s->kind != Kind::Swatch || items.IsEmpty()) return kInvalidParameterError;
        // The whole list is checked before the command starts, so one UID that is no page item
        // refuses the call with nothing painted.
        for (UID u : items) {
            if (!doc->IsPageItem(u)) return kInvalidParameterError;
        }
        const UIDList list = items;
        return ProcessHostCommand(kApplyFillSwatchCmdBoss, "Apply Swatch", [=](ICommand&) {
            // Items receive the colour as a hex string, not a link to the swatch, so it is worked
            // out once for the whole list.
            const std::string hex = styles::SwatchHex(*doc, swatch);
            for (UID u : list) {
                // Comparing first keeps items that already have this fill from being opened for
                // editing.
                if (doc->Get(u)->Geometry().fill != hex) doc->Edit(u).EditGeometry().fill = hex;
            }
            return kSuccess;
        });
    }
};
HOST_IMPLEMENTATION(ProcessColorUtilsImpl, kProcessColorUtilsImpl);

// A command that changes no data: Do only checks its arguments, and DoNotify carries the message.
class NewSwatchNoticeCmd final : public CCommand {
public:
    explicit NewSwatchNoticeCmd(IPMUnknown* boss) : CCommand(boss) { fName = "New Swatch"; }
    bool16 IsUndoable() const override { return kFalse; }

protected:
    ErrorCode Do() override
    {
        InterfacePtr<IUIDData> target(this, UseDefaultIID());
        const UIDRef workspace = target ? target->GetRef() : UIDRef();
        Document* doc = OpenDoc(workspace.GetDataBase());
        // The target must be the document's root, and the items must belong to that same document;
        // DoNotify relies on both.
        if (!doc || workspace.GetUID() != doc->GetRootUID() || fItems.IsEmpty() || fItems.GetDataBase() != doc) {
            return kInvalidParameterError;
        }
        for (UID u : fItems) {
            const Record* r = doc->Get(u);
            if (!r || r->kind != Kind::Swatch) return kInvalidParameterError;
        }
        return kSuccess;
    }
    void DoNotify() override
    {
        // Do has matched the items' database and root with the target, so this reaches the
        // workspace's own subject. Observers get the command itself and can read the new swatches
        // from its item list.
        IDataBase* db = fItems.GetDataBase();
        InterfacePtr<ISubject> subject(db, db->GetRootUID(), UseDefaultIID());
        if (subject) subject->Change(kNewSwatchNoticeCmdBoss, IID_ISWATCHLIST, static_cast<ICommand*>(this));
    }
};
HOST_IMPLEMENTATION(NewSwatchNoticeCmd, kNewSwatchNoticeCmdImpl);

// The initialiser runs for its side effects when statics are set up. The first three classes add
// no interfaces to kCommandBoss, as their work is the lambda passed to ProcessHostCommand; the
// notice brings its own command and the UID data that Do reads its target from.
const bool gProcessColorClasses = [] {
    AddHostClass({kNewProcessSwatchCmdBoss, kCommandBoss, "kNewProcessSwatchCmdBoss", {}});
    AddHostClass({kNewColorGroupCmdBoss, kCommandBoss, "kNewColorGroupCmdBoss", {}});
    AddHostClass({kApplyFillSwatchCmdBoss, kCommandBoss, "kApplyFillSwatchCmdBoss", {}});
    AddHostClass({kNewSwatchNoticeCmdBoss, kInvalidClass, "kNewSwatchNoticeCmdBoss",
                  {{IID_ICOMMAND, kNewSwatchNoticeCmdImpl}, {IID_IUIDDATA, kUIDDataImpl}}});
    AddHostAddIn({kUtilsBoss, {{IID_IPROCESSCOLORUTILS, kProcessColorUtilsImpl}}});
    return true;
}();

}  // namespace
}  // namespace host::doc
