#pragma once
// Persistent (structurally shared) containers for document state. Copying one is O(1): the copy shares the
// nodes, and an edit copies only the nodes on its path that another copy still shares. Reference counts are
// not atomic: a document and its kept states belong to one thread.
// Edits give the strong guarantee: when the memory for a node cannot be had (std::bad_alloc), or an element's
// copy throws (PersistentVector), the container holds what it held before. An element to insert may be one
// read from the container itself (`s.Insert(0, s[3])`).
// The sequence (PersistentSeq) with its edits in place, builder and comparisons, and the vector (PersistentVector).
#include "PersistentSeq.h"
#include "PersistentSeqEdit.h"
#include "PersistentSeqBuilder.h"
#include "PersistentSeqCompare.h"
#include "PersistentVector.h"
