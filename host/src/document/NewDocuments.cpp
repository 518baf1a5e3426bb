// New documents, their layout windows and ruler guides, made by commands; closing a document by command.
#include <cmath>

#include "DocImpl.h"
#include "DocumentsArea.h"
#include "HostCommands.h"
#include "Limits.h"
#include "host/core/InterfacePtr.h"
#include "host/document/IDocumentCmdData.h"
#include "host/document/IGuideData.h"

// Turns a guide's colour index into its hex text, so index 2 gives "#FF0000". The range test comes
// before the table is read, which keeps a negative or too large index from reading past it.
// NewGuideCmd relies on this to turn down a colour whose text is empty.
std::string GuideColor(int32 index)
{
    static const char* const kColors[kGuideColorCount] = {"#00FFFF", "#4F99FF", "#FF0000", "#00C000", "#0000FF",
                                                          "#FFC000", "#FF00FF", "#808080", "#000000", "#FF8000"};
    return index >= 0 && index < kGuideColorCount ? kColors[index] : "";
}

namespace host::doc {
namespace {

class NewDocCmdData final : public CPMUnknown<INewDocCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    // Only the width and height are kept, as a rectangle with its corner at 0, 0. The other three
    // arguments are ignored, and the range is checked later, in NewDocCmd::Do.
    void SetPageSize(const PMReal& width, const PMReal& height, const PMReal&, const PMReal&, int32) override
    {
        fSize = PMRect(0, 0, width, height);
    }
    PMRect GetPageSize() const override { return fSize; }

private:
    // Stands when the caller runs the command without calling SetPageSize.
    PMRect fSize{0, 0, 612, 792};
};
HOST_IMPLEMENTATION(NewDocCmdData, kNewDocCmdDataImpl);

class NewDocCmd final : public CCommand {
public:
    explicit NewDocCmd(IPMUnknown* boss) : CCommand(boss) { fName = "New Document"; }

protected:
    ErrorCode Do() override
    {
        // The data sits on the same boss as the command, so this query works only while the
        // registration at the end pairs the two.
        InterfacePtr<INewDocCmdData> data(this, UseDefaultIID());
        if (!data) return kInvalidParameterError;
        const PMRect size = data->GetPageSize();
        const double w = size.Width().Value(), h = size.Height().Value();
        // Both sides are checked before anything is made, so a refused size leaves no document
        // behind and uses up no number.
        if (!kPageSideRange.Contains(w) || !kPageSideRange.Contains(h)) return kInvalidParameterError;
        DocumentsArea& area = DocumentsArea::Get();
        // The count is raised before it is used, so the first name is "Untitled-1". Closing a
        // document does not give its number back.
        Document& doc = area.NewDocument("Untitled-" + std::to_string(++fMade), size);
        doc.AddSpread(1);
        // The caller finds the new document through the item list, which holds its root UID and,
        // as the database, the document itself.
        fItems = UIDList(UIDRef(&doc, doc.GetRootUID()));
        return kSuccess;
    }

private:
    // Shared by all instances of the command, so numbering carries on from one run to the next.
    static inline int32 fMade = 0;
};
HOST_IMPLEMENTATION(NewDocCmd, kNewDocCmdImpl);

// Document set-up after a window opens: nothing to bring up to date in this host.
class SetupDocumentCmd final : public CCommand {
public:
    explicit SetupDocumentCmd(IPMUnknown* boss) : CCommand(boss) { fName = "Set Up Document"; }

protected:
    ErrorCode Do() override
    {
        Document* doc = AsDocument(fItems.GetDataBase());
        return doc && DocumentsArea::Get().IsOpen(doc) ? kSuccess : kInvalidParameterError;
    }
};
HOST_IMPLEMENTATION(SetupDocumentCmd, kSetupDocumentCmdImpl);

class OpenLayoutCmdData final : public CPMUnknown<IOpenLayoutCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    bool16 HasWindow() const override { return fWindow; }
    // Public because the interface is only used for reading here; OpenLayoutCmd sets the flag on
    // the concrete class.
    bool16 fWindow = kFalse;
};
HOST_IMPLEMENTATION(OpenLayoutCmdData, kOpenLayoutCmdDataImpl);

