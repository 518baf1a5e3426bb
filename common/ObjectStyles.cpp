#include "common/ObjectStyles.h"

#include "common/DocumentHelpers.h"

// The document's object styles come with the host's style service; until a document offers them, no style
// can be applied.
int32 ApplyObjectStyle(const UIDList&, UID) { return 1; }
