// Placing files into frames (linked graphics), graphics stored in the document, file addresses, and the
// PDF export provider.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

#include "base/SafeWrite.h"
#include "document/DocImpl.h"
#include "document/DocumentsArea.h"
#include "document/HostCommands.h"
#include "host/core/CreateObject.h"
#include "host/document/IDocument.h"
#include "host/document/IStoredData.h"
#include "host/document/Utils.h"
#include "host/place/Place.h"
#include "host/plugin/IK2ServiceProvider.h"
#include "host/files/UserFile.h"
#include "host/ui/CAlert.h"
#include "output/PdfWriter.h"

namespace host::doc {
namespace {

// ---- Graphics stored in the document ----

class EmbeddedDataImpl final : public DocImpl<IEmbeddedData> {
public:
    using DocImpl::DocImpl;
    UID GetDataUID() const override { return Rec() && !Rec()->Extra().data.empty() ? Self() : kInvalidUID; }
};
HOST_IMPLEMENTATION(EmbeddedDataImpl, kEmbeddedDataImpl);

class StoredDataImpl final : public DocImpl<IStoredData> {
public:
    using DocImpl::DocImpl;
    int32 GetSize() const override { return Rec() ? static_cast<int32>(Rec()->Extra().data.size()) : 0; }
    ErrorCode WriteData(IPMStream* stream) const override
    {
        const Record* r = Rec();
        if (!r || r->Extra().data.empty() || !stream || !stream->IsWriting()) return kFailure;
        std::vector<uint8> bytes = r->Extra().data;
        const std::size_t written = stream->XferByte(bytes.data(), bytes.size());
        return written == bytes.size() && stream->GetStreamState() == kStreamStateGood ? kSuccess : kFailure;
    }
};
HOST_IMPLEMENTATION(StoredDataImpl, kStoredDataImpl);

// ---- Reading file kinds and sizes ----

struct FileKind {
    ClassID cls = kInvalidClass;
    double width = 100;  // points (one pixel is one point)
    double height = 100;
};

bool StartsWith(const std::vector<uint8>& b, std::initializer_list<uint8> head)
{
    return b.size() >= head.size() && std::equal(head.begin(), head.end(), b.begin());
}

uint32 BigEndian(const std::vector<uint8>& b, std::size_t at, int bytes)
{
    uint32 v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | b[at + static_cast<std::size_t>(i)];
    return v;
}

uint32 LittleEndian(const std::vector<uint8>& b, std::size_t at, int bytes)
{
    uint32 v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + static_cast<std::size_t>(i)];
    return v;
}

void JpegSize(const std::vector<uint8>& b, FileKind& k)
{
    std::size_t i = 2;
    while (i + 9 < b.size()) {
        if (b[i] != 0xFF) return;
        const uint8 marker = b[i + 1];
        const std::size_t length = BigEndian(b, i + 2, 2);
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            k.height = BigEndian(b, i + 5, 2);
            k.width = BigEndian(b, i + 7, 2);
            return;
        }
        i += 2 + length;
    }
}

void PdfSize(const std::vector<uint8>& b, FileKind& k)
{
    const std::string text(b.begin(), b.end());
    const auto at = text.find("/MediaBox");
    if (at == std::string::npos) return;
    std::istringstream in(text.substr(text.find('[', at) + 1, 80));
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (in >> x0 >> y0 >> x1 >> y1 && x1 > x0 && y1 > y0) {
        k.width = x1 - x0;
        k.height = y1 - y0;
    }
}

FileKind Sniff(const std::vector<uint8>& b)
{
    FileKind k;
    if (StartsWith(b, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A})) {
        k.cls = kImageItemBoss;
        if (b.size() >= 24) {
            k.width = BigEndian(b, 16, 4);
            k.height = BigEndian(b, 20, 4);
        }
    } else if (StartsWith(b, {0xFF, 0xD8})) {
        k.cls = kImageItemBoss;
        JpegSize(b, k);
    } else if (StartsWith(b, {'G', 'I', 'F', '8'})) {
        k.cls = kImageItemBoss;
        if (b.size() >= 10) {
            k.width = LittleEndian(b, 6, 2);
            k.height = LittleEndian(b, 8, 2);
        }
    } else if (StartsWith(b, {'B', 'M'})) {
        k.cls = kImageItemBoss;
        if (b.size() >= 26) {
            k.width = LittleEndian(b, 18, 4);
            k.height = LittleEndian(b, 22, 4);
        }
    } else if (StartsWith(b, {'I', 'I', 0x2A, 0x00}) || StartsWith(b, {'M', 'M', 0x00, 0x2A}) ||
               StartsWith(b, {'R', 'I', 'F', 'F'})) {
        k.cls = kImageItemBoss;
    } else if (StartsWith(b, {'%', 'P', 'D', 'F'})) {
        k.cls = kPDFItemBoss;
        PdfSize(b, k);
    } else if (StartsWith(b, {'%', '!', 'P', 'S'}) || StartsWith(b, {0xC5, 0xD0, 0xD3, 0xC6})) {
        k.cls = kEPSItemBoss;
    } else if (StartsWith(b, {0xD7, 0xCD, 0xC6, 0x9A}) || StartsWith(b, {0x01, 0x00, 0x09, 0x00})) {
        k.cls = kWMFItemBoss;
    }
    if (!(k.width > 0) || !(k.height > 0)) k.width = k.height = 100;
    return k;
}

