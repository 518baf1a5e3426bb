/*
 * Turns list files into find/change pairs, reads the dialog's choices into settings and runs the
 * pairs over stories through the session's find/change options. A run goes through Prepare, one
 * function for its scope and then Finish, and the scope function loads each pair's strings just
 * before searching for it. The first-match functions carry the range still to be searched from
 * pair to pair and collect the indexes of missed pairs for a second pass. A failure or a cancel
 * ends the run at once with 1, and the changes made up to then stay in place for the caller to
 * deal with.
 */
#include "tools/textbatch/BatchFindChange.h"

#include <algorithm>
#include <functional>

#include "common/DocumentHelpers.h"
#include "common/FindEngine.h"
#include "common/StyleLists.h"
#include "common/TextFiles.h"
#include "common/WidgetHelpers.h"
#include "host/core/InterfacePtr.h"
#include "host/document/IDataBase.h"
#include "host/document/IDocument.h"
#include "host/document/ITextModel.h"
#include "host/styles/StyleIDs.h"
#include "host/ui/ControlData.h"
#include "host/ui/FileChoosers.h"
#include "host/ui/IControlView.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/RangeProgressBar.h"
#include "common/ids/GalleywareID.h"

// Tells the user in Chinese that each item is searched from the previous match onwards, and that a
// list in document order can finish in one pass. That describes the range handling in the
// sequential functions below, so the two must change together.
const char* const kSequentialFindHint =
    "依次查找只会查找到第一个匹配项，然后从该位置开始查找下一个搜索项，这个功能在你确定搜索内容一定出现在文档中时会节省很多搜索时间，"
    "并且查找项的顺序也会影响搜索时间，理想状态下，搜索的词条与顺序匹配文档内容的顺序时，搜索一次就可完成";

