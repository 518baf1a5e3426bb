#pragma once
// The active layer of a document (interface 780 of the utilities boss): where the layout tools put what they
// draw when nothing tells them otherwise. A document starts with its first layer active.
#include "host/base/UIDRef.h"
#include "host/core/IPMUnknown.h"
#include "host/document/GraphicsIDs.h"

class IDocument;
class IDocumentLayer;

class ILayerUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ILAYERUTILS;
    // The active layer's document layer, one reference; null without a document or layers.
    virtual IDocumentLayer* QueryActiveLayer(const IDocument* document) const = 0;
    // Makes a layer of the document active; kInvalidParameterError when it is not one of its layers.
    virtual ErrorCode SetActiveLayer(const UIDRef& layer) const = 0;
};
