// The toolbox's document responder through the loaded plug-ins: the signals it offers and the session
// observer it attaches once.
#include <gtest/gtest.h>

#include <unistd.h>

#include "Documents.h"
#include "Driver.h"
#include "Signals.h"
#include "core/Application.h"
#include "host/core/InterfacePtr.h"
#include "host/responders/ResponderIDs.h"
#include "host/ui/ISubject.h"
#include "plugin/GalleywareID.h"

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

}  // namespace
