#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <span>
#include <unordered_set>

#include "attributes/AttrValue.h"
#include "StyleModel.h"
#include "document/Limits.h"
#include "document/RubyStrand.h"
#include "document/RunsEdit.h"

namespace host::styles {

using doc::HostDocError;
using doc::Kind;
using doc::Run;
using doc::RunList;

namespace {

// The order matters: InitWorkspace appends root groups and root styles in this order, and
// RootGroup and RootStyle later pick them by the kind's numeric value. A kind out of place here
// would get another kind's root.
constexpr StyleKind kAllKinds[] = {kParagraphStyle, kCharacterStyle, kTableStyle, kCellStyle, kObjectStyle};
// Longest based-on chain followed; a longer one can only be a damaged file (creation refuses loops).
constexpr int kChainLimit = 10000;

// Indexed by the kind's value, so the order is that of kAllKinds. Character, cell and object
// styles share the name "[None]", which is allowed because names need to be unique within one kind
// only.
const char* const kRootStyleNames[] = {"[No paragraph style]", "[None]", "[No table style]", "[None]", "[None]"};
// `key` is the name as the root style's record holds it; `chinese` is what is shown in its place.
// The record itself keeps the key.
struct BuiltInName {
    const char* key;
    const char* chinese;
};
// Three entries serve five root styles, since "[None]" stands for three of them.
constexpr BuiltInName kBuiltInNames[] = {{"[No paragraph style]", "[无段落样式]"}, {"[None]", "[无]"}, {"[No table style]", "[无表样式]"}};

// The position of a kind in the per-kind tables and in the document's two root lists.
std::size_t Index(StyleKind kind) { return static_cast<std::size_t>(kind); }

// Null when the story has no strand of that class, which callers treat as "no run here". The
// pointer leads into the story's own map, so take it again after the story is edited.
const RunList* Strand(const Record& story, ClassID strand)
{
    const doc::StrandMap& strands = story.Lists().strands;
    auto it = doc::FindStrand(strands, strand.Get());
    return it == strands.end() ? nullptr : &it->second;
}

// The value a run pair gives: character overrides, character style chain, paragraph overrides, paragraph
// style chain (the root paragraph style at its end).
const AttrValue* Resolve(const Document& doc, const Run* para, const Run* chars, ClassID attr)
{
    // A character run answers first: its own override, then the chain of its style. A run without
    // a style takes the root character style, so a value set there still beats the paragraph's.
    if (chars) {
        auto o = chars->overrides.find(attr.Get());
        if (o != chars->overrides.end()) return &o->second;
        const UID style = chars->style.IsValid() ? chars->style : RootStyle(doc, kCharacterStyle);
        if (const AttrValue* v = StyleValue(doc, style, attr)) return v;
    }
    // Reached when the character side sets nothing for the class. For example, a skew override on
    // the paragraph run loses to a skew set in the character style, but wins over the paragraph
    // style.
    if (para) {
        auto o = para->overrides.find(attr.Get());
        if (o != para->overrides.end()) return &o->second;
    }
    // The paragraph chain is asked even without a paragraph run. It then starts at the root
    // paragraph style, where InitWorkspace put the text defaults, so point size and scales have a
    // value at the end of the search.
    const UID style = para && para->style.IsValid() ? para->style : RootStyle(doc, kParagraphStyle);
    return StyleValue(doc, style, attr);
}

// The limit counts bytes, not characters: 85 Chinese characters of three UTF-8 bytes each fill the
// 255 exactly, and one more is refused.
bool ValidName(const std::string& name)
{
    return !name.empty() && name.size() <= 255 && name.find('\r') == std::string::npos &&
           host::unicode::InvalidUTF8At(name) == std::string::npos;
}

std::string Quoted(const std::string& name) { return "\"" + name + "\""; }

// Declared ahead because CheckHostRange words its message with it, while the definition follows
// below.
std::string ClassText(ClassID cls);

// Ranges a host attribute's value must lie in, from the document's one table of limits.
Status CheckHostRange(ClassID attr, const AttrValue& value)
{
    // A value that is no real has no range to break and passes; whether the type suits the class
    // is settled in CheckValue before this is called.
    auto real = value.AsReal();
    if (!real) return {};
    struct Limit {
        ClassID cls;
        const host::doc::NumberRange& range;
    };
    // Classes missing from this table have no range here. Each entry refers to the range in
    // Limits.h instead of copying its numbers, so a limit is changed in one place.
    static const Limit kLimits[] = {{kTextAttrPointSizeBoss, host::doc::kPointSizeRange},
                                    {kTextAttrRubySizeBoss, host::doc::kRubySizeRange},
                                    {kTextAttrXScaleBoss, host::doc::kHorizontalScaleRange},
                                    {kTextAttrYScaleBoss, host::doc::kVerticalScaleRange},
                                    {kTextAttrSkewBoss, host::doc::kSkewRange},
                                    {kGraphicAttrStrokeWeightBoss, host::doc::kStrokeWeightRange}};
    for (const Limit& l : kLimits) {
        if (l.cls != attr) continue;
        // Refusal gives an empty string for a value within the range, otherwise the wording that
        // completes the message after the attribute's class.
        if (const std::string refusal = l.range.Refusal(*real); !refusal.empty()) {
            return Status::Error("attribute " + ClassText(attr) + " " + refusal);
        }
    }
    return {};
}

// Writes the class in hexadecimal, so that 566 reads as 0x236. A 32-bit class takes at most ten
// characters and the terminator, which fits the buffer.
std::string ClassText(ClassID cls)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%X", cls.Get());
    return buffer;
}

// An invalid style on a run means the root style of the strand's kind; this turns that convention
// into a real UID.
UID StyleOrRoot(const Document& doc, UID style, StyleKind kind) { return style.IsValid() ? style : RootStyle(doc, kind); }

}  // namespace

bool TranslateBuiltInStyleName(const std::string& name, bool chinese, std::string& translated)
{
    // On a false result `translated` is left as it was, so the caller goes on with the name it
    // has.
    if (!chinese) return false;
    for (const BuiltInName& n : kBuiltInNames) {
        if (name == n.key) {
            translated = n.chinese;
            return true;
        }
    }
    return false;
}

// ---- Kinds ----

ClassID StyleClass(StyleKind kind)
{
    // Indexed by the kind's value: the order must stay that of kAllKinds, or records would be
    // created with the class of another kind and IsStyle would refuse them.
    static const ClassID classes[] = {kParaStyleBoss, kCharStyleBoss, kTableStyleBoss, kCellStyleBoss, kObjectStyleBoss};
    return classes[Index(kind)];
}

// The inverse of StyleClass, found by trying each kind, so the class table is the single place
// that ties the two together.
std::optional<StyleKind> KindOfStyleClass(ClassID cls)
{
    for (StyleKind k : kAllKinds) {
        if (StyleClass(k) == cls) return k;
    }
    return std::nullopt;
}

PMIID GroupManagerIID(StyleKind kind)
{
    // In the same order as the classes in StyleClass; both are read by the kind's value.
    static const PMIID iids[] = {kParaStyleGroupIID, kCharStyleGroupIID, kTableStyleGroupIID, kCellStyleGroupIID,
                                 kObjectStyleGroupIID};
    return iids[Index(kind)];
}

const char* KindName(StyleKind kind)
{
    static const char* const names[] = {"paragraph", "character", "table", "cell", "object"};
    return names[Index(kind)];
}

std::optional<StyleKind> ParseKind(const std::string& name)
{
    // The match is exact, case included: "paragraph" is a kind and "Paragraph" is not.
    for (StyleKind k : kAllKinds) {
        if (name == KindName(k)) return k;
    }
    return std::nullopt;
}

