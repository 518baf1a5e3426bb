/*
 * Finds the font files behind a document's used fonts and copies them to a folder, by two routes.
 * The export tool asks for a folder, lists the fonts of the front document and copies file by file
 * under a progress bar. The document-saved handler lists the fonts of the document named in the
 * signal and copies them in one call, without a dialog. Both routes share ListDocumentFontFiles
 * and keep files that already exist. The static registrations make the two entry points available
 * by name.
 */
#include "panel/DocumentFonts.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "common/DocumentHelpers.h"
#include "common/FontFileCopy.h"
#include "common/ToolRegistry.h"
#include "host/core/CreateObject.h"
#include "host/core/ISession.h"
#include "host/core/InterfaceFactory.h"
#include "host/core/InterfacePtr.h"
#include "host/document/IDataBase.h"
#include "host/files/IDocumentFile.h"
#include "host/files/ISelectFolderDialog.h"
#include "host/fonts/IFontMgr.h"
#include "host/fonts/IPMFont.h"
#include "host/fonts/IUsedFontList.h"
#include "host/responders/IResponder.h"
#include "host/ui/RangeProgressBar.h"
#include "common/ids/GalleywareID.h"

namespace fs = std::filesystem;

PMString IDFileToString(const IDFile& file) { return PMString(file.GetPath().string()); }

PMString GetFrontDocumentPath()
{
    InterfacePtr<IDocumentFile> record(GetFrontDocument(), IID_IDOCUMENTFILE);
    if (!record || !record->HasFile()) return PMString();
    return IDFileToString(record->GetFile());
}

PMString ChooseFolder(const PMString& startPath)
{
    InterfacePtr<ISelectFolderDialog> dialog(
        CreateObject2<ISelectFolderDialog>(kSelectFolderDialogBoss, IID_ISELECTFOLDERDIALOG));
    if (!dialog) return PMString();
    IDFile start;
    // The start path names a file, so its last part is dropped: "/jobs/a/book.indd" opens the
    // dialog in "/jobs/a".
    if (!startPath.empty()) start = IDFile(fs::path(startPath.GetUTF8String()).parent_path());
    SysFileList answer;
    if (!dialog->RunDialog(start, answer, 0, 0, PMString("Choose a Folder"))) return PMString();
    std::error_code ec;
    // The overload with an error code does not throw; a path that cannot be examined counts as no
    // folder.
    if (answer.empty() || !fs::is_directory(answer.front().GetPath(), ec)) return PMString();
    return IDFileToString(answer.front());
}

void ListDocumentFontFiles(IPMUnknown* document, K2Vector<PMString>& fontFiles)
{
    if (!document) return;
    InterfacePtr<IFontMgr> fonts(GetExecutionContextSession(), IID_IFONTMGR);
    InterfacePtr<IUsedFontList> used(document, IID_IUSEDFONTLIST);
    IDataBase* db = GetDataBase(document);
    if (!fonts || !used || !db) return;
    // Refreshed before any count or index is read, since the loops below address families and
    // styles by their position in this list.
    used->Refresh();
    for (int32 f = 0; f < used->GetFontFamilyCount(); ++f) {
        InterfacePtr<IFontFamily> family(
            static_cast<IFontFamily*>(db->Instantiate(used->GetNthFontFamilyUID(f), IID_IFONTFAMILY)));
        // One family or font that cannot be had is skipped, so the rest of the document's fonts
        // are still listed.
        if (!family) continue;
        const PMString familyName = family->GetFamilyName();
        for (int32 s = 0; s < used->GetStyleCount(f); ++s) {
            InterfacePtr<IPMFont> font(fonts->QueryFont(familyName, used->GetNthStyleName(f, s)));
            if (!font) continue;  // not installed
            SysFileList files;
            font->GetFontFileList(files);
            for (const IDFile& file : files) fontFiles.push_back(IDFileToString(file));
        }
    }
}