namespace {

constexpr UTF32TextChar kTab{0x09};
constexpr uint32 kTextFileType = 0x54455854;  // 'TEXT'
constexpr std::pair<const char*, const char*> kListFileFilters[] = {
    {"csv", "CSV files(csv)"}, {"CSV", "CSV files(csv)"}, {"txt", "Text files(txt)"}, {"TXT", "Text files(txt)"}};

// Keeps text from a list file from being looked up as a translatable string key, so the box shows
// it as written. The argument is a copy, so the caller's string keeps its own setting.
PMString Untranslated(PMString text)
{
    text.SetTranslatable(kFalse);
    return text;
}
constexpr UTF32TextChar kReturn{0x0D};

// The style lists, the boxes that switch them on, and the style group each lists.
struct StyleFilter {
    WidgetID box;
    WidgetID list;
    PMIID group;
};
// The row order is a contract with ReadFindChangeSettings, which pairs row n with its styles[n]:
// find paragraph, find character, change paragraph, change character. Reordering the rows alone
// would put a chosen style into the wrong filter.
constexpr StyleFilter kStyleFilters[4] = {
    {kFindChangeUseFindParaWidgetID, kFindChangeFindParaStyleWidgetID, kParaStyleGroupIID},
    {kFindChangeUseFindCharWidgetID, kFindChangeFindCharStyleWidgetID, kCharStyleGroupIID},
    {kFindChangeUseChangeParaWidgetID, kFindChangeChangeParaStyleWidgetID, kParaStyleGroupIID},
    {kFindChangeUseChangeCharWidgetID, kFindChangeChangeCharStyleWidgetID, kCharStyleGroupIID},
};

// Box n is reached by adding n to the first box's ID, so the option boxes must keep consecutive
// widget IDs.
WidgetID OptionBox(int32 n) { return WidgetID(kFindChangeFirstOptionWidgetID.Get() + static_cast<uint32>(n)); }

// A story that can be searched: in a database, with a text model.
InterfacePtr<ITextModel> UsableStory(const UIDRef& story)
{
    // Both a reference without a database and an object without a text model come back as a null
    // pointer, so callers need only one test.
    if (!story.GetDataBase()) return InterfacePtr<ITextModel>();
    return InterfacePtr<ITextModel>(story, UseDefaultIID());
}

// The whole story: every thread, so that the options decide whether footnotes are searched.
TextRangeRecord WholeStory(const ITextModel* story) { return TextRangeRecord(0, std::max<int32>(story->TotalLength(), 0)); }

// Where the next pair is searched after a change: from its end to the end of the story.
TextRangeRecord RestAfter(const ITextModel* story, const TextRangeRecord& changed)
{
    // The length is read after the change, so a longer or shorter replacement is already counted.
    // A change ending at 40 in a story now 100 long gives 40 to 100; the two max calls keep the
    // start from going negative and the end from falling before the start.
    const int32 start = std::max<int32>(changed.end, 0);
    return TextRangeRecord(start, std::max(story->TotalLength(), start));
}

// Replaces only the two strings. The styles and flags are set once per run, in Prepare.
void SetPair(int32 mode, const FindChangePair& pair) { SetFindChangeStrings(mode, &pair.find, &pair.change); }

InterfacePtr<IStoryList> FrontStoryList()
{
    return InterfacePtr<IStoryList>(GetFrontDocument(), UseDefaultIID());
}

// Reads the selection as it is at the moment of the call, so two calls in one run can give
// different ranges. The story stays invalid when there is no text selection to report, and a null
// range means the caller wants the story alone.
UIDRef SelectedStory(TextRangeRecord* range)
{
    UIDRef story = kInvalidUIDRef;
    const TextRangeRecord selected = GetSelectedTextRange(&story);
    if (range) *range = selected;
    return story;
}

// Stories are the outer loop and pairs the inner one, so each story gets the whole list in order
// before the next is touched. Later pairs see what earlier ones wrote: with a→b followed by b→c,
// an "a" ends up as "c".
int32 BatchDocument(const FindChangePairList& pairs, int32 mode)
{
    InterfacePtr<IStoryList> stories(FrontStoryList());
    if (!stories) return 1;
    const auto pairCount = static_cast<int32>(pairs.size());
    RangeProgressBar storyBar(PMString("findchange"), 0, stories->GetAllTextModelCount(), kTrue);
    for (int32 i = 0; i < stories->GetAllTextModelCount(); ++i) {
        storyBar.SetPosition(i);
        if (storyBar.WasCancelled()) return 1;
        InterfacePtr<ITextModel> story(UsableStory(stories->GetNthTextModelUID(i)));
        // An entry without a text model is skipped and does not fail the run.
        if (!story) continue;
        RangeProgressBar pairBar(PMString("word"), 0, pairCount, kTrue);
        for (int32 j = 0; j < pairCount; ++j) {
            pairBar.SetPosition(j);
            if (pairBar.WasCancelled()) return 1;
            SetPair(mode, pairs[static_cast<std::size_t>(j)]);
            // Measured again for each pair, because the previous pair's replacements may have
            // changed the story's length.
            const TextRangeRecord whole = WholeStory(story.get());
            if (ChangeAllInRange(story.get(), &whole) != 0) return 1;
        }
    }
    return 0;
}

// Story and selection scopes: one change-all per pair over the whole story or over the selection (read
// again before each pair). This bar is not asked for a cancel.
int32 BatchStory(const FindChangePairList& pairs, int32 mode, bool selection)
{
    // The story is looked up once and kept for all pairs; without one, both scopes report 1 before
    // anything is changed.
    InterfacePtr<ITextModel> story(UsableStory(SelectedStory(nullptr)));
    if (!story) return 1;
    const auto pairCount = static_cast<int32>(pairs.size());
    RangeProgressBar bar(PMString("word"), 0, pairCount, kTrue);
    for (int32 j = 0; j < pairCount; ++j) {
        bar.SetPosition(j);
        SetPair(mode, pairs[static_cast<std::size_t>(j)]);
        TextRangeRecord range = WholeStory(story.get());
        // Overwrites the whole-story range with the current selection. Offsets remembered from
        // before the previous pair could be out of date once its replacements changed the text
        // length.
        if (selection) SelectedStory(&range);
        if (ChangeAllInRange(story.get(), &range) != 0) return 1;
    }
    return 0;
}

// Walks pairs (p) and stories (i) in a single loop. A find moves to the next pair but stays in the
// same story behind the change; a miss moves to the next story with the same pair. With two
// stories, if A's change ends at 40 in the first, B is searched from 40 there and then through all
// of the second.
int32 SequentialDocument(const FindChangePairList& pairs, int32 mode)
{
    InterfacePtr<IStoryList> stories(FrontStoryList());
    if (!stories) return 1;
    const auto pairCount = static_cast<int32>(pairs.size());
    K2Vector<int32> missed;
    {
        RangeProgressBar bar(PMString("findchange"), 0, pairCount, kTrue);
        int32 p = 0, i = 0;
        UIDRef current;
        TextRangeRecord range;
        while (p < pairCount) {
            // Also met at once when the document has no stories: every pair then counts as missed
            // and the run still ends with 0.
            if (i >= stories->GetAllTextModelCount()) {
                // Not found between its start and the end of the last story.
                missed.push_back(p);
                // After a miss, the next pair starts again at the beginning of the first story,
                // not where the last successful change ended.
                current = UIDRef();
                range = TextRangeRecord();
                i = 0;
                ++p;
                continue;
            }
            // Only set when a story is entered; after a find it still holds the story in which the
            // next pair goes on.
            if (!current.IsValid()) current = stories->GetNthTextModelUID(i);
            InterfacePtr<ITextModel> story(UsableStory(current));
            if (!story) {
                ++i;
                current = UIDRef();
                continue;
            }
            // An empty range is the mark for a story not yet begun, which is why every move to
            // another story resets it.
            if (range.IsEmpty()) range = WholeStory(story.get());
            SetPair(mode, pairs[static_cast<std::size_t>(p)]);
            bool16 found = kFalse;
            TextRangeRecord changed;
            if (FindChangeFirstInRange(story.get(), &range, &found, &current, &changed) != 0) return 1;
            if (found) {
                range = RestAfter(story.get(), changed);
                // Leaving here skips the cancel check, so a pass whose last pair was just changed
                // is not reported as cancelled.
                if (++p == pairCount) break;
            } else {
                current = UIDRef();
                ++i;
                range = TextRangeRecord();
            }
            bar.SetPosition(p);
            if (bar.WasCancelled()) return 1;
        }
    }
    if (missed.empty()) return 0;
    // Each missed pair gets one more try over whole stories, which reaches text lying before the
    // point where its first search began. The first match in story order ends the search for that
    // pair.
    RangeProgressBar bar(PMString("findchange"), 0, static_cast<int32>(missed.size()), kTrue);
    for (std::size_t k = 0; k < missed.size(); ++k) {
        for (int32 i = 0; i < stories->GetAllTextModelCount(); ++i) {
            bar.SetPosition(static_cast<int32>(k));
            if (bar.WasCancelled()) return 1;
            InterfacePtr<ITextModel> story(UsableStory(stories->GetNthTextModelUID(i)));
            if (!story) continue;
            SetPair(mode, pairs[static_cast<std::size_t>(missed[k])]);
            bool16 found = kFalse;
            const TextRangeRecord whole = WholeStory(story.get());
            if (FindChangeFirstInRange(story.get(), &whole, &found, nullptr, nullptr) != 0) return 1;
            if (found) break;  // a pair found in no story is passed over
        }
    }
    return 0;
}

// The second pass of the story and selection scopes: one more first-match change per missed pair in the
// story and range `where` gives (no story: the pair is passed over).
int32 SecondPass(const FindChangePairList& pairs, int32 mode, const K2Vector<int32>& missed,
                 const std::function<void(InterfacePtr<ITextModel>&, TextRangeRecord&)>& where)
{
    // Nothing missed means no second progress bar is opened.
    if (missed.empty()) return 0;
    RangeProgressBar bar(PMString("findchange"), 0, static_cast<int32>(missed.size()), kTrue);
    for (std::size_t k = 0; k < missed.size(); ++k) {
        bar.SetPosition(static_cast<int32>(k));
        if (bar.WasCancelled()) return 1;
        // Declared inside the loop so that each pair starts with a null story and an empty range,
        // whatever the callback gave for the previous one.
        InterfacePtr<ITextModel> story;
        TextRangeRecord range;
        where(story, range);
        if (!story) continue;
        SetPair(mode, pairs[static_cast<std::size_t>(missed[k])]);
        // The found flag and positions are not asked for: a pair missed again is dropped, and no
        // later search depends on where this one ended.
        if (FindChangeFirstInRange(story.get(), &range, nullptr, nullptr, nullptr) != 0) return 1;
    }
    return 0;
}

// Unlike the document scope, a miss leaves the range alone, so the next pair is searched from the
// same place. In a story of 100, if A's change ends at 30 and B is missed, C is searched from 30
// too; B is tried again over the whole story afterwards.
int32 SequentialStory(const FindChangePairList& pairs, int32 mode)
{
    UIDRef current = SelectedStory(nullptr);
    InterfacePtr<ITextModel> story(UsableStory(current));
    if (!story) return 1;
    const auto pairCount = static_cast<int32>(pairs.size());
    K2Vector<int32> missed;
    {
        // The inner block destroys this bar before SecondPass opens its own.
        RangeProgressBar bar(PMString("findchange"), 0, pairCount, kTrue);
        TextRangeRecord range;
        for (int32 p = 0; p < pairCount; ++p) {
            if (range.IsEmpty()) range = WholeStory(story.get());
            SetPair(mode, pairs[static_cast<std::size_t>(p)]);
            bool16 found = kFalse;
            TextRangeRecord changed;
            if (FindChangeFirstInRange(story.get(), &range, &found, &current, &changed) != 0) return 1;
            if (found) {
                range = RestAfter(story.get(), changed);
            } else {
                missed.push_back(p);
            }
            bar.SetPosition(p);
            if (bar.WasCancelled()) return 1;
        }
    }
    // Capturing by reference is enough, as SecondPass calls the function only while this one is
    // still running. The length is measured per call, since each retried pair may change it.
    return SecondPass(pairs, mode, missed, [&](InterfacePtr<ITextModel>& where, TextRangeRecord& range) {
        where = story;
        range = WholeStory(story.get());
    });
}

// Takes both story and range from the live selection after each pair instead of computing the rest
// from the change, so a selection that no longer lies in a story ends the run with 1.
int32 SequentialSelection(const FindChangePairList& pairs, int32 mode)
{
    TextRangeRecord selected;
    UIDRef current = SelectedStory(&selected);
    const auto pairCount = static_cast<int32>(pairs.size());
    K2Vector<int32> missed;
    {
        RangeProgressBar bar(PMString("findchange"), 0, pairCount, kTrue);
        TextRangeRecord range;
        for (int32 p = 0; p < pairCount; ++p) {
            InterfacePtr<ITextModel> story(UsableStory(current));
            if (!story) return 1;
            // When the selection read after the last pair is empty, the search falls back to the
            // range selected when the run began.
            if (range.IsEmpty()) range = selected;
            SetPair(mode, pairs[static_cast<std::size_t>(p)]);
            bool16 found = kFalse;
            if (FindChangeFirstInRange(story.get(), &range, &found, nullptr, nullptr) != 0) return 1;
            if (!found) missed.push_back(p);
            // Read after the search, so the next pair works with the selection as this one left
            // it.
            current = SelectedStory(&range);
            bar.SetPosition(p);
            if (bar.WasCancelled()) return 1;
        }
    }
    // The selection is read again for each missed pair.
    return SecondPass(pairs, mode, missed, [](InterfacePtr<ITextModel>& where, TextRangeRecord& range) {
        where = UsableStory(SelectedStory(&range));
    });
}

// The setup both runs share; false when there is nothing to run.
bool Prepare(const FindChangePairList& pairs, const FindChangeSettings& s)
{
    if (pairs.empty() || !GetFrontDocument()) return false;
    // The reset must come first: it clears what earlier searches left behind, and the styles and
    // flags set next would be lost if it followed them.
    ResetFindChangeOptions();
    SetFindChangeStyles(s.mode, &s.findParagraph, &s.findCharacter, &s.changeParagraph, &s.changeCharacter);
    const bool16* f = s.flags;
    SetFindChangeFlags(s.mode, f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], f[9]);
    return true;
}