// Table, cell and object styles do not travel on text runs, hence no strand for them.
ClassID StrandOf(StyleKind kind)
{
    if (kind == kParagraphStyle) return kParaAttrStrandBoss;
    if (kind == kCharacterStyle) return kCharAttrStrandBoss;
    return kInvalidClass;
}

// ---- Workspace ----

void InitWorkspace(Document& doc)
{
    const UID root = doc.GetRootUID();
    std::vector<UID> groups, roots;
    for (StyleKind kind : kAllKinds) {
        const UID group = doc.NewRecord(Kind::StyleGroup, kStyleGroupBoss);
        const UID style = doc.NewRecord(Kind::Style, StyleClass(kind));
        Record& g = doc.Edit(group);
        g.name = "[Root]";
        g.children.push_back(style);
        Record& s = doc.Edit(style);
        s.name = kRootStyleNames[Index(kind)];
        s.parent = group;
        // Object styles carry the list of categories they deal with; CreateStyle gives new ones
        // the same three.
        if (kind == kObjectStyle) s.EditExtra().categories = {kObjectStyleFill, kObjectStyleStroke, kObjectStyleStrokeWeight};
        groups.push_back(group);
        roots.push_back(style);
    }
    // The host's text defaults.
    auto& defaults = doc.Edit(roots[Index(kParagraphStyle)]).EditExtra().attributes;
    // These values end the paragraph chains, so Resolve comes to them when nothing nearer sets the
    // class. The scales are factors: 1.0 is full size, not 1 percent.
    defaults[kTextAttrPointSizeBoss.Get()] = AttrValue::Real(doc::kDefaultPointSize);
    defaults[kTextAttrXScaleBoss.Get()] = AttrValue::Real(1.0);
    defaults[kTextAttrYScaleBoss.Get()] = AttrValue::Real(1.0);
    defaults[kTextAttrSkewBoss.Get()] = AttrValue::Real(0.0);
    // The stored type counts as well as the number: CheckValue compares it with the attribute's
    // declared type, and a flag written as a real would make the root style fail when the document
    // is read from a file.
    defaults[kTextAttrVerticalBoss.Get()] = AttrValue::Int16(0);
    defaults[kTextAttrRubyFlagBoss.Get()] = AttrValue::Int16(0);
    defaults[kTextAttrRubyStringBoss.Get()] = AttrValue::String(WideString());
    defaults[kTextAttrFontStyleBoss.Get()] = AttrValue::String(WideString("Regular"));
    Record& d = doc.Edit(root);
    // Until these two lists are stored, RootGroup and RootStyle answer kInvalidUID. Nothing in the
    // loop above may therefore look a root up; it uses the UIDs it has just made.
    d.EditExtra().styleGroups = groups;
    d.EditExtra().rootStyles = roots;

    struct Fixed {
        const char* name;
        const char* space;
        std::vector<double> components;
        bool fixed;
    };
    const Fixed swatches[] = {{"None", "none", {}, true},
                              {"Registration", "registration", {1, 1, 1, 1}, true},
                              {"Paper", "cmyk", {0, 0, 0, 0}, true},
                              {"Black", "cmyk", {0, 0, 0, 1}, true},
                              {"Cyan", "cmyk", {1, 0, 0, 0}, false},
                              {"Magenta", "cmyk", {0, 1, 0, 0}, false},
                              {"Yellow", "cmyk", {0, 0, 1, 0}, false}};
    std::vector<UID> list;
    for (const Fixed& f : swatches) {
        const UID uid = doc.NewRecord(Kind::Swatch, kSwatchBoss);
        Record& r = doc.Edit(uid);
        r.name = f.name;
        r.EditExtra().colorSpace = f.space;
        r.EditExtra().components = f.components;
        r.EditExtra().fixed = f.fixed;
        list.push_back(uid);
    }
    // The order of creation becomes the order of the list that AllSwatches and FindSwatch go
    // through.
    doc.Edit(root).EditExtra().swatches = list;
}

UID RootGroup(const Document& doc, StyleKind kind)
{
    const auto& groups = doc.Root().Extra().styleGroups;
    return Index(kind) < groups.size() ? groups[Index(kind)] : kInvalidUID;
}

UID RootStyle(const Document& doc, StyleKind kind)
{
    const auto& roots = doc.Root().Extra().rootStyles;
    return Index(kind) < roots.size() ? roots[Index(kind)] : kInvalidUID;
}

bool IsStyle(const Document& doc, UID uid, StyleKind kind)
{
    const Record* r = doc.Get(uid);
    // The kind of a style is told by its class alone. The group it lies in plays no part here.
    return r && r->kind == Kind::Style && r->cls == StyleClass(kind);
}

// A group record does not say which kind it belongs to, so the answer comes from climbing its
// parents until the root group of the kind is met. A group under the character root is thus
// refused for paragraph styles. An ancestor that is missing or no group ends the climb, and the
// step limit ends it if parents form a ring.
bool IsGroup(const Document& doc, UID uid, StyleKind kind)
{
    const Record* r = doc.Get(uid);
    if (!r || r->kind != Kind::StyleGroup) return false;
    // Up to the root group of the kind.
    for (int steps = 0; r && steps < kChainLimit; ++steps) {
        if (uid == RootGroup(doc, kind)) return true;
        uid = r->parent;
        r = doc.Get(uid);
        if (r && r->kind != Kind::StyleGroup) return false;
    }
    return false;
}

namespace {
// Every node of a kind's hierarchy below the root, depth first.
template <class Visit>
void Walk(const Document& doc, StyleKind kind, Visit&& visit)
{
    // An explicit stack takes the place of recursion, so deep nesting of groups costs no call
    // depth.
    std::vector<UID> stack{RootGroup(doc, kind)};
    // Damaged data may list a node twice or let a group contain itself. A node is visited at its
    // first appearance and skipped later, which also makes sure the walk ends.
    std::set<UID> seen;
    while (!stack.empty()) {
        const UID uid = stack.back();
        stack.pop_back();
        const Record* r = doc.Get(uid);
        if (!r || !seen.insert(uid).second) continue;
        // The root group is passed over but still opened below. Its root style is an ordinary
        // child and does get visited.
        if (uid != RootGroup(doc, kind)) visit(uid, *r);
        if (r->kind == Kind::StyleGroup) {
            // Pushed last child first, since the stack gives back the newest entry: children A, B,
            // C go on as C, B, A and are visited as A, B, C. FindStyle and StylesOf depend on this
            // for hierarchy order.
            for (auto c = r->children.rbegin(); c != r->children.rend(); ++c) stack.push_back(*c);
        }
    }
}
}  // namespace

UID FindStyle(const Document& doc, StyleKind kind, const std::string& name)
{
    // The walk has no early exit, so the test on `found` keeps the first match in hierarchy order.
    // Without a match the UID stays invalid, which callers test with IsValid.
    UID found;
    Walk(doc, kind, [&](UID uid, const Record& r) {
        if (!found.IsValid() && r.kind == Kind::Style && r.name == name) found = uid;
    });
    return found;
}

UID FindGroup(const Document& doc, StyleKind kind, const std::string& name)
{
    // Groups and styles have separate names: a group may be called like a style of its kind. The
    // root group is not among the nodes visited and cannot be found here.
    UID found;
    Walk(doc, kind, [&](UID uid, const Record& r) {
        if (!found.IsValid() && r.kind == Kind::StyleGroup && r.name == name) found = uid;
    });
    return found;
}

std::vector<UID> StylesOf(const Document& doc, StyleKind kind)
{
    // The root style is in the list too, being a child of the root group. ClearAttributesNaming
    // counts on that to reach the attributes held there.
    std::vector<UID> out;
    Walk(doc, kind, [&](UID uid, const Record& r) {
        if (r.kind == Kind::Style) out.push_back(uid);
    });
    return out;
}

