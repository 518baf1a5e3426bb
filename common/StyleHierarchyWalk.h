#pragma once
// The rows of a style drop-down built from a nested style hierarchy: every node below the root, depth
// first in pre-order (a group is followed at once by all of its contents), the root itself being no row.
// The walk is iterative, so deep nesting costs no call depth.
#include <functional>
#include <vector>

#include "host/base/PMString.h"
#include "host/core/IDs.h"

struct StyleHierarchyNode {
    bool isGroup = false;
    PMString name;
    std::vector<UID> children;  // in hierarchy order
};

struct StyleListRow {
    UID uid;
    PMString name;
    bool isGroup = false;
};

// `lookup` fills the node of a UID and returns false when the node cannot be had; such a node is no row
// and its contents are not visited.
std::vector<StyleListRow> WalkStyleHierarchy(UID root, const std::function<bool(UID, StyleHierarchyNode&)>& lookup);
