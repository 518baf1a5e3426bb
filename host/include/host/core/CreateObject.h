#pragma once
#include "host/core/IPMUnknown.h"

// Creates a new boss of class `cls` that is not part of any document and returns its interface
// `interfaceID` with one reference; the boss is destroyed when the last reference goes. Null when the class
// is unknown or does not answer the interface.
IPMUnknown* CreateObject(ClassID cls, PMIID interfaceID);

template <class I>
I* CreateObject2(ClassID cls, PMIID interfaceID = I::kDefaultIID)
{
    return static_cast<I*>(CreateObject(cls, interfaceID));
}