// ---- Changing styles ----

Status CreateStyle(Document& doc, StyleKind kind, const std::string& name, UID basedOn, UID group, UID* made)
{
    // All checks stand before NewRecord, so a refused call leaves the document as it was.
    if (!ValidName(name)) return Status::Error("a style needs a name of one line (1 to 255 bytes)");
    if (FindStyle(doc, kind, name).IsValid()) {
        return Status::Error(std::string("there is already a ") + KindName(kind) + " style named " + Quoted(name));
    }
    // A missing base means the root style, stored as a real UID. An unset based-on is thus left to
    // the root styles alone, and the chain of a new style ends there.
    if (!basedOn.IsValid()) basedOn = RootStyle(doc, kind);
    if (!IsStyle(doc, basedOn, kind)) {
        return Status::Error(std::string("a ") + KindName(kind) + " style can only be based on a " + KindName(kind) + " style");
    }
    if (!group.IsValid()) group = RootGroup(doc, kind);
    if (!IsGroup(doc, group, kind)) return Status::Error(std::string("no ") + KindName(kind) + " style group " + std::to_string(group.Get()));
    const UID style = doc.NewRecord(Kind::Style, StyleClass(kind));
    Record& r = doc.Edit(style);
    r.name = name;
    // No loop test is needed as in SetBasedOn: the style has just been made, so no chain can lead
    // to it yet.
    r.EditExtra().basedOn = basedOn;
    r.parent = group;
    if (kind == kObjectStyle) r.EditExtra().categories = {kObjectStyleFill, kObjectStyleStroke, kObjectStyleStrokeWeight};
    doc.Edit(group).children.push_back(style);
    if (made) *made = style;
    return {};
}

Status CreateGroup(Document& doc, StyleKind kind, const std::string& name, UID parent, UID* made)
{
    if (!ValidName(name)) return Status::Error("a style group needs a name of one line (1 to 255 bytes)");
    if (FindGroup(doc, kind, name).IsValid()) {
        return Status::Error(std::string("there is already a ") + KindName(kind) + " style group named " + Quoted(name));
    }
    // Without a parent the group goes directly below the root group. IsGroup then makes sure that
    // a given parent belongs to the same kind.
    if (!parent.IsValid()) parent = RootGroup(doc, kind);
    if (!IsGroup(doc, parent, kind)) return Status::Error(std::string("no ") + KindName(kind) + " style group " + std::to_string(parent.Get()));
    const UID group = doc.NewRecord(Kind::StyleGroup, kStyleGroupBoss);
    Record& r = doc.Edit(group);
    r.name = name;
    r.parent = parent;
    // The child entry makes the group reachable for Walk, the parent set above makes it pass
    // IsGroup.
    doc.Edit(parent).children.push_back(group);
    if (made) *made = group;
    return {};
}

Status SetBasedOn(Document& doc, UID style, UID basedOn)
{
    const Record* r = doc.Get(style);
    // Works out the kind from the record's class; an object that is missing, is no style or has an
    // unknown class gives no kind and is refused below.
    const auto kind = r && r->kind == Kind::Style ? KindOfStyleClass(r->cls) : std::nullopt;
    if (!kind) return Status::Error("object " + std::to_string(style.Get()) + " is no style");
    // The root style ends all chains of its kind. Basing it on another style would close a loop,
    // since that style's chain leads back to the root.
    if (style == RootStyle(doc, *kind)) return Status::Error("the root style is based on nothing");
    if (!basedOn.IsValid()) basedOn = RootStyle(doc, *kind);
    if (!IsStyle(doc, basedOn, *kind)) {
        return Status::Error(std::string("a ") + KindName(*kind) + " style can only be based on a " + KindName(*kind) + " style");
    }
    int steps = 0;
    // Follows the chain of the new base before anything is stored. If A is based on B and B is to
    // be based on A, the walk goes from A to B, meets the style itself and refuses. A style based
    // on itself is caught at the first step.
    for (UID u = basedOn; u.IsValid() && steps < kChainLimit; u = doc.Get(u)->Extra().basedOn, ++steps) {
        if (u == style) return Status::Error(Quoted(r->name) + " cannot be based on a style based on it");
    }
    // Setting the base a style already has does not open the record for editing.
    if (r->Extra().basedOn != basedOn) doc.Edit(style).EditExtra().basedOn = basedOn;
    return {};
}

namespace {
// The kind of object a host attribute's UID names; a plug-in's UID attribute may name an object of any kind.
std::optional<Kind> NamedKind(ClassID attr)
{
    // The result is the kind the named object must have; no result means that existence is enough.
    if (attr == kGraphicAttrFillSwatchBoss || attr == kGraphicAttrStrokeSwatchBoss) return Kind::Swatch;
    if (attr == kTextAttrFontFamilyBoss) return Kind::FontFamily;
    return std::nullopt;
}
}  // namespace

Status CheckValue(const Document& doc, ClassID attr, const AttrValue& value)
{
    // The tests build on each other: the class must be an attribute, the value must have its type,
    // a real must be finite, a named object must exist and be of the right kind, and last the
    // number must lie in the host's range.
    const AttrType type = AttributeType(attr);
    if (type == AttrType::kNone) return Status::Error("class " + ClassText(attr) + " is no text attribute");
    if (value.Type() != type) return Status::Error("\"" + EncodeValue(value) + "\" is no value of attribute " + ClassText(attr));
    // No document file can hold an infinite real or one that is not a number, whatever its class.
    if (const auto real = value.AsReal(); real && !std::isfinite(*real)) {
        // The message leaves out the first two characters of the encoded text and shows the rest.
        return Status::Error("attribute " + ClassText(attr) + " is " + EncodeValue(value).substr(2) + ", which is no finite number");
    }
    // An invalid UID passes as a value that names no object. A valid one must lead to a record of
    // this document, so the same value can be good in one document and refused in another.
    if (const auto uid = value.AsUID(); uid && uid->IsValid()) {
        const Record* named = doc.Get(*uid);
        if (!named) return Status::Error("attribute " + ClassText(attr) + " names object " + std::to_string(uid->Get()) + ", which does not exist");
        if (const auto kind = NamedKind(attr); kind && named->kind != *kind) {
            return Status::Error("attribute " + ClassText(attr) + " names object " + std::to_string(uid->Get()) + " (" +
                                 doc::KindName(named->kind) + "), which is no " + doc::KindName(*kind));
        }
    }
    return CheckHostRange(attr, value);
}

void ClearAttributesNaming(Document& doc, UID uid)
{
    // A value of another type yields no UID and so does not compare equal, which lets the same
    // test run over whole attribute lists.
    const auto names = [uid](const auto& entry) { return entry.second.AsUID() == uid; };
    // Override sets are interned and shared between runs. Asking for the sets that name the object
    // gives a short list of identities, and without such a set no story is looked at.
    if (const std::vector<doc::Overrides> sets = doc::Overrides::Naming(uid); !sets.empty()) {
        std::unordered_set<uint32> naming;
        for (const doc::Overrides set : sets) naming.insert(set.Id());
        for (const UID storyUID : doc.Root().Extra().stories) {
            const Record* story = doc.Get(storyUID);
            // When the object is itself a story, its own runs are left alone.
            if (!story || storyUID == uid) continue;
            for (const ClassID strand : {kCharAttrStrandBoss, kParaAttrStrandBoss}) {
                const RunList* runs = Strand(*story, strand);
                // Looks for an affected run by set identity before the story is opened for
                // editing, so stories that do not name the object stay untouched.
                if (!runs || std::none_of(runs->begin(), runs->end(), [&](const Run& run) { return naming.contains(run.overrides.Id()); })) continue;
                // The strand's own total length is the range, so the change goes over all its
                // runs.
                const auto length = static_cast<int32>(runs->Measure().length);
                doc::RunsModify(doc.Edit(storyUID).EditLists().strands[strand.Get()], 0, length,
                                [&](doc::RunAttrs& run) { std::erase_if(run.overrides, names); });
            }
        }
    }
    // SetStyleAttribute notes each object a style or the document comes to name. For an object
    // without that mark the styles need no search. The runs are not covered by it and have been
    // dealt with above.
    if (!doc.MayBeNamedByAttribute(uid)) return;
    // Reads first and edits when there is something to take out. The object itself is skipped, as
    // a style may be what `uid` stands for.
    const auto clear = [&](UID holder) {
        const Record* r = doc.Get(holder);
        if (r && holder != uid && std::any_of(r->Extra().attributes.begin(), r->Extra().attributes.end(), names)) {
            std::erase_if(doc.Edit(holder).EditExtra().attributes, names);
        }
    };
    clear(doc.GetRootUID());
    for (StyleKind kind : kAllKinds) {
        for (const UID style : StylesOf(doc, kind)) clear(style);
    }
}

