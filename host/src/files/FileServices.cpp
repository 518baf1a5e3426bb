// A document's file record and the folder-selection dialog.
#include <system_error>

#include "core/Application.h"
#include "document/Document.h"
#include "host/core/CPMUnknown.h"
#include "host/document/DocumentIDs.h"
#include "host/files/IDocumentFile.h"
#include "host/files/ISelectFolderDialog.h"
#include "host/ui/FileChoosers.h"

namespace host::files {
namespace {

// Keeps no file of its own: each call looks up the document this object belongs to and asks it, so
// the answer is the document's file at that moment.
class DocumentFileImpl final : public CPMUnknown<IDocumentFile> {
public:
    using CPMUnknown::CPMUnknown;
    bool16 HasFile() const override { return GetFile().IsEmpty() ? kFalse : kTrue; }
    IDFile GetFile() const override
    {
        // With no document found, a default IDFile is returned rather than a null pointer
        // followed; HasFile relies on this and only tests the result for emptiness.
        const host::doc::Document* doc = host::doc::WhereIs(this).first;
        return doc ? IDFile(doc->File()) : IDFile();
    }
};
HOST_IMPLEMENTATION(DocumentFileImpl, kDocumentFileImpl);

// Answered like every chooser of the host: from the driver's queue of answers.
class SelectFolderDialogImpl final : public CPMUnknown<ISelectFolderDialog> {
public:
    using CPMUnknown::CPMUnknown;
    bool16 RunDialog(const IDFile& startFolder, SysFileList& chosen, int32, int32, const PMString& title) override
    {
        SDKFolderChooser chooser;
        chooser.SetTitle(title);
        chooser.SetInitialFolder(startFolder);
        chooser.ShowDialog();
        if (!chooser.IsChosen()) return kFalse;
        // Appended, so entries already in the caller's list stay; when nothing is chosen the list
        // is left untouched.
        chosen.push_back(chooser.GetIDFile());
        return kTrue;
    }
};
HOST_IMPLEMENTATION(SelectFolderDialogImpl, kSelectFolderDialogImpl);

// The constant exists for its initialiser, which registers both implementations during static
// initialisation: the dialog on a class of its own, the file record on the document's class.
const bool gFileClasses = [] {
    AddHostClass({kSelectFolderDialogBoss, kInvalidClass, "kSelectFolderDialogBoss",
                  {{IID_ISELECTFOLDERDIALOG, kSelectFolderDialogImpl}}});
    AddHostAddIn({kDocBoss, {{IID_IDOCUMENTFILE, kDocumentFileImpl}}});
    return true;
}();

}  // namespace
}  // namespace host::files
