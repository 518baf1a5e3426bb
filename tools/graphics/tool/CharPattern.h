#pragma once
// The character pattern: every character of the key text frame whose glyph centre lies in one of the
// selected shapes takes the character style chosen for that shape in the dialog's list.
#include "host/base/PMRect.h"
#include "host/base/UIDRef.h"
#include "host/ui/NodeID.h"

class IPanelControlData;
class ITextModel;

class CharPatternNodeID final : public NodeIDClass {
public:
    static constexpr int32 kRootRow = -1;
    CharPatternNodeID(UID style, int32 row) : fStyle(style), fRow(row) {}
    UID GetStyle() const { return fStyle; }
    int32 GetRow() const { return fRow; }

    NodeType GetNodeType() const override;
    // By row only: 0 equal, 1 when this row is smaller, -1 when it is larger.
    int32 Compare(const NodeIDClass* other) const override;
    NodeIDClass* Clone() const override { return new CharPatternNodeID(fStyle, fRow); }
    // Row, then style: the same order both ways.
    void Read(IPMStream* stream) override;
    void Write(IPMStream* stream) const override;
    PMString GetDescription() const override;

private:
    UID fStyle;
    int32 fRow;
};

// The glyph box of the character at `index` in pasteboard coordinates (the four corners); all four at the
// origin when the character has none (white space, a return, text that is not composed).
struct GlyphBox {
    PMPoint corners[4];
    PMRect ContainingRect() const;
};
GlyphBox GlyphOutlinePolygon(const ITextModel* story, int32 index);
// The index of a page item among its parent's children; -1 without hierarchy or parent.
int32 ItemChildIndex(const UIDRef& item);
// The work of the dialog's OK: 0 success (also for an empty frame), 1 failure or cancel.
int32 CreateCharPattern(IPanelControlData* panel);
