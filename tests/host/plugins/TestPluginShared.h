#pragma once
// Interfaces of the test plug-ins that exercise the host's plug-in loading.
#include "host/core/IPMUnknown.h"

inline constexpr std::uint32_t kTestPluginPrefix = 0x7E0000;
inline constexpr PMIID IID_ITESTCOUNTER{kTestPluginPrefix + 0x01};
inline constexpr PMIID IID_ITESTVALUE{kTestPluginPrefix + 0x02};
inline constexpr ClassID kTestValueBoss{kTestPluginPrefix + 0x10};
inline constexpr ClassID kTestDerivedBoss{kTestPluginPrefix + 0x11};

// Added to the session: how often the test plug-in's startup service ran.
class ITestCounter : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITESTCOUNTER;
    virtual int Startups() const = 0;
    virtual int Shutdowns() const = 0;
};

// A value on a boss, to check that one boss keeps one object per interface.
class ITestValue : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITESTVALUE;
    virtual int Get() const = 0;
    virtual void Set(int value) = 0;
};
