// Font instances: an installed font under a matrix, with the character map the font manager read from the
// font's file when it installed it.
#include <map>
#include <memory>

#include "core/Application.h"
#include "fonts/GlyphLookup.h"
#include "host/core/CPMUnknown.h"
#include "host/core/CreateObject.h"
#include "host/core/InterfacePtr.h"
#include "host/fonts/IPMFont.h"
#include "host/ui/IFontInstance.h"

namespace host::ui {
namespace {

class FontInstanceImpl final : public CPMUnknown<IFontInstance> {
public:
    using CPMUnknown::CPMUnknown;
    uint16 GetGlyphID(UTF32TextChar c) const override
    {
        if (!fMap) return 0;
        auto it = fMap->find(c.GetValue());
        return it == fMap->end() ? 0 : it->second;
    }
    PMString GetPostScriptName() const override { return fName; }
    PMMatrix GetMatrix() const override { return fMatrix; }
    void Set(std::shared_ptr<const std::map<char32_t, uint16>> map, PMString name, const PMMatrix& matrix)
    {
        fMap = std::move(map);
        fName = std::move(name);
        fMatrix = matrix;
    }

private:
    std::shared_ptr<const std::map<char32_t, uint16>> fMap;
    PMString fName;
    PMMatrix fMatrix;
};
HOST_IMPLEMENTATION(FontInstanceImpl, kFontInstanceImpl);

class FontInstanceUtilsImpl final : public CPMUnknown<IFontInstanceUtils> {
public:
    using CPMUnknown::CPMUnknown;
    IFontInstance* QueryFontInstance(const IPMFont* font, const PMMatrix& matrix) const override
    {
        auto map = font ? host::fonts::CharacterMapOf(font) : nullptr;
        if (!map) return nullptr;
        InterfacePtr<IFontInstance> instance(static_cast<IFontInstance*>(CreateObject(kFontInstanceBoss, IID_IFONTINSTANCE)));
        auto* impl = dynamic_cast<FontInstanceImpl*>(instance.get());
        if (!impl) return nullptr;
        impl->Set(std::move(map), font->GetPostScriptName(), matrix);
        return instance.forget();
    }
};
HOST_IMPLEMENTATION(FontInstanceUtilsImpl, kFontInstanceUtilsImpl);

const bool gFontInstanceClasses = [] {
    AddHostClass({kFontInstanceBoss, kInvalidClass, "kFontInstanceBoss", {{IID_IFONTINSTANCE, kFontInstanceImpl}}});
    AddHostAddIn({kUtilsBoss, {{IID_IFONTINSTANCEUTILS, kFontInstanceUtilsImpl}}});
    return true;
}();

}  // namespace
}  // namespace host::ui
