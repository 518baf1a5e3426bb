/*
 * Gives tree nodes an order and a stored form based on two numbers and two texts.
 */
#include "host/base/IPMStream.h"
#include "panel/ToolList.h"

namespace {

// Comparing instead of subtracting avoids overflow for values far apart.
int32 CompareInts(int32 a, int32 b) { return a < b ? -1 : (a > b ? 1 : 0); }
int32 CompareTexts(const PMString& a, const PMString& b) { return a < b ? -1 : (b < a ? 1 : 0); }

}  // namespace

// ---- GLWRNodeID ----

int32 GLWRNodeID::Compare(const NodeIDClass* other) const
{
    // The cast is unchecked, so the other node must be a GLWRNodeID too.
    const auto* o = static_cast<const GLWRNodeID*>(other);
    // The first difference decides, numbers before texts: first IDs 2 and 5 give -1 whatever the
    // names are.
    if (int32 c = CompareInts(fFirstID, o->fFirstID)) return c;
    if (int32 c = CompareInts(fSecondID, o->fSecondID)) return c;
    if (int32 c = CompareTexts(fFirstName, o->fFirstName)) return c;
    return CompareTexts(fSecondName, o->fSecondName);
}

void GLWRNodeID::ReadWrite(IPMStream* stream)
{
    if (!stream) return;
    // This order is the stored format. The same calls serve reading and writing, so reordering
    // them would misread data stored earlier.
    stream->XferInt32(fFirstID);
    stream->XferString(fFirstName);
    stream->XferInt32(fSecondID);
    stream->XferString(fSecondName);
}

PMString GLWRNodeID::GetDescription() const
{
    return PMString("Override NodeID::GetDescription() to provide useful information here");
}

