// Placing a workbook sheet as a table: the sheet-name preference and the import command. The workbook is read
// in memory (ZIP container, XML parts); the sheet is found by name through the workbook's relationships.
#include "WorkbookImport.h"

#include <tinyxml2.h>
#include <zip.h>

#include <cmath>
#include <fstream>
#include <map>

#include "DocumentsArea.h"
#include "HostCommands.h"
#include "core/Application.h"
#include "host/core/CPMUnknown.h"
#include "host/document/ITable.h"
#include "host/document/IWorkbookImport.h"

namespace host::doc {
namespace {

class ImportPreferencesArea final : public ApplicationArea {
public:
    explicit ImportPreferencesArea(Application&) {}
    std::string sheetName;
};

ImportPreferencesArea* Preferences()
{
    Application* app = Application::Current();
    return app ? &app->Area<ImportPreferencesArea>() : nullptr;
}

constexpr std::uint64_t kMaxFile = 256ull << 20;
constexpr std::uint64_t kMaxPart = 256ull << 20;

// The named parts of the archive, unpacked; empty when the archive or a part cannot be read.
std::map<std::string, std::string> ReadParts(const IDFile& file, std::initializer_list<std::string> wanted, bool* ok)
{
    std::map<std::string, std::string> parts;
    *ok = false;
    std::ifstream in(file.GetPath(), std::ios::binary);
    if (!in) return parts;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty() || bytes.size() > kMaxFile) return parts;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
    if (!archive) {
        if (source) zip_source_free(source);
        zip_error_fini(&error);
        return parts;
    }
    bool good = true;
    for (const std::string& name : wanted) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat(archive, name.c_str(), 0, &st) != 0) continue;  // a missing part is the caller's matter
        if (!(st.valid & ZIP_STAT_SIZE) || st.size > kMaxPart) {
            good = false;
            break;
        }
        zip_file_t* f = zip_fopen(archive, name.c_str(), 0);
        std::string content(static_cast<std::size_t>(st.size), '\0');
        const zip_int64_t got = f && !content.empty() ? zip_fread(f, content.data(), content.size()) : 0;
        if (f) zip_fclose(f);
        if (!f || got != static_cast<zip_int64_t>(content.size())) {
            good = false;
            break;
        }
        parts[name] = std::move(content);
    }
    zip_discard(archive);
    zip_error_fini(&error);
    *ok = good;
    if (!good) parts.clear();
    return parts;
}

// Column index of a cell reference ("C12" → 2); -1 when malformed.
int32 ColumnOf(const char* ref, int32* row)
{
    if (!ref) return -1;
    int32 col = 0;
    const char* p = ref;
    while (*p >= 'A' && *p <= 'Z') {
        col = col * 26 + (*p - 'A' + 1);
        if (col > 16384) return -1;
        ++p;
    }
    if (p == ref || !*p) return -1;
    long r = 0;
    for (; *p; ++p) {
        if (*p < '0' || *p > '9') return -1;
        r = r * 10 + (*p - '0');
        if (r > 1048576) return -1;
    }
    *row = static_cast<int32>(r) - 1;
    return col - 1;
}

std::string TextOf(const tinyxml2::XMLElement* e)
{
    std::string out;
    if (!e) return out;
    // A rich string holds runs (<r><t>); a plain one a single <t>.
    if (const tinyxml2::XMLElement* t = e->FirstChildElement("t")) {
        if (t->GetText()) out += t->GetText();
    }
    for (const tinyxml2::XMLElement* r = e->FirstChildElement("r"); r; r = r->NextSiblingElement("r")) {
        const tinyxml2::XMLElement* t = r->FirstChildElement("t");
        if (t && t->GetText()) out += t->GetText();
    }
    return out;
}

