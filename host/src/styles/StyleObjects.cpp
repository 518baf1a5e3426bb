// The bosses of styles, style groups, swatches and colour groups, and what the workspace, page items,
// stories and the utilities boss answer about them.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "AttrValue.h"
#include "StyleModel.h"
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

// ---- Strands ----

// A strand is reached through a transient object that names its story and class.
class AttributeStrandImpl final : public CPMUnknown<IAttributeStrand> {
public:
    using CPMUnknown::CPMUnknown;
    void Bind(Document* doc, UID story, ClassID strand)
    {
        fDoc = doc;
        fStory = story;
        fStrand = strand;
    }
    UID GetStyleUID(int32 index, int32* count) const override
    {
        const doc::Run* run = RunAt(index, count);
        if (!run) return kInvalidUID;
        const StyleKind kind = fStrand == kParaAttrStrandBoss ? kParagraphStyle : kCharacterStyle;
        return run->style.IsValid() ? run->style : RootStyle(*fDoc, kind);
    }
    K2Vector<ClassID> GetOverrideClasses(int32 index) const override
    {
        K2Vector<ClassID> out;
        if (const doc::Run* run = RunAt(index, nullptr)) {
            for (const auto& [cls, value] : run->overrides) out.push_back(ClassID(cls));
        }
        return out;
    }
    ClassID GetStrandClass() const override { return fStrand; }

private:
    const doc::Run* RunAt(int32 index, int32* count) const
    {
        if (count) *count = 0;
        if (!fDoc || !doc::DocumentsArea::Get().IsOpen(fDoc)) return nullptr;
        const Record* story = fDoc->Get(fStory);
        if (!story) return nullptr;
        auto it = story->strands.find(fStrand.Get());
        if (it == story->strands.end() || index < 0) return nullptr;
        int32 pos = 0;
        for (const doc::Run& run : it->second) {
            if (index < pos + run.length) {
                if (count) *count = pos + run.length - index;
                return &run;
            }
            pos += run.length;
        }
        return nullptr;
    }

    Document* fDoc = nullptr;
    UID fStory;
    ClassID fStrand;
};
HOST_IMPLEMENTATION(AttributeStrandImpl, kAttributeStrandImpl);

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
    AddHostClass({kStrandBoss, kInvalidClass, "kStrandBoss", {{IID_IATTRIBUTESTRAND, kAttributeStrandImpl}}});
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
             {kApplyTextAttrCmdBoss, "kApplyTextAttrCmdBoss"},
             {kClearTextAttrCmdBoss, "kClearTextAttrCmdBoss"},
             {kSwatchCmdBoss, "kSwatchCmdBoss"},
             {kApplyObjectStyleCmdBoss, "kApplyObjectStyleCmdBoss"}}) {
        AddHostClass({cls, kCommandBoss, name, {}});
    }
    return true;
}();

}  // namespace

IPMUnknown* QueryStrand(Document* doc, UID story, ClassID strand, PMIID iid)
{
    const Record* r = doc ? doc->Get(story) : nullptr;
    if (!r || !r->strands.count(strand.Get())) return nullptr;
    InterfacePtr<IAttributeStrand> face(CreateObject2<IAttributeStrand>(kStrandBoss));
    auto* impl = dynamic_cast<AttributeStrandImpl*>(face.get());
    if (!impl) return nullptr;
    impl->Bind(doc, story, strand);
    return face->QueryInterface(iid);
}

IPMUnknown* QueryAttributeAt(const Document& doc, UID story, int32 index, ClassID attrClass, PMIID iid)
{
    const Record* r = doc.Get(story);
    if (!r || r->kind != Kind::Story) return nullptr;
    const auto value = TextValue(doc, *r, index, attrClass);
    return value ? MakeAttributeObject(attrClass, *value, iid) : nullptr;
}