namespace {
// Styles and the document (its workspace's own list) hold attribute lists.
bool HoldsAttributeList(const Record* r) { return r && (r->kind == Kind::Style || r->kind == Kind::Document); }
}  // namespace

Status SetStyleAttribute(Document& doc, UID style, ClassID attr, const AttrValue& value)
{
    const Record* r = doc.Get(style);
    if (!HoldsAttributeList(r)) return Status::Error("object " + std::to_string(style.Get()) + " is no style");
    // Checked before the record is edited, so a refused value leaves the old one in place.
    Status check = CheckValue(doc, attr, value);
    if (!check.ok()) return check;
    auto it = r->Extra().attributes.find(attr.Get());
    // An equal value already stored leaves the record unedited.
    if (it == r->Extra().attributes.end() || it->second != value) doc.Edit(style).EditExtra().attributes[attr.Get()] = value;
    // Without this note ClearAttributesNaming would stop before the styles and leave the attribute
    // naming an object that is to go. It is made even when the value was there already.
    if (const auto uid = value.AsUID(); uid && uid->IsValid()) doc.NoteNamedByAttribute(*uid);
    return {};
}

Status RemoveStyleAttribute(Document& doc, UID style, ClassID attr)
{
    const Record* r = doc.Get(style);
    if (!HoldsAttributeList(r)) return Status::Error("object " + std::to_string(style.Get()) + " is no style");
    // Removing a class the list does not set counts as success and does not edit the record.
    if (r->Extra().attributes.count(attr.Get())) doc.Edit(style).EditExtra().attributes.erase(attr.Get());
    return {};
}

// ---- Values ----

const AttrValue* StyleValue(const Document& doc, UID style, ClassID attr)
{
    // The nearest style that sets the class wins: a style with size 9, based on one with size 12,
    // gives 9, and once its own value is removed it gives 12. The step limit ends the walk if a
    // damaged chain runs in a ring.
    int steps = 0;
    for (const Record* r = doc.Get(style); r && r->kind == Kind::Style && steps < kChainLimit; r = doc.Get(r->Extra().basedOn), ++steps) {
        auto it = r->Extra().attributes.find(attr.Get());
        if (it != r->Extra().attributes.end()) return &it->second;
    }
    return nullptr;
}

const AttrValue* TextValue(const Document& doc, const Record& story, int32 index, ClassID attr)
{
    // The start of the runs is worked out all the same and dropped here.
    int32 from = 0;
    return TextValue(doc, story, index, attr, &from);
}

const AttrValue* TextValue(const Document& doc, const Record& story, int32 index, ClassID attr, int32* from)
{
    *from = index;
    // An index equal to the length is already outside, as it stands behind the last character;
    // `*from` then stays at the index asked.
    if (index < 0 || index >= static_cast<int32>(story.Lists().text.size())) return nullptr;
    const RunList* para = Strand(story, kParaAttrStrandBoss);
    const RunList* chars = Strand(story, kCharAttrStrandBoss);
    // The later of the two starts bounds the stretch on the left. With a paragraph run from 0 and
    // a character run from 7, index 9 reports 7: at 6 another character run applies.
    int32 paraStart = 0, charStart = 0;
    const Run* paraRun = para ? RunAt(*para, index, &paraStart) : nullptr;
    const Run* charRun = chars ? RunAt(*chars, index, &charStart) : nullptr;
    *from = std::max({0, paraRun ? paraStart : 0, charRun ? charStart : 0});
    return Resolve(doc, paraRun, charRun, attr);
}

void ForEachRunPair(const Record& story, FunctionRef<void(const RunPair&)> fn)
{
    // Stretches are cut at the text's length, even where a strand's runs reach further.
    const auto length = static_cast<int32>(story.Lists().text.size());
    // A strand's runs read in order; `end` is where the current run ends (the text's end once they are read).
    struct Walk {
        // A strand the story does not have keeps a null run and ends with the text, so it causes
        // no cut of its own.
        explicit Walk(const RunList* runs, int32 length)
            : it(runs ? runs->begin() : RunList::const_iterator()), last(runs ? runs->end() : RunList::const_iterator()), end(length)
        {
            if (runs) Next(0);
        }
        void Next(int32 from)
        {
            run = nullptr;
            // With no runs left the end lies beyond any text, and the minimum taken in the loop
            // below is then decided by the text or the other strand.
            end = std::numeric_limits<int32>::max();
            for (; it != last; ++it) {
                // An empty run is passed over. Otherwise the stretch would end where it begins and
                // `from` would not advance.
                if (it->length <= 0) continue;
                run = &*it;
                end = from + it->length;
                ++it;
                return;
            }
        }
        RunList::const_iterator it, last;
        const Run* run = nullptr;
        int32 end;
    };
    Walk para(Strand(story, kParaAttrStrandBoss), length), chars(Strand(story, kCharAttrStrandBoss), length);
    for (int32 from = 0; from < length;) {
        // The next cut is the nearest end among text and runs. With 10 characters, one paragraph
        // run of 10 and character runs of 4 and 6, fn is called for [0, 4) and [4, 10), both with
        // the same paragraph run.
        const int32 to = std::min({length, para.end, chars.end});
        fn(RunPair{from, to, para.run, chars.run});
        // Both strands may end at the same place, so each is tested on its own. Leaving one behind
        // would hand out a run that is already over.
        if (para.end == to) para.Next(to);
        if (chars.end == to) chars.Next(to);
        from = to;
    }
}

const AttrValue* PairValue(const Document& doc, const RunPair& pair, ClassID attr)
{
    return Resolve(doc, pair.para, pair.chars, attr);
}

AttrValues TextValues(const Document& doc, const Record& story, int32 index)
{
    int32 until = 0;
    return TextValues(doc, story, index, &until);
}

