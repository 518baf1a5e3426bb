// What others are told of the documents: the application's document list, a document's new swatches, the
// selection listeners, the active selection as the selection utilities give it, and the sequence log.
#include <filesystem>

#include "DocumentFixture.h"
#include "core/Application.h"
#include "document/DocumentsArea.h"
#include "host/core/CreateObject.h"
#include "host/core/IApplication.h"
#include "host/core/InterfacePtr.h"
#include "host/document/ICommand.h"
#include "host/document/IDocument.h"
#include "host/document/IProcessColorUtils.h"
#include "host/document/ISelection.h"
#include "host/document/Utils.h"
#include "host/styles/StyleIDs.h"
#include "host/ui/IObserver.h"
#include "host/ui/ISubject.h"

namespace {

inline constexpr ImplementationID kListRecorderImpl{kHostPrefix + 0x3F1};
inline constexpr ClassID kListRecorderBoss{kHostPrefix + 0x3F1};

std::vector<std::string>& Told()
{
    static std::vector<std::string> told;
    return told;
}

std::string MessageName(const ClassID& message)
{
    if (message == kOpenDocumentMessage) return "open";
    if (message == kCloseDocumentMessage) return "close";
    return "other";
}

// Writes what it is told as "<change> <changedBy> front <name of the front document, or none>".
class ListRecorder final : public CObserver {
public:
    using CObserver::CObserver;
    void Update(const ClassID& change, ISubject*, const PMIID& protocol, void* changedBy) override
    {
        if (protocol == IID_ISWATCHLIST && change == kNewSwatchNoticeCmdBoss && changedBy) {
            std::string line = "swatches";
            for (UID u : *static_cast<ICommand*>(changedBy)->GetItemList()) line += " " + std::to_string(u.Get());
            Told().push_back(line);
            return;
        }
        if (protocol != IID_IDOCUMENTLIST) return;
        Utils<ILayoutUtils> layout;
        IDocument* front = layout ? layout->GetFrontDocument() : nullptr;
        Told().push_back(MessageName(change) + " " + (changedBy ? MessageName(*static_cast<ClassID*>(changedBy)) : "null") +
                         " front " + (front ? front->GetName().GetUTF8String() : "none"));
    }
};
HOST_IMPLEMENTATION(ListRecorder, kListRecorderImpl);

const bool gListRecorderClass = [] {
    host::AddHostClass({kListRecorderBoss, kInvalidClass, "kListRecorderBoss", {{IID_IOBSERVER, kListRecorderImpl}}});
    return true;
}();

class DocumentListTest : public testing::Test {
protected:
    void SetUp() override
    {
        Told().clear();
        recorder.reset(static_cast<IObserver*>(CreateObject(kListRecorderBoss, IID_IOBSERVER)));
        appSubject.reset(static_cast<ISubject*>(driver.App().ApplicationBoss()->QueryInterface(IID_ISUBJECT)));
        ASSERT_TRUE(recorder && appSubject);
        appSubject->AttachObserver(recorder.get(), IID_IDOCUMENTLIST);
    }
    void TearDown() override
    {
        // The areas go first (open documents close then), so that the recorder is still there to tell.
        driver.App().DestroyAreas();
        appSubject->DetachObserver(recorder.get(), IID_IDOCUMENTLIST);
        appSubject.reset();
        recorder.reset();
    }

