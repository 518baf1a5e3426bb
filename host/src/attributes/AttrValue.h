#pragma once
// Attribute values as the document holds them: one value of the type its attribute class's value interface
// tells, carried as it is from a command to the runs, the styles and the composer. They take a text form only
// in document files and dumps, tagged with the type, so that a value reads back exactly and a dump shows it
// plainly:
//   "i:12"      a 16-bit flag or integer (IAttrBoolValue)
//   "r:10.5"    a real, shortest form that reads back to the same double (IAttrRealValue)
//   "s:text"    a string, UTF-8 (IAttrStringValue)
//   "u:42"      a UID of the document (IAttrUIDValue)
#include <algorithm>
#include <bit>
#include <compare>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "host/base/PMReal.h"
#include "host/base/WideString.h"
#include "host/core/IDs.h"
#include "host/core/IPMUnknown.h"

class AttributeBossList;

namespace host::styles {

enum class AttrType : uint8 { kNone, kInt16, kReal, kString, kUID };

// One attribute value. Flags and integers are one type, as the value interface that holds them is one (a flag is
// an integer that is 0 or not). A string is UTF-16 as the value interface holds it, in place up to seven units (a
// reading of one character is no longer); a lone surrogate half is held as U+FFFD, as its text form writes it.
// Two values are equal when they have one type and the same value, reals bit for bit (0 and -0 are two values, as
// their text forms are); the order is the type's, then the value's (reals by their bits), for keys.
class AttrValue {
public:
    AttrValue() = default;  // the integer 0
    static AttrValue Int16(int16 value) { return AttrValue(Held(std::in_place_index<0>, value)); }
    static AttrValue Real(double value) { return AttrValue(Held(std::in_place_index<1>, value)); }
    static AttrValue String(WideString value);
    // The string of UTF-8 text (which decodes to no lone surrogate half).
    static AttrValue StringOfUTF8(std::string_view utf8) { return AttrValue(Held(std::in_place_index<2>, WideString(utf8))); }
    static AttrValue Uid(UID value) { return AttrValue(Held(std::in_place_index<3>, value)); }

    AttrType Type() const { return static_cast<AttrType>(fValue.index() + 1); }
    // The value when it is of that type.
    std::optional<int16> AsInt16() const
    {
        const int16* v = std::get_if<0>(&fValue);
        return v ? std::optional<int16>(*v) : std::nullopt;
    }
    std::optional<double> AsReal() const
    {
        const double* v = std::get_if<1>(&fValue);
        return v ? std::optional<double>(*v) : std::nullopt;
    }
    const WideString* AsString() const { return std::get_if<2>(&fValue); }
    std::optional<UID> AsUID() const
    {
        const UID* v = std::get_if<3>(&fValue);
        return v ? std::optional<UID>(*v) : std::nullopt;
    }