namespace {
// The values of a list's entries as they are held, as words: entries that give the same words encode to the same
// values of the same classes. Per entry: its class and type in the low 40 bits of a word, with a flag's or small
// integer's 16 bits above them, or a string's length (up to kLongString; longer, its length in a word of its
// own); then a real's bits or a UID in a word, or the string's units four to a word, the last padded with zeros.
class EntryKey {
public:
    static constexpr uint64 kLongString = 0xffffff;
    // The key of the entries, in place of the one held (its room is kept from one key to the next).
    void Set(const ListEntryValue* entries, std::size_t count);
    const uint64* Words() const { return fWords.data(); }
    std::size_t Size() const { return fSize; }
    // Of the words: its low bits and its high half tell keys apart.
    uint64 Hash() const
    {
        uint64 h = (fHash ^ fSize) * 0x94D049BB133111EBull;
        h ^= h >> 29;
        h *= 0xBF58476D1CE4E5B9ull;
        return h ^ (h >> 32);
    }

private:
    // Room for `count` words from `at`, where the words before it are kept; the new place of `at`.
    uint64* Grow(uint64* at, std::size_t count)
    {
        const std::size_t used = static_cast<std::size_t>(at - fWords.data());
        fWords.resize(std::max(used + count, 2 * fWords.size()));
        return fWords.data() + used;
    }
    std::vector<uint64> fWords = std::vector<uint64>(16);
    std::size_t fSize = 0;
    uint64 fHash = 0;  // of the words, before the final mix
};

[[gnu::always_inline]] inline void EntryKey::Set(const ListEntryValue* entries, std::size_t count)
{
    // Written and hashed in locals: the words written could alias the members, and the values' interfaces are
    // called between them.
    uint64* at = fWords.data();
    uint64* end = at + fWords.size();
    uint64 hash = 0x9E3779B97F4A7C15ull;
    const auto room = [&](std::size_t words) {
        if (static_cast<std::size_t>(end - at) < words) [[unlikely]] {
            at = Grow(at, words);
            end = fWords.data() + fWords.size();
        }
    };
    const auto put = [&](uint64 word) {
        *at++ = word;
        hash = (hash ^ word) * 0xBF58476D1CE4E5B9ull;
        hash ^= hash >> 31;
    };
    for (const ListEntryValue* entry = entries; entry != entries + count; ++entry) {
        const uint64 head = uint64{entry->cls.Get()} | uint64{static_cast<uint8>(entry->type)} << 32;
        const IPMUnknown* value = entry->value;
        switch (entry->type) {
        case AttrType::kInt16: {
            const uint16 v = static_cast<uint16>(static_cast<const IAttrBoolValue*>(value)->Get());
            room(1);
            put(head | uint64{v} << 40);
            break;
        }
        case AttrType::kReal: {
            const double real = static_cast<const IAttrRealValue*>(value)->Get().Value();
            uint64 bits;
            std::memcpy(&bits, &real, sizeof bits);
            room(2);
            put(head);
            put(bits);
            break;
        }
        case AttrType::kUID: {
            const uint32 uid = static_cast<const IAttrUIDValue*>(value)->Get().Get();
            room(2);
            put(head);
            put(uid);
            break;
        }
        case AttrType::kString: {
            const std::u16string& text = static_cast<const IAttrStringValue*>(value)->Get().UTF16();
            const char16_t* units = text.data();
            const std::size_t n = text.size();
            const bool longer = n >= kLongString;
            room(1 + (longer ? 1 : 0) + (n + 3) / 4);
            put(head | (longer ? kLongString : uint64{n}) << 40);
            if (longer) put(n);
            std::size_t i = 0;
            for (; i + 4 <= n; i += 4) {
                uint64 word;
                std::memcpy(&word, units + i, sizeof word);
                put(word);
            }
            uint32 pair;
            switch (n - i) {
            case 1: put(units[i]); break;
            case 2:
                std::memcpy(&pair, units + i, sizeof pair);
                put(pair);
                break;
            case 3:
                std::memcpy(&pair, units + i, sizeof pair);
                put(pair | uint64{units[i + 2]} << 32);
                break;
            default: break;
            }
            break;
        }
        case AttrType::kNone:
            room(1);
            put(head);
            break;
        }
    }
    fSize = static_cast<std::size_t>(at - fWords.data());
    fHash = hash;
}

// An attribute list's values as an interned set, and what was learnt of them (`checked` false when they name an
// object or did not pass CheckValue: checked where they are applied).
struct ListValues : std::enable_shared_from_this<ListValues> {
    doc::KeptOverrides set;
    bool checked = false;
    doc::RubyEffect ruby = doc::RubyEffect::kNone;
    std::vector<uint32> classes;  // the classes they set, in order
    std::vector<uint64> key;      // the values as the list held them (KnownLists)
};
using ListValuesPtr = std::shared_ptr<const ListValues>;

// The lists of one generation of KnownLists' tables, kept while the table or a command made from it holds the
// generation: a command takes one hold on the generation (its count stays in the cache from one command to the
// next) instead of one on its list's values, which would be a cache miss of its own per command.
struct ListGeneration {
    std::vector<ListValuesPtr> lists;
};
using GenerationPtr = std::shared_ptr<const ListGeneration>;

// What a command keeps of its list: the generation that keeps the values, and the values as the slot held them.
struct KnownList {
    GenerationPtr generation;  // null: the list holds an entry without a value of its class
    doc::Overrides set;
    std::optional<CheckedValues> checked;
};

// The sets of the attribute lists met lately, found by the values as the lists hold them (never by their
// encoded form): tools make one command per character from lists that hold the same few values again and
// again, and encoding, interning and checking each list would cost more than the edit. Two open-addressed
// tables, the newer and the older generation: a list found in the older one is copied to the newer, and when
// the newer is half full it becomes the older and the lists the older one held alone go (once no command made
// from it is left).
class KnownLists {
public:
    KnownList Of(const Document& doc, const AttributeBossList& list)
    {
        // The entries of the list met last are known while it holds the same objects: a tool that sets each
        // command's values into one list reads them straight from its objects.
        if (&list != fList || list.Stamp() != fListStamp) {
            fList = nullptr;
            fEntries.resize(static_cast<std::size_t>(list.CountBosses()));
            for (int32 n = 0; n < list.CountBosses(); ++n) {
                if (!ListEntryValueOf(list, n, fEntries[static_cast<std::size_t>(n)])) return {};
            }
            fList = &list;
            fListStamp = list.Stamp();
        }
        fKey.Set(fEntries.data(), fEntries.size());
        const std::uint64_t hash = fKey.Hash();
        Slot* slot = &Find(fRecent, hash);
        if (slot->values) return slot->Known(fRecentGeneration);
        ListValuesPtr values;
        if (const Slot& older = Find(fOlder, hash); older.values) values = older.values->shared_from_this();
        if (!values) values = Made(doc, list, fKey);
        if (!values) return {};
        if (fCount + 1 > kSlots / 2) {
            fOlder.swap(fRecent);
            fOlderGeneration = std::move(fRecentGeneration);
            fRecent.assign(kSlots, Slot{});
            fCount = 0;
            slot = &Find(fRecent, hash);
        }
        if (!fRecentGeneration) fRecentGeneration = std::make_shared<ListGeneration>();
        fRecentGeneration->lists.push_back(values);
        slot->Take(hash, fKey, *values);
        ++fCount;
        return slot->Known(fRecentGeneration);
    }

private:
    static constexpr std::size_t kSlots = 4096;  // a power of two
    // One cache line holding what a command takes of its list; a short key (the usual case) is compared in the
    // slot itself, a longer one in its values.
    struct Slot {
        static constexpr uint8 kUnchecked = 0xff;
        // The key's words in place: a list of a ruby flag and a ruby string of up to eight UTF-16 units (a
        // pinyin reading has no more).
        static constexpr std::size_t kInPlace = 4;
        static constexpr std::size_t kLongKey = 0xffff;
        uint32 hash = 0;  // the hash's high half (its low bits are the slot's index)
        uint16 size = 0;  // of the key in words, up to kLongKey
        uint8 ruby = kUnchecked;  // the values' RubyEffect, or kUnchecked
        uint8 inPlace = CheckedValues::kElsewhere;
        uint32 few[CheckedValues::kInPlace] = {};
        uint64 head[kInPlace];
        const ListValues* values = nullptr;  // null: free; kept by the table's generation
        doc::Overrides set;
        static uint32 High(std::uint64_t h) { return static_cast<uint32>(h >> 32); }
        bool Holds(std::uint64_t h, const EntryKey& key) const
        {
            const std::size_t n = key.Size();
            if (hash != High(h) || size != std::min(n, kLongKey)) return false;
            const uint64* words = key.Words();
            if (n > kInPlace) return std::equal(words, words + n, values->key.begin(), values->key.end());
            for (std::size_t i = 0; i < n; ++i) {
                if (head[i] != words[i]) return false;
            }
            return true;
        }
        void Take(std::uint64_t h, const EntryKey& key, const ListValues& v)
        {
            hash = High(h);
            size = static_cast<uint16>(std::min(key.Size(), kLongKey));
            std::copy(key.Words(), key.Words() + std::min(key.Size(), kInPlace), head);
            ruby = v.checked ? static_cast<uint8>(v.ruby) : kUnchecked;
            inPlace = CheckedValues::kElsewhere;
            if (v.classes.size() <= CheckedValues::kInPlace) {
                inPlace = static_cast<uint8>(v.classes.size());
                std::copy(v.classes.begin(), v.classes.end(), few);
            }
            values = &v;
            set = v.set.Get();
        }
        KnownList Known(const std::shared_ptr<ListGeneration>& generation) const
        {
            KnownList known{generation, set, std::nullopt};
            if (ruby != kUnchecked) {
                // The classes' address only: they are read there where there are more than the slot holds.
                CheckedValues& checked = known.checked.emplace();
                checked.ruby = static_cast<doc::RubyEffect>(ruby);
                checked.inPlace = inPlace;
                std::memcpy(checked.few, few, sizeof few);
                checked.classes = &values->classes;
            }
            return known;
        }
    };
    static_assert(sizeof(Slot) <= 64, "a slot is one cache line");

