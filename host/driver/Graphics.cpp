#include "Graphics.h"
#include "FrontDocument.h"

#include "document/HostCommands.h"

namespace host::driver {

using host::doc::Document;
using host::doc::HostDocError;

namespace {

bool IsGraphic(const Document& doc, UID uid)
{
    const ClassID cls = doc.GetClass(uid);
    return cls == kImageItemBoss || cls == kPDFItemBoss || cls == kEPSItemBoss || cls == kWMFItemBoss;
}

}  // namespace

UID Graphics::Embed(UID frame, const std::vector<uint8>& bytes, ClassID cls)
{
    Document& doc = FrontDocument();
    const host::doc::Record* f = doc.Get(frame);
    if (!f || f->cls != kSplineItemBoss) throw HostDocError("object " + std::to_string(frame.Get()) + " is not a frame");
    if (bytes.empty()) throw HostDocError("an embedded graphic needs its bytes");
    host::doc::GraphicKind kind = host::doc::SniffGraphic(bytes);
    if (kind.cls == kInvalidClass) kind.cls = cls;
    if (kind.cls != kImageItemBoss && kind.cls != kPDFItemBoss && kind.cls != kEPSItemBoss && kind.cls != kWMFItemBoss) {
        throw HostDocError("the bytes are no graphic the host reads; name the graphic class");
    }
    host::doc::Path rect;
    rect.points = {PMPathPoint(PMPoint(0, 0)), PMPathPoint(PMPoint(kind.width, 0)), PMPathPoint(PMPoint(kind.width, kind.height)),
                   PMPathPoint(PMPoint(0, kind.height))};
    const PMPoint at = doc.InnerBounds(frame).LeftTop();
    const UID item = doc.NewItem(kind.cls, frame, {rect}, PMMatrix(1, 0, 0, 1, at.X(), at.Y()));
    doc.Edit(item).EditExtra().data = bytes;
    return item;
}

std::string Graphics::LinkOf(UID graphic) const
{
    const Document& doc = FrontDocument();
    const host::doc::Record* r = doc.Get(graphic);
    return r && IsGraphic(doc, graphic) ? r->Extra().link : std::string();
}

std::vector<UID> Graphics::GraphicsIn(UID frame) const
{
    const Document& doc = FrontDocument();
    std::vector<UID> out;
    const host::doc::Record* f = doc.Get(frame);
    if (!f) return out;
    for (UID c : f->children) {
        if (IsGraphic(doc, c)) out.push_back(c);
    }
    return out;
}

}  // namespace host::driver
