#pragma once
// List data of the host's widgets: drop-down entries, and the plain string, flag and integer lists a list
// widget's boss keeps for its adapter.
#include "host/base/K2Vector.h"
#include "host/base/PMString.h"
#include "host/core/IPMUnknown.h"
#include "host/ui/UIIDs.h"

// A drop-down's entries (interface 1591). Entries are string-table keys, translated when shown.
class IStringListControlData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISTRINGLISTCONTROLDATA;
    virtual void Clear(bool16 invalidate = kTrue, bool16 notify = kFalse) = 0;
    virtual void AddString(const PMString& text, int32 at = -1, bool16 invalidate = kTrue, bool16 notify = kFalse) = 0;
    virtual void RemoveString(int32 index, bool16 invalidate = kTrue, bool16 notify = kFalse) = 0;
    virtual int32 Length() const = 0;
    virtual PMString GetString(int32 index) const = 0;  // empty for an index out of range
    virtual int32 GetIndex(const PMString& text) const = 0;  // -1 when absent
    // Enabled state of an entry (group rows of a style list are disabled).
    virtual void EnableString(int32 index, bool16 enable) = 0;
    virtual bool16 IsStringEnabled(int32 index) const = 0;
};

// A drop-down's selection (interface 1590). Selecting notifies kPopupChangedMessage under protocol 1591.
class IDropDownListController : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IDROPDOWNLISTCONTROLLER;
    // An index outside the entries (or -1) deselects.
    virtual void Select(int32 index, bool16 invalidate = kTrue, bool16 notify = kTrue) = 0;
    virtual int32 GetSelected() const = 0;  // -1 when nothing is selected
};

// Strings a list widget's boss keeps (interface 4139).
class IWidgetStringList : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IWIDGETSTRINGLIST;
    virtual void Set(const K2Vector<PMString>& strings) = 0;
    virtual const K2Vector<PMString>& Get() const = 0;
    virtual void Append(const PMString& text) = 0;
    virtual void Clear() = 0;
};

// 16-bit flags a list widget's boss keeps (interface 4129).
class IWidgetBoolList : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IWIDGETBOOLLIST;
    virtual void Set(const K2Vector<bool16>& values) = 0;
    virtual const K2Vector<bool16>& Get() const = 0;
};

// Integers a list widget's boss keeps (interface 79130).
class IWidgetIntList : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IWIDGETINTLIST;
    virtual void Set(const K2Vector<int32>& values) = 0;
    virtual const K2Vector<int32>& Get() const = 0;
    virtual void Append(int32 value) = 0;
    virtual void Clear() = 0;
};
