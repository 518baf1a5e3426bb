#pragma once
// The index of a document. A document has at most one index; the index holds topics of up to four levels,
// each with a display text and a sort text, kept in index order: among the topics of one level, by sort text
// (the display text where the sort text is empty), letters compared without regard to case. Each topic holds
// page entries; a page entry holds page references (ranges of stories that move with the text) and the
// options that say how its page numbers are shown. The level-1 topics fall into 27 sections by the first
// character of their sort text: section 0 for anything but a letter, sections 1 to 26 for A to Z.
//
// Changes go through commands: create the index (77835), a topic (77842), a page entry (77844), a page
// reference (77840), bring a page entry's page numbers up to date (77852), delete a topic (77843).
#include "host/base/UIDRef.h"
#include "host/base/WideString.h"
#include "host/core/IPMUnknown.h"
#include "host/document/DocumentIDs.h"

// One level of a topic key: the display text and the sort text. The two 16-bit values are kept as callers
// pass them.
struct IndexTopicLevel {
    int16 reserved1 = 0;
    WideString text;
    WideString sortText;
    int16 reserved2 = 256;
};

// A topic by its path from level 1: `levelCount` levels (0 names no topic), at most four.
struct IndexTopicKey {
    static constexpr int16 kMaxLevels = 4;
    int16 levelCount = 0;
    IndexTopicLevel levels[kMaxLevels];
};

// Page-range kinds of a page entry: how far its page numbers reach from the page of each reference.
enum IndexPageRange : int32 {
    kIndexSuppressPageNumber = 0,
    kIndexCurrentPage = 1,          // the default of a new page entry
    kIndexToNextStyleChange = 2,    // to the end of the run of paragraphs of the reference's paragraph style
    kIndexToNextUseOfStyle = 3,     // to the next paragraph of the entry's range paragraph style
    kIndexToEndOfStory = 4,
    kIndexToEndOfSection = 5,       // the document is one section
    kIndexToEndOfDocument = 6,
    kIndexForNextParagraphs = 7,    // the entry's count of paragraphs, the reference's own first
    kIndexForNextPages = 8,         // the entry's count of pages, the reference's own first
};

// On the workspace (interface 77826).
class IIndexPresence : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IINDEXPRESENCE;
    virtual bool16 HasIndex() const = 0;
};

// On the session (interface 77854).
class IIndexUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IINDEXUTILS;
    // The index of the document (any object of its database names it); the invalid reference when none.
    virtual UIDRef GetIndexOf(const UIDRef& document) const = 0;
    // Brings a part of the index up to date. `what` 4: the page numbers of the page entries, of every level
    // when `deep`, else of the level-1 topics. kInvalidParameterError for another part or no index.
    virtual ErrorCode UpdateIndex(int32 what, const UIDRef& index, bool16 deep) = 0;
};

// The topics of an index (interface 77828).
class ITopicList : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITOPICLIST;
    // Topics of every level.
    virtual int32 GetTopicCount() const = 0;
    // The number of sections: the bound of the first index of GetTopicKey.
    virtual int32 GetSectionCount() const = 0;
    // The n-th topic of a section, its level-1 topics each followed by their subtopics, in index order; a key
    // of no levels when there is none.
    virtual void GetTopicKey(int32 section, int32 n, IndexTopicKey* key) const = 0;
    // The topic of a key; kInvalidUID when the index has none.
    virtual UID FindTopic(const IndexTopicKey& key) const = 0;
};

// The options of a page entry (interface 77832). Changed directly, inside the caller's command sequence.
class IPageEntryOptions : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPAGEENTRYOPTIONS;
    // kInvalidUID (none) or a character style of the document; kInvalidParameterError otherwise.
    virtual ErrorCode SetPageNumberStyle(UID characterStyle) = 0;
    // A kind of IndexPageRange with the paragraph style (kInvalidUID or a paragraph style of the document) and
    // the count (0 or more) it may read; kInvalidParameterError otherwise, and nothing changes.
    virtual ErrorCode SetPageRange(int32 kind, UID paragraphStyle, int32 count) = 0;
    virtual UID GetPageNumberStyle() const = 0;
    virtual int32 GetPageRangeKind() const = 0;
    virtual UID GetRangeStyle() const = 0;
    virtual int32 GetRangeCount() const = 0;
    // The page numbers as last brought up to date ("3", "3–5", "2, 7"; empty before).
    virtual WideString GetPageNumbers() const = 0;
};

// Data of the index-creation command (77837): the workspace of the document.
class ICreateIndexCmdData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ICREATEINDEXCMDDATA;
    virtual void Set(const UIDRef& workspace) = 0;
    virtual UIDRef GetWorkspace() const = 0;
};

// Data of the topic commands: the index and a topic key. Answered under 77842 (create a topic, with any
// missing parent topics; a topic that exists is kept), 77845 (create a page entry under the topic) and 77843
// (delete the topic with its subtopics, page entries and their references).
class IIndexTopicCmdData : public IPMUnknown {
public:
    virtual void Set(const UIDRef& index, const IndexTopicKey& key) = 0;
    virtual UIDRef GetIndex() const = 0;
    virtual const IndexTopicKey& GetKey() const = 0;
};

// Data of the page-reference command (77841): the page entry and the story; the range is the command's
// ITextRangeData (4117).
class IPageReferenceCmdData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPAGEREFERENCECMDDATA;
    virtual void Set(const UIDRef& pageEntry, const UIDRef& story) = 0;
    virtual UIDRef GetPageEntry() const = 0;
    virtual UIDRef GetStory() const = 0;
};
