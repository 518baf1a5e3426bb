// The colour interfaces of swatches and the colour utility that gives a graphics port a swatch's colour.
#include "document/StyleModel.h"
#include "core/Application.h"
#include "document/DocImpl.h"
#include "host/styles/ISwatchColor.h"
#include "host/styles/ISwatches.h"
#include "host/ui/IGraphicsPort.h"

namespace host::styles {
namespace {

// A tint's base, else the swatch itself.
UID ColorSource(const Document& doc, UID swatch)
{
    const Record* r = doc.Get(swatch);
    return r && r->Extra().tintBase.IsValid() ? r->Extra().tintBase : swatch;
}

class SwatchTintImpl final : public doc::DocImpl<ISwatchTint> {
public:
    using DocImpl::DocImpl;
    PMReal GetTint() const override { return Rec() && Rec()->Extra().tintBase.IsValid() ? Rec()->Extra().tint / 100.0 : 1.0; }
};
HOST_IMPLEMENTATION(SwatchTintImpl, kSwatchTintImpl);

class InkListImpl final : public doc::DocImpl<IInkList> {
public:
    using DocImpl::DocImpl;
    std::unique_ptr<UIDList> GetInkList() const override
    {
        auto inks = std::make_unique<UIDList>(Doc());
        if (Rec()) inks->Append(ColorSource(*Doc(), Self()));
        return inks;
    }
};
HOST_IMPLEMENTATION(InkListImpl, kInkListImpl);

class ColorDataImpl final : public doc::DocImpl<IColorData> {
public:
    using DocImpl::DocImpl;
    int32 GetColorSpace() const override
    {
        const Record* r = Source();
        if (!r) return ISwatch::kNone;
        if (r->Extra().colorSpace == "cmyk") return ISwatch::kCMYK;
        if (r->Extra().colorSpace == "rgb") return ISwatch::kRGB;
        if (r->Extra().colorSpace == "registration") return ISwatch::kRegistration;
        return ISwatch::kNone;
    }
    const PMReal* GetColorData(int32* count) const override
    {
        fComponents.clear();
        if (const Record* r = Source()) fComponents.assign(r->Extra().components.begin(), r->Extra().components.end());
        if (count) *count = static_cast<int32>(fComponents.size());
        return fComponents.data();
    }

private:
    const Record* Source() const { return Rec() ? Doc()->Get(ColorSource(*Doc(), Self())) : nullptr; }
    mutable std::vector<PMReal> fComponents;
};
HOST_IMPLEMENTATION(ColorDataImpl, kColorDataImpl);

class ColorUtilsImpl final : public CPMUnknown<IColorUtils> {
public:
    using CPMUnknown::CPMUnknown;
    void SetPortColor(IGraphicsPort* port, int32 space, const PMReal* c, const PMReal& tint, const UIDList*) const override
    {
        if (!port || space == ISwatch::kNone) return;
        double rgb[3] = {0, 0, 0};
        if (space == ISwatch::kCMYK && c) {
            for (int i = 0; i < 3; ++i) rgb[i] = (1 - c[i].Value()) * (1 - c[3].Value());
        } else if (space == ISwatch::kRGB && c) {
            for (int i = 0; i < 3; ++i) rgb[i] = c[i].Value();
        }
        const double t = std::clamp(tint.Value(), 0.0, 1.0);
        for (double& v : rgb) v = 1 - t * (1 - v);
        port->setrgbcolor(rgb[0], rgb[1], rgb[2]);
    }
};
HOST_IMPLEMENTATION(ColorUtilsImpl, kColorUtilsImpl);

const bool gSwatchColorClasses = [] {
    AddHostAddIn({kSwatchBoss, {{IID_ISWATCHTINT, kSwatchTintImpl}, {IID_IINKLIST, kInkListImpl}, {IID_ICOLORDATA, kColorDataImpl}}});
    AddHostAddIn({kUtilsBoss, {{IID_ICOLORUTILS, kColorUtilsImpl}}});
    return true;
}();

}  // namespace
}  // namespace host::styles
