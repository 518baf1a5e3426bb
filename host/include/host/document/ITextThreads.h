#pragma once
// Threads, owned items and footnotes of a story.
//
// A story's text is its main thread followed by threads that other objects own (footnotes, table cells).
// The object that owns a thread answers ITextStoryThreadDict; the story owns its main thread. Footnotes may
// only be made in a thread whose owner also answers IFootnoteContainer (the main thread).
//
// A footnote is an object of class kFootnoteBoss owned by the story. Its reference is a U+0004 in the main
// text; its thread holds its number character (U+0004 as well), the separator text of the document's
// footnote options, the note text and the thread's closing return, in this order. The number character
// stays: an edit may not remove it or put text before it. Deleting the reference deletes the footnote with
// its thread. Owned items are the objects the story's text anchors, listed in text order: footnotes on
// their references and inline objects (class kInlineBoss) on U+FFFC, each holding its anchored page item as
// its one child in the hierarchy. Inline objects keep keyed data (IKeyValueData), so that a tool can tag the
// objects it anchors.
#include "host/base/K2Vector.h"
#include "host/base/UIDRef.h"
#include "host/base/WideString.h"
#include "host/core/IPMUnknown.h"
#include "host/document/FootnoteIDs.h"

inline constexpr std::uint32_t kTextChar_FootnoteMarker = 0x0004;

class ITextModel;

// A thread of a story (interface 625), on the object that owns it.
class ITextStoryThread : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITEXTSTORYTHREAD;
    // [start, end) of the thread, its closing character included; 0, 0 when the thread is gone.
    virtual int32 GetTextStart() const = 0;
    virtual int32 GetTextEnd() const = 0;
    virtual int32 GetTextSpan() const = 0;
    // The owner of the thread (the story itself for its main thread).
    virtual UID GetDictUID() const = 0;
    // The story the thread belongs to.
    virtual UIDRef GetStoryRef() const = 0;
};

// An owner of a story thread (interface 620).
class ITextStoryThreadDict : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITEXTSTORYTHREADDICT;
    virtual UIDRef GetStoryRef() const = 0;
};

// The footnotes a thread's owner holds (interface 523), in the order of their references.
class IFootnoteContainer : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IFOOTNOTECONTAINER;
    virtual int32 CountFootnotes() const = 0;
    virtual UID GetNthFootnote(int32 n) const = 0;  // kInvalidUID out of range
};

// A footnote (interface 642).
class IFootnote : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IFOOTNOTE;
    // The text index of its reference character in the story; -1 when the footnote is gone.
    virtual int32 GetReferenceIndex() const = 0;
    virtual UIDRef GetStoryRef() const = 0;
};

// An object the text anchors: where its character is, what it is.
struct OwnedItemData {
    int32 fAt = 0;
    UID fUID;
    ClassID fClassID;
    friend bool operator==(const OwnedItemData&, const OwnedItemData&) = default;
};
using OwnedItemDataList = K2Vector<OwnedItemData>;

// An inline object (interface 596): the story whose U+FFFC anchors it, and that character's text index as it
// is now (edits before it move it).
class IInlineObject : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IINLINEOBJECT;
    // One reference; null once the object is gone.
    virtual ITextModel* QueryTextModel() const = 0;
    // -1 once the object is gone.
    virtual int32 GetTextIndex() const = 0;
};

// The owned-item strand of a story (class kOwnedItemStrandBoss, interface 533, reached through
// ITextModel::QueryStrand).
class IOwnedItemStrand : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IOWNEDITEMSTRAND;
    // Appends the owned items whose characters lie in [start, start + length), in text order.
    virtual void CollectOwnedItems(int32 start, int32 length, OwnedItemDataList* items) const = 0;
    // Appends their UIDs; `reserved` is accepted as callers pass it (0).
    virtual void GetOwnedUIDs(int32 start, int32 length, UIDList* items, int32 reserved) const = 0;
};

// The document's footnote options (interface 579 of the workspace).
class IFootnoteOptions : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IFOOTNOTEOPTIONS;
    // The separator between a footnote's number and its text as the options keep it: text with the codes
    // ^t (tab), ^m (em space), ^> (en space), ^s (non-breaking space) and ^^ (a caret). "^t" by default.
    virtual WideString GetSeparator() const = 0;
};

// Footnote utilities (interface 494 on the utilities boss).
class IFootnoteUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IFOOTNOTEUTILS;
    // The separator text a new footnote gets: the options' separator with its codes expanded (a caret that
    // starts no code stands for itself). Empty for null options.
    virtual WideString GetSeparatorText(const IFootnoteOptions* options) const = 0;
};
