#pragma once
// Attribute values as the document stores them: one string per value, tagged with its type, so that a
// value reads back exactly and a dump shows it plainly:
//   "i:12"      a 16-bit flag or integer (IAttrBoolValue)
//   "r:10.5"    a real, shortest form that reads back to the same double (IAttrRealValue)
//   "s:text"    a string, UTF-8 (IAttrStringValue)
//   "u:42"      a UID of the document (IAttrUIDValue)
// An attribute class's type is told by the value interface its boss answers.
#include <optional>
#include <string>

#include "host/base/PMReal.h"
#include "host/base/WideString.h"
#include "host/core/IDs.h"
#include "host/core/IPMUnknown.h"

class AttributeBossList;

namespace host::styles {

enum class AttrType { kNone, kInt16, kReal, kString, kUID };

// The type of an attribute class (kNone: not an attribute class known to the object model).
AttrType AttributeType(ClassID attrClass);
// The value interface an attribute class answers for its type.
PMIID ValueInterface(ClassID attrClass);

std::string EncodeInt16(int16 value);
std::string EncodeReal(double value);
std::string EncodeString(const WideString& value);
std::string EncodeUID(UID value);

// Decoding: nullopt when the text is not a value of that type.
std::optional<int16> DecodeInt16(const std::string& encoded);
std::optional<double> DecodeReal(const std::string& encoded);
std::optional<WideString> DecodeString(const std::string& encoded);
std::optional<UID> DecodeUID(const std::string& encoded);
// True when the text is a value of the type.
bool IsValueOfType(const std::string& encoded, AttrType type);
// True when the text is a value of some type.
bool IsWellFormedValue(const std::string& encoded);

// The encoded value of an attribute object (its class's value interface read); nullopt for an object that
// is no attribute.
std::optional<std::string> EncodeAttributeObject(const IPMUnknown* attribute);
// The encoded value of entry n of an attribute list; nullopt when it holds no value of its class.
std::optional<std::string> EncodeListEntry(const AttributeBossList& list, int32 n);
// Entry n of an attribute list: its class, type and value object (as its class's value interface, without a
// reference of its own: the list's keeps it while the list's stamp stays).
struct ListEntryValue {
    ClassID cls;
    AttrType type = AttrType::kNone;
    const IPMUnknown* value = nullptr;
};
// False when the entry holds no value of its class.
bool ListEntryValueOf(const AttributeBossList& list, int32 n, ListEntryValue& out);
// A new attribute object of the class holding the value (one reference, as `iid`); null when the class is
// no attribute or the value is not of its type.
IPMUnknown* MakeAttributeObject(ClassID attrClass, const std::string& encoded, PMIID iid);
// The value for people: 12, 10.5, "text", UID 42.
std::string DescribeValue(const std::string& encoded);
// A value typed by a person (a number, or text for string attributes; UIDs as numbers), for the class.
std::optional<std::string> ParseValue(ClassID attrClass, const std::string& text);

// Names of the host's attributes for people and scenarios ("point-size", "ruby-string", ...); any other
// attribute class is written as a number ("0x2E4D4C"). nullopt for a name that is neither.
std::optional<ClassID> AttributeClassByName(const std::string& name);
std::string AttributeName(ClassID attrClass);

}  // namespace host::styles
