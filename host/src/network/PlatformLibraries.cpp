#include "PlatformLibraries.h"

#include <dlfcn.h>

#include <initializer_list>

namespace host {

void KeepPlatformLibrariesLoaded()
{
    static const bool loaded = [] {
        for (const char* library : {"libcurl.so.4"}) {
            // Never closed: RTLD_NODELETE keeps it even if a plug-in's dlclose drops the last reference.
            (void)dlopen(library, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
        }
        return true;
    }();
    (void)loaded;
}

}  // namespace host
