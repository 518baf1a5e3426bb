#pragma once
// What the document file's writer and reader share: its name, its versions and how binary data and class IDs
// are spelled in it.
#include <string>
#include <vector>

#include "host/base/Types.h"

namespace host::doc {

inline constexpr const char* kDocumentFormat = "galleyhost-document";
// Version 2 writes runs without empty overrides, compactly; version 1 files (indented, every run with its
// overrides) are read as well.
inline constexpr int kDocumentVersion = 2;
inline constexpr int kOldestDocumentVersion = 1;

std::string Hex(const std::vector<uint8>& bytes);
std::vector<uint8> Unhex(const std::string& text);

}  // namespace host::doc
