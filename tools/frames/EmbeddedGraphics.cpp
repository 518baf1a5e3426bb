/*
 * Writes embedded graphics out as files and swaps each for one placed from its file. The dialog
 * entry checks the base name and asks for a folder; the export then lists the graphics once and,
 * for each, picks a free name, writes the stored bytes, deletes the graphic and places the file in
 * the parent frame. Writing must come before deleting, because the embedded data is the source of
 * the file. The running number is carried from one graphic to the next by reference.
 */
#include "tools/frames/EmbeddedGraphics.h"

#include <array>
#include <cstring>

#include "common/CommandSequence.h"
#include "common/DocumentHelpers.h"
#include "common/PageItemCommands.h"
#include "common/WidgetHelpers.h"
#include "host/base/IPMStream.h"
#include "host/core/InterfacePtr.h"
#include "host/document/IDataBase.h"
#include "host/document/IHierarchy.h"
#include "host/document/IStoredData.h"
#include "host/ui/FileChoosers.h"
#include "host/ui/IControlView.h"
#include "host/ui/ISubject.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/RangeProgressBar.h"
#include "common/ids/GalleywareID.h"
#include "common/PlaceFile.h"

namespace {

constexpr std::array<UTF32TextChar, 10> kRefusedNameCharacters{0x5C, 0x2F, 0x3A, 0x2A, 0x3F, 0x22, 0x3C, 0x3E, 0x7C, 0x00};

// Every extension an exported file can get, "" included.
constexpr std::array<const char*, 10> kExportExtensions{"", ".bmp", ".gif", ".tiff", ".webp", ".png", ".jpg", ".pdf", ".eps", ".wmf"};

std::filesystem::path InFolder(const IDFile& folder, const PMString& name)
{
    // The name is held as UTF-8, and u8path converts it to the platform's path encoding, so names
    // beyond ASCII survive.
    return folder.GetPath() / std::filesystem::u8path(name.GetUTF8String());
}

PMString ExtensionOf(ClassID cls, const PMString& sniffed)
{
    // Only image items depend on the sniffed bytes; the other kinds follow from their class. An
    // unlisted class, or an image with an unknown head, gets no extension. Each extension returned
    // here or by SniffImageExtension must also be in kExportExtensions, or MakeUniqueExportName
    // would overlook a file that has it.
    if (cls == kImageItemBoss) return sniffed;
    if (cls == kPDFItemBoss) return PMString(".pdf");
    if (cls == kEPSItemBoss) return PMString(".eps");
    if (cls == kWMFItemBoss) return PMString(".wmf");
    return PMString();
}

}  // namespace

bool HasRefusedNameCharacter(const WideString& baseName)
{
    for (UTF32TextChar c : baseName) {
        for (UTF32TextChar refused : kRefusedNameCharacters) {
            if (c == refused) return true;
        }
    }
    return false;
}

PMString SniffImageExtension(IPMStream* stream)
{
    if (!stream) return PMString();
    uint8 b[8] = {};
    stream->XferByte(b, sizeof b);
    // If reading the eight bytes leaves the stream in any state but good, no extension is given.
    if (stream->GetStreamState() != kStreamStateGood) return PMString();
    // Compares as many bytes as the head has. The longest head, the one for ".png", fills all
    // eight bytes of b; a longer one would need a larger buffer.
    auto starts = [&](std::initializer_list<uint8> head) { return std::equal(head.begin(), head.end(), b); };
    if (starts({0x42, 0x4D})) return PMString(".bmp");
    if (starts({0x47, 0x49, 0x46, 0x38, 0x37, 0x61}) || starts({0x47, 0x49, 0x46, 0x38, 0x39, 0x61})) return PMString(".gif");
    if (starts({0x49, 0x49, 0x2A, 0x00}) || starts({0x4D, 0x4D, 0x00, 0x2A})) return PMString(".tiff");
    if (starts({0x52, 0x49, 0x46, 0x46})) return PMString(".webp");
    if (starts({0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A})) return PMString(".png");
    if (starts({0xFF, 0xD8})) return PMString(".jpg");
    return PMString();
}

UIDList CollectEmbeddedImages()
{
    IDataBase* db = GetDataBaseOrFront(nullptr);
    UIDList images(db);
    if (!db) return images;
    for (uint32 n = 1; n < db->GetUIDCount(); ++n) {
        InterfacePtr<IEmbeddedData> embedded(db, UID(n), UseDefaultIID());
        // An object can have the interface and still store nothing, so the data UID is tested too.
        if (embedded && embedded->GetDataUID().IsValid()) images.Append(UID(n));
    }
    return images;
}

