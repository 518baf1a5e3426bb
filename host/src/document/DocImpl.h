#pragma once
// Base of the host's implementations on document objects: they hold no state of their own and read and
// write their object's record in the document.
#include "Document.h"
#include "host/core/CPMUnknown.h"

namespace host::doc {

template <class I>
class DocImpl : public CPMUnknown<I> {
public:
    using CPMUnknown<I>::CPMUnknown;

protected:
    ~DocImpl() = default;
    const Boss* TheBoss() const { return static_cast<const Boss*>(this->fBoss); }
    Document* Doc() const { return AsDocument(TheBoss()->GetDataBase()); }
    UID Self() const { return TheBoss()->GetUID(); }
    // The record; null once the object is deleted.
    const Record* Rec() const
    {
        Document* d = Doc();
        return d ? d->Get(Self()) : nullptr;
    }
};

// The complete draw style of the text at `index` of a story (one reference), which the text model answers for its
// callers: the drawing of pages makes draw styles and sets this when the host loads; null before that.
using DrawingStyleQuery = IPMUnknown* (*)(const Document& doc, UID story, int32 index);
inline DrawingStyleQuery gDrawingStyleQuery = nullptr;

}  // namespace host::doc