int32 Finish(int32 result)
{
    // Only a completed run resets the options; after a 1 they stay as Prepare and the last pair
    // set them.
    if (result == 0) ResetFindChangeOptions();
    return result;
}

// Splits a line at TAB: the text before the first one, and (when there is one) the text up to the second.
void SplitLine(const WideString& line, WideString& find, WideString& change, bool& hasChange)
{
    const int32 first = line.IndexOf(kTab);
    hasChange = first >= 0;
    find = hasChange ? line.Substring(0, first) : line;
    change.Clear();
    if (!hasChange) return;
    const int32 second = line.IndexOf(kTab, first + 1);
    // The length leaves out both TABs: in "ab", TAB, "cd", TAB, "e" they stand at 2 and 5, so 5 -
    // 2 - 1 = 2 characters from index 3 give "cd".
    change = second >= 0 ? line.Substring(first + 1, second - first - 1) : line.Substring(first + 1);
}

}  // namespace

// Appends to both outputs without clearing them, so a caller that wants a fresh list must empty
// them first.
void ParseFindChangeLines(const K2Vector<WideString>& lines, FindChangePairList& pairs, WideString& display)
{
    for (const WideString& line : lines) {
        FindChangePair pair;
        bool hasChange = false;
        SplitLine(line, pair.find, pair.change, hasChange);
        // Skips blank lines and lines that begin with a TAB, so they appear neither in the pairs
        // nor in the display text.
        if (pair.find.IsEmpty()) continue;
        display += pair.find;
        if (hasChange) {
            display += kTab;
            display += pair.change;
        }
        display += kReturn;
        // Must stay last, because the move empties the strings the display text is built from.
        pairs.push_back(std::move(pair));
    }
}