    host::driver::Driver driver;
    host::driver::Documents docs{driver};
    InterfacePtr<IObserver> recorder;
    InterfacePtr<ISubject> appSubject;
};

TEST_F(DocumentListTest, OpeningAndClosingAreToldOnTheApplicationSubjectOnceTheListHasChanged)
{
    docs.New("A");
    docs.New("B");
    const auto file = std::filesystem::path(GALLEY_TEST_OUTPUT_DIR) / "host" / "document-list.doc";
    std::filesystem::create_directories(file.parent_path());
    docs.Save(file);
    docs.Load(file);  // a third document, "document-list"
    docs.Close();
    docs.Close();
    docs.Close();
    EXPECT_EQ(Told(), (std::vector<std::string>{"open open front A", "open open front B", "open open front document-list",
                                                "close close front B", "close close front A", "close close front none"}));
}

TEST_F(DocumentListTest, AHostThatEndsWithOpenDocumentsTellsNobody)
{
    docs.New("A");
    Told().clear();
    driver.App().DestroyAreas();
    EXPECT_TRUE(Told().empty());
}

TEST_F(DocumentListTest, TheNewSwatchNoticeTellsTheDocumentWhichSwatchesJoinedItsList)
{
    IDataBase* other = docs.New("Other");
    IDataBase* db = docs.New("A");
    const UIDRef workspace(db, db->GetRootUID());
    InterfacePtr<ISubject> subject(workspace, UseDefaultIID());
    InterfacePtr<ISubject> otherSubject(other, other->GetRootUID(), UseDefaultIID());
    ASSERT_TRUE(subject && otherSubject);
    subject->AttachObserver(recorder.get(), IID_ISWATCHLIST);
    otherSubject->AttachObserver(recorder.get(), IID_ISWATCHLIST);
    Utils<IProcessColorUtils> colours;
    UID sea, sand, elsewhere;
    ASSERT_EQ(colours->NewProcessSwatch(workspace, "Sea", {0.6, 0.1, 0.0, 0.0}, kInvalidUID, &sea), kSuccess);
    ASSERT_EQ(colours->NewProcessSwatch(workspace, "Sand", {0.0, 0.1, 0.4, 0.0}, kInvalidUID, &sand), kSuccess);
    ASSERT_EQ(colours->NewProcessSwatch(UIDRef(other, other->GetRootUID()), "Far", {0.0, 0.0, 0.0, 0.5}, kInvalidUID, &elsewhere),
              kSuccess);
    Told().clear();
    const std::string dump = docs.Dump();
    const auto history = docs.History();
    auto notice = [](const UIDRef& target, const UIDList& swatches) {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kNewSwatchNoticeCmdBoss));
        InterfacePtr<IUIDData> data(cmd.get(), UseDefaultIID());
        data->Set(target);
        cmd->SetItemList(swatches);
        return CmdUtils::ProcessCommand(cmd.get());
    };
    UIDList both(db);
    both.Append(sea);
    both.Append(sand);
    EXPECT_EQ(notice(workspace, both), kSuccess);
    EXPECT_EQ(Told(), std::vector<std::string>{"swatches " + std::to_string(sea.Get()) + " " + std::to_string(sand.Get())});

    // Refused, and nobody is told: no workspace, swatches of another document, no swatch, an empty list.
    UIDList notSwatches(db);
    notSwatches.Append(db->GetRootUID());
    const std::vector<std::pair<UIDRef, UIDList>> refused{{UIDRef(db, sea), UIDList(UIDRef(db, sea))},
                                                          {workspace, UIDList(UIDRef(other, elsewhere))},
                                                          {workspace, notSwatches},
                                                          {workspace, UIDList(db)}};
    for (const auto& [target, swatches] : refused) EXPECT_EQ(notice(target, swatches), kInvalidParameterError);
    EXPECT_EQ(Told().size(), 1u);
    EXPECT_EQ(docs.Dump(), dump) << "a notice changes no document";
    EXPECT_EQ(docs.History(), history) << "and makes no undo step";
    subject->DetachObserver(recorder.get(), IID_ISWATCHLIST);
    otherSubject->DetachObserver(recorder.get(), IID_ISWATCHLIST);
}

// ---- the selection ----

class SelectionListenerTest : public DocumentFixture {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        rect = docs.AddRectangle(1, PMRect(10, 10, 110, 60));
        oval = docs.AddEllipse(1, PMRect(10, 100, 110, 160));
        host::doc::DocumentsArea::Get().AddSelectionListener(
            [this](host::doc::Document& doc) { told.push_back(doc.GetName().GetUTF8String()); });
    }
    ErrorCode Delete(UID item)
    {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kDeleteCmdBoss));
        cmd->SetItemList(UIDList(Ref(item)));
        return CmdUtils::ProcessCommand(cmd.get());
    }

    UID rect, oval;
    std::vector<std::string> told;
};

TEST_F(SelectionListenerTest, ACommandThatChangesTheSelectionTellsTheListenersOnce)
{
    docs.SelectItems({rect, oval}, oval);
    told.clear();
    ASSERT_EQ(Delete(rect), kSuccess);  // the selection loses the rectangle
    EXPECT_EQ(told, std::vector<std::string>{"Test"});
    ASSERT_EQ(Delete(docs.AddRectangle(2, PMRect(0, 0, 5, 5))), kSuccess);  // not selected: nobody is told
    EXPECT_EQ(told, std::vector<std::string>{"Test"});
}

TEST_F(SelectionListenerTest, AnotherDocumentInFrontIsToldWithThatDocument)
{
    told.clear();
    docs.New("Second");
    docs.Close();
    docs.Close();  // none is left in front: nobody to tell of
    EXPECT_EQ(told, (std::vector<std::string>{"Second", "Test"}));
}

TEST_F(SelectionListenerTest, TheActiveSelectionDropsWhatIsSelected)
{
    docs.SelectItems({rect});
    told.clear();
    // The selection utilities are on the host's one utilities boss, beside the user interface's.
    InterfacePtr<ISelectionUtils> utils(static_cast<ISelectionUtils*>(UtilsBoss::QueryUtils(IID_ISELECTIONUTILS)));
    ASSERT_TRUE(utils);
    InterfacePtr<IPMUnknown> uiUtils(UtilsBoss::QueryUtils(IID_IPALETTEPANELUTILS));
    ASSERT_TRUE(uiUtils);
    EXPECT_EQ(InterfacePtr<IPMUnknown>(utils.get(), IID_IUNKNOWN).get(), InterfacePtr<IPMUnknown>(uiUtils.get(), IID_IUNKNOWN).get());

    InterfacePtr<ISelectionManager> active(utils->QueryActiveSelection());
    ASSERT_TRUE(active);
    active->DeselectAll(0);
    EXPECT_EQ(docs.Dump().find("\"kind\": \"layout\""), std::string::npos);
    EXPECT_EQ(InterfacePtr<IIntegratorTarget>(utils->QueryActiveLayoutSelection()).get(), nullptr);
    active->DeselectAll(0);  // nothing selected: nobody is told
    EXPECT_EQ(told, std::vector<std::string>{"Test"});
    active.reset();
    docs.Close();
    EXPECT_EQ(utils->QueryActiveSelection(), nullptr);
}

}  // namespace