// ---- URIs ----

constexpr const char* kFileScheme = "file://";

class URIUtilsImpl final : public CPMUnknown<IURIUtils> {
public:
    using CPMUnknown::CPMUnknown;
    bool16 IDFileToURI(const IDFile& file, URI& uri) const override
    {
        if (file.IsEmpty()) return kFalse;
        std::error_code ec;
        const auto absolute = std::filesystem::absolute(file.GetPath(), ec);
        if (ec) return kFalse;
        uri = URI(kFileScheme + absolute.lexically_normal().string());
        return kTrue;
    }
    bool16 URIToIDFile(const URI& uri, IDFile& file) const override
    {
        const std::string& text = uri.GetURI();
        if (text.rfind(kFileScheme, 0) != 0 || text.size() == std::strlen(kFileScheme)) return kFalse;
        file = IDFile(text.substr(std::strlen(kFileScheme)));
        return kTrue;
    }
};
HOST_IMPLEMENTATION(URIUtilsImpl, kURIUtilsImpl);

// ---- Place ----

class PlaceDataImpl final : public CPMUnknown<IPlaceData> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(const UIDRef& parent, const K2Vector<PMPoint>& points, int32, int32) override
    {
        fParent = parent;
        fPoints = points;
    }
    UIDRef GetParent() const override { return fParent; }
    K2Vector<PMPoint> GetPoints() const override { return fPoints; }

private:
    UIDRef fParent;
    K2Vector<PMPoint> fPoints;
};
HOST_IMPLEMENTATION(PlaceDataImpl, kPlaceDataImpl);

class ImportResourceCmdDataImpl final : public CPMUnknown<IImportResourceCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(IDataBase* db, const URI& uri, int32, int32, int32, int32, int32) override
    {
        fDataBase = db;
        fURI = uri;
    }
    IDataBase* GetDataBase() const override { return fDataBase; }
    URI GetURI() const override { return fURI; }

private:
    IDataBase* fDataBase = nullptr;
    URI fURI;
};
HOST_IMPLEMENTATION(ImportResourceCmdDataImpl, kImportResourceCmdDataImpl);

class ImportAndPlaceCmd final : public CCommand {
public:
    explicit ImportAndPlaceCmd(IPMUnknown* boss) : CCommand(boss) { fName = "Place"; }

protected:
    ErrorCode Do() override
    {
        InterfacePtr<IPlaceData> place(this, UseDefaultIID());
        InterfacePtr<IImportResourceCmdData> import(this, UseDefaultIID());
        if (!place || !import) return kInvalidParameterError;
        Document* doc = AsDocument(place->GetParent().GetDataBase());
        if (!doc || !DocumentsArea::Get().IsOpen(doc) || import->GetDataBase() != doc) return kInvalidParameterError;
        const UID parent = place->GetParent().GetUID();
        const Record* p = doc->Get(parent);
        if (!p || p->kind != Kind::PageItem || p->cls == kMultiColumnItemBoss || p->cls == kGroupItemBoss) {
            return kInvalidParameterError;
        }
        IDFile file;
        Utils<IURIUtils> uris;
        if (!uris || !uris->URIToIDFile(import->GetURI(), file)) return kInvalidParameterError;
        std::vector<uint8> bytes;
        try {
            const std::string read = host::files::ReadUserFile(file.GetPath(), host::files::kMaxPlacedFileBytes);
            bytes.assign(read.begin(), read.end());
        } catch (const host::files::ReadError&) {
            return kFailure;
        }
        const FileKind kind = Sniff(bytes);
        if (kind.cls == kInvalidClass) return kFailure;
        const K2Vector<PMPoint> points = place->GetPoints();
        const PMPoint topLeft = points.empty() ? doc->PasteboardBounds(parent).LeftTop() : points[0];
        const PMPoint inParent = doc->InnerToPasteboard(parent).Inverse().Transform(topLeft);
        Path rect;
        rect.points = {PMPathPoint(PMPoint(0, 0)), PMPathPoint(PMPoint(kind.width, 0)), PMPathPoint(PMPoint(kind.width, kind.height)),
                       PMPathPoint(PMPoint(0, kind.height))};
        const UID item = doc->NewItem(kind.cls, parent, {rect}, PMMatrix(1, 0, 0, 1, inParent.X(), inParent.Y()));
        doc->Edit(item).EditExtra().link = file.GetPath().string();
        fItems = UIDList(UIDRef(doc, parent));
        return kSuccess;
    }
};
HOST_IMPLEMENTATION(ImportAndPlaceCmd, kImportAndPlaceCmdImpl);

