#include "panel/DocumentFonts.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "common/DocumentHelpers.h"
#include "common/FontFileCopy.h"
#include "host/core/CreateObject.h"
#include "host/core/ISession.h"
#include "host/core/InterfacePtr.h"
#include "host/document/IDataBase.h"
#include "host/files/IDocumentFile.h"
#include "host/files/ISelectFolderDialog.h"
#include "host/fonts/IFontMgr.h"
#include "host/fonts/IPMFont.h"
#include "host/fonts/IUsedFontList.h"
#include "host/ui/CAlert.h"
#include "host/ui/RangeProgressBar.h"

namespace fs = std::filesystem;

namespace {

PMString Untranslated(const std::string& text)
{
    PMString s(text);
    s.SetTranslatable(kFalse);
    return s;
}

std::string Count(std::size_t n, const char* one, const char* many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// What the export did, for the user.
std::string Summary(const FontCopyReport& report, std::size_t total, const fs::path& folder)
{
    std::string text = "Copied " + Count(report.copied.size(), "font file", "font files") + " to " + folder.string() + ".";
    if (report.cancelled) {
        text += "\nThe export was cancelled; " +
                Count(total - report.copied.size() - report.kept.size() - report.alreadyThere.size() - report.failed.size(),
                      "file was", "files were") +
                " not copied.";
    }
    if (!report.kept.empty()) {
        text += "\nLeft " + Count(report.kept.size(), "file", "files") + " that the folder holds already.";
    }
    if (!report.alreadyThere.empty()) {
        text += "\n" + Count(report.alreadyThere.size(), "font file is", "font files are") + " in that folder already.";
    }
    for (const auto& [file, why] : report.failed) text += "\nCould not copy " + file.string() + ": " + why + ".";
    return text;
}

}  // namespace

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
    if (!startPath.empty()) start = IDFile(fs::path(startPath.GetUTF8String()).parent_path());
    SysFileList answer;
    if (!dialog->RunDialog(start, answer, 0, 0, PMString("Choose a Folder"))) return PMString();
    std::error_code ec;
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
    used->Refresh();
    for (int32 f = 0; f < used->GetFontFamilyCount(); ++f) {
        InterfacePtr<IFontFamily> family(
            static_cast<IFontFamily*>(db->Instantiate(used->GetNthFontFamilyUID(f), IID_IFONTFAMILY)));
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

void CollectDocumentFontFiles(K2Vector<PMString>& fontFiles) { ListDocumentFontFiles(GetFrontDocument(), fontFiles); }

void ExportFontFiles(const K2Vector<PMString>& fontFiles, const PMString& startPath)
{
    std::vector<fs::path> sources;
    for (const PMString& file : fontFiles) sources.emplace_back(file.GetUTF8String());
    sources = UniqueFontFiles(sources);
    if (sources.empty()) {
        CAlert::InformationAlert(Untranslated("The document uses no installed fonts: there is nothing to export."));
        return;
    }
    const PMString chosen = ChooseFolder(startPath);
    if (chosen.empty()) return;
    const fs::path folder(chosen.GetUTF8String());

    ExistingFontFiles existing = ExistingFontFiles::kKeep;
    const auto present = ExistingFontCopies(sources, folder);
    if (!present.empty()) {
        const std::string question = Count(present.size(), "font file is", "font files are") + " in " +
                                     folder.string() + " already. Replace them?";
        const int16 answer = CAlert::ModalAlert(Untranslated(question), PMString("Replace"), PMString("Skip"),
                                                PMString("Cancel"), 2, 3);
        if (answer == 3) return;
        if (answer == 1) existing = ExistingFontFiles::kReplace;
    }

    const int32 last = static_cast<int32>(sources.size()) - 1;
    RangeProgressBar bar(PMString("Export Fonts"), 0, last, kTrue);
    const FontCopyReport report = CopyFontFiles(sources, folder, existing, [&](std::size_t i, std::size_t) {
        bar.SetPosition(static_cast<int32>(i));
        return !bar.WasCancelled();
    });
    bar.Abort();

    const PMString summary = Untranslated(Summary(report, sources.size(), folder));
    if (report.failed.empty()) {
        CAlert::InformationAlert(summary);
    } else {
        CAlert::WarningAlert(summary);
    }
}

void ExportDocumentFonts()
{
    if (!GetFrontDocument()) {
        CAlert::InformationAlert(Untranslated("Open a document to export its fonts."));
        return;
    }
    K2Vector<PMString> fontFiles;
    CollectDocumentFontFiles(fontFiles);
    ExportFontFiles(fontFiles, GetFrontDocumentPath());
}

int32 ExportDocumentFontsWork()
{
    ExportDocumentFonts();
    return 0;
}
