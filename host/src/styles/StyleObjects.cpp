// The bosses of styles, style groups, swatches and colour groups, and what the workspace, page items and the
// utilities boss answer about them.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "attributes/AttrValue.h"
#include "document/StyleModel.h"
#include "core/Application.h"
#include "document/DocImpl.h"
#include "document/DocumentsArea.h"
#include "host/core/CreateObject.h"
#include "host/document/ICommand.h"
#include "host/document/ITextModel.h"
#include "host/styles/ISwatches.h"
#include "host/styles/ITextAttributes.h"

namespace host::styles {

using doc::DocImpl;
using doc::Kind;

namespace {

PMString RecordName(const Record* r) { return r ? PMString(r->name) : PMString(); }

// ---- Styles ----

class StyleInfoImpl final : public DocImpl<IStyleInfo> {
public:
    using DocImpl::DocImpl;
    PMString GetName() const override
    {
        PMString name = RecordName(Rec());
        name.SetTranslatable(IsRootStyle());
        return name;
    }
    StyleKind GetStyleKind() const override { return Rec() ? KindOfStyleClass(Rec()->cls).value_or(kParagraphStyle) : kParagraphStyle; }
    UID GetBasedOn() const override { return Rec() ? Rec()->Extra().basedOn : kInvalidUID; }
    bool16 IsRootStyle() const override { return Rec() && Self() == RootStyle(*Doc(), GetStyleKind()); }
    UID GetGroupUID() const override { return Rec() ? Rec()->parent : kInvalidUID; }
};
HOST_IMPLEMENTATION(StyleInfoImpl, kStyleInfoImpl);

class StyleAttrListImpl final : public DocImpl<IStyleAttrList> {
public:
    using DocImpl::DocImpl;
    IPMUnknown* QueryByClassID(ClassID attrClass, PMIID valueIID) const override
    {
        const Record* r = Rec();
        if (!r) return nullptr;
        auto it = r->Extra().attributes.find(attrClass.Get());
        return it == r->Extra().attributes.end() ? nullptr : MakeAttributeObject(attrClass, it->second, valueIID);
    }
    ErrorCode ApplyAttribute(const ITextAttribute* attribute, int32) override
    {
        if (!Rec() || !attribute) return kInvalidParameterError;
        const ClassID cls = attribute->GetAttributeClass();
        const auto value = ValueOfAttributeObject(attribute);
        if (!value) return kInvalidParameterError;
        Document* doc = Doc();
        const UID style = Self();
        return doc::ProcessHostCommand(kEditStyleCmdBoss, "Edit Style", [=, value = *value](ICommand&) {
            return SetStyleAttribute(*doc, style, cls, value).code;
        });
    }
    ErrorCode RemoveAttribute(ClassID attrClass) override
    {
        if (!Rec()) return kInvalidParameterError;
        Document* doc = Doc();
        const UID style = Self();
        return doc::ProcessHostCommand(kEditStyleCmdBoss, "Edit Style", [=](ICommand&) {
            return RemoveStyleAttribute(*doc, style, attrClass).code;
        });
    }
    int32 CountAttributes() const override { return Rec() ? static_cast<int32>(Rec()->Extra().attributes.size()) : 0; }
    ClassID GetNthAttributeClass(int32 n) const override
    {
        const Record* r = Rec();
        if (!r || n < 0 || n >= static_cast<int32>(r->Extra().attributes.size())) return kInvalidClass;
        auto it = r->Extra().attributes.begin();
        std::advance(it, n);
        return ClassID(it->first);
    }
};
HOST_IMPLEMENTATION(StyleAttrListImpl, kStyleAttrListImpl);

class ObjectStyleInfoImpl final : public DocImpl<IObjectStyleInfo> {
public:
    using DocImpl::DocImpl;
    K2Vector<int32> GetEnabledCategories() const override
    {
        const Record* r = Rec();
        return r ? K2Vector<int32>(r->Extra().categories.begin(), r->Extra().categories.end()) : K2Vector<int32>();
    }
};
HOST_IMPLEMENTATION(ObjectStyleInfoImpl, kObjectStyleInfoImpl);

// ---- The hierarchy ----

class StyleGroupHierarchyImpl final : public DocImpl<IStyleGroupHierarchy> {
public:
    using DocImpl::DocImpl;
    NodeType GetHierarchyType() const override
    {
        const Record* r = Rec();
        if (!r) return kStyleNode;
        if (r->kind == Kind::Style) return kStyleNode;
        return r->parent.IsValid() ? kGroupNode : kRootNode;
    }
    UID GetUID() const override { return Self(); }
    PMString GetName(bool16) const override { return RecordName(Rec()); }
    int32 GetChildCount() const override
    {
        const Record* r = Rec();
        return r && r->kind == Kind::StyleGroup ? static_cast<int32>(r->children.size()) : 0;
    }
    UID GetChildUID(int32 n) const override
    {
        const Record* r = Rec();
        if (!r || r->kind != Kind::StyleGroup || n < 0 || n >= static_cast<int32>(r->children.size())) return kInvalidUID;
        return r->children[static_cast<std::size_t>(n)];
    }
    UID GetParentUID() const override { return Rec() ? Rec()->parent : kInvalidUID; }
    UID GetSecondaryUID() const override
    {
        const Record* r = Rec();
        if (!r) return kInvalidUID;
        const Record* group = Doc()->Get(r->parent);
        return group && group->parent.IsValid() ? r->parent : Self();
    }
    PMString GetSecondaryName(bool16) const override
    {
        const UID group = GetSecondaryUID();
        if (group == Self()) return RecordName(Rec());
        // The path of the group: the names from the outermost group down, joined by U+E00B.
        std::string path;
        Doc()->WalkUp(group, [&](UID, const Record& g) {
            if (!g.parent.IsValid()) return true;
            path = RecordName(&g).GetUTF8String() + (path.empty() ? "" : "\xEE\x80\x8B" + path);
            return false;
        });
        return PMString(path);
    }
};
HOST_IMPLEMENTATION(StyleGroupHierarchyImpl, kStyleGroupHierarchyImpl);

// One manager per kind, on the workspace.
template <StyleKind K>
class StyleGroupManagerImpl final : public DocImpl<IStyleGroupManager> {
public:
    using DocImpl::DocImpl;
    StyleKind GetStyleKind() const override { return K; }
    IStyleGroupHierarchy* GetRootHierarchy() const override
    {
        if (!Doc()) return nullptr;
        // Document objects are kept by the document: the interface stays valid without a reference.
        InterfacePtr<IStyleGroupHierarchy> root(static_cast<IStyleGroupHierarchy*>(
            Doc()->Instantiate(RootGroup(*Doc(), K), IID_ISTYLEGROUPHIERARCHY)));
        return root.get();
    }
    UID GetRootStyleUID() const override { return Doc() ? RootStyle(*Doc(), K) : kInvalidUID; }
    bool16 IsValidStyle(UID style) const override { return Doc() && IsStyle(*Doc(), style, K); }
    UID FindByName(const PMString& name) const override { return Doc() ? FindStyle(*Doc(), K, name.GetUTF8String()) : kInvalidUID; }
};
using ParaGroupManager = StyleGroupManagerImpl<kParagraphStyle>;
using CharGroupManager = StyleGroupManagerImpl<kCharacterStyle>;
using TableGroupManager = StyleGroupManagerImpl<kTableStyle>;
using CellGroupManager = StyleGroupManagerImpl<kCellStyle>;
using ObjectGroupManager = StyleGroupManagerImpl<kObjectStyle>;
HOST_IMPLEMENTATION(ParaGroupManager, kParaStyleGroupManagerImpl);
HOST_IMPLEMENTATION(CharGroupManager, kCharStyleGroupManagerImpl);
HOST_IMPLEMENTATION(TableGroupManager, kTableStyleGroupManagerImpl);
HOST_IMPLEMENTATION(CellGroupManager, kCellStyleGroupManagerImpl);
HOST_IMPLEMENTATION(ObjectGroupManager, kObjectStyleGroupManagerImpl);

class WorkspaceImpl final : public DocImpl<IWorkspace> {
public:
    using DocImpl::DocImpl;
    IDataBase* GetWorkspaceDataBase() const override { return Doc(); }
    UID GetRootGroupUID(StyleKind kind) const override { return Doc() ? RootGroup(*Doc(), kind) : kInvalidUID; }
    UID GetRootStyleUID(StyleKind kind) const override { return Doc() ? RootStyle(*Doc(), kind) : kInvalidUID; }
};
HOST_IMPLEMENTATION(WorkspaceImpl, kWorkspaceImpl);

// ---- Swatches ----

class SwatchListImpl final : public DocImpl<ISwatchList> {
public:
    using DocImpl::DocImpl;
    int32 GetNoOfSwatches() const override { return Doc() ? static_cast<int32>(AllSwatches(*Doc()).size()) : 0; }
    UIDRef GetNthSwatch(int32 n) const override
    {
        if (!Doc()) return UIDRef();
        const auto all = AllSwatches(*Doc());
        return n >= 0 && n < static_cast<int32>(all.size()) ? UIDRef(Doc(), all[static_cast<std::size_t>(n)]) : UIDRef();
    }
    UID FindSwatch(const PMString& name) const override { return Doc() ? styles::FindSwatch(*Doc(), name.GetUTF8String()) : kInvalidUID; }
    UID GetNoneSwatchUID() const override { return FindSwatch("None"); }
    UID GetRegistrationSwatchUID() const override { return FindSwatch("Registration"); }
    UID GetPaperSwatchUID() const override { return FindSwatch("Paper"); }
    UID GetBlackSwatchUID() const override { return FindSwatch("Black"); }
    int32 GetColorGroupCount() const override { return static_cast<int32>(Groups().size()); }
    UID GetNthColorGroupUID(int32 n) const override
    {
        const auto groups = Groups();
        return n >= 0 && n < static_cast<int32>(groups.size()) ? groups[static_cast<std::size_t>(n)] : kInvalidUID;
    }

private:
    std::vector<UID> Groups() const
    {
        std::vector<UID> out;
        if (!Rec()) return out;
        for (UID u : Rec()->Extra().swatches) {
            const Record* r = Doc()->Get(u);
            if (r && r->kind == Kind::ColorGroup) out.push_back(u);
        }
        return out;
    }
};
HOST_IMPLEMENTATION(SwatchListImpl, kSwatchListImpl);

class SwatchImpl final : public DocImpl<ISwatch> {
public:
    using DocImpl::DocImpl;
    PMString GetName() const override { return RecordName(Rec()); }
    bool16 IsFixed() const override { return Rec() && Rec()->Extra().fixed; }
    ColorSpace GetColorSpace() const override
    {
        const Record* r = Base();
        if (!r) return kNone;
        if (r->Extra().colorSpace == "cmyk") return kCMYK;
        if (r->Extra().colorSpace == "rgb") return kRGB;
        if (r->Extra().colorSpace == "registration") return kRegistration;
        return kNone;
    }
    K2Vector<double> GetComponents() const override
    {
        const Record* r = Base();
        return r ? K2Vector<double>(r->Extra().components.begin(), r->Extra().components.end()) : K2Vector<double>();
    }
    bool16 IsTint() const override { return Rec() && Rec()->Extra().tintBase.IsValid(); }
    UID GetTintBase() const override { return Rec() ? Rec()->Extra().tintBase : kInvalidUID; }
    double GetTintPercent() const override { return IsTint() ? Rec()->Extra().tint : 100.0; }
    void GetRGB(double* r, double* g, double* b) const override
    {
        if (Doc()) SwatchRGB(*Doc(), Self(), r, g, b);
    }
    std::string GetHexColor() const override { return Doc() ? SwatchHex(*Doc(), Self()) : "none"; }

private:
    const Record* Base() const
    {
        const Record* r = Rec();
        return r && r->Extra().tintBase.IsValid() ? Doc()->Get(r->Extra().tintBase) : r;
    }
};
HOST_IMPLEMENTATION(SwatchImpl, kSwatchImpl);

class ColorGroupImpl final : public DocImpl<IColorGroup> {
public:
    using DocImpl::DocImpl;
    PMString GetName() const override { return RecordName(Rec()); }
    int32 GetSwatchCount() const override { return Rec() ? static_cast<int32>(Rec()->children.size()) : 0; }
    UID GetNthSwatchUID(int32 n) const override
    {
        const Record* r = Rec();
        return r && n >= 0 && n < static_cast<int32>(r->children.size()) ? r->children[static_cast<std::size_t>(n)] : kInvalidUID;
    }
};
HOST_IMPLEMENTATION(ColorGroupImpl, kColorGroupImpl);

// ---- Page items ----

class ObjectStyleRefImpl final : public DocImpl<IObjectStyleRef> {
public:
    using DocImpl::DocImpl;
    UID GetObjectStyleUID() const override
    {
        const Record* r = Rec();
        if (!r) return kInvalidUID;
        return r->objectStyle.IsValid() ? r->objectStyle : RootStyle(*Doc(), kObjectStyle);
    }
};
HOST_IMPLEMENTATION(ObjectStyleRefImpl, kObjectStyleRefImpl);

// ---- Utilities ----

class StyleUtilsImpl final : public CPMUnknown<IStyleUtils> {
public:
    using CPMUnknown::CPMUnknown;
    ICommand* CreateEditStyleCmd(const IStyleInfo* style, const void*, int32) const override
    {
        auto [doc, uid] = doc::WhereIs(style);
        if (!doc || !doc->Get(uid) || doc->Get(uid)->kind != Kind::Style) return nullptr;
        ICommand* cmd = doc::MakeHostCommand(kEditStyleCmdBoss, "Edit Style", [doc = doc, uid = uid](ICommand&) {
            if (!doc::DocumentsArea::Get().IsOpen(doc)) return kInvalidParameterError;
            const Record* r = doc->Get(uid);
            if (!r || r->kind != Kind::Style) return kInvalidParameterError;
            for (const auto& [cls, value] : r->Extra().attributes) {
                if (!CheckValue(*doc, ClassID(cls), value).ok()) return kInvalidParameterError;
            }
            doc->Edit(uid);  // the text using the style is composed again
            return kSuccess;
        });
        if (cmd) cmd->SetItemList(UIDList(UIDRef(doc, uid)));
        return cmd;
    }
};
HOST_IMPLEMENTATION(StyleUtilsImpl, kStyleUtilsImpl);

class ObjectStyleUtilsImpl final : public CPMUnknown<IObjectStyleUtils> {
public:
    using CPMUnknown::CPMUnknown;
    ErrorCode ApplyObjectStyle(const UIDList& items, const IWorkspace* workspace, UID style, const K2Vector<int32>& categories,
                               bool16 keepOverrides) const override
    {
        Document* doc = doc::AsDocument(items.GetDataBase());
        if (!doc || !workspace || workspace->GetWorkspaceDataBase() != items.GetDataBase()) return kInvalidParameterError;
        const std::vector<int32> list(categories.begin(), categories.end());
        return doc::ProcessHostCommand(kApplyObjectStyleCmdBoss, "Apply Object Style", [=](ICommand&) {
            if (!doc::DocumentsArea::Get().IsOpen(doc)) return kInvalidParameterError;
            return styles::ApplyObjectStyle(*doc, items, style, list, keepOverrides != 0).code;
        });
    }
};
HOST_IMPLEMENTATION(ObjectStyleUtilsImpl, kObjectStyleUtilsImpl);

const bool gStyleClasses = [] {
    using B = rsrc::InterfaceBinding;
    const std::vector<B> style{{IID_ISTYLEINFO, kStyleInfoImpl},
                               {IID_ISTYLEATTRLIST, kStyleAttrListImpl},
                               {IID_ISTYLEGROUPHIERARCHY, kStyleGroupHierarchyImpl}};
    AddHostClass({kParaStyleBoss, kInvalidClass, "kParaStyleBoss", style});
    AddHostClass({kCharStyleBoss, kInvalidClass, "kCharStyleBoss", style});
    AddHostClass({kTableStyleBoss, kInvalidClass, "kTableStyleBoss", style});
    AddHostClass({kCellStyleBoss, kInvalidClass, "kCellStyleBoss", style});
    AddHostClass({kObjectStyleBoss, kInvalidClass, "kObjectStyleBoss",
                  {{IID_ISTYLEINFO, kStyleInfoImpl},
                   {IID_ISTYLEATTRLIST, kStyleAttrListImpl},
                   {IID_ISTYLEGROUPHIERARCHY, kStyleGroupHierarchyImpl},
                   {IID_IOBJECTSTYLEINFO, kObjectStyleInfoImpl}}});
    AddHostClass({kStyleGroupBoss, kInvalidClass, "kStyleGroupBoss", {{IID_ISTYLEGROUPHIERARCHY, kStyleGroupHierarchyImpl}}});
    AddHostClass({kSwatchBoss, kInvalidClass, "kSwatchBoss", {{IID_ISWATCH, kSwatchImpl}}});
    AddHostClass({kColorGroupBoss, kInvalidClass, "kColorGroupBoss", {{IID_ICOLORGROUP, kColorGroupImpl}}});
    AddHostAddIn({kDocBoss,
                  {{IID_IWORKSPACE, kWorkspaceImpl},
                   {IID_ISTYLEATTRLIST, kStyleAttrListImpl},  // the workspace's own attributes
                   {IID_ISWATCHLIST, kSwatchListImpl},
                   {kParaStyleGroupIID, kParaStyleGroupManagerImpl},
                   {kCharStyleGroupIID, kCharStyleGroupManagerImpl},
                   {kTableStyleGroupIID, kTableStyleGroupManagerImpl},
                   {kCellStyleGroupIID, kCellStyleGroupManagerImpl},
                   {kObjectStyleGroupIID, kObjectStyleGroupManagerImpl}}});
    AddHostAddIn({kPageItemBoss, {{IID_IOBJECTSTYLEREF, kObjectStyleRefImpl}}});
    AddHostAddIn({kUtilsBoss, {{IID_ISTYLEUTILS, kStyleUtilsImpl}, {IID_IOBJECTSTYLEUTILS, kObjectStyleUtilsImpl}}});
    for (auto [cls, name] : std::initializer_list<std::pair<ClassID, const char*>>{
             {kCreateStyleCmdBoss, "kCreateStyleCmdBoss"},
             {kEditStyleCmdBoss, "kEditStyleCmdBoss"},
             {kSwatchCmdBoss, "kSwatchCmdBoss"},
             {kApplyObjectStyleCmdBoss, "kApplyObjectStyleCmdBoss"}}) {
        AddHostClass({cls, kCommandBoss, name, {}});
    }
    return true;
}();

}  // namespace

}  // namespace host::styles
