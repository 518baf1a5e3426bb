#pragma once
// Copying a document's font files into a folder, for the font export and the document responder.
//
// Every copy lands inside the folder under the source's own file name; a file is never copied onto itself
// and a file already in the folder is replaced only when the caller says so; each copy is written beside its
// destination first and then moved into place, so that a failed or cancelled copy leaves no partial file.
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

enum class ExistingFontFiles { kKeep, kReplace };

struct FontCopyReport {
    std::vector<std::filesystem::path> copied;          // destinations written
    std::vector<std::filesystem::path> kept;            // destinations that existed and were left alone
    std::vector<std::filesystem::path> alreadyThere;    // sources that are the very file in the folder
    std::vector<std::pair<std::filesystem::path, std::string>> failed;  // sources not copied, and why
    bool cancelled = false;                             // the progress callback stopped the copy
};

// The sources in list order with repeats left out (a file that holds several styles is listed once per
// style by the host).
std::vector<std::filesystem::path> UniqueFontFiles(const std::vector<std::filesystem::path>& sources);

// Destinations in the folder that exist already and are not the source itself.
std::vector<std::filesystem::path> ExistingFontCopies(const std::vector<std::filesystem::path>& sources,
                                                      const std::filesystem::path& folder);

// Copies each distinct source into `folder` (which must exist). `progress(i, count)` is called before the
// i-th distinct source; when it answers false the copy stops there and the report says so. A second source
// with a file name already copied in this run is reported as failed rather than overwriting the first.
FontCopyReport CopyFontFiles(const std::vector<std::filesystem::path>& sources, const std::filesystem::path& folder,
                             ExistingFontFiles existing,
                             const std::function<bool(std::size_t index, std::size_t count)>& progress = {});

// Writes one line to standard error for every source the report names as not copied into `folder`.
void ReportFailedFontCopies(const FontCopyReport& report, const std::filesystem::path& folder);
