#pragma once
// Find/change. The session keeps the find/change options, one set per search mode (text, GREP); the
// find/change service keeps the search in progress: a target (a text range of a story or a whole story),
// a copy of the options taken when the search began, and the position the next find starts at. The find
// command finds the next match; the change command replaces the match found last; the change-all command
// replaces every match left in the search. A match never reaches a thread's closing character.
//
// Options (what each does to a search):
//   include locked layers, hidden layers, master pages: a story whose every frame lies on a locked layer,
//     a hidden layer or a master spread is searched only when that kind is included (a story without
//     frames always is);
//   include footnotes: the threads of a story's footnotes are searched only when the options and the
//     search target both include them;
//   include locked stories, hidden text: this host has no such text; kept for the callers;
//   whole word, case sensitive: text mode only;
//   kana sensitive, width sensitive: when off, hiragana and katakana, or full-width and half-width
//     forms, match each other;
//   find paragraph style, find character style: a match lies wholly in text of those styles;
//   change paragraph style, change character style: applied to the changed text (the paragraph style to
//     its paragraphs).
// The find string is literal text (text mode) or a GREP pattern (host/find/TextSearch.h has the dialect);
// the change string likewise. A malformed pattern or change string makes the find and change commands fail
// with a message (IFindChangeCmdData::GetErrorMessage), changing nothing.
#include "host/base/PMString.h"
#include "host/base/UIDRef.h"
#include "host/base/WideString.h"
#include "host/core/IPMUnknown.h"
#include "host/find/FindChangeIDs.h"

class ITextModel;
class IDataBase;

// The session's find/change options (interface 0x8401 of the session).
class IFindChangeOptions : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IFINDCHANGEOPTIONS;
    enum SearchMode : int32 { kTextSearch = 0, kGrepSearch = 1 };

    virtual void SetSearchMode(int32 mode) = 0;
    virtual int32 GetSearchMode() const = 0;
    virtual void SetFindString(const WideString& text, int32 mode) = 0;
    virtual WideString GetFindString(int32 mode) const = 0;
    virtual void SetChangeString(const WideString& text, int32 mode) = 0;
    virtual WideString GetChangeString(int32 mode) const = 0;
    // Styles by UID in a database; kInvalidUID (or a null database) for none.
    virtual void SetFindParagraphStyle(UID style, IDataBase* db, int32 mode) = 0;
    virtual void SetFindCharacterStyle(UID style, IDataBase* db, int32 mode) = 0;
    virtual void SetChangeParagraphStyle(UID style, IDataBase* db, int32 mode) = 0;
    virtual void SetChangeCharacterStyle(UID style, IDataBase* db, int32 mode) = 0;
    virtual UIDRef GetFindParagraphStyle(int32 mode) const = 0;
    virtual UIDRef GetFindCharacterStyle(int32 mode) const = 0;
    virtual UIDRef GetChangeParagraphStyle(int32 mode) const = 0;
    virtual UIDRef GetChangeCharacterStyle(int32 mode) const = 0;

    virtual void SetIncludeLockedLayers(bool16 value, int32 mode) = 0;
    virtual void SetIncludeLockedStories(bool16 value, int32 mode) = 0;
    virtual void SetIncludeHiddenLayers(bool16 value, int32 mode) = 0;
    virtual void SetIncludeMasterPages(bool16 value, int32 mode) = 0;
    virtual void SetIncludeFootnotes(bool16 value, int32 mode) = 0;
    virtual void SetIncludeHiddenText(bool16 value, int32 mode) = 0;
    virtual void SetWholeWord(bool16 value, int32 mode) = 0;
    virtual void SetCaseSensitive(bool16 value, int32 mode) = 0;
    virtual void SetKanaSensitive(bool16 value, int32 mode) = 0;
    virtual void SetWidthSensitive(bool16 value, int32 mode) = 0;
    virtual bool16 GetIncludeLockedLayers(int32 mode) const = 0;
    virtual bool16 GetIncludeLockedStories(int32 mode) const = 0;
    virtual bool16 GetIncludeHiddenLayers(int32 mode) const = 0;
    virtual bool16 GetIncludeMasterPages(int32 mode) const = 0;
    virtual bool16 GetIncludeFootnotes(int32 mode) const = 0;
    virtual bool16 GetIncludeHiddenText(int32 mode) const = 0;
    virtual bool16 GetWholeWord(int32 mode) const = 0;
    virtual bool16 GetCaseSensitive(int32 mode) const = 0;
    virtual bool16 GetKanaSensitive(int32 mode) const = 0;
    virtual bool16 GetWidthSensitive(int32 mode) const = 0;

    // Back to the defaults in both modes: text mode; empty strings; no styles; every kind of text
    // included; not whole word, not case sensitive; kana and width sensitive.
    virtual void Reset() = 0;
};

// The object a new search is begun with (interface 0x8404 of class 0x8425).
class ISearchObject : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISEARCHOBJECT;
};

// What a search runs over (made by IFindChangeUtils).
class ISearchTarget : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISEARCHTARGET;
    virtual UIDRef GetStoryRef() const = 0;
    virtual int32 GetStart() const = 0;
    virtual int32 GetEnd() const = 0;
};

// Making search targets (interface 0x840D on the utilities boss). `include` points to six flags: locked
// layers, locked stories, hidden layers, master pages, footnotes, hidden text.
class IFindChangeUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IFINDCHANGEUTILS;
    // [start, end) of the story, clipped to its text; one reference; null without a story.
    virtual ISearchTarget* CreateTarget(const ITextModel* story, int32 start, int32 end, const bool16* include) const = 0;
    // A whole story, given as the story or as a text frame showing it; null for anything else.
    virtual ISearchTarget* CreateTarget(const UIDRef& object, const bool16* include) const = 0;
};

// The search state (interface 0x8409 of the find/change service).
class IFindChangeService : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IFINDCHANGESERVICE;
    // True while the search in progress has text left to visit.
    virtual bool16 IsSearchInProgress() const = 0;
    // Begins a new search over the target with a copy of the options (ending any search in progress).
    // kInvalidParameterError without a search object, target or options; no search is in progress then.
    virtual ErrorCode BeginSearch(const ISearchObject* search, const ISearchTarget* target,
                                  const IFindChangeOptions* options, int32 reserved) = 0;
    // Ends the search in progress (any reason: -1 for a plain end).
    virtual void ResetSearch(int32 reason) = 0;
};

// The data of the find and change commands (interface 0x8402).
class IFindChangeCmdData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IFINDCHANGECMDDATA;
    enum Status : int32 { kError = 0, kFound = 1, kNotFound = 2 };
    // The search the command works on.
    virtual void Bind(IFindChangeService* state) = 0;
    // After processing: the status; the story and range found (find) or changed (change: the replacement
    // text; change-all: from the first to the end of the last replacement). -1 when there is none.
    virtual Status GetStatus() const = 0;
    virtual UIDRef GetStoryRef() const = 0;
    virtual void GetRange(int32* start, int32* end) const = 0;
    // Change-all: how many matches were changed.
    virtual int32 GetChangeCount() const = 0;
    // What went wrong when the command failed.
    virtual PMString GetErrorMessage() const = 0;
};