// Opening a layout here means bringing the document to the front and recording that it has a
// window.
class OpenLayoutCmd final : public CCommand {
public:
    explicit OpenLayoutCmd(IPMUnknown* boss) : CCommand(boss) { fName = "Open Layout"; }

protected:
    ErrorCode Do() override
    {
        Document* doc = AsDocument(fItems.GetDataBase());
        if (!doc || !DocumentsArea::Get().IsOpen(doc)) return kInvalidParameterError;
        DocumentsArea::Get().SetFront(doc);
        InterfacePtr<IOpenLayoutCmdData> data(this, UseDefaultIID());
        // If the data interface is missing the flag is skipped, yet the command still succeeds,
        // since the document is already in front.
        if (auto* d = dynamic_cast<OpenLayoutCmdData*>(data.get())) d->fWindow = kTrue;
        return kSuccess;
    }
};
HOST_IMPLEMENTATION(OpenLayoutCmd, kOpenLayoutCmdImpl);

// Closes the document its item list names (by its database) without saving it. No undo step: the document's
// own undo steps go with it.
class CloseDocCmd final : public CCommand {
public:
    explicit CloseDocCmd(IPMUnknown* boss) : CCommand(boss) { fName = "Close Document"; }
    bool16 IsUndoable() const override { return kFalse; }

protected:
    ErrorCode Do() override
    {
        // Looks among the open documents, so a database that belongs to none of them ends in an
        // error and nothing is closed.
        Document* doc = DocumentsArea::Get().FindOpen(fItems.GetDataBase());
        if (!doc) return kInvalidParameterError;
        // The list refers to the document about to close, so it is emptied first; the finished
        // command must not keep references to it.
        fItems = UIDList();
        DocumentsArea::Get().Close(doc);
        return kSuccess;
    }
};
HOST_IMPLEMENTATION(CloseDocCmd, kCloseDocCmdImpl);

class NewGuideCmdData final : public CPMUnknown<INewGuideCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    // Stores the request unchecked; NewGuideCmd::Do does the checking. The unnamed arguments have
    // no effect.
    void Set(const UIDRef& spreadLayer, bool16 horizontal, const PMReal& position, UID spread, bool16, const PMReal&, int32 colour,
             int32) override
    {
        fLayer = spreadLayer;
        fHorizontal = horizontal;
        fPosition = position;
        fSpread = spread;
        fColour = colour;
    }
    UIDRef fLayer;
    bool16 fHorizontal = kFalse;
    PMReal fPosition;
    UID fSpread;
    int32 fColour = 0;
};
HOST_IMPLEMENTATION(NewGuideCmdData, kNewGuideCmdDataImpl);

