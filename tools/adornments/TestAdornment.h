#pragma once
// The test adornment: for every run that carries the switched-on test attribute it fills the outline of the
// page item the test page-item attribute names, in the colour of the workspace's fixed swatch.
#include "host/base/K2Vector.h"
#include "host/base/UIDRef.h"
#include "host/core/CPMUnknown.h"
#include "host/document/IGeometry.h"
#include "host/document/ITextAdornments.h"

class IGraphicsPort;

class TestGGTAAdornment : public CPMUnknown<ITextAdornment> {
public:
    using CPMUnknown::CPMUnknown;
    float GetPriority() const override;
    void RunComposed() override {}
    void DrawAdornment(GraphicsData* gd, int32 flags, const IComposedTextRun* run, const IRunGlyphs* glyphs,
                       ITextAdornmentData* data) override;
    bool16 ExtendsInkBounds() const override { return kFalse; }
};

// Fills the outline of the page item that the data's UID reference names; nothing without data, item or port.
void DrawTestGGAdornment(GraphicsData* gd, ITextAdornmentData* data);
// Adds the item's paths, as its geometry gives them (inner coordinates), to the port's current path.
void DrawItemPath(const UIDRef& item, IGraphicsPort* port);
// Appends one point list per path of the item.
void CollectItemPathPoints(K2Vector<K2Vector<PMPathPoint>>& paths, const UIDRef& item);
