// The active layer of each open document, kept beside the documents (it is a setting of the view, not part
// of the document, so undo does not change it).
#include <algorithm>
#include <map>

#include "DocumentsArea.h"
#include "host/document/IDocument.h"
#include "host/document/ILayerUtils.h"

namespace host::doc {
namespace {

class ActiveLayers final : public ApplicationArea {
public:
    explicit ActiveLayers(Application&) {}
    std::map<const Document*, UID> layers;
};

ActiveLayers& Layers() { return Application::Current()->Area<ActiveLayers>(); }

class LayerUtilsImpl final : public CPMUnknown<ILayerUtils> {
public:
    using CPMUnknown::CPMUnknown;

    IDocumentLayer* QueryActiveLayer(const IDocument* document) const override
    {
        Document* doc = document ? AsDocument(document->GetDocDataBase()) : nullptr;
        if (!doc || !DocumentsArea::Get().IsOpen(doc)) return nullptr;
        const auto& all = doc->Root().Extra().layers;
        if (all.empty()) return nullptr;
        UID active = all.front();
        auto it = Layers().layers.find(doc);
        if (it != Layers().layers.end() && std::find(all.begin(), all.end(), it->second) != all.end()) active = it->second;
        return static_cast<IDocumentLayer*>(doc->Instantiate(active, IID_IDOCUMENTLAYER));
    }

    ErrorCode SetActiveLayer(const UIDRef& layer) const override
    {
        Document* doc = AsDocument(layer.GetDataBase());
        if (!doc || !DocumentsArea::Get().IsOpen(doc)) return kInvalidParameterError;
        const auto& all = doc->Root().Extra().layers;
        if (std::find(all.begin(), all.end(), layer.GetUID()) == all.end()) return kInvalidParameterError;
        // Forget documents that have closed, so that a new document at the same address starts afresh.
        std::erase_if(Layers().layers, [](const auto& entry) { return !DocumentsArea::Get().IsOpen(entry.first); });
        Layers().layers[doc] = layer.GetUID();
        return kSuccess;
    }
};
HOST_IMPLEMENTATION(LayerUtilsImpl, kLayerUtilsImpl);

const bool gLayerUtils = [] {
    AddHostAddIn({kUtilsBoss, {{IID_ILAYERUTILS, kLayerUtilsImpl}}});
    return true;
}();

}  // namespace
}  // namespace host::doc
