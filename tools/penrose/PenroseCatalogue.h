#pragma once
// Every Penrose generator as one entry: its name, the names of its kind lists, and a run that asks for
// all of them. The coloured decorated tiling appears once per parity.
#include <span>
#include <string_view>
#include <vector>

#include "tools/penrose/PenroseTilings.h"

namespace penrose {

struct TilingRun {
    TilingStatus status;
    OutlineList tiles;               // every kept tile in output order
    std::vector<OutlineList> kinds;  // one list per kind name, in the generator's argument order
};

struct PenroseGenerator {
    std::string_view name;
    std::span<const std::string_view> kindNames;
    TilingRun (*run)(const Rect& bounds, double s);
};

std::span<const PenroseGenerator> PenroseGenerators();

}  // namespace penrose
