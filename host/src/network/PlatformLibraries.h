#pragma once

namespace host {

// Keeps the platform's shared libraries that plug-ins use (the HTTP library) loaded for the life of the
// process, as an operating system keeps its own: unloading the last plug-in that uses one must not unload it
// with its dependencies, whose per-thread state outlives any one plug-in. A library that is not installed is
// left out.
void KeepPlatformLibrariesLoaded();

}  // namespace host
