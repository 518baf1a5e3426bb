#pragma once
// What one document may hold, checked before the work or the allocation that would exceed it: by files as they
// are loaded and by the commands that make many objects at once.
#include <charconv>
#include <cmath>
#include <cstdint>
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
// file is loaded, so that a loaded document holds nothing an edit could not have made. An entry and the loader
// refuse a value with the same words (Refusal), naming the field as the file names it.
struct NumberRange {
    const char* what;  // for messages: "a colour component"
    double min;
    double max;
    bool whole = false;            // only whole numbers
    const char* says = nullptr;    // the range in words, where its bounds are not round ("is at least 3 pt")
    bool Contains(double v) const { return v >= min && v <= max && (!whole || v == std::floor(v)); }  // false for NaN
    std::string Describe() const;
    // "is -1, but a stroke weight lies between 0 and 1000", or "" when `v` lies in the range.
    std::string Refusal(double v) const;
};

inline constexpr double kLargestFinite = std::numeric_limits<double>::max();
// Colour components of a swatch.
inline constexpr NumberRange kColorComponentRange{"a colour component", 0.0, 1.0};
// A tint, in percent of its base colour (0 and 100 excluded: those are no tints).
inline constexpr NumberRange kTintRange{"a tint", std::numeric_limits<double>::min(), 100.0 - 1e-9, false,
                                        "lies between 0 and 100 percent, neither included"};
// Row heights and column widths of a table, in points (a little under 3 pt passes: sums of thirds).
inline constexpr NumberRange kTableTrackRange{"a row height or column width", 3.0 - 1e-9, kLargestFinite, false,
                                              "is a finite number of at least 3 pt"};
// A stroke weight, in points: of a page item and of an object style alike.
inline constexpr NumberRange kStrokeWeightRange{"a stroke weight", 0.0, 1000.0};
// The gutter between a text frame's columns, in points.
inline constexpr NumberRange kGutterRange{"a gutter", 0.0, kLargestFinite};
// Columns of a text frame.
inline constexpr NumberRange kFrameColumnsRange{"a column count", 1.0, 1000.0, true};
// Text attributes the composer sizes by (so that it always has a sensible size).
inline constexpr NumberRange kPointSizeRange{"a point size", 0.1, 1296.0};
inline constexpr NumberRange kRubySizeRange{"a ruby size", 0.1, 1296.0};
inline constexpr NumberRange kHorizontalScaleRange{"a horizontal scale", 0.01, 10.0};
inline constexpr NumberRange kVerticalScaleRange{"a vertical scale", 0.01, 10.0};
inline constexpr NumberRange kSkewRange{"a skew angle", -85.0, 85.0};
// The width and the height of a document's pages, in points: of a new document and of a loaded one alike.
inline constexpr NumberRange kPageSideRange{"a page width or height", 1.0, 100000.0, false, "lies between 1 and 100000 pt"};
// Coordinates, matrix entries and other lengths: any finite number.
inline constexpr NumberRange kFiniteRange{"a number", -kLargestFinite, kLargestFinite};

// The shortest text that reads back as `v` ("-1", "0.3", "1e+308", "inf").
inline std::string NumberText(double v)
{
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
    return std::string(buffer, end);
}

inline std::string NumberRange::Describe() const
{
    if (says) return std::string(what) + " " + says;
    if (whole) return std::string(what) + " is a whole number from " + NumberText(min) + " to " + NumberText(max);
    if (min == -kLargestFinite) return std::string(what) + " is a finite number";
    if (max == kLargestFinite) return std::string(what) + " is a finite number of at least " + NumberText(min);
    return std::string(what) + " lies between " + NumberText(min) + " and " + NumberText(max);
}

inline std::string NumberRange::Refusal(double v) const
{
    return Contains(v) ? std::string() : "is " + NumberText(v) + ", but " + Describe();
}

}  // namespace host::doc
