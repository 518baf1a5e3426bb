// Attribute objects: the value implementations, ITextAttribute, the attribute classes of the host, the
// attribute list; attribute values and their text form in documents.
#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "AttrValue.h"
#include "core/Application.h"
#include "host/core/CPMUnknown.h"
#include "host/core/CreateObject.h"
#include "host/styles/ITextAttributes.h"

namespace host::styles {
namespace {

class AttrBoolValue final : public CPMUnknown<IAttrBoolValue> {
public:
    using CPMUnknown::CPMUnknown;
    bool16 Get() const override { return fValue; }
    void Set(bool16 value) override { fValue = value; }

private:
    bool16 fValue = 0;
};
HOST_IMPLEMENTATION(AttrBoolValue, kAttrBoolValueImpl);

class AttrRealValue final : public CPMUnknown<IAttrRealValue> {
public:
    using CPMUnknown::CPMUnknown;
    PMReal Get() const override { return fValue; }
    void Set(const PMReal& value) override { fValue = value; }

private:
    PMReal fValue;
};
HOST_IMPLEMENTATION(AttrRealValue, kAttrRealValueImpl);

class AttrStringValue final : public CPMUnknown<IAttrStringValue> {
public:
    using CPMUnknown::CPMUnknown;
    const WideString& Get() const override { return fValue; }
    void Set(const WideString& value) override { fValue = value; }

private:
    WideString fValue;
};
HOST_IMPLEMENTATION(AttrStringValue, kAttrStringValueImpl);

class AttrUIDValue final : public CPMUnknown<IAttrUIDValue> {
public:
    using CPMUnknown::CPMUnknown;
    UID Get() const override { return fValue; }
    void Set(UID value) override { fValue = value; }

private:
    UID fValue;
};
HOST_IMPLEMENTATION(AttrUIDValue, kAttrUIDValueImpl);

class TextAttribute final : public CPMUnknown<ITextAttribute> {
public:
    using CPMUnknown::CPMUnknown;
    ClassID GetAttributeClass() const override { return static_cast<const ::host::Boss*>(fBoss)->GetClass(); }
};
HOST_IMPLEMENTATION(TextAttribute, kTextAttributeImpl);

const bool gAttributeClasses = [] {
    using B = rsrc::InterfaceBinding;
    const B attr{IID_ITEXTATTRIBUTE, kTextAttributeImpl};
    AddHostClass({kBoolTextAttrBoss, kInvalidClass, "kBoolTextAttrBoss", {attr, {IID_IATTRBOOLVALUE, kAttrBoolValueImpl}}});
    AddHostClass({kRealTextAttrBoss, kInvalidClass, "kRealTextAttrBoss", {attr, {IID_IATTRREALVALUE, kAttrRealValueImpl}}});
    AddHostClass({kStringTextAttrBoss, kInvalidClass, "kStringTextAttrBoss",
                  {attr, {IID_IATTRSTRINGVALUE, kAttrStringValueImpl}}});
    AddHostClass({kUIDTextAttrBoss, kInvalidClass, "kUIDTextAttrBoss", {attr, {IID_IATTRUIDVALUE, kAttrUIDValueImpl}}});
    AddHostClass({kTextAttrFontStyleBoss, kInvalidClass, "kTextAttrFontStyleBoss",
                  {attr, {IID_IATTRFONTSTYLEVALUE, kAttrStringValueImpl}}});
    AddHostClass({kTextAttrFontFamilyBoss, kUIDTextAttrBoss, "kTextAttrFontFamilyBoss", {}});
    AddHostClass({kTextAttrRubyFlagBoss, kBoolTextAttrBoss, "kTextAttrRubyFlagBoss", {}});
    AddHostClass({kTextAttrRubyStringBoss, kStringTextAttrBoss, "kTextAttrRubyStringBoss", {}});
    AddHostClass({kTextAttrPointSizeBoss, kRealTextAttrBoss, "kTextAttrPointSizeBoss", {}});
    AddHostClass({kTextAttrXScaleBoss, kRealTextAttrBoss, "kTextAttrXScaleBoss", {}});
    AddHostClass({kTextAttrYScaleBoss, kRealTextAttrBoss, "kTextAttrYScaleBoss", {}});
    AddHostClass({kTextAttrSkewBoss, kRealTextAttrBoss, "kTextAttrSkewBoss", {}});
    AddHostClass({kTextAttrVerticalBoss, kBoolTextAttrBoss, "kTextAttrVerticalBoss", {}});
    AddHostClass({kTextAttrRubyTypeBoss, kBoolTextAttrBoss, "kTextAttrRubyTypeBoss", {}});
    AddHostClass({kTextAttrRubySizeBoss, kRealTextAttrBoss, "kTextAttrRubySizeBoss", {}});
    AddHostClass({kTextAttrLanguageBoss, kStringTextAttrBoss, "kTextAttrLanguageBoss", {}});
    AddHostClass({kGraphicAttrFillSwatchBoss, kUIDTextAttrBoss, "kGraphicAttrFillSwatchBoss", {}});
    AddHostClass({kGraphicAttrStrokeSwatchBoss, kUIDTextAttrBoss, "kGraphicAttrStrokeSwatchBoss", {}});
    AddHostClass({kGraphicAttrStrokeWeightBoss, kRealTextAttrBoss, "kGraphicAttrStrokeWeightBoss", {}});
    return true;
}();

template <class T>
std::optional<T> ParseNumber(std::string_view text)
{
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

}  // namespace

namespace {

// What the object model tells of an attribute class: its type and the interface that holds its value.
struct AttrKind {
    AttrType type = AttrType::kNone;
    PMIID valueInterface = kInvalidInterfaceID;
};

AttrKind AttributeKindOf(const ObjectModel& model, ClassID attrClass)
{
    if (!model.Answers(attrClass, IID_ITEXTATTRIBUTE)) return {};
    if (model.Answers(attrClass, IID_IATTRBOOLVALUE)) return {AttrType::kInt16, IID_IATTRBOOLVALUE};
    if (model.Answers(attrClass, IID_IATTRREALVALUE)) return {AttrType::kReal, IID_IATTRREALVALUE};
    if (model.Answers(attrClass, IID_IATTRSTRINGVALUE)) return {AttrType::kString, IID_IATTRSTRINGVALUE};
    if (model.Answers(attrClass, IID_IATTRFONTSTYLEVALUE)) return {AttrType::kString, IID_IATTRFONTSTYLEVALUE};
    if (model.Answers(attrClass, IID_IATTRUIDVALUE)) return {AttrType::kUID, IID_IATTRUIDVALUE};
    return {};
}

// The kinds of the classes met so far, worked out once per class while the classes stay as they are. An
// open-addressed table of a fixed size: a few dozen attribute classes are in use, and a lookup is one probe.
class KnownKinds {
public:
    AttrKind Of(const ObjectModel& model, ClassID attrClass)
    {
        if (fModel != &model || fGeneration != model.ClassesGeneration()) Reset(model);
        const uint32 id = attrClass.Get();
        std::size_t at = Slot(id);
        for (std::size_t probes = 0; probes < kSlots; ++probes, at = (at + 1) % kSlots) {
            Entry& e = fEntries[at];
            if (e.used && e.cls == id) return e.kind;
            if (e.used) continue;
            const AttrKind kind = AttributeKindOf(model, attrClass);
            if (fCount + 1 >= kSlots / 2) {
                // Full enough: start over rather than let the probes grow.
                Reset(model);
                return kind;
            }
            e = {true, id, kind};
            ++fCount;
            return kind;
        }
        return AttributeKindOf(model, attrClass);
    }

private:
    static constexpr std::size_t kSlots = 256;
    struct Entry {
        bool used = false;
        uint32 cls = 0;
        AttrKind kind;
    };
    static std::size_t Slot(uint32 id) { return (static_cast<std::uint64_t>(id) * 0x9E3779B97F4A7C15ull) >> 56; }
    void Reset(const ObjectModel& model)
    {
        fModel = &model;
        fGeneration = model.ClassesGeneration();
        fEntries.fill(Entry{});
        fCount = 0;
    }