AttrValues TextValues(const Document& doc, const Record& story, int32 index, int32* until)
{
    AttrValues values;
    const auto length = static_cast<int32>(story.Lists().text.size());
    *until = index + 1;
    // Outside the text the result is empty, without even the root paragraph style's defaults.
    if (index < 0 || index >= length) return values;
    const RunList* paraRuns = Strand(story, kParaAttrStrandBoss);
    const RunList* charRuns = Strand(story, kCharAttrStrandBoss);
    // Both starts are needed because a run knows its length but not its place; start plus length
    // gives the end that `*until` is cut to.
    int32 paraStart = 0, charStart = 0;
    const Run* para = paraRuns ? RunAt(*paraRuns, index, &paraStart) : nullptr;
    const Run* chars = charRuns ? RunAt(*charRuns, index, &charStart) : nullptr;
    *until = std::min({length, para ? paraStart + para->length : length, chars ? charStart + chars->length : length});
    *until = std::max(*until, index + 1);
    // From the most specific source to the least; a class keeps the first value found, as in Resolve.
    auto take = [&](const AttrValues& from) {
        // emplace leaves a class alone that is already there. Precedence therefore rests on the
        // order of the calls below: taking the paragraph first would let its values hide the
        // character's.
        for (const auto& [cls, value] : from) values.emplace(cls, value);
    };
    auto takeChain = [&](UID style) {
        // Takes the whole chain, nearest style first, with the same stop conditions as StyleValue,
        // so that both agree on each class.
        int steps = 0;
        for (const Record* r = doc.Get(style); r && r->kind == Kind::Style && steps < kChainLimit; r = doc.Get(r->Extra().basedOn), ++steps) {
            take(r->Extra().attributes);
        }
    };
    if (chars) {
        take(chars->overrides);
        takeChain(chars->style.IsValid() ? chars->style : RootStyle(doc, kCharacterStyle));
    }
    if (para) take(para->overrides);
    // Taken with or without a paragraph run, as in Resolve; this brings in the text defaults of
    // the root paragraph style.
    takeChain(para && para->style.IsValid() ? para->style : RootStyle(doc, kParagraphStyle));
    return values;
}

UID StyleAt(const Document& doc, const Record& story, ClassID strand, int32 index)
{
    const RunList* runs = Strand(story, strand);
    const Run* run = runs ? RunAt(*runs, index) : nullptr;
    if (!run) return kInvalidUID;
    // Strands other than the paragraph strand are given the root character style when the run
    // names none.
    return StyleOrRoot(doc, run->style, strand == kParaAttrStrandBoss ? kParagraphStyle : kCharacterStyle);
}

// ---- Local overrides ----

std::pair<int32, int32> ParagraphSpan(const Record& story, int32 at, int32 count)
{
    const auto total = static_cast<int32>(story.Lists().text.size());
    // A count of 0 is widened to one character, so that a bare insertion point still touches its
    // paragraph. Both ends are then clamped to the text.
    int32 s = std::clamp(at, 0, total), e = std::clamp(at + std::max<int32>(count, 1), 0, total);
    const std::size_t before = story.Lists().text.FindBefore(U'\r', static_cast<std::size_t>(s));
    // The paragraph begins behind the nearest carriage return before `s`, or at 0 when there is
    // none.
    s = before == doc::StoryText::npos ? 0 : static_cast<int32>(before) + 1;
    // A range that ends with a carriage return already ends with its paragraph. Searching on would
    // then be needless; the test for 0 keeps the index from going below the text.
    if (e == 0 || story.Lists().text[static_cast<std::size_t>(e - 1)] != U'\r') {
        // Starts at the range's last character. In "ab\rcd\ref", at 4 with count 1 gives s = 4 and
        // e = 5; the return at 2 moves s to 3, and the one at 5 moves e to 6, so the span is [3,
        // 6).
        const std::size_t last = story.Lists().text.find(U'\r', static_cast<std::size_t>(std::max<int32>(e, 1) - 1));
        e = last == doc::StoryText::npos ? total : static_cast<int32>(last) + 1;
    }
    return {s, e};
}

namespace {
// Whether the values set every class of `own`. Asked for the run each command changes, which is most often the
// same set as the command before met (a tool setting character after character, over text that has overrides
// of its own): the last answer is kept for values of the same few classes, while `own` names the same set
// (until the sets are next collected).
bool Covers(const CheckedValues& checked, doc::Overrides own)
{
    // The key of the remembered answer, that is the set, the collection count and the classes,
    // followed by the answer itself.
    struct Last {
        uint32 own = 0;
        uint32 collections = 0;
        uint32 few[CheckedValues::kInPlace] = {};
        uint8 inPlace = CheckedValues::kElsewhere;
        bool covers = false;
    };
    // One memory per thread, so no lock is needed. The initial-exec model lets the variable be
    // reached from the thread pointer without a function call.
    [[gnu::tls_model("initial-exec")]] static thread_local Last last;
    // A set's number stands for the same contents only until the next collection, so the count
    // belongs to the key: the same number under another count is worked out afresh.
    const uint32 collections = doc::Overrides::Collections();
    // Values with more classes than fit in place are answered in full and not remembered, because
    // their classes could not be compared here.
    const bool kept = checked.inPlace != CheckedValues::kElsewhere;
    bool same = kept && last.own == own.Id() && last.collections == collections && last.inPlace == checked.inPlace;
    for (std::size_t i = 0; same && i < checked.inPlace; ++i) same = last.few[i] == checked.few[i];
    if (same) return last.covers;
    const doc::OverrideMap& values = own.Map();
    // True when each class of the run's own set is also set by the new values, so nothing of the
    // old set would survive a merge. An empty set is covered as well.
    const bool covers = std::all_of(values.begin(), values.end(), [&](const auto& entry) { return checked.Sets(entry.first); });
    if (kept) {
        last = Last{own.Id(), collections, {}, checked.inPlace, covers};
        std::copy(checked.few, checked.few + checked.inPlace, last.few);
    }
    return covers;
}

Status CheckTextRange(const Document& doc, UID storyUID, int32 at, int32 count, ClassID strand, const Record** out)
{
    const Record* story = doc.Get(storyUID);
    if (!story || story->kind != Kind::Story) return Status::Error("object " + std::to_string(storyUID.Get()) + " is no story");
    const auto total = static_cast<int32>(story->Lists().text.size());
    // The end may equal the length, and a count of 0 is accepted. Callers may rely on a
    // non-negative range within the text after this.
    if (at < 0 || count < 0 || at + count > total) {
        return Status::Error("the range " + std::to_string(at) + ".." + std::to_string(at + count) + " is outside the story's " +
                             std::to_string(total) + " characters");
    }
    // Being refused here means that the callers can reach for the strand in the map without
    // creating a new one by accident.
    if (!Strand(*story, strand)) return Status::Error("the story has no strand " + ClassText(strand));
    *out = story;
    return {};
}
}  // namespace

Status ApplyOverrides(Document& doc, UID storyUID, int32 at, int32 count, ClassID strand, const AttrValues& values)
{
    // The list becomes an interned set, and its values get checked in the overload below because
    // no CheckedValues is passed.
    return ApplyOverrides(doc, storyUID, at, count, strand, doc::Overrides::Intern(values));
}

Status ApplyOverrides(Document& doc, UID storyUID, int32 at, int32 count, ClassID strand, doc::Overrides set,
                      const CheckedValues* checked)
{
    const Record* story = nullptr;
    Status status = CheckTextRange(doc, storyUID, at, count, strand, &story);
    if (!status.ok()) return status;
    // Without `checked` the values are tested against this document before the first run is
    // changed. With it they name no object and hold in any document, so the test is left out.
    if (!checked) {
        for (const auto& [cls, value] : set.Map()) {
            status = CheckValue(doc, ClassID(cls), value);
            if (!status.ok()) return status;
        }
    }
    if (strand == kParaAttrStrandBoss) {
        // Paragraph attributes belong to whole paragraphs: a range of one character grows to its
        // full paragraph, the closing carriage return included.
        const auto [s, e] = ParagraphSpan(*story, at, count);
        at = s;
        count = e - s;
    }
    // Returns before EditRuns, so an empty range or an empty set does not open the story for
    // editing.
    if (count == 0 || set.empty()) return {};
    // Each run takes its own overrides with the values put over them; runs without overrides of their own (the
    // usual case), or only of classes the values set, take the interned set of the values as it is.
    auto covered = [&](doc::Overrides own) {
        // Without `checked` the classes are not at hand, so the run goes through Merged. That
        // gives the same values in the end.
        if (!checked) return false;
        if (own.empty()) return true;
        return Covers(*checked, own);
    };
    auto change = [&](const doc::Run& run) {
        // The style stays and the overrides change. A run with point size 10 and skew 5 that is
        // given size 12 ends up with 12 and 5 through Merged; a run with size 10 alone is covered
        // and takes the new set as it is.
        return doc::Run{0, run.style, covered(run.overrides) ? set : doc::Overrides::Merged(run.overrides, set)};
    };
    auto edit = [&](doc::RunList& runs, doc::RunsReplaced* replaced) { return doc::RunsTransformWith(runs, at, count, change, replaced); };
    if (strand == kCharAttrStrandBoss) {
        // The ruby strand follows the character strand in the same change of the story.
        const doc::RubyGroupsEdit ruby(*story, at, count, checked ? checked->ruby : doc::RubyEffectOf(set.Map()));
        // Both strands go into one EditRuns call when the values or the range concern ruby;
        // otherwise the character strand is changed on its own below.
        if (ruby.Active()) {
            doc.EditRuns(storyUID, {{strand.Get(), edit}, {kRubyStrandBoss.Get(), ruby}});
            return {};
        }
    }
    doc.EditRuns(storyUID, strand.Get(), edit);
    return {};
}