// The guide runs across the whole spread, through the page the spread layer's spread holds at its centre.
class NewGuideCmd final : public CCommand {
public:
    explicit NewGuideCmd(IPMUnknown* boss) : CCommand(boss) { fName = "New Guide"; }

protected:
    ErrorCode Do() override
    {
        InterfacePtr<INewGuideCmdData> face(this, UseDefaultIID());
        // A plain pointer into the object that face holds, so face has to stay in scope as long as
        // data is used.
        auto* data = dynamic_cast<NewGuideCmdData*>(face.get());
        Document* doc = data ? AsDocument(data->fLayer.GetDataBase()) : nullptr;
        if (!doc || !DocumentsArea::Get().IsOpen(doc)) return kInvalidParameterError;
        const Record* layer = doc->Get(data->fLayer.GetUID());
        const Record* spread = doc->Get(data->fSpread);
        // The order matters: each record is tested for null before its kind is read. The layer
        // must lie on the very spread named, and that spread needs a page because front() is
        // called on its list below. A NaN or infinite position would otherwise end up in the
        // path's points.
        if (GuideColor(data->fColour).empty() || !layer || layer->kind != Kind::SpreadLayer || !spread || spread->kind != Kind::Spread ||
            doc->SpreadOf(data->fLayer.GetUID()) != data->fSpread || spread->Extra().pages.empty() ||
            !std::isfinite(data->fPosition.Value())) {
            return kInvalidParameterError;
        }
        // The spread's bounds give the line its two ends, while the page's bounds give the centre
        // that the position is measured from.
        const PMRect pages = doc->InnerBounds(data->fSpread);
        // The page the guide belongs to: the spread's first (the template documents have one).
        const PMRect page = doc->InnerBounds(spread->Extra().pages.front());
        Path path;
        path.closed = false;
        if (data->fHorizontal) {
            // The position is an offset from the page's centre, not from its edge. With a page
            // from 0 to 792, a position of 100 puts the guide at 496.
            const PMReal y = page.GetCenter().Y() + data->fPosition;
            path.points = {PMPathPoint(PMPoint(pages.Left(), y)), PMPathPoint(PMPoint(pages.Right(), y))};
        } else {
            // Likewise across the page: from 0 to 612, a position of -50 gives 256.
            const PMReal x = page.GetCenter().X() + data->fPosition;
            path.points = {PMPathPoint(PMPoint(x, pages.Top())), PMPathPoint(PMPoint(x, pages.Bottom()))};
        }
        const UID guide = doc->NewItem(kGuideItemBoss, data->fLayer.GetUID(), {path}, PMMatrix());
        // The index is stored rather than the colour text, and GuideDataImpl reads it back from
        // the same field.
        doc->Edit(guide).EditExtra().guideColor = data->fColour;
        fItems = UIDList(UIDRef(doc, guide));
        return kSuccess;
    }
};
HOST_IMPLEMENTATION(NewGuideCmd, kNewGuideCmdImpl);

class GuideDataImpl final : public DocImpl<IGuideData> {
public:
    using DocImpl::DocImpl;
    // Without a record the answer is 0, which is also a valid colour index, so callers cannot tell
    // the two cases apart.
    int32 GetColorIndex() const override { return Rec() ? Rec()->Extra().guideColor : 0; }
};
HOST_IMPLEMENTATION(GuideDataImpl, kGuideDataImpl);

// The lambda runs during static initialisation, and the constant exists only to make that happen.
// A command with a data class has both listed under one boss, which lets Do reach its data through
// a query on itself.
const bool gDocumentCommands = [] {
    AddHostClass({kNewDocCmdBoss, kInvalidClass, "kNewDocCmdBoss", {{IID_ICOMMAND, kNewDocCmdImpl}, {IID_INEWDOCCMDDATA, kNewDocCmdDataImpl}}});
    AddHostClass({kSetupDocumentCmdBoss, kInvalidClass, "kSetupDocumentCmdBoss", {{IID_ICOMMAND, kSetupDocumentCmdImpl}}});
    AddHostClass({kOpenLayoutCmdBoss, kInvalidClass, "kOpenLayoutCmdBoss",
                  {{IID_ICOMMAND, kOpenLayoutCmdImpl}, {IID_IOPENLAYOUTCMDDATA, kOpenLayoutCmdDataImpl}}});
    AddHostClass({kCloseDocCmdBoss, kInvalidClass, "kCloseDocCmdBoss", {{IID_ICOMMAND, kCloseDocCmdImpl}}});
    AddHostClass({kNewGuideCmdBoss, kInvalidClass, "kNewGuideCmdBoss",
                  {{IID_ICOMMAND, kNewGuideCmdImpl}, {IID_INEWGUIDECMDDATA, kNewGuideCmdDataImpl}}});
    // Adds the colour interface to kGuideItemBoss, the class NewGuideCmd gives the items it makes.
    AddHostAddIn({kGuideItemBoss, {{IID_IGUIDEDATA, kGuideDataImpl}}});
    return true;
}();

}  // namespace
}  // namespace host::doc
