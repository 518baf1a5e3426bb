#pragma once
// A scratch file that fuzz targets whose readers take a path write each input to (one per process).
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fuzz {

inline const std::filesystem::path& ScratchFile(const char* suffix)
{
    static const std::filesystem::path path = [&] {
        const char* folder = std::getenv("TMPDIR");
        std::filesystem::path p = std::filesystem::path(folder && *folder ? folder : "/tmp") /
                                  ("galley-fuzz-" + std::to_string(::getpid()) + suffix);
        return p;
    }();
    static const struct Remover {
        ~Remover() { std::filesystem::remove(path); }
    } remover;
    return path;
}

inline const std::filesystem::path& WriteScratch(const std::uint8_t* data, std::size_t size, const char* suffix)
{
    const std::filesystem::path& path = ScratchFile(suffix);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

}  // namespace fuzz
