/*
 * Two idle tasks cooperate through the session's update-available flag: GLLWRIdleTask fetches the
 * version stamp and writes the flag, GLLWRIdleTask2 reads it and sets the state of the cell. They
 * do not call each other, so the cell follows a change on the second task's next run. Each run
 * returns the delay before the next one, or kOnFlagChange while a quiet flag is set.
 */
#include "panel/UpdateNotice.h"

#include <algorithm>
#include <iostream>

#include "host/core/IApplication.h"
#include "host/core/ISession.h"
#include "host/core/InterfaceFactory.h"
#include "host/core/InterfacePtr.h"
#include "host/ui/ControlData.h"
#include "host/ui/IPanelControlData.h"
#include "common/WidgetHelpers.h"
#include "common/ids/GalleywareID.h"
#include "panel/network/NetworkSettings.h"
#include "panel/network/UpdateCheck.h"

uint32 VersionCheckDelay(uint32 failuresInARow)
{
    uint64 delay = kVersionCheckDelay;
    // Doubling stops once the limit is reached, so a large count cannot overflow. One failure
    // gives 6000 and six give 192000; the seventh reaches 384000, which is cut to 300000.
    for (uint32 i = 0; i < failuresInARow && delay < kVersionCheckLongestDelay; ++i) delay *= 2;
    return static_cast<uint32>(std::min<uint64>(delay, kVersionCheckLongestDelay));
}

uint32 GLLWRIdleTask::RunTask(uint32 appFlags, IdleTimer*)
{
    if (appFlags & kUpdateNoticeQuietFlags) return kOnFlagChange;
    InterfacePtr<IPersistBoolData> flag(this, IID_GLWRUPDATEAVAILABLE);
    if (!flag) return kVersionCheckDelay;
    try {
        const NetworkSettings settings = ReadNetworkSettings();
        if (settings.siteHost.empty()) {  // no site set: nothing is asked
            fFailures = 0;
            return kVersionCheckDelay;
        }
        const VersionFetch fetch = FetchLatestVersionStamp(settings);
        // An empty stamp gives no value here, so a failed check leaves the flag as the last
        // successful one set it.
        if (const auto available = UpdateAvailableFromStamp(fetch.stamp)) {
            flag->Set(*available ? kTrue : kFalse);
            fFailures = 0;
        } else {
            // Malformed site settings and replies other than 200 count as failures too, not just
            // broken transfers.
            ++fFailures;
            if (fetch.transferFailed) {
                ReportFailedTransfer(fetch.failure);
            } else {
                std::cerr << "Galleyware: the version check got no answer: " << fetch.failure << std::endl;
            }
        }
    } catch (...) {
        // Exceptions end here instead of passing into the host's idle loop, and lengthen the delay
        // like other failures.
        ++fFailures;
    }
    return VersionCheckDelay(fFailures);
}

void ShowUpdateWidget(IPanelControlData* windowPanel)
{
    InterfacePtr<IPersistBoolData> flag(GetExecutionContextSession(), IID_GLWRUPDATEAVAILABLE);
    if (!flag) return;
    DisableWidget(windowPanel, kUpdateEntryWidgetID);
    if (flag->Get()) EnableWidget(windowPanel, kUpdateEntryWidgetID);
}

uint32 GLLWRIdleTask2::RunTask(uint32 appFlags, IdleTimer*)
{
    if (appFlags & kUpdateNoticeQuietFlags) return kOnFlagChange;
    InterfacePtr<IPanelControlData> panel(this, UseDefaultIID());
    if (panel) ShowUpdateWidget(panel.get());
    return kUpdateCellDelay;
}

void InstallUpdateCellTask(IPMUnknown* toolboxWindow)
{
    ISession* session = GetExecutionContextSession();
    InterfacePtr<IIdleTask> check(session, IID_IIDLETASK);
    InterfacePtr<IApplication> app(session ? session->QueryApplication() : nullptr);
    InterfacePtr<IIdleTaskMgr> tasks(app.get(), IID_IIDLETASKMGR);
    // The check stays installed after the window closes, so a later opening must not install it
    // again.
    if (check && tasks && !tasks->IsInstalled(check.get())) check->InstallTask(kVersionCheckDelay);
    InterfacePtr<IIdleTask> task(toolboxWindow, IID_IIDLETASK);
    if (task) task->InstallTask(kUpdateCellDelay);
}

void UninstallUpdateCellTask(IPMUnknown* toolboxWindow)
{
    // Stops the window's task only; the session's version check keeps running.
    InterfacePtr<IIdleTask> task(toolboxWindow, IID_IIDLETASK);
    if (task) task->UninstallTask();
}

CREATE_PMINTERFACE(GLLWRIdleTask, kGLLWRIdleTaskImpl);
CREATE_PMINTERFACE(GLLWRIdleTask2, kGLLWRIdleTask2Impl);
