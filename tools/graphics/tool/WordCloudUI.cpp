// The word-cloud record on page items, the command that writes it, its adornment and the test panel.
#include "common/DocumentHelpers.h"
#include "common/PageItemAdornments.h"
#include "common/PageItemGeometry.h"
#include "common/ToolRegistry.h"
#include "common/SwatchColor.h"
#include "common/WidgetHelpers.h"
#include "host/core/IApplication.h"
#include "host/core/ISession.h"
#include "host/core/InterfaceFactory.h"
#include "host/core/InterfacePtr.h"
#include "host/document/IAdornments.h"
#include "host/document/ICommand.h"
#include "host/document/IDataBase.h"
#include "host/document/Utils.h"
#include "host/fonts/IFontMgr.h"
#include "host/fonts/IPMFont.h"
#include "host/responders/IResponder.h"
#include "host/ui/ActiveSelectionObserver.h"
#include "host/ui/IControlView.h"
#include "host/ui/IFontInstance.h"
#include "host/ui/IGraphicsPort.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/ISubject.h"
#include "host/ui/Panels.h"
#include "tools/graphics/tool/WordCloud.h"

namespace {

// Holds one record, and serves two kinds of owner: a page item, where the record is kept with the
// document, and the command's boss, where it carries the command's argument.
class MYWordCloudData final : public CPMUnknown<IWordCloudData> {
public:
    using CPMUnknown::CPMUnknown;
    void SetRecord(const WordCloudRecord& record) override { fRecord = record; }
    const WordCloudRecord& GetRecord() const override { return fRecord; }
    // The owner's database is passed so that colours read back are bound to the document the
    // object lives in, not to whichever document was in front when the record was constructed.
    void ReadWrite(IPMStream* stream, ImplementationID) { ReadWriteWordCloudRecord(stream, fRecord, ::GetDataBase(this)); }

private:
    WordCloudRecord fRecord;
};
// The persistent form of the macro is what has the host call ReadWrite; the plain form used for
// the other classes here would leave the record unsaved.
CREATE_PERSIST_PMINTERFACE(MYWordCloudData, kMYWordCloudDataImpl);

// Copies the record of its own boss onto every item of its list that carries one.
class WordCloudDataCmd final : public CCommand {
public:
    explicit WordCloudDataCmd(IPMUnknown* boss) : CCommand(boss) { fName = "WordCloud"; }

protected:
    // Fails only when the item list is empty or the command's boss has no record interface. Items
    // that cannot hold a record are skipped, and the command still succeeds if that leaves none.
    ErrorCode Do() override
    {
        fItemCount = fItems.Length();
        if (fItemCount == 0) return kFailure;
        InterfacePtr<IWordCloudData> own(this, UseDefaultIID());
        if (!own) return kFailure;
        const WordCloudRecord record = own->GetRecord();
        // Collects only the items that took the record, so that the adornment is not put on the
        // skipped ones.
        UIDList written(fItems.GetDataBase());
        for (int32 i = 0; i < fItemCount; ++i) {
            const UIDRef item = fItems.GetRef(i);
            if (!item.GetDataBase()) continue;
            InterfacePtr<IWordCloudData> data(item, UseDefaultIID());
            if (!data) continue;
            data->SetRecord(record);
            written.Append(item.GetUID());
        }
        // The adornment goes on all of them in one command here: the page-item signal that follows would
        // otherwise add it item by item, each command weighing every record of the document.
        if (!IsEmptyWordCloudRecord(record)) EnsurePageItemAdornment(written, kWordCloudAdornmentBoss, 0x1000);
        return kSuccess;
    }

    // Relies on the count set by Do: an empty list, which Do refuses, sends no notification.
    void DoNotify() override
    {
        if (fItemCount == 0) return;
        Utils<IPageItemNotifyUtils> notify;
        if (notify) notify->NotifyDocumentObservers(fItems.GetDataBase(), kPageItemDataChangedMessage, IID_IPAGEITEMCHANGES, static_cast<ICommand*>(this));
    }

private:
    int32 fItemCount = 0;
};
CREATE_PMINTERFACE(WordCloudDataCmd, kWordCloudDataCmdImpl);


// Paints from the record on the shape itself and keeps no copy, so each drawing shows what the
// item holds at that moment. Only the first word, font, style and tint are used.
class WordCloudAdornment final : public CPMUnknown<IAdornmentShape> {
public:
    using CPMUnknown::CPMUnknown;
    // The same value is passed in both calls of EnsurePageItemAdornment in this file; change all
    // three together.
    int32 GetDrawOrderBits() override { return 0x1000; }

