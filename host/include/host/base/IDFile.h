/*
 * Wraps a filesystem path as a value; apart from Exists, which asks the disk, its methods work on
 * the path's text alone.
 */
#pragma once
#include <filesystem>
#include <string>

#include "host/base/K2Vector.h"

// A file of the file system.
class IDFile {
public:
    IDFile() = default;
    explicit IDFile(std::filesystem::path path) : fPath(std::move(path)) {}

    const std::filesystem::path& GetPath() const { return fPath; }
    std::string GetFileName() const { return fPath.filename().string(); }
    std::string GetExtension() const { return fPath.extension().string(); }
    IDFile GetParent() const { return IDFile(fPath.parent_path()); }
    bool IsEmpty() const { return fPath.empty(); }
    bool Exists() const
    {
        // The error_code overload reports a failed lookup instead of throwing, so a path that
        // cannot be examined counts as absent.
        std::error_code ec;
        return !fPath.empty() && std::filesystem::exists(fPath, ec);
    }
    friend bool operator==(const IDFile&, const IDFile&) = default;

private:
    std::filesystem::path fPath;
};

using SysFileList = K2Vector<IDFile>;
