// The toolbox's document responder through the loaded plug-ins: the signals it offers and the session
// observer it attaches once.
#include <gtest/gtest.h>

#include <unistd.h>

#include "Documents.h"
#include "Driver.h"
#include "Signals.h"
#include "Styles.h"
#include "core/Application.h"
#include "host/core/InterfacePtr.h"
#include "host/document/IDataBase.h"
#include "host/styles/IStyles.h"
#include "host/styles/ITextAttributes.h"
#include "host/styles/StyleIDs.h"
#include "host/responders/ResponderIDs.h"
#include "host/ui/ISubject.h"
#include "common/ids/GalleywareID.h"
#include "plugin/RootStyleAttributes.h"

namespace {

namespace d = host::driver;

class DocumentResponder : public testing::Test {
protected:
    void SetUp() override { driver.LoadAll(); }

    int32 SessionObservers()
    {
        InterfacePtr<ISubject> subject(driver.Session(), IID_ISUBJECT);
        return subject ? subject->CountObservers() : -1;
    }

    d::Driver driver;
    d::Documents documents{driver};
};

TEST_F(DocumentResponder, OffersTheDocumentAndPageItemSignals)
{
    for (ServiceID signal : {kDocumentOpenedSignal, kDocumentCreatedSignal, kDocumentSavedSignal, kPageItemSignal}) {
        const auto providers = driver.App().Services().Providers(signal);
        EXPECT_EQ(providers, std::vector<ClassID>{kResponderServiceBoss}) << signal.Get();
    }
    EXPECT_TRUE(driver.App().Services().Providers(kDocumentClosingSignal).empty());

    // A page item without word-cloud data: the responder is asked and leaves the document as it was.
    documents.New("items");
    documents.AddSpread(1);
    const UID item = documents.AddRectangle(1, PMRect(10, 10, 50, 50));
    const std::string before = documents.Dump();
    EXPECT_EQ(d::SendPageItemSignal(driver, item), 1);
    EXPECT_EQ(documents.Dump(), before);
    EXPECT_THROW(d::SendPageItemSignal(driver, UID(999)), std::exception);
    documents.Close();
    EXPECT_TRUE(driver.UnloadAll().empty());
}

TEST_F(DocumentResponder, AttachesTheSessionObserverOnceAndDetachesItWithThePlugIn)
{
    EXPECT_EQ(SessionObservers(), 0);
    documents.New("first");
    EXPECT_EQ(SessionObservers(), 1);
    // None of the attribute classes it makes sure of is installed yet: the new document is left as made.
    EXPECT_TRUE(documents.History().empty());
    documents.New("second");
    EXPECT_EQ(SessionObservers(), 1);

    const auto file = std::filesystem::path(GALLEY_TEST_OUTPUT_DIR) / ("responder-" + std::to_string(getpid()) + ".json");
    std::filesystem::create_directories(file.parent_path());
    documents.Save(file);
    documents.Load(file);
    std::filesystem::remove(file);
    EXPECT_EQ(SessionObservers(), 1);
    while (documents.OpenCount() > 0) documents.Close();
    EXPECT_EQ(driver.LiveReferences(), 0);

    EXPECT_TRUE(driver.Unload(kGalleywarePluginID).empty());
    EXPECT_EQ(SessionObservers(), 0);
    EXPECT_TRUE(driver.UnloadAll().empty());
}

TEST_F(DocumentResponder, ANewDocumentCarriesTheFortySevenAttributesInItsRootStyleAndWorkspace)
{
    IDataBase* db = documents.New("seeded");
    d::Styles styles(driver);
    InterfacePtr<IStyleAttrList> root(db, styles.Root(kParagraphStyle), UseDefaultIID());
    InterfacePtr<IStyleAttrList> workspace(db, db->GetRootUID(), UseDefaultIID());
    ASSERT_TRUE(root && workspace);
    for (ClassID cls : kRootStyleAttributeClasses) {
        InterfacePtr<IPMUnknown> inRoot(root->QueryByClassID(cls, IID_ITEXTATTRIBUTE));
        InterfacePtr<IPMUnknown> inWorkspace(workspace->QueryByClassID(cls, IID_ITEXTATTRIBUTE));
        EXPECT_TRUE(inRoot) << std::hex << cls.Get();
        EXPECT_TRUE(inWorkspace) << std::hex << cls.Get();
    }
    EXPECT_EQ(workspace->CountAttributes(), 47) << "the foreground stroke-order attributes are not among them";
    EXPECT_EQ(styles.StyleValue(styles.Root(kParagraphStyle), "0x2E4D4C"), "0") << "the background glyph is off";
    EXPECT_FALSE(documents.IsModified()) << "the defaults are no change of the user's";
    EXPECT_TRUE(documents.History().empty());
}

TEST_F(DocumentResponder, AnUnmodifiedDocumentStaysUnmodifiedAndAModifiedOneModified)
{
    // A document made and saved while the toolbox was not loaded lacks the attributes.
    ASSERT_TRUE(driver.Unload(kGalleywarePluginID).empty());
    const auto file = std::filesystem::path(GALLEY_TEST_OUTPUT_DIR) / ("bare-" + std::to_string(getpid()) + ".json");
    std::filesystem::create_directories(file.parent_path());
    documents.New("bare");
    documents.AddSpread(1);
    const UID story = documents.StoryOf(documents.AddTextFrame(1, PMRect(10, 10, 100, 100), "text"));
    documents.Save(file);
    documents.Close();
    driver.Load("Galleyware2020");

    // Opened, it gains them and still has no unsaved changes.
    IDataBase* db = documents.Load(file);
    d::Styles styles(driver);
    const UID rootStyle = styles.Root(kParagraphStyle);
    EXPECT_NE(styles.StyleValue(rootStyle, "0x2E4D3A"), "");
    EXPECT_FALSE(documents.IsModified());

    // A change by command marks it, and so does its undo; saving clears the mark.
    styles.SetLocal(story, 0, 2, "point-size", "20");
    EXPECT_TRUE(documents.IsModified());
    documents.Save(file);
    EXPECT_FALSE(documents.IsModified());
    ASSERT_TRUE(documents.Undo());
    EXPECT_TRUE(documents.IsModified());

    // A document with unsaved changes keeps them when an attribute is made sure of.
    InterfacePtr<IStyleAttrList> root(db, rootStyle, UseDefaultIID());
    ASSERT_EQ(root->RemoveAttribute(kRootStyleAttributeClasses[0]), kSuccess);
    documents.Save(file);
    InterfacePtr<IPMUnknown> document(db->Instantiate(db->GetRootUID(), IID_IUNKNOWN));
    styles.SetLocal(story, 0, 1, "point-size", "30");
    EnsureRootStyleAttributeOfDocument(kRootStyleAttributeClasses[0], document.get(), kParaStyleGroupIID);
    EXPECT_NE(styles.StyleValue(rootStyle, "0x2E4D3A"), "");
    EXPECT_TRUE(documents.IsModified());
    std::filesystem::remove(file);
}

}  // namespace