    // Checks the record and the port before touching any graphics state, then sets colour, font
    // instance and tint, turns the word into glyphs and shows them. A closed record draws nothing.
    void DrawAdornment(IPMUnknown* shape, int32, GraphicsData* gd, int32) override
    {
        InterfacePtr<IWordCloudData> data(shape, UseDefaultIID());
        if (!data) return;
        const WordCloudRecord record = data->GetRecord();
        // A record without a first word, font, style or tint has nothing to paint.
        if (!record.open || record.words.empty() || record.fontNames.empty() || record.styleNames.empty() || record.tints.empty()) return;
        IGraphicsPort* port = gd ? gd->GetGraphicsPort() : nullptr;
        if (!port) return;
        // From here on every way out must call grestore, or the colour, tint and font set below
        // would leak into whatever is drawn next.
        port->gsave();
        // Without a front document there is no swatch, and the word takes the port's current colour.
        SetPortColorFromSwatch(GetWorkspaceSwatchRef(), port);
        InterfacePtr<IFontMgr> fonts(GetExecutionContextSession(), UseDefaultIID());
        InterfacePtr<IPMFont> font(fonts ? fonts->QueryFont(PMString(record.fontNames.front()), PMString(record.styleNames.front())) : nullptr);
        Utils<IFontInstanceUtils> instances;
        // The identity matrix is enough here because this instance serves to look up glyphs; the
        // drawing size comes from the matrix given to selectfont.
        InterfacePtr<IFontInstance> instance(font && instances ? instances->QueryFontInstance(font.get(), PMMatrix()) : nullptr);
        if (!instance) {
            // The font or style may not be available, in which case the word is left out, but the
            // saved port state still has to be restored.
            port->grestore();
            return;
        }
        port->settint(record.tints.front(), kTrue);
        const PMPoint centre = GetPageItemBounds(::GetUIDRef(shape), kPasteboardSpace).GetCenter();
        PMMatrix twelve;
        twelve.Scale(12.0, 12.0);
        std::vector<uint16> glyphs;
        // Glyph IDs belong to one font, so they must come from the same instance that is selected
        // into the port below. Each character gives one glyph: a word of nine characters gives
        // nine IDs, with no ligatures formed.
        for (UTF32TextChar c : record.words.front()) glyphs.push_back(instance->GetGlyphID(c));
        port->selectfont(instance.get(), twelve);
        const float scale = 1000.0f;
        // A record without points draws no word, even when all the checks above have passed.
        for (std::size_t i = 0; i < record.points.size(); ++i) {
            port->show(centre.X(), centre.Y(), static_cast<int32>(glyphs.size()), glyphs.data(), scale);
        }
        port->grestore();
    }

    PMRect GetPaintedAdornmentBounds(IPMUnknown*, int32, const PMRect& itemBounds, const PMMatrix& m) override
    {
        // A matrix that cannot be inverted, such as one with a zero scale, would have no way back
        // to inner coordinates, so the item's bounds are returned unchanged.
        return m.IsInvertible() ? m.TransformRect(m.Inverse().TransformRect(itemBounds)) : itemBounds;
    }
    PMRect GetPrintedAdornmentBounds(IPMUnknown*, int32, const PMRect& itemBounds) override { return itemBounds; }
    void AddToContentInkBounds(IPMUnknown*, PMRect*) override {}
    PMReal GetPriority() override { return 0.0; }
    void Inval(IPMUnknown*, int32) override {}
    bool16 WillPrint() override { return kTrue; }
    bool16 WillDraw(IPMUnknown*, int32, GraphicsData*, int32) override { return kTrue; }
    // The painted word never answers a hit, so clicks are decided by the item itself.
    bool16 HitTest(IPMUnknown*, int32, const PMRect&) override { return kFalse; }
};
CREATE_PMINTERFACE(WordCloudAdornment, kWordCloudAdornmentImpl);

// The returned pointer carries a reference that the caller must release, which the callers do by
// putting it straight into an InterfacePtr. Null when there is no session, application or subject.
ISubject* QueryApplicationSubject()
{
    ISession* session = GetExecutionContextSession();
    InterfacePtr<IApplication> app(session ? session->QueryApplication() : nullptr);
    return app ? static_cast<ISubject*>(app->QueryInterface(IID_ISUBJECT)) : nullptr;
}

// Drives the test panel: one button writes the sample record to the selection, the other shows the
// record of its first item. It also watches the document list so that the panel closes with the
// last document.
class WordCloudPanelObserver final : public ActiveSelectionObserver {
public:
    explicit WordCloudPanelObserver(IPMUnknown* boss) : ActiveSelectionObserver(boss, IID_IOBSERVER) {}