FindChangeSettings ReadFindChangeSettings(IPanelControlData* panel, IDataBase* db, bool16 flag6)
{
    FindChangeSettings s;
    s.mode = IsWidgetChecked(panel, kFindChangeGrepModeWidgetID) ? 1 : 0;
    UIDRef* styles[4] = {&s.findParagraph, &s.findCharacter, &s.changeParagraph, &s.changeCharacter};
    for (int32 n = 0; n < 4; ++n) {
        const StyleFilter& f = kStyleFilters[n];
        // An unticked box leaves the reference at its invalid default, so a style still chosen in
        // the disabled list does not filter the search.
        if (IsWidgetChecked(panel, f.box)) *styles[n] = UIDRef(db, GetSelectedStyle(panel, f.list));
    }
    for (int32 n = 0; n < 5; ++n) s.flags[n] = IsWidgetChecked(panel, OptionBox(n));
    s.flags[5] = flag6;
    // Flag index 5 has no box, so the later boxes shift by one: box 5 fills flags[6] and box 8
    // fills flags[9]. With ten flags, kFindChangeOptionCount must not exceed 9.
    for (int32 n = 5; n < kFindChangeOptionCount; ++n) s.flags[n + 1] = IsWidgetChecked(panel, OptionBox(n));
    if (IsWidgetChecked(panel, kFindChangeDocumentScopeWidgetID)) {
        s.scope = FindChangeScope::kDocument;
    } else if (IsWidgetChecked(panel, kFindChangeStoryScopeWidgetID)) {
        s.scope = FindChangeScope::kStory;
    } else {
        // The selection scope is the fallback, also when none of the scope boxes is ticked.
        s.scope = FindChangeScope::kSelection;
    }
    return s;
}

