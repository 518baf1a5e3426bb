#pragma once
// The host that the fuzz targets drive: one for the whole run, with both plug-ins loaded; it goes at exit.

#include "Driver.h"

inline host::driver::Driver& FuzzHost()
{
    static host::driver::Driver* driver = [] {
        static host::driver::Driver d;
        d.LoadAll();
        return &d;
    }();
    return *driver;
}