// The sheet's cells as text by (row, column); false when the workbook or the sheet cannot be read.
bool ReadSheet(const IDFile& file, const std::string& sheetName, std::map<std::pair<int32, int32>, std::string>& cells)
{
    bool ok = false;
    auto parts = ReadParts(file, {"xl/workbook.xml", "xl/_rels/workbook.xml.rels", "xl/sharedStrings.xml"}, &ok);
    if (!ok || !parts.count("xl/workbook.xml") || !parts.count("xl/_rels/workbook.xml.rels")) return false;
    tinyxml2::XMLDocument workbook, rels;
    if (workbook.Parse(parts["xl/workbook.xml"].data(), parts["xl/workbook.xml"].size()) != tinyxml2::XML_SUCCESS) return false;
    if (rels.Parse(parts["xl/_rels/workbook.xml.rels"].data(), parts["xl/_rels/workbook.xml.rels"].size()) != tinyxml2::XML_SUCCESS) return false;
    const tinyxml2::XMLElement* sheets = workbook.RootElement() ? workbook.RootElement()->FirstChildElement("sheets") : nullptr;
    std::string id;
    for (const tinyxml2::XMLElement* s = sheets ? sheets->FirstChildElement("sheet") : nullptr; s; s = s->NextSiblingElement("sheet")) {
        const char* name = s->Attribute("name");
        const char* rid = s->Attribute("r:id");
        if (name && rid && sheetName == name) {
            id = rid;
            break;
        }
    }
    if (id.empty()) return false;
    std::string target;
    for (const tinyxml2::XMLElement* r = rels.RootElement() ? rels.RootElement()->FirstChildElement("Relationship") : nullptr; r;
         r = r->NextSiblingElement("Relationship")) {
        const char* rid = r->Attribute("Id");
        const char* t = r->Attribute("Target");
        if (rid && t && id == rid) target = t;
    }
    // Targets are relative to xl/; absolute ones start at the archive's root. No way out of the archive.
    if (target.empty() || target.find("..") != std::string::npos) return false;
    const std::string part = target.front() == '/' ? target.substr(1) : "xl/" + target;
    auto sheetParts = ReadParts(file, {part}, &ok);
    if (!ok || !sheetParts.count(part)) return false;
    std::vector<std::string> shared;
    if (parts.count("xl/sharedStrings.xml")) {
        tinyxml2::XMLDocument sst;
        if (sst.Parse(parts["xl/sharedStrings.xml"].data(), parts["xl/sharedStrings.xml"].size()) == tinyxml2::XML_SUCCESS && sst.RootElement()) {
            for (const tinyxml2::XMLElement* si = sst.RootElement()->FirstChildElement("si"); si; si = si->NextSiblingElement("si")) {
                shared.push_back(TextOf(si));
            }
        }
    }
    tinyxml2::XMLDocument sheet;
    if (sheet.Parse(sheetParts[part].data(), sheetParts[part].size()) != tinyxml2::XML_SUCCESS || !sheet.RootElement()) return false;
    const tinyxml2::XMLElement* data = sheet.RootElement()->FirstChildElement("sheetData");
    for (const tinyxml2::XMLElement* row = data ? data->FirstChildElement("row") : nullptr; row; row = row->NextSiblingElement("row")) {
        for (const tinyxml2::XMLElement* c = row->FirstChildElement("c"); c; c = c->NextSiblingElement("c")) {
            int32 r = 0;
            const int32 col = ColumnOf(c->Attribute("r"), &r);
            if (col < 0 || r < 0) return false;
            const char* type = c->Attribute("t");
            const tinyxml2::XMLElement* v = c->FirstChildElement("v");
            const std::string value = v && v->GetText() ? v->GetText() : "";
            std::string text;
            if (type && std::string(type) == "s") {
                const long k = std::strtol(value.c_str(), nullptr, 10);
                if (k < 0 || k >= static_cast<long>(shared.size())) return false;
                text = shared[static_cast<std::size_t>(k)];
            } else if (type && std::string(type) == "inlineStr") {
                text = TextOf(c->FirstChildElement("is"));
            } else if (type && std::string(type) == "b") {
                text = value == "1" ? "TRUE" : "FALSE";
            } else {
                text = value;
            }
            cells[{r, col}] = text;
        }
    }
    return true;
}

