#pragma once
// The five conversions of the footnote tool, each over one text range or one whole story of the front
// document: marked text to footnotes (mode 1) and to anchored text frames (mode 3), footnotes to marked text
// (mode 2) and to anchored text frames (mode 5), anchored text frames of an object style to footnotes
// (mode 4). Every change is a host command in the caller's sequence; a result other than 0 means the caller
// rolls the sequence back. Hits and owned items are collected once and handled from the last to the first,
// so that the positions still to come stay valid.
//
// Marked text is found with the GREP pattern open + ".+" + ("?" + close when close is not empty), the
// markers standing for themselves (a bracket marker is a bracket, not GREP). A whole story is its main text:
// the text of its footnotes and table cells is not converted. A footnote's note is its thread without the
// number, the separator of the document's footnote options and the closing return.
//
// A failing operation states why (the first reason stated since the run began counts) for the alert the
// run shows; a cancel states none.
#include <string>

#include "common/TextRangeRecord.h"
#include "host/base/UIDRef.h"
#include "host/base/WideString.h"

class ITextModel;
class ITextUtils;

// The alert when a footnote's thread is not longer than its number and separator.
inline constexpr const char* kFootnoteTooShortAlert = "wrong";
// The alert when the story to convert has no database.
inline constexpr const char* kNoStoryDatabaseAlert = "???";

WideString MarkerPattern(const WideString& open, const WideString& close);

// States why the run fails (unless a reason is stated already or the user cancelled); returns 1.
int32 FootnoteRunFailed(const std::string& why);
// Notes the user's cancel; returns 1.
int32 FootnoteRunCancelled();
void ClearFootnoteRunFailure();
// The reason stated since the last clearing (a plain "failed" when none was); empty after a cancel.
std::string FootnoteRunFailure();
// Hits with the greater start first.
void SortHitsByStartDescending(TextRangeRecord* first, TextRangeRecord* last);
// The range from 0 to the end of the story's main text, its final return included.
TextRangeRecord WholeStoryRange(const ITextModel* story);

// Mode 1: every marked range becomes a footnote; without `keep` the markers are taken out of the notes.
int32 MarkedRangesToFootnotes(const UIDRef& story, const TextRangeRecord& range, const UIDRef& paragraphFilter,
                              const UIDRef& characterFilter, const WideString& open, const WideString& close, bool16 keep);
int32 MarkedStoryToFootnotes(const UIDRef& story, const UIDRef& paragraphFilter, const UIDRef& characterFilter,
                             const WideString& open, const WideString& close, bool16 keep);
// Mode 2: every footnote of the range becomes open + note + close in the running text, with the character
// style when one is given (0: none).
int32 FootnotesToMarkedRange(ITextModel* story, const TextRangeRecord& range, UID characterStyle, const WideString& open,
                             const WideString& close);
// Mode 3: every marked range goes (`move`) or is copied into a duplicate of the frame template, anchored
// where the range started; without `keep` the markers are taken out of the frame's text.
int32 MarkedRangesToFrames(const UIDRef& frameTemplate, const UIDRef& story, const TextRangeRecord& range,
                           const UIDRef& paragraphFilter, const UIDRef& characterFilter, const WideString& open,
                           const WideString& close, bool16 keep, bool16 move);
int32 MarkedStoryToFrames(const UIDRef& frameTemplate, const UIDRef& story, const UIDRef& paragraphFilter,
                          const UIDRef& characterFilter, const WideString& open, const WideString& close, bool16 keep,
                          bool16 move);
// Mode 4: every anchored text frame of the object style becomes a footnote holding its text (the text
// without its formatting); other anchored objects stay.
int32 FramesInRangeToFootnotes(const UIDRef& story, const TextRangeRecord& range, UID objectStyle);
// Mode 5: every footnote's note goes into a duplicate of the frame template, anchored in the footnote's place.
int32 FootnotesInRangeToFrames(const UIDRef& story, const UIDRef& frameTemplate, const TextRangeRecord& range);

// True when a footnote may be made at the index: its thread's owner holds footnotes.
bool16 CanHoldFootnoteAt(ITextModel* story, int32 index);
// A footnote at the index whose note is the text.
int32 InsertFootnoteWithText(const WideString& text, int32 index, ITextModel* story);
// A footnote at the range's start whose note is the range's text (moved there) but for its first `lead` and last
// `trail` characters, which are deleted; `footnoteEnd` gets the end of the footnote's thread afterwards.
int32 MoveRangeIntoNewFootnote(ITextModel* story, const TextRangeRecord& range, int32* footnoteEnd, int32 lead = 0,
                               int32 trail = 0);
// The copy-text command of the text utilities, with the destination story as its item list; 1 when no
// command is made.
int32 ProcessCommandOnItem(ITextUtils* utilities, const UIDRef& source, const UIDRef& destination,
                           const TextRangeRecord& sourceRange, const TextRangeRecord& destinationRange, int16 flag);
