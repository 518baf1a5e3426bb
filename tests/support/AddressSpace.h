#pragma once
// Holding a test process's address space, so that memory runs out as it would on a loaded machine: meant for a
// child process (a death test's), the limit being the process's own.
#include <sys/resource.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace galley::test {

// Keeps the process's address space from growing more than `headroom` bytes past what it holds now (exits with
// status 2 when that cannot be done).
inline void LimitAddressSpace(std::size_t headroom)
{
    std::size_t held = 0;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmSize:", 0) == 0) held = std::stoull(line.substr(7)) << 10;
    const rlimit limit{held + headroom, RLIM_INFINITY};
    if (held == 0 || setrlimit(RLIMIT_AS, &limit) != 0) std::exit(2);
}

inline void LiftAddressSpaceLimit()
{
    const rlimit none{RLIM_INFINITY, RLIM_INFINITY};
    setrlimit(RLIMIT_AS, &none);
}

}  // namespace galley::test
