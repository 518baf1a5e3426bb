#pragma once
// The tools' entry points, by name. Each tool registers the functions the toolbox window and the menu actions
// run (one registration object per function, made while the plug-in loads); the window's and the actions'
// tables name them, so that neither includes a tool.
#include <string_view>

#include "host/base/Types.h"
#include "host/base/WideString.h"

class ISignalMgr;

// A tool's work function: 0 for success, anything else for failure.
using ToolWork = int32 (*)();
// The alert naming what a tool lacks before its dialog can open (a missing font family, say); empty when
// nothing is missing.
using ToolRequirement = WideString (*)();
// What a tool does when the toolbox's document responder answers a signal (a document saved, page items
// changed); the responder hands the signal on under the name it gives that signal.
using SignalWork = void (*)(ISignalMgr* signalMgr);

class ToolRegistration {
public:
    ToolRegistration(std::string_view name, ToolWork work);
    ToolRegistration(std::string_view name, ToolRequirement requirement);
    ToolRegistration(std::string_view name, SignalWork work);
};

// The work registered under `name`; null for a null or unknown name (a tool that is not part of the toolbox).
ToolWork FindToolWork(const char* name);
// The requirement check registered under `name`; null for a null or unknown name.
ToolRequirement FindToolRequirement(const char* name);
// The signal work registered under `name`; null for a null or unknown name.
SignalWork FindSignalWork(const char* name);
