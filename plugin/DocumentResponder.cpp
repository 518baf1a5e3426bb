#include "plugin/DocumentResponder.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "common/FontFileCopy.h"
#include "common/WidgetHelpers.h"
#include "host/document/IDataBase.h"
#include "host/core/ISession.h"
#include "host/core/InterfaceFactory.h"
#include "host/core/InterfacePtr.h"
#include "host/ui/ISubject.h"
#include "panel/DocumentFonts.h"
#include "plugin/GalleywareID.h"
#include "plugin/RootStyleAttributes.h"
#include "tools/graphics/tool/WordCloud.h"
#include "host/styles/StyleIDs.h"

namespace {

// The signals the responder offers, in the order it lists them.
constexpr ServiceID kRespondedSignals[] = {kDocumentOpenedSignal, kDocumentCreatedSignal, kDocumentSavedSignal,
                                           kPageItemSignal};

void AttachSessionObserver(IPMUnknown* responder)
{
    InterfacePtr<IObserver> observer(responder, IID_IOBSERVER);
    if (observer) observer->AutoAttach();
}

// Copies the font files of a saved document into "Document fonts" beside its file. Files already there are
// left as they are; nothing is written anywhere else: the folder must be a real folder (not a link), and each
// copy goes into it under its own file name.
void CopyFontsBesideDocument(ISignalMgr* signalMgr)
{
    InterfacePtr<IDocumentSignalData> data(signalMgr, IID_IDOCUMENTSIGNALDATA);
    if (!data || data->GetFile().IsEmpty()) return;
    const UIDRef docRef = data->GetDocument();
    if (!docRef.GetDataBase()) return;
    InterfacePtr<IPMUnknown> document(docRef.GetDataBase()->Instantiate(docRef.GetUID(), IID_IUNKNOWN));
    if (!document) return;

    K2Vector<PMString> fontFiles;
    ListDocumentFontFiles(document.get(), fontFiles);
    if (fontFiles.empty()) return;

    namespace fs = std::filesystem;
    const fs::path folder = data->GetFile().GetPath().parent_path() / "Document fonts";
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(folder, ec);
    if (fs::exists(status) && !fs::is_directory(status)) return;
    if (!fs::exists(status) && !fs::create_directory(folder, ec)) return;

    std::vector<fs::path> sources;
    for (const PMString& file : fontFiles) sources.emplace_back(file.GetUTF8String());
    ReportFailedFontCopies(CopyFontFiles(sources, folder, ExistingFontFiles::kKeep), folder);
}

}  // namespace

void HBQServiceProvider::GetName(PMString* name)
{
    if (name) *name = PMString("Responder Service");
}

ServiceID HBQServiceProvider::GetServiceID() { return kRespondedSignals[0]; }

void HBQServiceProvider::GetServiceIDs(K2Vector<ServiceID>& serviceIDs)
{
    for (ServiceID id : kRespondedSignals) serviceIDs.push_back(id);
}

void HBQDefaultResponder::Respond(ISignalMgr* signalMgr)
{
    if (!signalMgr) return;
    const ServiceID service = signalMgr->GetServiceID();
    if (service == kDocumentOpenedSignal || service == kDocumentCreatedSignal) {
        AttachSessionObserver(this);
        for (ClassID attrClass : kRootStyleAttributeClasses) EnsureRootStyleAttribute(attrClass, signalMgr, kParaStyleGroupIID);
    } else if (service == kDocumentSavedSignal) {
        CopyFontsBesideDocument(signalMgr);
    } else if (service == kPageItemSignal) {
        EnsureWordCloudAdornment(signalMgr);
    }
}

void GlobleObserver::AutoAttach()
{
    InterfacePtr<ISubject> session(GetExecutionContextSession(), IID_ISUBJECT);
    AttachToSubject(this, session.get(), IID_ISESSIONCHANGES);
}

void GlobleObserver::AutoDetach()
{
    InterfacePtr<ISubject> session(GetExecutionContextSession(), IID_ISUBJECT);
    DetachFromSubject(this, session.get(), IID_ISESSIONCHANGES);
}

CREATE_PMINTERFACE(HBQServiceProvider, kHBQServiceProviderImpl);
CREATE_PMINTERFACE(HBQDefaultResponder, kHBQDefaultResponderImpl);
CREATE_PMINTERFACE(GlobleObserver, kGlobleObserverImpl);