    const ObjectModel* fModel = nullptr;
    std::uint64_t fGeneration = 0;
    std::array<Entry, kSlots> fEntries{};
    std::size_t fCount = 0;
};

AttrKind AttributeKind(ClassID attrClass)
{
    Application* app = Application::Current();
    if (!app) return {};
    [[gnu::tls_model("initial-exec")]] thread_local KnownKinds known;
    return known.Of(app->Model(), attrClass);
}

}  // namespace

// ---- Values ----

namespace {
bool IsSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDFFF; }
bool IsLeading(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsTrailing(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// The units with every lone surrogate half made U+FFFD; untouched (and false) when they hold none.
bool MendSurrogates(std::u16string& units)
{
    bool mended = false;
    for (std::size_t i = 0; i < units.size(); ++i) {
        if (!IsSurrogate(units[i])) continue;
        if (IsLeading(units[i]) && i + 1 < units.size() && IsTrailing(units[i + 1])) {
            ++i;
            continue;
        }
        units[i] = u'\uFFFD';
        mended = true;
    }
    return mended;
}
bool HasSurrogate(std::u16string_view units)
{
    return std::any_of(units.begin(), units.end(), IsSurrogate);
}
}  // namespace

AttrValue AttrValue::String(WideString value)
{
    if (HasSurrogate(value.UTF16())) {
        std::u16string units = value.UTF16();
        if (MendSurrogates(units)) value = WideString(std::move(units));
    }
    return AttrValue(Held(std::in_place_index<2>, std::move(value)));
}

std::strong_ordering operator<=>(const AttrValue& a, const AttrValue& b)
{
    if (a.fValue.index() != b.fValue.index()) return a.fValue.index() <=> b.fValue.index();
    switch (a.fValue.index()) {
    case 0: return *std::get_if<0>(&a.fValue) <=> *std::get_if<0>(&b.fValue);
    case 1: return AttrValue::Bits(*std::get_if<1>(&a.fValue)) <=> AttrValue::Bits(*std::get_if<1>(&b.fValue));
    case 2: return std::get_if<2>(&a.fValue)->UTF16() <=> std::get_if<2>(&b.fValue)->UTF16();
    default: return std::get_if<3>(&a.fValue)->Get() <=> std::get_if<3>(&b.fValue)->Get();
    }
}

uint64 AttrValue::Hash() const
{
    uint64 h = 0;
    switch (fValue.index()) {
    case 0: h = static_cast<uint16>(*std::get_if<0>(&fValue)); break;
    case 1: h = Bits(*std::get_if<1>(&fValue)); break;
    case 2: h = std::hash<std::u16string_view>()(std::get_if<2>(&fValue)->UTF16()); break;
    default: h = std::get_if<3>(&fValue)->Get(); break;
    }
    h = (h ^ (uint64{fValue.index()} << 61)) * 0xBF58476D1CE4E5B9ull;
    return h ^ (h >> 31);
}

std::string EncodeValue(const AttrValue& value)
{
    if (const WideString* text = value.AsString()) {
        std::string out = "s:";
        host::unicode::AppendUTF8(out, text->UTF16());
        return out;
    }
    // A number: its tag and its shortest form, written in place.
    char buffer[64];
    char* end = buffer + 2;
    std::to_chars_result written{};
    if (auto v = value.AsInt16()) {
        buffer[0] = 'i';
        written = std::to_chars(end, buffer + sizeof buffer, *v);
    } else if (auto r = value.AsReal()) {
        buffer[0] = 'r';
        written = std::to_chars(end, buffer + sizeof buffer, *r);
    } else {
        buffer[0] = 'u';
        written = std::to_chars(end, buffer + sizeof buffer, value.AsUID()->Get());
    }
    buffer[1] = ':';
    return std::string(buffer, written.ec == std::errc() ? written.ptr : end);
}

std::optional<AttrValue> DecodeValue(std::string_view encoded)
{
    if (encoded.size() < 2 || encoded[1] != ':') return std::nullopt;
    const std::string_view body = encoded.substr(2);
    switch (encoded[0]) {
    case 'i':
        if (auto v = ParseNumber<int16>(body)) return AttrValue::Int16(*v);
        break;
    case 'r':
        if (auto v = ParseNumber<double>(body); v && std::isfinite(*v)) return AttrValue::Real(*v);
        break;
    case 's': return AttrValue::StringOfUTF8(body);
    case 'u':
        if (auto v = ParseNumber<uint32>(body)) return AttrValue::Uid(UID(*v));
        break;
    default: break;
    }
    return std::nullopt;
}

AttrType AttributeType(ClassID attrClass) { return AttributeKind(attrClass).type; }

PMIID ValueInterface(ClassID attrClass) { return AttributeKind(attrClass).valueInterface; }

AttrValue EntryValue(const ListEntryValue& entry)
{
    switch (entry.type) {
    case AttrType::kInt16: return AttrValue::Int16(static_cast<const IAttrBoolValue*>(entry.value)->Get());
    case AttrType::kReal: return AttrValue::Real(static_cast<const IAttrRealValue*>(entry.value)->Get().Value());
    case AttrType::kString: return AttrValue::String(static_cast<const IAttrStringValue*>(entry.value)->Get());
    case AttrType::kUID: return AttrValue::Uid(static_cast<const IAttrUIDValue*>(entry.value)->Get());
    case AttrType::kNone: break;
    }
    return AttrValue();
}

std::optional<AttrValue> ValueOfAttributeObject(const IPMUnknown* attribute)
{
    InterfacePtr<ITextAttribute> attr(attribute, UseDefaultIID());
    if (!attr) return std::nullopt;
    const AttrKind kind = AttributeKind(attr->GetAttributeClass());
    if (kind.type == AttrType::kNone) return std::nullopt;
    const InterfacePtr<IPMUnknown> value(attribute, kind.valueInterface);
    if (!value) return std::nullopt;
    return EntryValue({kInvalidClass, kind.type, value.get()});
}

IPMUnknown* MakeAttributeObject(ClassID attrClass, const AttrValue& value, PMIID iid)
{
    const AttrKind kind = AttributeKind(attrClass);
    if (kind.type == AttrType::kNone || value.Type() != kind.type) return nullptr;
    InterfacePtr<IPMUnknown> object(CreateObject(attrClass, IID_ITEXTATTRIBUTE));
    if (!object) return nullptr;
    switch (kind.type) {
    case AttrType::kInt16: InterfacePtr<IAttrBoolValue>(object.get(), UseDefaultIID())->Set(*value.AsInt16()); break;
    case AttrType::kReal: InterfacePtr<IAttrRealValue>(object.get(), UseDefaultIID())->Set(*value.AsReal()); break;
    case AttrType::kString: InterfacePtr<IAttrStringValue>(object.get(), kind.valueInterface)->Set(*value.AsString()); break;
    case AttrType::kUID: InterfacePtr<IAttrUIDValue>(object.get(), UseDefaultIID())->Set(*value.AsUID()); break;
    case AttrType::kNone: return nullptr;
    }
    return object->QueryInterface(iid);
}

std::string DescribeValue(const AttrValue& value)
{
    if (auto v = value.AsInt16()) return std::to_string(*v);
    if (value.AsReal()) return EncodeValue(value).substr(2);
    if (auto v = value.AsUID()) return "UID " + std::to_string(v->Get());
    return "\"" + value.AsString()->GetUTF8String() + "\"";
}

bool ListEntryValueOf(const AttributeBossList& list, int32 n, ListEntryValue& out)
{
    const ClassID cls = list.GetClassIDN(n);
    const AttrKind kind = AttributeKind(cls);
    if (kind.type == AttrType::kNone) return false;
    const InterfacePtr<IPMUnknown> value(list.QueryBossN(n, kind.valueInterface));
    if (!value) return false;
    out = {cls, kind.type, value.get()};  // the list's reference keeps the object
    return true;
}

std::optional<AttrValue> ParseValue(ClassID attrClass, const std::string& text)
{
    // What a person types is the value's text form without its tag.
    static constexpr char kTags[] = {'\0', 'i', 'r', 's', 'u'};
    const AttrType type = AttributeType(attrClass);
    if (type == AttrType::kNone) return std::nullopt;
    return DecodeValue(std::string{kTags[static_cast<std::size_t>(type)], ':'} + text);
}

namespace {
struct NamedAttribute {
    const char* name;
    ClassID cls;
};
const NamedAttribute kNamedAttributes[] = {
    {"point-size", kTextAttrPointSizeBoss}, {"x-scale", kTextAttrXScaleBoss},       {"y-scale", kTextAttrYScaleBoss},
    {"skew", kTextAttrSkewBoss},            {"vertical", kTextAttrVerticalBoss},    {"ruby", kTextAttrRubyFlagBoss},
    {"ruby-string", kTextAttrRubyStringBoss}, {"font-family", kTextAttrFontFamilyBoss}, {"font-style", kTextAttrFontStyleBoss},
    {"ruby-type", kTextAttrRubyTypeBoss},   {"ruby-size", kTextAttrRubySizeBoss}, {"language", kTextAttrLanguageBoss},
    {"fill-swatch", kGraphicAttrFillSwatchBoss}, {"stroke-swatch", kGraphicAttrStrokeSwatchBoss},
    {"stroke-weight", kGraphicAttrStrokeWeightBoss}, {"numbering", kTextAttrListNumberingBoss},
};
}  // namespace

std::optional<ClassID> AttributeClassByName(const std::string& name)
{
    for (const auto& a : kNamedAttributes) {
        if (name == a.name) return a.cls;
    }
    std::string digits = name;
    int base = 10;
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        digits = digits.substr(2);
        base = 16;
    }
    uint32 value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
    if (ec != std::errc() || end != digits.data() + digits.size() || digits.empty() || value == 0) return std::nullopt;
    return ClassID(value);
}

std::string AttributeName(ClassID attrClass)
{
    for (const auto& a : kNamedAttributes) {
        if (a.cls == attrClass) return a.name;
    }
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%X", attrClass.Get());
    return buffer;
}

}  // namespace host::styles

// ---- AttributeBossList ----

uint64 AttributeBossList::NewStamp()
{
    static std::atomic<uint64> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

bool AttributeBossList::ApplyAttribute(const IPMUnknown* attribute)
{
    InterfacePtr<ITextAttribute> attr(attribute, UseDefaultIID());
    if (!attr) return false;
    fStamp = NewStamp();
    const ClassID cls = attr->GetAttributeClass();
    // The reference held is the one just taken: entries are only ever queried for an interface.
    InterfacePtr<IPMUnknown> object(attr.forget());
    const int32 at = Find(cls);
    if (at >= 0) {
        fAttributes[static_cast<std::size_t>(at)].object = std::move(object);
    } else {
        // Lists mostly hold a few attributes: room for them at the first, not a new block at each.
        if (fAttributes.empty()) fAttributes.reserve(4);
        fAttributes.push_back({cls, std::move(object)});
    }
    return true;
}

void AttributeBossList::RemoveAttribute(ClassID attrClass)
{
    const int32 at = Find(attrClass);
    if (at >= 0) fAttributes.erase(fAttributes.begin() + at);
    fStamp = NewStamp();
}

ClassID AttributeBossList::GetClassIDN(int32 n) const
{
    return n >= 0 && n < CountBosses() ? fAttributes[static_cast<std::size_t>(n)].cls : kInvalidClass;
}

IPMUnknown* AttributeBossList::QueryBossN(int32 n, PMIID iid) const
{
    if (n < 0 || n >= CountBosses()) return nullptr;
    return fAttributes[static_cast<std::size_t>(n)].object->QueryInterface(iid);
}

IPMUnknown* AttributeBossList::QueryByClassID(ClassID attrClass, PMIID iid) const { return QueryBossN(Find(attrClass), iid); }

int32 AttributeBossList::Find(ClassID attrClass) const
{
    for (std::size_t i = 0; i < fAttributes.size(); ++i) {
        if (fAttributes[i].cls == attrClass) return static_cast<int32>(i);
    }
    return -1;
}