namespace {

// Copies the font files of a saved document into "Document fonts" beside its file. Files already there are
// left as they are; nothing is written anywhere else: the folder must be a real folder (not a link), and each
// copy goes into it under its own file name.
void CopyFontsBesideDocument(ISignalMgr* signalMgr)
{
    InterfacePtr<IDocumentSignalData> data(signalMgr, IID_IDOCUMENTSIGNALDATA);
    // The folder is derived from the saved file's path, so a signal without a file leaves nothing
    // to do.
    if (!data || data->GetFile().IsEmpty()) return;
    const UIDRef docRef = data->GetDocument();
    if (!docRef.GetDataBase()) return;
    InterfacePtr<IPMUnknown> document(docRef.GetDataBase()->Instantiate(docRef.GetUID(), IID_IUNKNOWN));
    if (!document) return;

    K2Vector<PMString> fontFiles;
    ListDocumentFontFiles(document.get(), fontFiles);
    // Leaving before the folder is touched means a document without font files gets no empty
    // "Document fonts" folder.
    if (fontFiles.empty()) return;

    const fs::path folder = data->GetFile().GetPath().parent_path() / "Document fonts";
    std::error_code ec;
    // symlink_status describes the link itself, not its target. A link with this name therefore
    // exists but is not a directory, and the next line stops there; plain status would follow it
    // and copy the fonts elsewhere.
    const fs::file_status status = fs::symlink_status(folder, ec);
    if (fs::exists(status) && !fs::is_directory(status)) return;
    // create_directory makes one level only. It returns false when nothing was created, and then
    // no copy is tried.
    if (!fs::exists(status) && !fs::create_directory(folder, ec)) return;

    std::vector<fs::path> sources;
    for (const PMString& file : fontFiles) sources.emplace_back(file.GetUTF8String());
    ReportFailedFontCopies(CopyFontFiles(sources, folder, ExistingFontFiles::kKeep), folder);
}

// The document-saved signal as the toolbox's responder hands it on.
const ToolRegistration gDocumentSaved("DocumentSaved", static_cast<SignalWork>(&CopyFontsBesideDocument));

}  // namespace

void CollectDocumentFontFiles(K2Vector<PMString>& fontFiles) { ListDocumentFontFiles(GetFrontDocument(), fontFiles); }

void CopyFontFilesToFolder(const K2Vector<PMString>& fontFiles, const PMString& folder)
{
    const fs::path destination(folder.GetUTF8String());
    // The range ends at the last index, to match the positions set in the loop: three files give 0
    // to 2.
    RangeProgressBar bar(PMString(""), 0, static_cast<int32>(fontFiles.size()) - 1, kTrue);
    for (std::size_t i = 0; i < fontFiles.size(); ++i) {
        bar.SetPosition(static_cast<int32>(i));
        // Cancelling is noticed between files, so a copy is not interrupted halfway and the files
        // copied up to then stay in the folder.
        if (bar.WasCancelled()) break;
        // A file that is in the folder already, this one or one copied just before under the same name,
        // stays as it is.
        const fs::path source(fontFiles[i].GetUTF8String());
        // One file per call lets the bar advance and the cancel check run between copies, and a
        // failure is reported before the next file is tried.
        ReportFailedFontCopies(CopyFontFiles({source}, destination, ExistingFontFiles::kKeep), destination);
    }
    bar.Abort();
}

void ExportDocumentFonts()
{
    const PMString folder = ChooseFolder(GetFrontDocumentPath());
    // An empty path also stands for a cancelled dialog. It is checked before the fonts are listed,
    // so cancelling costs no font lookup.
    if (folder.empty()) return;
    K2Vector<PMString> fontFiles;
    CollectDocumentFontFiles(fontFiles);
    CopyFontFilesToFolder(fontFiles, folder);
}

int32 ExportDocumentFontsWork()
{
    ExportDocumentFonts();
    return 0;
}

namespace {
const ToolRegistration gExportDocumentFonts("ExportDocumentFontsWork", &ExportDocumentFontsWork);
}  // namespace
