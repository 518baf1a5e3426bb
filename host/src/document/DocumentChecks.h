#pragma once
// The checks every document passes, of its objects' references and values.

namespace host::doc {

class Document;

// Throws HostDocError naming the first object (or the selection) that a document file could not hold: a reference
// to an object that is missing or of the wrong kind, a list that does not add up, a value outside its range. The
// loader checks what it read with it, and a save the document before it writes a byte.
void CheckDocument(const Document& doc);

}  // namespace host::doc
