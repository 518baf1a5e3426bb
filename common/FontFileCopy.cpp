/*
 * Copies font files into one folder and records for each source handled how it ended.
 * CopyFontFiles first drops repeated sources, then works out a destination for each one and tests
 * it in a fixed order: no usable name, name already taken in this run, same file, existing file to
 * keep. Only a source that passes them all reaches CopyThroughTemporary, whose returned text is
 * empty on success and otherwise becomes the reason in the report. ExistingFontCopies applies the
 * same naming and same-file rules without writing, so a caller can learn beforehand which files a
 * copy would meet.
 */
#include "common/FontFileCopy.h"

#include <algorithm>
#include <iostream>
#include <set>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The destination of a source inside the folder; empty when the source has no plain file name.
fs::path DestinationIn(const fs::path& folder, const fs::path& source)
{
    const fs::path name = source.filename();
    // A path ending in a slash has an empty file name, and joining ".." would point at the
    // folder's parent, so neither yields a destination.
    if (name.empty() || name == "." || name == "..") return {};
    return folder / name;
}

bool SameFile(const fs::path& a, const fs::path& b)
{
    // With an error code the comparison answers false instead of throwing, so a missing
    // destination counts as a different file.
    std::error_code ec;
    return fs::equivalent(a, b, ec);
}

bool Exists(const fs::path& path)
{
    std::error_code ec;
    // The link itself is examined, not its target, so a dangling link still occupies the name.
    return fs::exists(fs::symlink_status(path, ec));
}

// Copies source to destination through a temporary file beside it; returns an error text or "".
std::string CopyThroughTemporary(const fs::path& source, const fs::path& destination, bool replace)
{
    std::error_code ec;
    if (!fs::is_regular_file(source, ec)) return ec ? ec.message() : "not a file";
    fs::path temporary = destination;
    temporary += ".partial";
    // For F.otf the names tried are F.otf.partial, F.otf.partial1, F.otf.partial2 and so on, so an
    // existing file is not used as the temporary.
    for (int i = 1; Exists(temporary); ++i) {
        temporary = destination;
        temporary += ".partial" + std::to_string(i);
    }
    if (!fs::copy_file(source, temporary, fs::copy_options::none, ec)) {
        fs::remove(temporary, ec);
        return ec ? ec.message() : "cannot be copied";
    }
    if (!replace && Exists(destination)) {  // appeared meanwhile: keep it
        fs::remove(temporary, ec);
        return "a file of that name appeared in the folder";
    }
    // A symbolic link counts as "not a file" here, even when it leads to one, and is refused
    // although `replace` is set.
    if (Exists(destination) && !fs::is_regular_file(fs::symlink_status(destination, ec))) {
        fs::remove(temporary, ec);
        return "something that is not a file has that name in the folder";
    }
    fs::rename(temporary, destination, ec);
    if (ec) {
        // The text is taken before the clean-up, because remove overwrites `ec`.
        const std::string why = ec.message();
        fs::remove(temporary, ec);
        return why;
    }
    return {};
}

}  // namespace

std::vector<fs::path> UniqueFontFiles(const std::vector<fs::path>& sources)
{
    std::vector<fs::path> unique;
    std::set<fs::path> seen;
    for (const auto& source : sources) {
        // The key is normalised by text alone, without asking the disk: /a/./F.otf and /a/F.otf
        // are one source, and the first spelling is kept.
        if (seen.insert(source.lexically_normal()).second) unique.push_back(source);
    }
    return unique;
}

std::vector<fs::path> ExistingFontCopies(const std::vector<fs::path>& sources, const fs::path& folder)
{
    std::vector<fs::path> existing;
    for (const auto& source : UniqueFontFiles(sources)) {
        const fs::path destination = DestinationIn(folder, source);
        if (destination.empty() || !Exists(destination) || SameFile(source, destination)) continue;
        // /a/F.otf and /b/F.otf share a destination, which is listed once.
        if (std::find(existing.begin(), existing.end(), destination) == existing.end()) existing.push_back(destination);
    }
    return existing;
}

FontCopyReport CopyFontFiles(const std::vector<fs::path>& sources, const fs::path& folder, ExistingFontFiles existing,
                             const std::function<bool(std::size_t, std::size_t)>& progress)
{
    FontCopyReport report;
    const auto unique = UniqueFontFiles(sources);
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        for (const auto& source : unique) report.failed.emplace_back(source, "the folder does not exist");
        return report;
    }
    // Destinations settled in this run. Looking here before looking at the disk stops /b/F.otf
    // from replacing the /a/F.otf just copied, even under kReplace.
    std::set<fs::path> written;
    for (std::size_t i = 0; i < unique.size(); ++i) {
        if (progress && !progress(i, unique.size())) {
            report.cancelled = true;
            break;
        }
        const fs::path& source = unique[i];
        const fs::path destination = DestinationIn(folder, source);
        if (destination.empty()) {
            report.failed.emplace_back(source, "it has no file name");
            continue;
        }
        if (written.count(destination)) {
            report.failed.emplace_back(source, "another font file of the same name was copied already");
            continue;
        }
        if (SameFile(source, destination)) {
            report.alreadyThere.push_back(source);
            // Claims the name, so that a later source of the same name cannot replace this one.
            written.insert(destination);
            continue;
        }
        if (Exists(destination) && existing == ExistingFontFiles::kKeep) {
            report.kept.push_back(destination);
            continue;
        }
        if (std::string why = CopyThroughTemporary(source, destination, existing == ExistingFontFiles::kReplace);
            !why.empty()) {
            report.failed.emplace_back(source, why);
            continue;
        }
        written.insert(destination);
        report.copied.push_back(destination);
    }
    return report;
}

void ReportFailedFontCopies(const FontCopyReport& report, const fs::path& folder)
{
    for (const auto& [file, why] : report.failed) {
        std::cerr << "Galleyware: " << file.string() << " was not copied to " << folder.string() << ": " << why << std::endl;
    }
}