    // Each attachment made here needs its counterpart in AutoDetach, with the same subject and
    // protocol.
    void AutoAttach() override
    {
        ActiveSelectionObserver::AutoAttach();
        InterfacePtr<IControlView> view(this, UseDefaultIID());
        if (!view) return;
        RefreshPanelView(view.get());
        InterfacePtr<IPanelControlData> panel(this, UseDefaultIID());
        InterfacePtr<ISubject> app(QueryApplicationSubject());
        // Both are tested before the first attachment, so the observer is attached either to the
        // document list and both buttons or to none of them.
        if (!panel || !app) return;
        AttachToSubject(this, app.get(), IID_IDOCUMENTLIST);
        AttachWidgetObserver(panel.get(), kWordCloudSampleWidgetID, this, IID_IBOOLEANCONTROLDATA);
        AttachWidgetObserver(panel.get(), kWordCloudShowWidgetID, this, IID_IBOOLEANCONTROLDATA);
    }

    // The document list is detached before the panel is tested, so a missing panel does not leave
    // that attachment behind.
    void AutoDetach() override
    {
        ActiveSelectionObserver::AutoDetach();
        InterfacePtr<ISubject> app(QueryApplicationSubject());
        DetachFromSubject(this, app.get(), IID_IDOCUMENTLIST);
        InterfacePtr<IPanelControlData> panel(this, UseDefaultIID());
        if (!panel) return;
        DetachWidgetObserver(panel.get(), kWordCloudSampleWidgetID, this, IID_IBOOLEANCONTROLDATA);
        DetachWidgetObserver(panel.get(), kWordCloudShowWidgetID, this, IID_IBOOLEANCONTROLDATA);
    }

    // Document-list messages are handled first and return, since their subject is not one of the
    // panel's widgets. What remains counts only if it comes from a view and reports the true
    // state, so a button's other changes do nothing.
    void Update(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol, void* changedBy) override
    {
        ActiveSelectionObserver::Update(theChange, theSubject, protocol, changedBy);
        if (protocol == IID_IDOCUMENTLIST) {
            if (LastDocumentClosed(protocol, changedBy)) {
                Utils<IPalettePanelUtils> palettes;
                if (palettes) palettes->ClosePanel(this);
            }
            return;
        }
        InterfacePtr<IPanelControlData> panel(this, UseDefaultIID());
        InterfacePtr<IControlView> view(theSubject, UseDefaultIID());
        if (!panel || !view || theChange != kTrueStateMessage) return;
        const WidgetID id = view->GetWidgetID();
        if (id == kWordCloudSampleWidgetID) WriteSample();
        if (id == kWordCloudShowWidgetID) ShowFirstRecord();
    }

private:
    // The record travels on the command's own boss: it is set there first, and Do copies it to the
    // items. Both the record and the item list must be in place before ProcessCommand.
    static void WriteSample()
    {
        const UIDList selected = GetSelectedPageItems(kSelectedPageItems);
        if (selected.IsEmpty()) return;
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kWordCloudDataCmdBoss));
        InterfacePtr<IWordCloudData> data(command.get(), UseDefaultIID());
        if (!command || !data) return;
        data->SetRecord(MakeSampleWordCloudRecord(GetDataBaseOrFront(nullptr)));
        command->SetItemList(selected);
        CmdUtils::ProcessCommand(command.get());
    }

    // Looks at the first selected item only. An item that can hold a record but was never given
    // one still shows an alert, with just the line for the flag.
    static void ShowFirstRecord()
    {
        const UIDList selected = GetSelectedPageItems(kSelectedPageItems);
        if (selected.IsEmpty()) return;
        InterfacePtr<IWordCloudData> data(selected.GetRef(0), UseDefaultIID());
        if (!data) return;
        ShowInformationAlert(WordCloudRecordText(data->GetRecord()));
    }
};
CREATE_PMINTERFACE(WordCloudPanelObserver, kWordCloudPanelObserverImpl);

}  // namespace

// Does nothing when the signal carries no page-item data or the item cannot hold a record. It
// reads the record and never changes it.
void EnsureWordCloudAdornment(ISignalMgr* signalMgr)
{
    InterfacePtr<IPageItemSignalData> data(signalMgr, IID_IPAGEITEMSIGNALDATA);
    if (!data) return;
    const UIDRef item = data->GetPageItem();
    InterfacePtr<IWordCloudData> record(item, UseDefaultIID());
    // Every path and group can hold a record; only those holding one that was written get the adornment.
    if (!record || IsEmptyWordCloudRecord(record->GetRecord())) return;
    // The boss and the draw-order value must match those the command uses, so that an item reached
    // both ways is recognised as having the adornment already.
    EnsurePageItemAdornment(UIDList(item), kWordCloudAdornmentBoss, 0x1000);
}

namespace {

// The page-item signal as the toolbox's responder hands it on.
const ToolRegistration gPageItemsChanged("PageItemsChanged", static_cast<SignalWork>(&EnsureWordCloudAdornment));

}  // namespace
