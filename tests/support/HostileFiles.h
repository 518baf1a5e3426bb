#pragma once
// Files no reader of a user's file may take: a device that never ends, a pipe that no one writes (opening it
// the usual way blocks for ever), a folder, and a file larger than the reader's cap (sparse: it takes no disk).
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace galley::test {

struct HostileFile {
    std::string what;
    std::filesystem::path path;
};

// Made in `folder` (emptied first); the large file holds `oversizeBytes` bytes starting with `head`.
inline std::vector<HostileFile> MakeHostileFiles(const std::filesystem::path& folder, std::uintmax_t oversizeBytes,
                                                 const std::string& head = "")
{
    namespace fs = std::filesystem;
    fs::remove_all(folder);
    fs::create_directories(folder / "a folder");
    const fs::path fifo = folder / "pipe";
    if (::mkfifo(fifo.c_str(), 0600) != 0) throw std::runtime_error("cannot make a pipe in " + folder.string());
    const fs::path large = folder / "large";
    std::ofstream(large, std::ios::binary) << head;
    fs::resize_file(large, oversizeBytes);
    return {{"a device", "/dev/zero"}, {"a pipe with no writer", fifo}, {"a folder", folder / "a folder"}, {"a file over the cap", large}};
}

}  // namespace galley::test
