#pragma once
// Text attributes. An attribute is a boss of its own class (the attribute class) holding one value through
// the value interface of its type. The host stores attribute values in styles (a style's own list, read
// along the based-on chain) and in the paragraph and character strands of stories (local overrides of runs);
// the effective value at a text index comes from the root paragraph style, the paragraph style's chain,
// the paragraph's overrides, the character style's chain and the character overrides, the last one that
// sets the class winning.
//
// A plug-in declares an attribute of its own as a boss class whose parent is one of kBoolTextAttrBoss,
// kRealTextAttrBoss, kStringTextAttrBoss or kUIDTextAttrBoss (which bring ITextAttribute and the value
// interface); its values are then stored, inherited, saved and rolled back like the host's own.
#include <boost/shared_ptr.hpp>

#include "host/base/K2Vector.h"
#include "host/base/PMReal.h"
#include "host/base/WideString.h"
#include "host/core/InterfacePtr.h"
#include "host/document/RangeData.h"
#include "host/styles/StyleIDs.h"

class IAttrBoolValue : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IATTRBOOLVALUE;
    virtual bool16 Get() const = 0;  // 16 bits: a flag (non-zero is on) or a small integer
    virtual void Set(bool16 value) = 0;
};

class IAttrRealValue : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IATTRREALVALUE;
    virtual PMReal Get() const = 0;
    virtual void Set(const PMReal& value) = 0;
};

// Answered under IID_IATTRSTRINGVALUE, and under IID_IATTRFONTSTYLEVALUE by the font-style attribute.
class IAttrStringValue : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IATTRSTRINGVALUE;
    virtual const WideString& Get() const = 0;
    virtual void Set(const WideString& value) = 0;
};

class IAttrUIDValue : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IATTRUIDVALUE;
    virtual UID Get() const = 0;
    virtual void Set(UID value) = 0;
};

// Every attribute object answers this (interface 562).
class ITextAttribute : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITEXTATTRIBUTE;
    virtual ClassID GetAttributeClass() const = 0;
};

// A list of attribute objects, at most one per class (a later one replaces an earlier one of its class).
// It holds one reference of each object.
class AttributeBossList {
public:
    AttributeBossList() = default;
    AttributeBossList(const AttributeBossList& other) : fAttributes(other.fAttributes) {}
    AttributeBossList& operator=(const AttributeBossList& other)
    {
        fAttributes = other.fAttributes;
        fStamp = NewStamp();
        return *this;
    }
    // Adds the attribute object (anything answering ITextAttribute); false for anything else.
    bool ApplyAttribute(const IPMUnknown* attribute);
    void RemoveAttribute(ClassID attrClass);
    void Clear()
    {
        fAttributes.clear();
        fStamp = NewStamp();
    }
    // Which objects the list holds, as a number no other list and no other state of this one has (the values
    // the objects hold may change under one stamp).
    uint64 Stamp() const { return fStamp; }
    int32 CountBosses() const { return static_cast<int32>(fAttributes.size()); }
    ClassID GetClassIDN(int32 n) const;
    // Attribute n as `iid`, one reference; null when n is out of range or it does not answer `iid`.
    IPMUnknown* QueryBossN(int32 n, PMIID iid) const;
    // The attribute of a class as `iid`, one reference; null when the list has none.
    IPMUnknown* QueryByClassID(ClassID attrClass, PMIID iid) const;
    bool16 ContainsClass(ClassID attrClass) const { return Find(attrClass) >= 0; }

private:
    static uint64 NewStamp();
    int32 Find(ClassID attrClass) const;
    struct Entry {
        ClassID cls;
        InterfacePtr<IPMUnknown> object;
    };
    K2Vector<Entry> fAttributes;
    uint64 fStamp = NewStamp();
};

using AttributeBossListPtr = boost::shared_ptr<AttributeBossList>;
