// The rows of a nested style hierarchy.
#include <gtest/gtest.h>

#include <map>

#include "common/StyleHierarchyWalk.h"

namespace {

struct Tree {
    std::map<uint32_t, StyleHierarchyNode> nodes;
    bool Lookup(UID uid, StyleHierarchyNode& node) const
    {
        auto it = nodes.find(uid.Get());
        if (it == nodes.end()) return false;
        node = it->second;
        return true;
    }
    std::vector<StyleListRow> Walk(UID root) const
    {
        return WalkStyleHierarchy(root, [this](UID uid, StyleHierarchyNode& node) { return Lookup(uid, node); });
    }
};

std::string Names(const std::vector<StyleListRow>& rows)
{
    std::string out;
    for (const auto& row : rows) out += row.name.GetUTF8String() + (row.isGroup ? "* " : " ");
    return out;
}

TEST(StyleHierarchyWalk, ListsGroupsBeforeTheirContentsInOrder)
{
    // root: A, G(C, H(D)), B
    Tree tree;
    tree.nodes[1] = {true, "root", {UID(2), UID(3), UID(4)}};
    tree.nodes[2] = {false, "A", {}};
    tree.nodes[3] = {true, "G", {UID(5), UID(6)}};
    tree.nodes[4] = {false, "B", {}};
    tree.nodes[5] = {false, "C", {}};
    tree.nodes[6] = {true, "H", {UID(7)}};
    tree.nodes[7] = {false, "D", {}};
    const auto rows = tree.Walk(UID(1));
    EXPECT_EQ(Names(rows), "A G* C H* D B ");
    EXPECT_EQ(rows[1].uid, UID(3));
}

TEST(StyleHierarchyWalk, RootAloneMissingNodesAndLoops)
{
    Tree tree;
    tree.nodes[1] = {true, "root", {}};
    EXPECT_TRUE(tree.Walk(UID(1)).empty());

    // A node that cannot be had is skipped with its contents; a node reached twice is listed once.
    tree.nodes[1] = {true, "root", {UID(2), UID(9), UID(3)}};
    tree.nodes[2] = {true, "G", {UID(3), UID(1)}};
    tree.nodes[3] = {false, "A", {}};
    EXPECT_EQ(Names(tree.Walk(UID(1))), "G* A ");
    EXPECT_TRUE(tree.Walk(UID(42)).empty());
}

TEST(StyleHierarchyWalk, DeepNestingNeedsNoCallDepth)
{
    Tree tree;
    constexpr uint32_t kDepth = 200000;
    for (uint32_t k = 1; k < kDepth; ++k) tree.nodes[k] = {true, "g", {UID(k + 1)}};
    tree.nodes[kDepth] = {false, "leaf", {}};
    const auto rows = tree.Walk(UID(1));
    ASSERT_EQ(rows.size(), kDepth - 1);
    EXPECT_EQ(rows.back().name.GetUTF8String(), "leaf");
}

}  // namespace