PMString MakeUniqueExportName(const IDFile& folder, int32& number, const WideString& baseName)
{
    while (true) {
        const PMString name(baseName.GetUTF8String() + " " + std::to_string(number));
        bool taken = false;
        // The real extension is known only once the bytes are read, so a name is taken if it
        // exists with any extension. With "pic 1.png" in the folder, base "pic" and number 1, "pic
        // 1" is rejected, number becomes 2 and "pic 2" is returned.
        for (const char* extension : kExportExtensions) {
            std::error_code ec;
            // The error_code overload does not throw; a lookup that fails reads as a free name.
            if (std::filesystem::exists(InFolder(folder, PMString(name.GetUTF8String() + extension)), ec)) taken = true;
        }
        if (!taken) return name;
        ++number;
    }
}

bool16 WriteEmbeddedImage(const UIDRef& graphic, const IDFile& folder, const PMString& name, IDFile* written)
{
    IDataBase* db = graphic.GetDataBase();
    InterfacePtr<IEmbeddedData> embedded(graphic, UseDefaultIID());
    if (!db || !embedded) return kFalse;
    const UID holder = embedded->GetDataUID();
    InterfacePtr<IStoredData> stored(db, holder, UseDefaultIID());
    if (!stored) return kFalse;
    PMString sniffed;
    {
        // This stream serves only to look at the head. It is closed and released before the whole
        // data is written out below.
        InterfacePtr<IPMStream> in(StreamUtil::CreateDBStreamRead(db, holder));
        if (!in) return kFalse;
        sniffed = SniffImageExtension(in.get());
        in->Close();
    }
    const PMString fileName(name.GetUTF8String() + ExtensionOf(db->GetClass(graphic.GetUID()), sniffed).GetUTF8String());
    const IDFile file(InFolder(folder, fileName));
    // A file of that name is never replaced.
    if (file.Exists()) return kFalse;
    InterfacePtr<IPMStream> out(StreamUtil::CreateFileStreamWrite(file));
    if (!out) return kFalse;
    const bool ok = stored->WriteData(out.get()) == kSuccess;
    // The file is closed before a failed write is cleaned up, since an open file cannot be removed
    // on every platform.
    out->Close();
    if (!ok) {
        std::error_code ec;
        // A partial file is removed so that its name does not stay taken; an error in the removal
        // is ignored.
        std::filesystem::remove(file.GetPath(), ec);
        return kFalse;
    }
    if (written) *written = file;
    return kTrue;
}

int32 ExportEmbeddedImagesTo(const WideString& baseName, const IDFile& folder)
{
    // The list is complete before the first swap, so graphics that placing adds are not visited.
    const UIDList images = CollectEmbeddedImages();
    IDataBase* db = images.GetDataBase();
    RangeProgressBar bar(PMString("..."), 0, images.Length(), kTrue);
    int32 number = 1;
    for (int32 j = 0; j < images.Length(); ++j) {
        bar.SetPosition(j);
        if (bar.WasCancelled()) return 1;
        const PMString name = MakeUniqueExportName(folder, number, baseName);
        IDFile written;
        // A graphic that could not be written stays embedded and the run goes on. The number is
        // not raised, so the next graphic tries the same one.
        if (!WriteEmbeddedImage(images.GetRef(j), folder, name, &written)) continue;
        ++number;
        InterfacePtr<IHierarchy> hierarchy(images.GetRef(j), UseDefaultIID());
        // Without a parent there is no frame to place into, so the graphic stays embedded although
        // its file has been written.
        if (!hierarchy || !hierarchy->GetParentUID().IsValid()) continue;
        // The parent is taken before the delete, because the graphic's hierarchy cannot be asked
        // afterwards.
        const UIDRef frame(db, hierarchy->GetParentUID());
        const int32 deleted = DeletePageItems(UIDList(images.GetRef(j)));
        if (deleted != 0) return deleted;
        const int32 placed = PlaceFileInFrame(frame, written, nullptr, 0);
        if (placed != 0) return placed;
    }
    return 0;
}

int32 ExportEmbeddedImages(IPanelControlData* dialogPanel)
{
    // The name is checked before the folder is asked for, so a refused name costs the user no
    // folder choice.
    const WideString baseName(GetWidgetText(dialogPanel, kHideLinksBaseNameWidgetID));
    if (baseName.CharCount() == 0) {
        ShowInformationAlert(PMString("The name cannot be empty"));
        return 1;
    }
    if (HasRefusedNameCharacter(baseName)) {
        ShowInformationAlert(PMString("The filename contains illegal characters"));
        return 1;
    }
    if (!GetFrontDocument()) return 1;
    SDKFolderChooser chooser;
    chooser.ShowDialog();
    if (!chooser.IsChosen()) return 1;
    return ExportEmbeddedImagesTo(baseName, chooser.GetIDFile());
}
