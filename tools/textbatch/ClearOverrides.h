#pragma once
// Clearing style overrides: everything in the front document that uses one of the given styles gets that
// style applied again, which takes its local overrides away. Text runs of paragraph and character styles
// through the text model's style application, tables and cells through the host's table commands, page items
// through the object-style utilities. Each operation returns 0 for success and 1 for a failure or a cancel
// of its progress bar; elements without what the operation needs are skipped.
#include <optional>

#include "host/base/UIDRef.h"
#include "host/core/IDs.h"

class ITextModel;
class ISpread;
class IPanelControlData;

// The five groups of the tool, in the order a run handles them.
enum class OverrideGroup : int32 { kParagraph, kCharacter, kTable, kCell, kObject };
inline constexpr int32 kOverrideGroupCount = 5;

// The name of each group's command sequence and progress bar.
inline constexpr const char* kClearOverrideSequence = "clear override";

// Per story: the runs of the strand (566 paragraph, 565 character) whose style is in the list.
int32 ClearTextOverrides(ITextModel* story, const UIDList& styles, ClassID strand);
int32 ClearTableStyleOverrides(ITextModel* story, const UIDList& styles);
int32 ClearCellStyleOverrides(ITextModel* story, const UIDList& styles);

// Per group, over every story of the front document; an empty list changes nothing.
int32 ClearParagraphOverrides(const UIDList& styles);
int32 ClearCharacterOverrides(const UIDList& styles);
int32 ClearTableOverrides(const UIDList& styles);
int32 ClearCellOverrides(const UIDList& styles);
// Every page item of the spreads, the master spreads and the stories' anchored objects, with what lies inside
// them; walked even for an empty list.
int32 ClearObjectStyleOverrides(const UIDList& styles);
int32 ClearGroupOverrides(OverrideGroup group, const UIDList& styles);

// The page items on each page of the spread, appended page by page.
void CollectSpreadItems(ISpread* spread, UIDList* items);
// The objects every story of the front document anchors in its text.
void CollectStoryItems(UIDList* items);

// A run: for each group that is switched on (a list of its ticked styles), in group order, the group's
// operation inside the open sequence "clear override"; a failed group's sequence is rolled back and the
// remaining groups run in a new one. Begins with the identity transform of the first spread, as every new
// sequence does.
void RunClearOverrideGroups(const std::optional<UIDList> (&groups)[kOverrideGroupCount]);