class WorkbookImportUtilsImpl final : public CPMUnknown<IWorkbookImportUtils> {
public:
    using CPMUnknown::CPMUnknown;
    PMString GetExcelImportSheetName() const override
    {
        ImportPreferencesArea* prefs = Preferences();
        return prefs ? PMString(prefs->sheetName) : PMString();
    }
    ErrorCode ImportWorkbook(const IDFile& file, const UIDRef& frame, UIDRef* story) override
    {
        Document* doc = AsDocument(frame.GetDataBase());
        if (!doc || !DocumentsArea::Get().IsOpen(doc)) return kInvalidParameterError;
        const Record* r = doc->Get(frame.GetUID());
        if (!r || r->cls != kSplineItemBoss || r->locked) return kInvalidParameterError;
        std::map<std::pair<int32, int32>, std::string> cells;
        if (!ReadSheet(file, Preferences() ? Preferences()->sheetName : std::string(), cells) || cells.empty()) {
            return kInvalidParameterError;
        }
        int32 rows = 0, cols = 0;
        for (const auto& [at, text] : cells) {
            rows = std::max(rows, at.first + 1);
            cols = std::max(cols, at.second + 1);
        }
        if (static_cast<std::int64_t>(rows) * cols > 100000) return kInvalidParameterError;
        const UID frameUID = frame.GetUID();
        UID made;
        const ErrorCode result = ProcessHostCommand(kPlaceWorkbookCmdBoss, "Place", [&](ICommand&) -> ErrorCode {
            // What the frame held is replaced.
            for (UID child : std::vector<UID>(doc->Get(frameUID)->children)) doc->DeleteItem(child);
            const UID s = doc->NewStory();
            const UID mc = doc->NewRecord(Kind::PageItem, kMultiColumnItemBoss);
            Record& m = doc->Edit(mc);
            m.parent = frameUID;
            m.story = s;
            doc->Edit(frameUID).children.push_back(mc);
            doc->Edit(s).frames.push_back(mc);
            const double width = std::max(3.0, doc->InnerBounds(frameUID).Width().Value() / cols);
            const UID table = doc->NewTable(s, 0, rows, cols, 12.0, width);
            if (!table.IsValid()) return kFailure;
            for (auto it = cells.rbegin(); it != cells.rend(); ++it) {
                const int32 i = doc->Get(table)->table.CellAt(it->first.first, it->first.second);
                const int32 at = doc->CellSpans(table).at(static_cast<std::size_t>(i)).first;
                if (doc->InsertText(s, at, host::unicode::DecodeUTF8(it->second)) != kSuccess) return kFailure;
            }
            made = s;
            return kSuccess;
        });
        if (result == kSuccess && story) *story = UIDRef(doc, made);
        return result;
    }
};
HOST_IMPLEMENTATION(WorkbookImportUtilsImpl, kWorkbookImportUtilsImpl);

const bool gWorkbookImport = [] {
    AddHostClass({kPlaceWorkbookCmdBoss, kCommandBoss, "kPlaceWorkbookCmdBoss", {}});
    AddHostAddIn({kUtilsBoss, {{IID_IWORKBOOKIMPORTUTILS, kWorkbookImportUtilsImpl}}});
    return true;
}();

}  // namespace

bool ParseExcelSheetNameScript(const std::string& script, std::string* name)
{
    static const std::string kPrefix = "app.excelImportPreferences.sheetName";
    if (script.rfind(kPrefix, 0) != 0) return false;
    std::size_t i = kPrefix.size();
    while (i < script.size() && script[i] == ' ') ++i;
    if (i >= script.size() || script[i] != '=') return false;
    ++i;
    while (i < script.size() && script[i] == ' ') ++i;
    if (i >= script.size() || script[i] != '"') return false;
    ++i;
    std::u32string decoded;
    const std::u32string text = host::unicode::DecodeUTF8(script.substr(i));
    std::size_t k = 0;
    bool closed = false;
    for (; k < text.size(); ++k) {
        const char32_t c = text[k];
        if (c == U'"') {
            closed = true;
            ++k;
            break;
        }
        if (c == U'\n' || c == U'\r') return false;
        if (c != U'\\') {
            decoded.push_back(c);
            continue;
        }
        if (++k >= text.size()) return false;
        switch (text[k]) {
        case U'"': decoded.push_back(U'"'); break;
        case U'\\': decoded.push_back(U'\\'); break;
        case U'n': decoded.push_back(U'\n'); break;
        case U'r': decoded.push_back(U'\r'); break;
        case U't': decoded.push_back(U'\t'); break;
        case U'u': {
            if (k + 4 >= text.size()) return false;
            char32_t v = 0;
            for (int n = 1; n <= 4; ++n) {
                const char32_t h = text[k + static_cast<std::size_t>(n)];
                v <<= 4;
                if (h >= U'0' && h <= U'9') v |= h - U'0';
                else if (h >= U'a' && h <= U'f') v |= h - U'a' + 10;
                else if (h >= U'A' && h <= U'F') v |= h - U'A' + 10;
                else return false;
            }
            if (v >= 0xD800 && v <= 0xDFFF) return false;
            decoded.push_back(v);
            k += 4;
            break;
        }
        default: return false;
        }
    }
    if (!closed) return false;
    while (k < text.size() && text[k] == U' ') ++k;
    if (k >= text.size() || text[k] != U';') return false;
    ++k;
    while (k < text.size() && text[k] == U' ') ++k;
    if (k != text.size()) return false;
    if (name) *name = host::unicode::EncodeUTF8(decoded);
    return true;
}

void SetExcelImportSheetName(const std::string& name)
{
    if (ImportPreferencesArea* prefs = Preferences()) prefs->sheetName = name;
}

}  // namespace host::doc
