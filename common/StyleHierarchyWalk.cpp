#include "common/StyleHierarchyWalk.h"

#include <set>

std::vector<StyleListRow> WalkStyleHierarchy(UID root, const std::function<bool(UID, StyleHierarchyNode&)>& lookup)
{
    std::vector<StyleListRow> rows;
    std::vector<UID> stack{root};
    std::set<UID> seen;  // a node reached twice (a damaged hierarchy) is listed once
    while (!stack.empty()) {
        const UID uid = stack.back();
        stack.pop_back();
        if (!seen.insert(uid).second) continue;
        StyleHierarchyNode node;
        if (!lookup(uid, node)) continue;
        if (uid != root) rows.push_back({uid, node.name, node.isGroup});
        // Last child first, so that the first child comes off the stack next.
        for (auto child = node.children.rbegin(); child != node.children.rend(); ++child) stack.push_back(*child);
    }
    return rows;
}
