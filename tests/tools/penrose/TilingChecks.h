#pragma once
// Independent checks on tile outlines (plain geometry, not the generators' keep test), and an SVG view of
// a tiling for a person to look at.
#include <filesystem>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/penrose/PenroseGeometry.h"

namespace penrose::checks {

// Edge lengths, edge i running from point i to point i + 1 (cyclically).
std::vector<double> EdgeLengths(const Outline& outline);

// Interior angles in degrees (reflex angles above 180), whichever way the outline runs.
std::vector<double> InteriorAngles(const Outline& outline);

double Area(const Outline& outline);  // unsigned shoelace area

// Removes repeated points and back-and-forth spikes (A, B, A → A), so that an outline that retraces
// edges becomes the simple outline of the area it encloses.
Outline Simplified(const Outline& outline);

// True when p lies strictly inside the region the outline encloses (non-zero winding).
bool Encloses(const Outline& outline, const Point& p);

// True when the outline has a point in common with the closed rectangle.
bool TouchesRect(const Outline& outline, const Rect& r);

// Pairs of tiles whose interiors overlap by more than `minArea`.
std::vector<std::pair<std::size_t, std::size_t>> OverlappingPairs(const OutlineList& tiles, double minArea);

// Points of a regular grid over the rectangle (inset by `inset`) that no tile encloses.
std::vector<Point> UncoveredPoints(const OutlineList& tiles, const Rect& r, double inset, double spacing);

// Writes one SVG: the bounds dashed, every tile a path filled by its kind's colour.
void WriteTilingSvg(const std::filesystem::path& file, const Rect& bounds, std::span<const OutlineList> kinds,
                    std::span<const std::string_view> kindNames);

// The folder for the SVG views: <test output>/penrose.
std::filesystem::path SvgFolder();

}  // namespace penrose::checks
