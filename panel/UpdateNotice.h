#pragma once
// The update notice: a version check on the session that sets the update-available flag, and a task on the
// toolbox window that keeps its "Update" cell enabled exactly while the flag is set.
#include "host/ui/IdleTask.h"

class IPanelControlData;

// Application flags during which the tasks do nothing and wait for the flags to change.
inline constexpr uint32 kUpdateNoticeQuietFlags = 0xD;
inline constexpr uint32 kVersionCheckDelay = 3000;
inline constexpr uint32 kUpdateCellDelay = 1000;
// After failed transfers the check waits longer: the delay doubles with each failure in a row, up to this.
inline constexpr uint32 kVersionCheckLongestDelay = 300000;

// The delay after a run that ended the given number of failed transfers in a row (0: the run got an answer
// or sent nothing).
uint32 VersionCheckDelay(uint32 failuresInARow);

// On the session: one version fetch per run, never more, whatever time the host offers.
class GLLWRIdleTask : public CIdleTask {
public:
    using CIdleTask::CIdleTask;
    uint32 RunTask(uint32 appFlags, IdleTimer* timeCheck) override;
    const char* TaskName() override { return "GLWRUPDATA"; }

private:
    uint32 fFailures = 0;
};

// On the toolbox window's boss while the window is open.
class GLLWRIdleTask2 : public CIdleTask {
public:
    using CIdleTask::CIdleTask;
    uint32 RunTask(uint32 appFlags, IdleTimer* timeCheck) override;
    const char* TaskName() override { return "GLWRUPDATA2"; }
};

// The toolbox window's part: starts and stops the "Update" cell's task with the window. The version check
// starts on the session with the window's first opening (nothing of the toolbox runs before the user asks for
// it) and goes on from then on, the window open or not.
void InstallUpdateCellTask(IPMUnknown* toolboxWindow);
// Enables the toolbox window's "Update" cell exactly while the session's update-available flag is set; no flag,
// no change.
void ShowUpdateWidget(IPanelControlData* windowPanel);
void UninstallUpdateCellTask(IPMUnknown* toolboxWindow);
