#pragma once
// The text attributes of the glyph and stroke-order tools that a document's root paragraph style carries
// with their defaults, so that styles and text read them like the host's own: the responder makes sure of
// them when a document is opened or made.
#include <array>

#include "host/core/IDs.h"

class IPMUnknown;
class ISignalMgr;
class IStyleAttrList;

// The 47 attribute classes in the order they are ensured: background stroke order (on/off, colour, base
// character, tint), TestGG, the 21 background glyph attributes, the 21 foreground glyph attributes. The four
// foreground stroke-order attributes are not among them.
extern const std::array<ClassID, 47> kRootStyleAttributeClasses;

// When the list holds no attribute of the class, adds one with the class's default value (a new attribute
// object). A class that is not installed adds nothing.
void EnsureAttributeInList(ClassID attrClass, IStyleAttrList* list);

// EnsureAttributeInList for the root style of the style group `styleGroupIID` of the document's workspace,
// and for the workspace's own attribute list where the workspace has one. A missing document, workspace,
// group, root style or list ends the call quietly. A document without unsaved changes is left without them.
void EnsureRootStyleAttributeOfDocument(ClassID attrClass, IPMUnknown* document, PMIID styleGroupIID);
// The same for the document of a document signal.
void EnsureRootStyleAttribute(ClassID attrClass, ISignalMgr* signalMgr, PMIID styleGroupIID);
