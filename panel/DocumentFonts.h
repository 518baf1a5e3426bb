#pragma once
// The font files a document uses, and the "Export Fonts" tool that copies them into a folder the user picks.
#include "host/base/IDFile.h"
#include "host/base/K2Vector.h"
#include "host/base/PMString.h"

class IPMUnknown;

// The tool: asks for a folder (opening in the front document's folder), then copies the font files of the
// front document into it under a progress bar. Files the folder holds already are left as they are; a copy
// that fails is written to standard error and the next file is tried. It shows no message and changes nothing
// in the document.
void ExportDocumentFonts();
// The same as the tool list's work: it always answers 0 (it changes no document, so there is nothing to roll
// back).
int32 ExportDocumentFontsWork();

// The copying of the tool: each listed file in list order, the bar's position at its index.
void CopyFontFilesToFolder(const K2Vector<PMString>& fontFiles, const PMString& folder);

// Appends the paths of the files of every font the document uses (family by family, style by style, as the
// document lists them; a file that holds several used styles once per style). Fonts that are not installed
// and families that cannot be opened are left out; a null document appends nothing.
void ListDocumentFontFiles(IPMUnknown* document, K2Vector<PMString>& fontFiles);
// ListDocumentFontFiles of the front document; nothing when there is none.
void CollectDocumentFontFiles(K2Vector<PMString>& fontFiles);

// The host's folder dialog titled "Choose a Folder", opening in the folder of `startPath` (no folder for an
// empty path). The chosen folder's path; empty when the user cancels, the dialog cannot be made or the answer
// is not a folder.
PMString ChooseFolder(const PMString& startPath);

// The front document's file; empty when there is no front document or it was never saved.
PMString GetFrontDocumentPath();
PMString IDFileToString(const IDFile& file);