// ---- PDF export ----

constexpr const char* kPDFFormatName = "Adobe PDF";

class PDFExportProviderImpl final : public CPMUnknown<IExportProvider> {
public:
    using CPMUnknown::CPMUnknown;
    bool16 CanExportThisFormat(IDocument* document, IPMUnknown*, const PMString& format) override
    {
        return document && format == PMString(kPDFFormatName);
    }
    void ExportToFile(const IDFile& file, IDocument* document, IPMUnknown* selection, const PMString& format, int32) override
    {
        if (!CanExportThisFormat(document, selection, format) || file.IsEmpty()) return;
        const Document* doc = AsDocument(document->GetDocDataBase());
        if (!doc) return;
        const std::optional<std::string> pdf = WritePdf(*doc);
        std::string reason;
        if (pdf && (reason = WriteWhole(file.GetPath(), *pdf)).empty()) return;
        PMString failed("The PDF file could not be written: " + file.GetPath().string() + (reason.empty() ? "" : " (" + reason + ")"));
        failed.SetTranslatable(kFalse);
        CAlert::WarningAlert(failed);
    }

private:
    // Puts the bytes in the target's place only when all went well, so that a failed write leaves a file that
    // was there as it was; the reason it failed, empty when it did not.
    static std::string WriteWhole(const std::filesystem::path& target, const std::string& bytes)
    {
        try {
            host::files::WriteFileSafely(target, bytes);
            return {};
        } catch (const host::files::WriteError& e) {
            return e.what();
        }
    }
};
HOST_IMPLEMENTATION(PDFExportProviderImpl, kPDFExportProviderImpl);

class PDFExportServiceImpl final : public CServiceProvider {
public:
    using CServiceProvider::CServiceProvider;
    void GetName(PMString* name) override
    {
        if (name) *name = PMString(kPDFFormatName);
    }
    ServiceID GetServiceID() override { return kExportProviderService; }
};
HOST_IMPLEMENTATION(PDFExportServiceImpl, kPDFExportServiceImpl);

const bool gPlaceClasses = [] {
    AddHostClass({kGraphicItemBoss, kPageItemBoss, "kGraphicItemBoss",
                  {{IID_IPATHGEOMETRY, kPathGeometryImpl}, {IID_IEMBEDDEDDATA, kEmbeddedDataImpl}, {IID_ISTOREDDATA, kStoredDataImpl}}});
    AddHostClass({kImageItemBoss, kGraphicItemBoss, "kImageItem", {}});
    AddHostClass({kPDFItemBoss, kGraphicItemBoss, "kPDFItem", {}});
    AddHostClass({kEPSItemBoss, kGraphicItemBoss, "kEPSItem", {}});
    AddHostClass({kWMFItemBoss, kGraphicItemBoss, "kWMFItem", {}});
    AddHostClass({kImportAndPlaceCmdBoss, kInvalidClass, "kImportAndPlaceCmdBoss",
                  {{IID_ICOMMAND, kImportAndPlaceCmdImpl}, {IID_IPLACEDATA, kPlaceDataImpl},
                   {IID_IIMPORTRESOURCECMDDATA, kImportResourceCmdDataImpl}}});
    AddHostClass({kPDFExportProviderBoss, kInvalidClass, "kPDFExportProviderBoss",
                  {{IID_IK2SERVICEPROVIDER, kPDFExportServiceImpl}, {IID_IEXPORTPROVIDER, kPDFExportProviderImpl}}});
    AddHostAddIn({kUtilsBoss, {{IID_IURIUTILS, kURIUtilsImpl}}});
    return true;
}();

}  // namespace

GraphicKind SniffGraphic(const std::vector<uint8>& bytes)
{
    const FileKind k = Sniff(bytes);
    return {k.cls, k.width, k.height};
}

}  // namespace host::doc

IPMStream* StreamUtil::CreateDBStreamRead(IDataBase* db, UID uid)
{
    const host::doc::Document* doc = host::doc::AsDocument(db);
    const host::doc::Record* r = doc ? doc->Get(uid) : nullptr;
    if (!r || r->Extra().data.empty()) return nullptr;
    return CreatePointerStreamRead(r->Extra().data.data(), r->Extra().data.size());
}
