#pragma once
// File and folder choosers. The host records each chooser and answers it from the driver's queue: a path,
// or a cancel; with nothing queued the chooser is cancelled. A save chooser given a file that is there
// already asks whether to replace it (the host's question, default No); No cancels the chooser.
#include "host/base/IDFile.h"
#include "host/base/PMString.h"

class SDKFileChooserBase {
public:
    virtual ~SDKFileChooserBase() = default;
    void SetTitle(const PMString& title) { fTitle = title; }
    // The folder the chooser opens in (recorded with the chooser).
    void SetInitialFolder(const IDFile& folder) { fInitialFolder = folder; }
    // `type` is the platform file type (unused here), `extension` without the dot.
    void AddFilter(uint32 type, const PMString& extension, const PMString& description);
    bool16 IsChosen() const { return fChosen; }
    IDFile GetIDFile() const { return fFiles.empty() ? IDFile() : fFiles.front(); }
    PMString GetPath() const;

protected:
    void Run(const char* kind);

    PMString fTitle;
    IDFile fInitialFolder;
    PMString fFilename;
    K2Vector<PMString> fFilters;
    SysFileList fFiles;
    bool16 fChosen = kFalse;
    bool16 fMultiple = kFalse;
};

class SDKFileOpenChooser : public SDKFileChooserBase {
public:
    void SetAllowMultipleSelection(bool16 allow) { fMultiple = allow; }
    void ShowDialog() { Run("open"); }
    const SysFileList& GetChosenFiles() const { return fFiles; }
};

class SDKFileSaveChooser : public SDKFileChooserBase {
public:
    void SetFilename(const PMString& name) { fFilename = name; }
    void ShowDialog() { Run("save"); }
};

class SDKFolderChooser : public SDKFileChooserBase {
public:
    void ShowDialog() { Run("folder"); }
};
