#include "Drawing.h"

#include <algorithm>
#include <cstdio>

#include "document/DocumentsArea.h"
#include "host/core/InterfacePtr.h"
#include "host/document/IAdornments.h"
#include "host/ui/IGraphicsPort.h"
#include "host/document/ILayerUtils.h"
#include "host/document/Utils.h"

namespace host::driver {

using host::doc::Document;
using host::doc::DocumentsArea;
using host::doc::HostDocError;

namespace {
Document& Front()
{
    Document* doc = DocumentsArea::Get().Front();
    if (!doc) throw HostDocError("no document is open");
    return *doc;
}
}  // namespace

void SelectPathPoints(Driver&, const std::vector<PathPointChoice>& points)
{
    Document& doc = Front();
    host::doc::Selection s;
    for (const PathPointChoice& p : points) {
        const host::doc::Record* r = doc.Get(p.item);
        if (!r || !doc.IsPageItem(p.item) || p.path < 0 || p.path >= static_cast<int32>(r->paths.size()) || p.point < 0 ||
            p.point >= static_cast<int32>(r->paths[static_cast<std::size_t>(p.path)].points.size())) {
            throw HostDocError("object " + std::to_string(p.item.Get()) + " has no point " + std::to_string(p.path) + "/" +
                               std::to_string(p.point));
        }
        if (std::find(s.items.begin(), s.items.end(), p.item) == s.items.end()) s.items.push_back(p.item);
        s.points.push_back({p.item, p.path, p.point});
    }
    if (!s.items.empty()) s.kind = host::doc::SelectionKind::Layout;
    doc.EditSelection() = s;
    DocumentsArea::Get().SelectionChanged(doc);
}

void SetActiveLayer(Driver&, const std::string& layer)
{
    Document& doc = Front();
    for (UID u : doc.Root().Extra().layers) {
        if (doc.Get(u)->name == layer) {
            Utils<ILayerUtils> layers;
            if (layers && layers->SetActiveLayer(UIDRef(&doc, u)) == kSuccess) return;
        }
    }
    throw HostDocError("the document has no layer \"" + layer + "\"");
}

namespace {

std::string Num(double v)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", v);
    return buffer;
}

class RecordingPort final : public IGraphicsPort {
public:
    IPMUnknown* QueryInterface(PMIID iid) const override
    {
        return iid == IID_IGRAPHICSPORT || iid == IID_IUNKNOWN ? const_cast<RecordingPort*>(this) : nullptr;
    }
    void AddRef() const override {}
    void Release() const override {}
    void gsave() override { calls.push_back("gsave"); }
    void grestore() override { calls.push_back("grestore"); }
    void setrgbcolor(PMReal r, PMReal g, PMReal b) override
    {
        calls.push_back("setrgbcolor " + Num(r.Value()) + " " + Num(g.Value()) + " " + Num(b.Value()));
    }
    void rectfill(const PMRect& r) override
    {
        calls.push_back("rectfill " + Num(r.Left().Value()) + " " + Num(r.Top().Value()) + " " + Num(r.Width().Value()) + " " +
                        Num(r.Height().Value()));
    }
    void rectfill(PMReal x, PMReal y, PMReal w, PMReal h) override { rectfill(PMRect(x, y, x + w, y + h)); }
    void settint(PMReal tint, bool16 flag) override { calls.push_back("settint " + Num(tint.Value()) + " " + Num(flag)); }
    void selectfont(IPMUnknown*, const PMMatrix& m) override
    {
        calls.push_back("selectfont " + Num(m.A().Value()) + " " + Num(m.D().Value()));
    }
    void show(PMReal x, PMReal y, int32 count, const uint16*, const float& scale) override
    {
        calls.push_back("show " + Num(x.Value()) + " " + Num(y.Value()) + " " + std::to_string(count) + " glyphs " + Num(scale));
    }
    std::vector<std::string> calls;
};

}  // namespace

std::vector<std::string> DrawAdornments(Driver&)
{
    RecordingPort port;
    host::doc::DrawPageItemAdornments(&Front(), &port);
    return port.calls;
}

}  // namespace host::driver
