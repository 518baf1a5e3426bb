#pragma once
// Export of embedded graphics: every graphic stored in the front document is written into a folder as a file
// of its own ("<base> <n><extension>") and placed back into its frame from that file.
#include "host/base/IDFile.h"
#include "host/base/PMString.h"
#include "host/base/UIDRef.h"
#include "host/base/WideString.h"
#include "host/ui/Dialogs.h"

class IPanelControlData;
class IPMStream;

// The dialog's run: 0 every graphic handled, 1 on a bad name, an abandoned folder choice or a cancel, else
// the error of the first failed delete or place. Files written stay when the caller rolls back.
int32 ExportEmbeddedImages(IPanelControlData* dialogPanel);
// The same with the base name given and the folder already chosen.
int32 ExportEmbeddedImagesTo(const WideString& baseName, const IDFile& folder);
// Every object of the front document that stores an embedded graphic, by ascending UID.
UIDList CollectEmbeddedImages();
// "<base> <n>" for the first n from `number` on that no entry of the folder uses, with or without an
// extension the export could give it; `number` becomes that n.
PMString MakeUniqueExportName(const IDFile& folder, int32& number, const WideString& baseName);
// Writes the graphic's bytes to folder/name + extension by kind; true and `written` set on success.
bool16 WriteEmbeddedImage(const UIDRef& graphic, const IDFile& folder, const PMString& name, IDFile* written);
// The extension the first eight bytes name (".bmp", ".gif", ".tiff", ".webp", ".png", ".jpg"), else empty.
PMString SniffImageExtension(IPMStream* stream);
// Whether the base name holds one of the characters a file name may not hold here.
bool HasRefusedNameCharacter(const WideString& baseName);

class HideLinksDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;
};

class hidelinksDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;
    void AutoAttach() override;
    void AutoDetach() override;
    // After the base: OK runs the export in the sequence "Export hiden links", rolled back on failure.
    void Update(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol, void* changedBy) override;
};
