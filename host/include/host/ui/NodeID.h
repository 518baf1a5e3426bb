#pragma once
// Tree-view nodes: a node class names one row of a list or tree widget; NodeID owns one node.
#include <memory>

#include "host/base/K2Vector.h"
#include "host/base/PMString.h"
#include "host/ui/UIIDs.h"

class IPMStream;

using NodeType = std::uint32_t;

class NodeIDClass {
public:
    virtual ~NodeIDClass() = default;
    virtual NodeType GetNodeType() const = 0;
    // Negative, zero or positive as this node sorts before, with or after `other` (a node of the same type).
    virtual int32 Compare(const NodeIDClass* other) const = 0;
    virtual NodeIDClass* Clone() const = 0;
    virtual void Read(IPMStream* stream) = 0;
    virtual void Write(IPMStream* stream) const = 0;
    virtual PMString GetDescription() const { return PMString(); }
};

// Owns a node (or none). Copies clone; nodes compare by type, then by Compare.
class NodeID {
public:
    NodeID() = default;
    NodeID(NodeIDClass* adopted) : fNode(adopted) {}  // NOLINT: nodes are handed over as they are made
    NodeID(const NodeID& other) : fNode(other.fNode ? other.fNode->Clone() : nullptr) {}
    NodeID(NodeID&&) noexcept = default;
    NodeID& operator=(const NodeID& other)
    {
        if (this != &other) fNode.reset(other.fNode ? other.fNode->Clone() : nullptr);
        return *this;
    }
    NodeID& operator=(NodeID&&) noexcept = default;

    const NodeIDClass* Get() const { return fNode.get(); }
    bool IsValid() const { return fNode != nullptr; }
    NodeType GetNodeType() const { return fNode ? fNode->GetNodeType() : 0; }
    friend bool operator==(const NodeID& a, const NodeID& b);
    friend bool operator<(const NodeID& a, const NodeID& b);

private:
    std::unique_ptr<NodeIDClass> fNode;
};
using NodeID_rv = NodeID;
using NodeIDList = K2Vector<NodeID>;

// The node held by `node` read as `T`, or null when it has another type.
template <class T>
const T* NodeCast(const NodeID& node, NodeType type)
{
    return node.GetNodeType() == type ? static_cast<const T*>(node.Get()) : nullptr;
}

// The host's integer list node (type 1538): the n-th row of a flat list.
class IntNodeID final : public NodeIDClass {
public:
    explicit IntNodeID(int32 value) : fValue(value) {}
    static NodeID_rv Create(int32 value) { return NodeID(new IntNodeID(value)); }

    int32 Get() const { return fValue; }
    NodeType GetNodeType() const override { return kIntNodeIDType; }
    int32 Compare(const NodeIDClass* other) const override;
    NodeIDClass* Clone() const override { return new IntNodeID(fValue); }
    void Read(IPMStream* stream) override;
    void Write(IPMStream* stream) const override;

private:
    int32 fValue;
};