    friend bool operator==(const AttrValue& a, const AttrValue& b)
    {
        if (a.fValue.index() != b.fValue.index()) return false;
        switch (a.fValue.index()) {
        case 0: return *std::get_if<0>(&a.fValue) == *std::get_if<0>(&b.fValue);
        case 1: return Bits(*std::get_if<1>(&a.fValue)) == Bits(*std::get_if<1>(&b.fValue));
        case 2: return std::get_if<2>(&a.fValue)->UTF16() == std::get_if<2>(&b.fValue)->UTF16();
        default: return *std::get_if<3>(&a.fValue) == *std::get_if<3>(&b.fValue);
        }
    }
    friend std::strong_ordering operator<=>(const AttrValue& a, const AttrValue& b);
    uint64 Hash() const;
    // The key of an entry of class `cls` holding this value, as words given to `put(uint64)`: the class, the type
    // and a 16-bit integer or a string's length in the first word; then a real's bits or a UID in a word, or a
    // string's units four to a word, the last padded with zeros (a string of 2^24 units or more gives its length in
    // a word of its own). The words of two entries are the same when their classes and values are. The same for
    // a value of each type held elsewhere (by an attribute object).
    template <class Put>
    void PutKey(Put&& put, uint32 cls) const
    {
        switch (fValue.index()) {
        case 0: PutInt16Key(put, cls, *std::get_if<0>(&fValue)); break;
        case 1: PutRealKey(put, cls, *std::get_if<1>(&fValue)); break;
        case 2: PutStringKey(put, cls, std::get_if<2>(&fValue)->UTF16()); break;
        default: PutUIDKey(put, cls, *std::get_if<3>(&fValue)); break;
        }
    }
    template <class Put>
    static void PutInt16Key(Put&& put, uint32 cls, int16 value)
    {
        put(Head(cls, AttrType::kInt16) | uint64{static_cast<uint16>(value)} << 40);
    }
    template <class Put>
    static void PutRealKey(Put&& put, uint32 cls, double value)
    {
        put(Head(cls, AttrType::kReal));
        put(Bits(value));
    }
    template <class Put>
    static void PutStringKey(Put&& put, uint32 cls, std::u16string_view units)
    {
        constexpr uint64 kLong = 0xffffff;
        const std::size_t n = units.size();
        put(Head(cls, AttrType::kString) | std::min<uint64>(n, kLong) << 40);
        if (n >= kLong) put(n);
        std::size_t i = 0;
        for (; i + 4 <= n; i += 4) {
            uint64 word;
            std::memcpy(&word, units.data() + i, sizeof word);
            put(word);
        }
        // The last units in pieces of a fixed size (no call to copy them).
        uint32 pair;
        switch (n - i) {
        case 1: put(units[i]); break;
        case 2:
            std::memcpy(&pair, units.data() + i, sizeof pair);
            put(pair);
            break;
        case 3:
            std::memcpy(&pair, units.data() + i, sizeof pair);
            put(pair | uint64{units[i + 2]} << 32);
            break;
        default: break;
        }
    }
    template <class Put>
    static void PutUIDKey(Put&& put, uint32 cls, UID value)
    {
        put(Head(cls, AttrType::kUID));
        put(value.Get());
    }
    // The same as bytes, appended to `key`.
    void AppendKey(std::string& key, uint32 cls) const
    {
        PutKey([&](uint64 word) { key.append(reinterpret_cast<const char*>(&word), sizeof word); }, cls);
    }

private:
    using Held = std::variant<int16, double, WideString, UID>;
    explicit AttrValue(Held value) : fValue(std::move(value)) {}
    static uint64 Bits(double value) { return std::bit_cast<uint64>(value); }
    static uint64 Head(uint32 cls, AttrType type) { return cls | uint64{static_cast<uint8>(type)} << 32; }
    Held fValue;
};

// Attribute class → value: a style's own values, a run's local overrides, the values effective at an index.
using AttrValues = std::map<uint32, AttrValue>;

// The text form of values, for document files, dumps and messages; decoding gives nullopt for text that is not a
// value of any type.
std::string EncodeValue(const AttrValue& value);
std::optional<AttrValue> DecodeValue(std::string_view encoded);

// The type of an attribute class (kNone: not an attribute class known to the object model).
AttrType AttributeType(ClassID attrClass);
// The value interface an attribute class answers for its type.
PMIID ValueInterface(ClassID attrClass);

// The value an attribute object holds (its class's value interface read); nullopt for an object that is no
// attribute.
std::optional<AttrValue> ValueOfAttributeObject(const IPMUnknown* attribute);
// Entry n of an attribute list: its class, type and value object (as its class's value interface, without a
// reference of its own: the list's keeps it while the list's stamp stays).
struct ListEntryValue {
    ClassID cls;
    AttrType type = AttrType::kNone;
    const IPMUnknown* value = nullptr;
};
// False when the entry holds no value of its class.
bool ListEntryValueOf(const AttributeBossList& list, int32 n, ListEntryValue& out);
// The value an entry's value object holds (the entry holds one: ListEntryValueOf said so).
AttrValue EntryValue(const ListEntryValue& entry);
// A new attribute object of the class holding the value (one reference, as `iid`); null when the class is
// no attribute or the value is not of its type.
IPMUnknown* MakeAttributeObject(ClassID attrClass, const AttrValue& value, PMIID iid);
// The value for people: 12, 10.5, "text", UID 42.
std::string DescribeValue(const AttrValue& value);
// A value typed by a person (a number, or text for string attributes; UIDs as numbers), for the class.
std::optional<AttrValue> ParseValue(ClassID attrClass, const std::string& text);

// Names of the host's attributes for people and scenarios ("point-size", "ruby-string", ...); any other
// attribute class is written as a number ("0x2E4D4C"). nullopt for a name that is neither.
std::optional<ClassID> AttributeClassByName(const std::string& name);
std::string AttributeName(ClassID attrClass);

}  // namespace host::styles