int32 RunBatchFindChange(const FindChangePairList& pairs, const FindChangeSettings& settings)
{
    if (!Prepare(pairs, settings)) return 0;
    switch (settings.scope) {
    case FindChangeScope::kDocument: return Finish(BatchDocument(pairs, settings.mode));
    case FindChangeScope::kStory: return Finish(BatchStory(pairs, settings.mode, false));
    case FindChangeScope::kSelection: return Finish(BatchStory(pairs, settings.mode, true));
    }
    // Reached only if the scope holds a value outside the enumeration; the options are then left
    // set.
    return 1;
}

int32 RunSequentialFindChange(const FindChangePairList& pairs, const FindChangeSettings& settings)
{
    if (!Prepare(pairs, settings)) return 0;
    switch (settings.scope) {
    case FindChangeScope::kDocument: return Finish(SequentialDocument(pairs, settings.mode));
    case FindChangeScope::kStory: return Finish(SequentialStory(pairs, settings.mode));
    case FindChangeScope::kSelection: return Finish(SequentialSelection(pairs, settings.mode));
    }
    return 1;
}

int32 RunBatchFindChange(IPanelControlData* panel, const FindChangePairList& pairs)
{
    return RunBatchFindChange(pairs, ReadFindChangeSettings(panel, GetDataBaseOrFront(nullptr), kTrue));
}

