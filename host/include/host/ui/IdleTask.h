#pragma once
// Idle tasks run when the host is idle, on the host's clock (which the driver advances). RunTask answers the
// delay in milliseconds before its next run, or kOnFlagChange to wait until the application flags change.
#include "host/core/CPMUnknown.h"
#include "host/ui/UIIDs.h"

// Asked by a task whether time is left for another pass: 0 means none.
class IdleTimer {
public:
    virtual ~IdleTimer() = default;
    virtual uint32 operator()(int32 flags) const = 0;
};

class IIdleTask : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IIDLETASK;
    static constexpr uint32 kOnFlagChange = 0xFFFFFFFE;

    virtual uint32 RunTask(uint32 appFlags, IdleTimer* timeCheck) = 0;
    virtual const char* TaskName() = 0;
    // Schedules the first run `delay` ms from now; installing again reschedules.
    virtual void InstallTask(uint32 delay) = 0;
    virtual void UninstallTask() = 0;
};

class CIdleTask : public CPMUnknown<IIdleTask> {
public:
    explicit CIdleTask(IPMUnknown* boss) : CPMUnknown<IIdleTask>(boss) {}
    virtual ~CIdleTask() = default;
    uint32 RunTask(uint32, IdleTimer*) override { return kOnFlagChange; }
    const char* TaskName() override { return "idle task"; }
    void InstallTask(uint32 delay) override;
    void UninstallTask() override;
};

// The application's idle-task manager. An installed task's boss is kept alive until it is uninstalled.
class IIdleTaskMgr : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IIDLETASKMGR;
    virtual void AddTask(IIdleTask* task, uint32 delay) = 0;
    virtual void RemoveTask(IIdleTask* task) = 0;
    virtual bool16 IsInstalled(IIdleTask* task) const = 0;
};
