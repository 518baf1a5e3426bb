#pragma once
// What one document may hold, checked before the work or the allocation that would exceed it: by files as they
// are loaded and by the commands that make many objects at once.
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

namespace host::doc {

// UIDs of a document (nextUID of a file); the loader allocates a slot per UID up to the highest one used.
inline constexpr std::uint32_t kMaxDocumentUIDs = 1u << 24;
// Cells of one table (rows x columns). A cell costs about 1.6 KB (its thread, text and runs; measured by
// bench/many_objects.sh), so a million cells take some 1.6 GB and 2000 x 2000 would take over 6 GB.
inline constexpr std::int64_t kMaxTableCells = 1'000'000;
// Pages of one spread added at once: a spread of 100,000 pages is made in about a second (measured by
// bench/many_objects.sh); 2147483647 would run out of memory long before it ended.
inline constexpr std::int32_t kMaxSpreadPages = 100'000;
// Bytes of a document file.
inline constexpr std::uint64_t kMaxDocumentFileBytes = 512ull << 20;
// Nesting of arrays and objects in a document file (the file itself needs eight); refused while it is read.
inline constexpr int kMaxDocumentNesting = 16;

// The values a number of a document may take: the same range where a user or a plug-in enters it and where a
// file is loaded, so that a loaded document holds nothing an edit could not have made.
struct NumberRange {
    const char* what;  // for messages: "a colour component"
    double min;
    double max;
    bool Contains(double v) const { return v >= min && v <= max; }  // false for NaN; infinities lie outside
    std::string Describe() const;
};

inline constexpr double kLargestFinite = std::numeric_limits<double>::max();
// Colour components of a swatch.
inline constexpr NumberRange kColorComponentRange{"a colour component", 0.0, 1.0};
// A tint, in percent of its base colour (0 and 100 excluded: those are no tints).
inline constexpr NumberRange kTintRange{"a tint", std::numeric_limits<double>::min(), 100.0 - 1e-9};
// Row heights and column widths of a table, in points (a little under 3 pt passes: sums of thirds).
inline constexpr NumberRange kTableTrackRange{"a row height or column width", 3.0 - 1e-9, kLargestFinite};
// A stroke weight, in points.
inline constexpr NumberRange kStrokeWeightRange{"a stroke weight", 0.0, kLargestFinite};
// The gutter between a text frame's columns, in points.
inline constexpr NumberRange kGutterRange{"a gutter", 0.0, kLargestFinite};
// Columns of a text frame.
inline constexpr NumberRange kFrameColumnsRange{"a column count", 1.0, 1000.0};
// Coordinates, matrix entries and other lengths: any finite number.
inline constexpr NumberRange kFiniteRange{"a number", -kLargestFinite, kLargestFinite};

inline std::string NumberRange::Describe() const
{
    auto text = [](double v) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%g", v);
        return std::string(buffer);
    };
    if (min == -kLargestFinite) return std::string(what) + " is a finite number";
    if (max == kLargestFinite) return std::string(what) + " is a finite number of at least " + text(min);
    return std::string(what) + " lies between " + text(min) + " and " + text(max);
}

}  // namespace host::doc