int32 RunSequentialFindChange(IPanelControlData* panel, const FindChangePairList& pairs)
{
    return RunSequentialFindChange(pairs, ReadFindChangeSettings(panel, GetDataBaseOrFront(nullptr), kFalse));
}

void InitFindChangeDialogWidgets(IPanelControlData* panel, const PMString& hint)
{
    // Through the shift in ReadFindChangeSettings, option boxes 4, 7 and 8 turn on flags 4, 8 and
    // 9. The other option boxes are not touched here.
    for (WidgetID on : {kFindChangeTextModeWidgetID, kFindChangeDocumentScopeWidgetID, OptionBox(4), OptionBox(7), OptionBox(8)}) {
        CheckWidget(panel, on, kFalse);
    }
    for (WidgetID off : {kFindChangeStoryScopeWidgetID, kFindChangeSelectionScopeWidgetID, kFindChangeGrepModeWidgetID,
                         kFindChangeUseFindParaWidgetID, kFindChangeUseFindCharWidgetID, kFindChangeUseChangeParaWidgetID,
                         kFindChangeUseChangeCharWidgetID}) {
        UncheckWidget(panel, off, kFalse);
    }
    for (const StyleFilter& f : kStyleFilters) DisableWidget(panel, f.list);
    // Both narrower scopes start disabled and are enabled again below only if the selection allows
    // them.
    DisableWidget(panel, kFindChangeStoryScopeWidgetID);
    DisableWidget(panel, kFindChangeSelectionScopeWidgetID);
    for (const StyleFilter& f : kStyleFilters) FillStyleDropDown(panel, f.list, f.group, kInvalidUID);
    SetWidgetText(panel, kFindChangeListTextWidgetID, hint);
    // The story scope wherever the selection or the insertion point lies in a story; the selection scope only
    // for a non-empty text selection.
    UIDRef story(nullptr, kInvalidUID);
    const TextRangeRecord range = GetSelectedTextRange(&story);
    // A selection from 5 to 9 enables both scopes; an insertion point at 5 fails this test and
    // gets only the story scope from the check that follows.
    if (range.start < range.end) {
        EnableWidget(panel, kFindChangeSelectionScopeWidgetID);
        EnableWidget(panel, kFindChangeStoryScopeWidgetID);
    }
    if (!(story == kInvalidUIDRef)) EnableWidget(panel, kFindChangeStoryScopeWidgetID);
}

void ImportFindChangeListFile(IPanelControlData* panel, K2Vector<WideString>& lines, FindChangePairList& pairs)
{
    IControlView* box = panel ? panel->FindWidget(kFindChangeListTextWidgetID, 9999) : nullptr;
    InterfacePtr<ITextControlData> text(box, UseDefaultIID());
    // Without the list box the chooser is not opened at all, and lines and pairs stay as they
    // were.
    if (!text) return;
    SDKFileOpenChooser chooser;
    for (const auto& [extension, title] : kListFileFilters) chooser.AddFilter(kTextFileType, PMString(extension), PMString(title));
    chooser.ShowDialog();
    if (!chooser.IsChosen()) return;
    // Cleared only after a file was chosen, so cancelling the chooser keeps the loaded list and
    // its display.
    lines.clear();
    text->SetString(Untranslated(PMString()), kTrue, kTrue, kTrue);
    ReadTextFileLines(chooser.GetIDFile(), lines);
    if (lines.empty()) return;
    pairs.clear();
    WideString display;
    ParseFindChangeLines(lines, pairs, display);
    // Shows the parsed form and not the raw file, so skipped lines and fields after the second do
    // not appear in the box.
    text->SetString(Untranslated(PMString(display)), kTrue, kTrue, kTrue);
}