Status ClearOverrides(Document& doc, UID storyUID, int32 at, int32 count, ClassID strand, const std::vector<ClassID>& classes)
{
    const Record* story = nullptr;
    Status status = CheckTextRange(doc, storyUID, at, count, strand, &story);
    if (!status.ok()) return status;
    // Clearing takes whole paragraphs just as ApplyOverrides does, so a clear over the same range
    // reaches what an apply has set.
    if (strand == kParaAttrStrandBoss) {
        const auto [s, e] = ParagraphSpan(*story, at, count);
        at = s;
        count = e - s;
    }
    if (count == 0) return {};
    // CheckTextRange has found the strand, so the subscript meets an existing entry. Only
    // overrides are touched; the runs keep their styles, and the style's values show again.
    doc::RunsModify(doc.Edit(storyUID).EditLists().strands[strand.Get()], at, count, [&](doc::RunAttrs& run) {
        if (classes.empty()) {
            run.overrides.clear();
        } else {
            for (ClassID c : classes) run.overrides.erase(c.Get());
        }
    });
    // Called after the character runs have changed, with the same range and classes, so that the
    // ruby strand can follow.
    if (strand == kCharAttrStrandBoss) doc::RubyAttributesCleared(doc, storyUID, at, count, classes);
    return {};
}

Status CheckStyleForStrand(const Document& doc, UID style, ClassID strand)
{
    // An unset style stands for the root style and suits any strand. On a strand that is neither
    // paragraph nor character a real style is refused.
    if (!style.IsValid()) return {};
    if (strand == kParaAttrStrandBoss && IsStyle(doc, style, kParagraphStyle)) return {};
    if (strand == kCharAttrStrandBoss && IsStyle(doc, style, kCharacterStyle)) return {};
    return Status::Error("object " + std::to_string(style.Get()) + " is no " +
                         (strand == kParaAttrStrandBoss ? "paragraph" : strand == kCharAttrStrandBoss ? "character" : "text") + " style");
}

// ---- Swatches ----

std::vector<UID> AllSwatches(const Document& doc)
{
    std::vector<UID> out;
    for (UID u : doc.Root().Extra().swatches) {
        const Record* r = doc.Get(u);
        if (!r) continue;
        if (r->kind == Kind::ColorGroup) {
            // A group stands in the list for its children, in their order. They are not looked up
            // here, so callers must allow for a UID without a record, as FindSwatch does.
            out.insert(out.end(), r->children.begin(), r->children.end());
        } else {
            out.push_back(u);
        }
    }
    return out;
}

UID FindSwatch(const Document& doc, const std::string& name)
{
    // Swatches inside groups are searched too, which makes names unique across groups. The names
    // of the groups themselves are not compared.
    for (UID u : AllSwatches(doc)) {
        const Record* r = doc.Get(u);
        if (r && r->name == name) return u;
    }
    return kInvalidUID;
}

Status CreateSwatch(Document& doc, const std::string& name, const std::string& space, const std::vector<double>& components,
                    UID group, UID* made)
{
    if (!ValidName(name)) return Status::Error("a swatch needs a name of one line (1 to 255 bytes)");
    if (FindSwatch(doc, name).IsValid()) return Status::Error("there is already a swatch named " + Quoted(name));
    // The number of components doubles as the test of the colour space: 0 means one that cannot be
    // created here. The spaces "none" and "registration" come from InitWorkspace.
    const std::size_t want = space == "cmyk" ? 4 : space == "rgb" ? 3 : 0;
    if (!want) return Status::Error("a swatch's colour space is cmyk or rgb, not " + Quoted(space));
    if (components.size() != want) {
        return Status::Error("a " + space + " colour has " + std::to_string(want) + " components, not " + std::to_string(components.size()));
    }
    for (std::size_t i = 0; i < components.size(); ++i) {
        if (const std::string refusal = host::doc::kColorComponentRange.Refusal(components[i]); !refusal.empty()) {
            return Status::Error("\"components\"[" + std::to_string(i) + "] " + refusal);
        }
    }
    // Tested while nothing has been created yet, so a wrong group leaves no stray swatch behind.
    if (group.IsValid()) {
        const Record* g = doc.Get(group);
        if (!g || g->kind != Kind::ColorGroup) return Status::Error("object " + std::to_string(group.Get()) + " is no colour group");
    }
    const UID uid = doc.NewRecord(Kind::Swatch, kSwatchBoss);
    Record& r = doc.Edit(uid);
    r.name = name;
    r.EditExtra().colorSpace = space;
    r.EditExtra().components = components;
    // A swatch goes into the group or into the document's list, not both. AllSwatches opens groups
    // and would otherwise return it twice.
    if (group.IsValid()) {
        r.parent = group;
        doc.Edit(group).children.push_back(uid);
    } else {
        doc.Edit(doc.GetRootUID()).EditExtra().swatches.push_back(uid);
    }
    if (made) *made = uid;
    return {};
}

Status CreateTint(Document& doc, UID base, double percent, UID* made)
{
    const Record* b = doc.Get(base);
    if (!b || b->kind != Kind::Swatch) return Status::Error("object " + std::to_string(base.Get()) + " is no swatch");
    if (b->Extra().tintBase.IsValid()) return Status::Error("a tint is made of a colour, not of another tint");
    // None and Registration have other colour spaces and are stopped here.
    if (b->Extra().colorSpace != "cmyk" && b->Extra().colorSpace != "rgb") return Status::Error(Quoted(b->name) + " cannot be tinted");
    if (const std::string refusal = host::doc::kTintRange.Refusal(percent); !refusal.empty()) {
        return Status::Error("\"tint\" " + refusal);
    }
    // The name is made from the base's name and the percentage, so asking again for the same tint
    // is refused as a duplicate. It is copied before NewRecord, and the base's record is not read
    // after that.
    const std::string name = b->name + " " + DescribeValue(AttrValue::Real(percent)) + "%";
    if (FindSwatch(doc, name).IsValid()) return Status::Error("there is already a swatch named " + Quoted(name));
    const UID uid = doc.NewRecord(Kind::Swatch, kSwatchBoss);
    Record& r = doc.Edit(uid);
    r.name = name;
    // Only the base and the percentage are stored. The colour is worked out when read, so a tint
    // follows later changes of its base.
    r.EditExtra().tintBase = base;
    r.EditExtra().tint = percent;
    doc.Edit(doc.GetRootUID()).EditExtra().swatches.push_back(uid);
    if (made) *made = uid;
    return {};
}

