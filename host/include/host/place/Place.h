#pragma once
// Placing files into frames and exporting documents through export providers.
#include <string>

#include "host/base/IDFile.h"
#include "host/base/K2Vector.h"
#include "host/base/PMRect.h"
#include "host/base/UIDRef.h"
#include "host/core/IPMUnknown.h"
#include "host/place/PlaceIDs.h"

class IDocument;

// A file address ("file://" and the absolute path).
class URI {
public:
    URI() = default;
    explicit URI(std::string text) : fText(std::move(text)) {}
    const std::string& GetURI() const { return fText; }
    bool IsEmpty() const { return fText.empty(); }

private:
    std::string fText;
};

// On the utilities boss.
class IURIUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IURIUTILS;
    virtual bool16 IDFileToURI(const IDFile& file, URI& uri) const = 0;
    virtual bool16 URIToIDFile(const URI& uri, IDFile& file) const = 0;
};

// Where kImportAndPlaceCmdBoss puts what it imports: into `parent` (a frame), its top-left corner at the
// first point (pasteboard). The two values are accepted as callers pass them (0, 1).
class IPlaceData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPLACEDATA;
    virtual void Set(const UIDRef& parent, const K2Vector<PMPoint>& points, int32 value1, int32 value2) = 0;
    virtual UIDRef GetParent() const = 0;
    virtual K2Vector<PMPoint> GetPoints() const = 0;
};

// What kImportAndPlaceCmdBoss imports: the file at `uri`, linked (not embedded), into database `db`. The five
// values are accepted as callers pass them (zeros). Readable kinds: PNG, JPEG, GIF, BMP, TIFF, WebP (an image
// item), PDF, EPS and WMF; anything else fails the command. The command's item list then names the frame
// that holds the new graphic.
class IImportResourceCmdData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IIMPORTRESOURCECMDDATA;
    virtual void Set(IDataBase* db, const URI& uri, int32 v1, int32 v2, int32 v3, int32 v4, int32 v5) = 0;
    virtual IDataBase* GetDataBase() const = 0;
    virtual URI GetURI() const = 0;
};

// A provider of the export service (kExportProviderService). The host's PDF provider exports the format
// "Adobe PDF": a PDF file with one page per page of the document, the page items' outlines and the text of
// their frames drawn on it. A file already there is replaced (the save chooser asked the user); a write
// that fails leaves it as it was and is reported with the host's warning.
class IExportProvider : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IEXPORTPROVIDER;
    virtual bool16 CanExportThisFormat(IDocument* document, IPMUnknown* selection, const PMString& format) = 0;
    virtual void ExportToFile(const IDFile& file, IDocument* document, IPMUnknown* selection, const PMString& format,
                              int32 uiFlags) = 0;
};
