#include "plugin/RootStyleAttributes.h"

#include "host/core/CreateObject.h"
#include "host/core/InterfacePtr.h"
#include "host/document/IDataBase.h"
#include "host/document/IDocument.h"
#include "host/responders/IResponder.h"
#include "host/styles/IStyles.h"
#include "host/styles/ITextAttributes.h"
#include "common/ids/GalleywareID.h"

namespace {

constexpr ClassID P(uint32 offset) { return ClassID(kGalleywarePrefix + offset); }

template <std::size_t N>
constexpr std::array<ClassID, N> Run(uint32 first)
{
    std::array<ClassID, N> run{};
    for (std::size_t i = 0; i < N; ++i) run[i] = P(first + static_cast<uint32>(i));
    return run;
}

constexpr std::array<ClassID, 47> MakeClasses()
{
    std::array<ClassID, 47> all{P(0x3A), P(0x3E), P(0x48), P(0x3F), P(0x45)};
    const auto background = Run<21>(0x4C);  // 0x2E4D4C..0x2E4D60
    const auto foreground = Run<21>(0x61);  // 0x2E4D61..0x2E4D75
    for (std::size_t i = 0; i < 21; ++i) {
        all[5 + i] = background[i];
        all[26 + i] = foreground[i];
    }
    return all;
}

}  // namespace

const std::array<ClassID, 47> kRootStyleAttributeClasses = MakeClasses();

void EnsureAttributeInList(ClassID attrClass, IStyleAttrList* list)
{
    if (!list) return;
    if (InterfacePtr<IPMUnknown> present(list->QueryByClassID(attrClass, IID_ITEXTATTRIBUTE)); present) return;
    InterfacePtr<ITextAttribute> attribute(CreateObject2<ITextAttribute>(attrClass, IID_ITEXTATTRIBUTE));
    if (!attribute) return;
    list->ApplyAttribute(attribute.get());
}

void EnsureRootStyleAttributeOfDocument(ClassID attrClass, IPMUnknown* document, PMIID styleGroupIID)
{
    InterfacePtr<IDocument> doc(document, IID_IDOCUMENT);
    if (!doc) return;
    const UIDRef workspaceRef = doc->GetDocWorkSpace();
    IDataBase* db = workspaceRef.GetDataBase();
    if (!db) return;
    InterfacePtr<IWorkspace> workspace(static_cast<IWorkspace*>(db->Instantiate(workspaceRef.GetUID(), IID_IWORKSPACE)));
    if (!workspace) return;
    // Defaults a document gains are no change of the user's: one without unsaved changes stays so.
    struct KeepUnmodified {
        IDataBase* db;
        bool unmodified;
        ~KeepUnmodified()
        {
            if (unmodified) db->SetModified(kFalse);
        }
    } keep{db, !db->IsModified()};
    InterfacePtr<IStyleGroupManager> group(workspace.get(), styleGroupIID);
    if (!group || !group->GetRootStyleUID().IsValid()) return;
    InterfacePtr<IStyleAttrList> rootList(
        static_cast<IStyleAttrList*>(db->Instantiate(group->GetRootStyleUID(), IID_ISTYLEATTRLIST)));
    if (!rootList) return;
    EnsureAttributeInList(attrClass, rootList.get());
    InterfacePtr<IStyleAttrList> workspaceList(workspace.get(), IID_ISTYLEATTRLIST);
    EnsureAttributeInList(attrClass, workspaceList.get());
}

void EnsureRootStyleAttribute(ClassID attrClass, ISignalMgr* signalMgr, PMIID styleGroupIID)
{
    InterfacePtr<IDocumentSignalData> data(signalMgr, IID_IDOCUMENTSIGNALDATA);
    if (!data) return;
    const UIDRef docRef = data->GetDocument();
    if (!docRef.GetDataBase()) return;
    InterfacePtr<IPMUnknown> document(docRef.GetDataBase()->Instantiate(docRef.GetUID(), IID_IUNKNOWN));
    EnsureRootStyleAttributeOfDocument(attrClass, document.get(), styleGroupIID);
}
