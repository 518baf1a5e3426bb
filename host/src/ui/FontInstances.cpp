// Font instances: an installed font under a matrix, whose glyphs are those its face's character map gives.
#include <optional>

#include "core/Application.h"
#include "fonts/GlyphLookup.h"
#include "host/core/CPMUnknown.h"
#include "host/core/CreateObject.h"
#include "host/core/InterfacePtr.h"
#include "host/fonts/IPMFont.h"
#include "host/ui/IFontInstance.h"

namespace host::ui {
namespace {

// Makes font instances on request: a utility resolves a font to its face, creates a new instance
// object, and fills it through Set before the caller sees it. From then on the instance answers
// from its own face, name and matrix, without going back to the font. Until Set has run there is
// no face, and a glyph lookup gives 0.
class FontInstanceImpl final : public CPMUnknown<IFontInstance> {
public:
    using CPMUnknown::CPMUnknown;
    uint16 GetGlyphID(UTF32TextChar c) const override { return fFace ? host::fonts::NominalGlyph(*fFace, c.GetValue()) : 0; }
    PMString GetPostScriptName() const override { return fName; }
    PMMatrix GetMatrix() const override { return fMatrix; }
    void Set(const host::fonts::FontFace& face, PMString name, const PMMatrix& matrix)
    {
        fFace = face;
        fName = std::move(name);
        fMatrix = matrix;
    }

private:
    std::optional<host::fonts::FontFace> fFace;  // a copy: it shares the font's character map, and outlives the font
    PMString fName;
    PMMatrix fMatrix;
};
HOST_IMPLEMENTATION(FontInstanceImpl, kFontInstanceImpl);

class FontInstanceUtilsImpl final : public CPMUnknown<IFontInstanceUtils> {
public:
    using CPMUnknown::CPMUnknown;
    IFontInstance* QueryFontInstance(const IPMFont* font, const PMMatrix& matrix) const override
    {
        const host::fonts::FontFace* face = font ? host::fonts::FaceOfFont(font) : nullptr;
        if (!face) return nullptr;
        InterfacePtr<IFontInstance> instance(static_cast<IFontInstance*>(CreateObject(kFontInstanceBoss, IID_IFONTINSTANCE)));
        // Set is not part of IFontInstance, so the concrete class is needed here; if the cast
        // fails, the caller gets null.
        auto* impl = dynamic_cast<FontInstanceImpl*>(instance.get());
        if (!impl) return nullptr;
        impl->Set(*face, font->GetPostScriptName(), matrix);
        // Hands the reference over to the caller; without forget, the InterfacePtr would release
        // the instance on return.
        return instance.forget();
    }
};
HOST_IMPLEMENTATION(FontInstanceUtilsImpl, kFontInstanceUtilsImpl);

// The value only gives the registration a place to run during static initialisation.
const bool gFontInstanceClasses = [] {
    AddHostClass({kFontInstanceBoss, kInvalidClass, "kFontInstanceBoss", {{IID_IFONTINSTANCE, kFontInstanceImpl}}});
    AddHostAddIn({kUtilsBoss, {{IID_IFONTINSTANCEUTILS, kFontInstanceUtilsImpl}}});
    return true;
}();

}  // namespace
}  // namespace host::ui
