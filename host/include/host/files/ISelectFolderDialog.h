#pragma once
#include "host/base/IDFile.h"
#include "host/base/PMString.h"
#include "host/core/IPMUnknown.h"
#include "host/files/FileIDs.h"

// The host's folder-selection dialog (made with CreateObject from kSelectFolderDialogBoss). It shows
// `title`, opens in `startFolder` (none when empty) and, when the user confirms, puts the chosen folder into
// `chosen`. The two reserved arguments are passed as 0.
class ISelectFolderDialog : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISELECTFOLDERDIALOG;
    virtual bool16 RunDialog(const IDFile& startFolder, SysFileList& chosen, int32 reserved1, int32 reserved2,
                             const PMString& title) = 0;
};
