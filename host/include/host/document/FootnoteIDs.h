#pragma once
// Identifiers of story threads, owned items (footnotes, anchored objects) and footnotes. Numbers that plug-ins pass as host IDs are used
// as they are; the host's own additions take kHostPrefix + 0x2C0..0x2FF of the documents area.
#include "host/core/HostIDs.h"

// ---- Interfaces ----
inline constexpr PMIID IID_ITEXTSTORYTHREAD{625};      // a thread of a story: its text range
inline constexpr PMIID IID_ITEXTSTORYTHREADDICT{620};  // on an object that owns a thread of a story
inline constexpr PMIID IID_IFOOTNOTECONTAINER{523};    // on an owner whose thread may hold footnotes
inline constexpr PMIID IID_IFOOTNOTE{642};             // on a footnote: its reference character
inline constexpr PMIID IID_IOWNEDITEMSTRAND{533};      // the owned-item strand of a story
inline constexpr PMIID IID_IFOOTNOTEOPTIONS{579};      // on the workspace
inline constexpr PMIID IID_IFOOTNOTEUTILS{494};        // on the utilities boss
inline constexpr PMIID IID_IINLINEOBJECT{596};         // on an inline object: its anchor character

// ---- Classes ----
inline constexpr ClassID kFootnoteBoss{591};
inline constexpr ClassID kInlineBoss{610};           // an anchored object: its one child is the anchored page item
inline constexpr ClassID kOwnedItemStrandBoss{520};  // the transient object the owned-item strand is reached through
inline constexpr ClassID kCreateFootnoteCmdBoss{745};

// ---- Implementations ----
inline constexpr ImplementationID kStoryMainThreadImpl{kHostPrefix + 0x2C0};
inline constexpr ImplementationID kFootnoteThreadImpl{kHostPrefix + 0x2C1};
inline constexpr ImplementationID kStoryThreadDictImpl{kHostPrefix + 0x2C2};
inline constexpr ImplementationID kFootnoteContainerImpl{kHostPrefix + 0x2C3};
inline constexpr ImplementationID kFootnoteImpl{kHostPrefix + 0x2C4};
inline constexpr ImplementationID kOwnedItemStrandImpl{kHostPrefix + 0x2C5};
inline constexpr ImplementationID kFootnoteOptionsImpl{kHostPrefix + 0x2C6};
inline constexpr ImplementationID kFootnoteUtilsImpl{kHostPrefix + 0x2C7};
inline constexpr ImplementationID kCreateFootnoteCmdImpl{kHostPrefix + 0x2C8};
inline constexpr ImplementationID kInlineObjectImpl{kHostPrefix + 0x2C9};