Status CreateColorGroup(Document& doc, const std::string& name, UID* made)
{
    if (!ValidName(name)) return Status::Error("a colour group needs a name of one line (1 to 255 bytes)");
    // Compared with other groups alone: a group may bear the name of a swatch.
    for (UID u : doc.Root().Extra().swatches) {
        const Record* r = doc.Get(u);
        if (r && r->kind == Kind::ColorGroup && r->name == name) return Status::Error("there is already a colour group named " + Quoted(name));
    }
    const UID uid = doc.NewRecord(Kind::ColorGroup, kColorGroupBoss);
    doc.Edit(uid).name = name;
    // Groups stand at the top level of the list next to loose swatches; this function offers no
    // nesting.
    doc.Edit(doc.GetRootUID()).EditExtra().swatches.push_back(uid);
    if (made) *made = uid;
    return {};
}

void SwatchRGB(const Document& doc, UID swatch, double* r, double* g, double* b)
{
    // White is the answer for a missing swatch, for None and for components that do not fit their
    // colour space.
    double rgb[3] = {1, 1, 1};
    double tint = 1.0;
    const Record* s = doc.Get(swatch);
    if (s && s->Extra().tintBase.IsValid()) {
        // A percentage becomes a factor, 40 giving 0.4, and the base supplies the colour.
        tint = s->Extra().tint / 100.0;
        s = doc.Get(s->Extra().tintBase);
    }
    if (s && s->Extra().colorSpace == "registration") {
        rgb[0] = rgb[1] = rgb[2] = 0;
    } else if (s && s->Extra().colorSpace == "cmyk" && s->Extra().components.size() == 4) {
        const auto& c = s->Extra().components;
        // Each channel is the light left by its ink and by black. Cyan {1, 0, 0, 0} gives 0, 1, 1;
        // with black at 1 all three become 0.
        for (int i = 0; i < 3; ++i) rgb[i] = (1 - c[static_cast<std::size_t>(i)]) * (1 - c[3]);
    } else if (s && s->Extra().colorSpace == "rgb" && s->Extra().components.size() == 3) {
        for (int i = 0; i < 3; ++i) rgb[i] = s->Extra().components[static_cast<std::size_t>(i)];
    }
    // A tint moves the colour towards white in proportion. Black at 40 percent gives 1 - 0.4 * 1 =
    // 0.6 per channel; a factor of 1 leaves the colour as it is.
    for (double& v : rgb) v = 1 - tint * (1 - v);
    // Callers may pass null for channels they do not need.
    if (r) *r = rgb[0];
    if (g) *g = rgb[1];
    if (b) *b = rgb[2];
}

std::string SwatchHex(const Document& doc, UID swatch)
{
    const Record* s = doc.Get(swatch);
    // None and a missing swatch have no colour, whereas SwatchRGB would call them white. The word
    // "none" keeps the two apart.
    if (!s || s->Extra().colorSpace == "none") return "none";
    double rgb[3];
    SwatchRGB(doc, swatch, &rgb[0], &rgb[1], &rgb[2]);
    // Seven characters such as "#999999" and the terminator. It fits as long as the channels stay
    // within 0 to 1.
    char buffer[8];
    // Rounds to the nearest step instead of cutting off: 0.6 * 255 is 153, written as 99.
    std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", static_cast<int>(std::lround(rgb[0] * 255)),
                  static_cast<int>(std::lround(rgb[1] * 255)), static_cast<int>(std::lround(rgb[2] * 255)));
    return buffer;
}

// ---- Object styles ----

Status ApplyObjectStyle(Document& doc, const UIDList& items, UID style, const std::vector<int32>& categories, bool keepOverrides)
{
    if (items.IsEmpty()) return Status::Error("no page items to apply the object style to");
    if (items.GetDataBase() != &doc) return Status::Error("the items lie in another document");
    // All items are examined before the first is changed, so one wrong object does not leave the
    // style applied to half the list.
    for (UID item : items) {
        if (!doc.IsPageItem(item)) return Status::Error("object " + std::to_string(item.Get()) + " is no page item");
    }
    if (!IsStyle(doc, style, kObjectStyle)) return Status::Error("object " + std::to_string(style.Get()) + " is no object style");
    for (UID item : items) {
        if (doc.Get(item)->objectStyle != style) doc.Edit(item).objectStyle = style;
        // The style is recorded on the item either way. With overrides kept, fill, stroke and
        // stroke weight stay as they are.
        if (keepOverrides) continue;
        for (int32 category : categories) {
            // An unknown category maps to no class and is skipped below without an error.
            ClassID attr = category == kObjectStyleFill     ? kGraphicAttrFillSwatchBoss
                           : category == kObjectStyleStroke ? kGraphicAttrStrokeSwatchBoss
                           : category == kObjectStyleStrokeWeight ? kGraphicAttrStrokeWeightBoss
                                                                   : kInvalidClass;
            // Looked up along the based-on chain. Where no style sets the attribute, the item
            // keeps its present look.
            const AttrValue* value = attr.IsValid() ? StyleValue(doc, style, attr) : nullptr;
            if (!value) continue;
            Record& r = doc.Edit(item);
            // Colours are written to the item as text, worked out at this moment; a value naming
            // no object becomes "none".
            if (category == kObjectStyleFill) r.EditGeometry().fill = SwatchHex(doc, value->AsUID().value_or(kInvalidUID));
            if (category == kObjectStyleStroke) r.EditGeometry().stroke = SwatchHex(doc, value->AsUID().value_or(kInvalidUID));
            if (category == kObjectStyleStrokeWeight) r.EditGeometry().strokeWeight = value->AsReal().value_or(0.0);
        }
    }
    return {};
}

// ---- Documents read from files ----