    // The slot holding the key, or the free slot where it goes.
    Slot& Find(std::vector<Slot>& table, std::uint64_t hash)
    {
        std::size_t at = hash & (kSlots - 1);
        while (table[at].values && !table[at].Holds(hash, fKey)) at = (at + 1) & (kSlots - 1);
        return table[at];
    }

    static ListValuesPtr Made(const Document& doc, const AttributeBossList& list, const EntryKey& key)
    {
        doc::OverrideMap values;
        bool checked = true;
        for (int32 n = 0; n < list.CountBosses(); ++n) {
            auto value = ValueOfListEntry(list, n);
            if (!value) return nullptr;
            const ClassID cls = list.GetClassIDN(n);
            checked = checked && AttributeType(cls) != AttrType::kUID && CheckValue(doc, cls, *value).ok();
            values[cls.Get()] = std::move(*value);
        }
        auto made = std::make_shared<ListValues>();
        made->checked = checked;
        if (checked) {
            made->ruby = doc::RubyEffectOf(values);
            for (const auto& entry : values) made->classes.push_back(entry.first);
        }
        made->set = doc::KeptOverrides(doc::Overrides::Intern(values));
        made->key.assign(key.Words(), key.Words() + key.Size());
        return made;
    }

    const AttributeBossList* fList = nullptr;  // met last; compared, never read unless its stamp is the one kept
    uint64 fListStamp = 0;
    std::vector<ListEntryValue> fEntries;
    EntryKey fKey;
    std::vector<Slot> fRecent = std::vector<Slot>(kSlots), fOlder = std::vector<Slot>(kSlots);
    std::shared_ptr<ListGeneration> fRecentGeneration, fOlderGeneration;
    std::size_t fCount = 0;  // in the newer table
};
}  // namespace

