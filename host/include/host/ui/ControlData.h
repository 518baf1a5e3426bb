#pragma once
// The data interfaces of the host's widgets. Setters take `invalidate` (redraw the widget) and `notify`
// (tell the widget's observers through its subject); a change made with notify false tells nobody.
#include "host/base/PMReal.h"
#include "host/base/PMString.h"
#include "host/core/IPMUnknown.h"
#include "host/ui/UIIDs.h"

// A check box's or radio button's state (interface 1579). Switching on notifies kTrueStateMessage, switching
// off kFalseStateMessage, both under protocol 1579.
class ITriStateControlData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITRISTATECONTROLDATA;
    enum TriState { kUnselected = 0, kSelected = 1, kUnknown = 2 };

    virtual void Select(bool16 invalidate = kTrue, bool16 notify = kTrue) = 0;
    virtual void Deselect(bool16 invalidate = kTrue, bool16 notify = kTrue) = 0;
    virtual void SetState(TriState state, bool16 invalidate = kTrue, bool16 notify = kTrue) = 0;
    virtual TriState GetState() const = 0;
    virtual bool16 IsSelected() const = 0;
};

// A push button (interface 1538): a click notifies kTrueStateMessage under protocol 1538.
class IBooleanControlData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IBOOLEANCONTROLDATA;
    virtual void Select(bool16 invalidate = kTrue, bool16 notify = kTrue) = 0;
    virtual int32 GetClickCount() const = 0;
};

// A widget's text (interface 1539). Changes notify kTextChangedMessage under protocol 1539.
class ITextControlData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITEXTCONTROLDATA;
    virtual void SetString(const PMString& text, bool16 invalidate = kTrue, bool16 notify = kTrue,
                           bool16 forceRedraw = kTrue) = 0;
    // The string as set, translatable flag included.
    virtual PMString GetString() const = 0;
    // What the widget shows: the string, translated through the string tables when it is translatable.
    virtual PMString GetDisplayString() const = 0;
};

// The numeric value of a number edit box (interface 1593), read from and written to its text.
class ITextValue : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITEXTVALUE;
    // The value of the box's text; `isBlank` and `isValid` (if given) tell whether it was empty or a number
    // (a finite one: "nan" and "inf" are not). Text that is not a number gives 0.
    virtual PMReal GetTextAsValue(bool16* isBlank = nullptr, bool16* isValid = nullptr) const = 0;
    virtual void SetTextFromValue(const PMReal& value, bool16 invalidate = kTrue, bool16 notify = kTrue) = 0;
};

// The limits of a number edit box (interface 1592). A value typed outside them is refused, as is any text
// that is not a finite number.
class IRangeData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IRANGEDATA;
    virtual void SetLowerLimit(const PMReal& limit) = 0;
    virtual void SetUpperLimit(const PMReal& limit) = 0;
    virtual PMReal GetLowerLimit() const = 0;
    virtual PMReal GetUpperLimit() const = 0;
    // Whether the limits apply (1) or not (0).
    virtual void SetRangeCheck(int32 mode) = 0;
    virtual int32 GetRangeCheck() const = 0;
};

// A scroll bar's counter (interface 1550). Changes notify kCounterChangedMessage under protocol 1550.
class ICounterControlData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ICOUNTERCONTROLDATA;
    virtual int32 GetValue() const = 0;
    virtual int32 GetMinimum() const = 0;
    virtual int32 GetMaximum() const = 0;
    virtual void SetValue(int32 value, bool16 invalidate = kTrue, bool16 notify = kTrue) = 0;
    virtual void SetMinimum(int32 minimum, bool16 invalidate = kTrue, bool16 notify = kFalse) = 0;
    virtual void SetMaximum(int32 maximum, bool16 invalidate = kTrue, bool16 notify = kFalse) = 0;
};

// One integer on a boss (interface 4098).
class IIntData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IINTDATA;
    virtual void Set(int32 value) = 0;
    virtual int32 Get() const = 0;
};

// One persistent boolean on a boss, streamed with its boss's persistent data.
class IPersistBoolData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPERSISTBOOLDATA;
    virtual void Set(bool16 value) = 0;
    virtual bool16 Get() const = 0;
};