void CheckStyleReferences(const Document& doc, UID uid, const Record& r)
{
    const std::string where = "object " + std::to_string(uid.Get());
    // Throws, so the code after a failed test may rely on what was tested, such as a pointer not
    // being null.
    auto fail = [&](const std::string& what) { throw HostDocError(where + ": " + what); };
    auto checkValues = [&](const AttrValues& values) {
        for (const auto& [cls, value] : values) {
            const Status s = CheckValue(doc, ClassID(cls), value);
            if (!s.ok()) fail(s.message);
        }
    };
    switch (r.kind) {
    case Kind::Document: {
        // Comes first because the loop below looks up both roots of each kind and needs all five
        // entries.
        if (r.Extra().styleGroups.size() != kStyleKindCount || r.Extra().rootStyles.size() != kStyleKindCount) {
            fail("a document has a root style group and a root style for each of the five kinds of style");
        }
        for (StyleKind kind : kAllKinds) {
            const Record* g = doc.Get(RootGroup(doc, kind));
            if (!g || g->kind != Kind::StyleGroup || g->parent.IsValid()) fail(std::string("bad root group of the ") + KindName(kind) + " styles");
            const UID root = RootStyle(doc, kind);
            // A root style must be of its kind and based on nothing; chains that end nowhere else
            // need this as their end.
            if (!IsStyle(doc, root, kind) || doc.Get(root)->Extra().basedOn.IsValid()) fail(std::string("bad root ") + KindName(kind) + " style");
            // Every node of the hierarchy belongs to the kind and is reached once.
            std::set<UID> seen;
            std::vector<UID> stack{RootGroup(doc, kind)};
            while (!stack.empty()) {
                const UID u = stack.back();
                stack.pop_back();
                // Fails at the second arrival, which also ends the walk for a group that contains
                // itself. Walk skips such nodes quietly, whereas a file with one is refused.
                if (!seen.insert(u).second) fail("style hierarchy node " + std::to_string(u.Get()) + " is reached twice");
                const Record* n = doc.Get(u);
                if (!n || (n->kind != Kind::Style && n->kind != Kind::StyleGroup)) {
                    fail("the " + std::string(KindName(kind)) + " style hierarchy names object " + std::to_string(u.Get()));
                }
                if (n->kind == Kind::Style && n->cls != StyleClass(kind)) {
                    fail("style " + std::to_string(u.Get()) + " lies in the " + KindName(kind) + " styles but is of another kind");
                }
                // Children are pushed in list order, since the order of visiting makes no
                // difference to the checks.
                if (n->kind == Kind::StyleGroup) stack.insert(stack.end(), n->children.begin(), n->children.end());
            }
        }
        for (UID s : r.Extra().swatches) {
            const Record* w = doc.Get(s);
            if (!w || (w->kind != Kind::Swatch && w->kind != Kind::ColorGroup)) fail("the swatch list names object " + std::to_string(s.Get()));
        }
        break;
    }
    case Kind::Style: {
        const auto kind = KindOfStyleClass(r.cls);
        if (!kind) fail("a style of unknown class " + ClassText(r.cls));
        if (r.Extra().basedOn.IsValid()) {
            if (!IsStyle(doc, r.Extra().basedOn, *kind)) fail("based on object " + std::to_string(r.Extra().basedOn.Get()) + ", which is no style of its kind");
            int steps = 0;
            for (UID u = r.Extra().basedOn; u.IsValid(); u = doc.Get(u)->Extra().basedOn) {
                // The step count is needed for a ring this style is not part of: from A to B, to C
                // and back to B, the walk would not meet A again.
                if (u == uid || ++steps > kChainLimit) fail("its based-on chain comes back to it");
                // Leaves before the loop's step would read the base through a missing record.
                if (!doc.Get(u)) break;
            }
        }
        const Record* group = doc.Get(r.parent);
        // Checks the link in both directions: the style names a group, and that group has the
        // style among its children.
        if (!group || group->kind != Kind::StyleGroup ||
            std::find(group->children.begin(), group->children.end(), uid) == group->children.end()) {
            fail("a style lies in a style group that lists it");
        }
        checkValues(r.Extra().attributes);
        break;
    }
    case Kind::StyleGroup:
        // A group without a parent is accepted here; whether it is a proper root is checked with
        // the document record.
        if (r.parent.IsValid()) {
            const Record* group = doc.Get(r.parent);
            if (!group || group->kind != Kind::StyleGroup) fail("a style group lies in a style group");
        }
        break;
    case Kind::Swatch:
        if (r.Extra().tintBase.IsValid()) {
            const Record* b = doc.Get(r.Extra().tintBase);
            if (!b || b->kind != Kind::Swatch || b->Extra().tintBase.IsValid()) fail("a tint's base is a swatch that is no tint");
            // Written as a negation so that a percentage that is not a number fails too. Both ends
            // are excluded: 0 and 100 are refused.
            if (!(r.Extra().tint > 0.0 && r.Extra().tint < 100.0)) fail("a tint lies between 0 and 100 percent");
        } else if (!((r.Extra().colorSpace == "none" && r.Extra().components.empty()) || (r.Extra().colorSpace == "registration" && r.Extra().components.size() == 4) ||
                     (r.Extra().colorSpace == "cmyk" && r.Extra().components.size() == 4) || (r.Extra().colorSpace == "rgb" && r.Extra().components.size() == 3))) {
            fail("bad colour space or components");
        }
        break;
    case Kind::Story: {
        // Runs share a few styles and sets of overrides: each is checked once (a set's identity stands for its
        // values while no collection comes between).
        // Sets are numbered densely from 1: a flag per number.
        std::vector<bool> setsChecked;
        for (ClassID strand : {kCharAttrStrandBoss, kParaAttrStrandBoss}) {
            const RunList* runs = Strand(r, strand);
            if (!runs) continue;
            // Starts afresh for each strand, as a style right for one is wrong for the other. The
            // checked override sets are shared by both, because CheckValue does not depend on the
            // strand.
            std::vector<UID> stylesChecked;
            UID lastStyle;
            bool first = true;
            runs->ForEachChunk([&](const Run* chunk, std::size_t n) {
                for (const Run& run : std::span(chunk, n)) {
                    // Neighbouring runs often share a style, so comparing with the previous run
                    // spares most searches of the list.
                    if ((first || run.style != lastStyle) &&
                        std::find(stylesChecked.begin(), stylesChecked.end(), run.style) == stylesChecked.end()) {
                        const Status s = CheckStyleForStrand(doc, run.style, strand);
                        if (!s.ok()) fail(s.message);
                        stylesChecked.push_back(run.style);
                    }
                    first = false;
                    lastStyle = run.style;
                    // Number 0 means that the run has no overrides and nothing to check.
                    if (const uint32 set = run.overrides.Id(); set != 0) {
                        // The extra place makes the set's own number a valid index; new flags
                        // start out false.
                        if (set >= setsChecked.size()) setsChecked.resize(std::size_t{set} + 1);
                        if (!setsChecked[set]) {
                            checkValues(run.overrides);
                            setsChecked[set] = true;
                        }
                    }
                }
            });
        }
        break;
    }
    case Kind::PageItem:
        if (r.objectStyle.IsValid() && !IsStyle(doc, r.objectStyle, kObjectStyle)) fail("its object style is no object style");
        break;
    default: break;
    }
}

// ---- The composer's cursor ----

bool MetricsCursor::Locate(ClassID strand, int32 index, RunSpan& span) const
{
    const RunList* runs = Strand(fStory, strand);
    if (!runs) return false;
    int32 start = 0;
    const std::size_t i = doc::RunIndexAt(*runs, index, &start);
    // An index that no run holds is reported as not found, and `span` is left as it was.
    if (i >= runs->size()) return false;
    span = {start, start + (*runs)[i].length, i};
    return true;
}

doc::TextMetrics MetricsCursor::At(int32 index)
{
    bool moved = !fValid;
    // Each strand is looked up again only when the index has left its run. With character runs [0,
    // 10) and [10, 50) in one paragraph run, a walk from 0 resolves at 0 and at 10 and reuses the
    // result in between.
    if (!(index >= fPara.start && index < fPara.end)) {
        // The empty span holds no index, so the next call searches again. The run number -1
        // becomes the largest value and fails the size test below, which leaves the run null.
        if (!Locate(kParaAttrStrandBoss, index, fPara)) fPara = {0, 0, static_cast<std::size_t>(-1)};
        moved = true;
    }
    if (!(index >= fChar.start && index < fChar.end)) {
        if (!Locate(kCharAttrStrandBoss, index, fChar)) fChar = {0, 0, static_cast<std::size_t>(-1)};
        moved = true;
    }
    // The cursor keeps run numbers and a reference to the story, so the story and the styles must
    // not change while it is in use; a stale result would be returned unnoticed.
    if (moved) {
        const RunList* para = Strand(fStory, kParaAttrStrandBoss);
        const RunList* chars = Strand(fStory, kCharAttrStrandBoss);
        const Run* p = para && fPara.run < para->size() ? &(*para)[fPara.run] : nullptr;
        const Run* c = chars && fChar.run < chars->size() ? &(*chars)[fChar.run] : nullptr;
        // Starts from the defaults again, so that a metric that is not set does not keep the value
        // of the runs before.
        fMetrics = doc::TextMetrics{};
        if (const AttrValue* v = Resolve(fDoc, p, c, kTextAttrPointSizeBoss)) fMetrics.pointSize = v->AsReal().value_or(fMetrics.pointSize);
        if (const AttrValue* v = Resolve(fDoc, p, c, kTextAttrXScaleBoss)) fMetrics.horizontalScale = v->AsReal().value_or(1.0);
        fValid = true;
    }
    return fMetrics;
}

}  // namespace host::styles