ICommand* MakeApplyAttributesCmd(Document* doc, UID story, int32 start, int32 length, const AttributeBossList* list,
                                 ClassID strand)
{
    if (!doc || !list) return nullptr;
    // Made once: tools make one of these commands per character.
    static const PMString& kName = doc::KeptCommandName(PMString("Apply Attributes"));
    [[gnu::tls_model("initial-exec")]] thread_local KnownLists known;
    ICommand* cmd = doc::MakeHostCommandFrom(kApplyTextAttrCmdBoss, kName, [&] {
        return [=, values = known.Of(*doc, *list)](ICommand&) {
            if (!doc::DocumentsArea::Get().IsOpen(doc) || !values.generation) return kInvalidParameterError;
            return ApplyOverrides(*doc, story, start, length, strand, values.set, values.checked ? &*values.checked : nullptr).code;
        };
    });
    if (cmd) cmd->SetItemList(UIDList(UIDRef(doc, story)));
    return cmd;
}

ICommand* MakeClearAttributesCmd(Document* doc, UID story, int32 start, int32 length, const AttributeBossList* list,
                                 ClassID strand)
{
    if (!doc || !list) return nullptr;
    std::vector<ClassID> classes;
    for (int32 n = 0; n < list->CountBosses(); ++n) classes.push_back(list->GetClassIDN(n));
    ICommand* cmd = doc::MakeHostCommand(kClearTextAttrCmdBoss, "Clear Attributes", [=](ICommand&) {
        if (!doc::DocumentsArea::Get().IsOpen(doc)) return kInvalidParameterError;
        // An empty list clears nothing (not every override).
        if (classes.empty()) return kSuccess;
        return ClearOverrides(*doc, story, start, length, strand, classes).code;
    });
    if (cmd) cmd->SetItemList(UIDList(UIDRef(doc, story)));
    return cmd;
}

}  // namespace host::styles
