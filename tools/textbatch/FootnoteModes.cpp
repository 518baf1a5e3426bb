/*
 * Runs the footnote dialog: it sets the starting state of the widgets, keeps mode, filter and
 * radio groups consistent as the user clicks, and starts the conversion of the checked mode. A run
 * reads markers, styles, scope and text selection from the panel first, then hands a range or a
 * story to the conversion functions, either once or through a loop over the document's stories.
 * The two modes that produce frames wrap that step in the making and deleting of a template frame.
 * Results are 0 for success and nonzero for failure, with the reason stated where the failure is
 * found, so outer levels pass a failure on without adding their own. No state is kept here between
 * calls; the panel holds the choices.
 */
#include "tools/textbatch/FootnoteModes.h"

#include <functional>

#include "common/DocumentHelpers.h"
#include "common/FindEngine.h"
#include "common/PageItemCommands.h"
#include "common/StyleLists.h"
#include "common/TextHelpers.h"
#include "common/WidgetHelpers.h"
#include "host/base/PMRect.h"
#include "host/core/InterfacePtr.h"
#include "host/document/IDataBase.h"
#include "host/document/IDocument.h"
#include "host/document/ITextModel.h"
#include "host/styles/StyleIDs.h"
#include "host/ui/RangeProgressBar.h"
#include "host/ui/UIIDs.h"
#include "common/ids/GalleywareID.h"
#include "tools/textbatch/FootnoteConversions.h"

namespace {

// Widgets are addressed by arithmetic on their IDs, so the mode radios, the mode groups and each
// scope triple must keep consecutive numbers. Renumbering one of them in the ID header breaks the
// lookup without a compile error.
WidgetID Next(WidgetID id, uint32 n) { return WidgetID(id.Get() + n); }
// `k` counts from 0, so mode 1 of the dialog is k = 0 and mode 5 is k = 4. The same index picks
// the group, the scope triple and the entry of the run table.
WidgetID ModeRadio(int32 k) { return Next(kFootnotesFirstModeWidgetID, static_cast<uint32>(k)); }
WidgetID ModeGroup(int32 k) { return Next(kFootnotesFirstGroupWidgetID, static_cast<uint32>(k)); }

// The first widget of each mode's scope triple: document, story, selection.
constexpr WidgetID kScopes[kFootnoteModeCount] = {kFootnotesScope1WidgetID, kFootnotesScope2WidgetID, kFootnotesScope3WidgetID,
                                                  kFootnotesScope4WidgetID, kFootnotesScope5WidgetID};
// The filter boxes and the style lists they switch on, with the style group each list shows.
struct StyleFilter {
    WidgetID box;
    WidgetID list;
    PMIID group;
};
// Both the dialog's set-up and its change handler walk this table, so an entry here is enough to
// have a list filled and switched by its box. Reading the choice is separate: the mode's own
// function has to ask for it.
constexpr StyleFilter kFilters[] = {
    {kFootnotesParaFilter1WidgetID, kFootnotesParaStyle1WidgetID, kParaStyleGroupIID},
    {kFootnotesCharFilter1WidgetID, kFootnotesCharStyle1WidgetID, kCharStyleGroupIID},
    {kFootnotesStyleCheck2WidgetID, kFootnotesCharStyle2WidgetID, kCharStyleGroupIID},
    {kFootnotesParaFilter3WidgetID, kFootnotesParaStyle3WidgetID, kParaStyleGroupIID},
    {kFootnotesCharFilter3WidgetID, kFootnotesCharStyle3WidgetID, kCharStyleGroupIID},
};
constexpr WidgetID kObjectStyleLists[] = {kFootnotesObjectStyle3WidgetID, kFootnotesObjectStyle4WidgetID, kFootnotesObjectStyle5WidgetID};
// The order within a pair matters: set-up clears the first box (keep) and checks the second
// (delete).
constexpr WidgetID kMarkerPairs[][2] = {{kFootnotesKeep1WidgetID, kFootnotesDelete1WidgetID}, {kFootnotesKeep3WidgetID, kFootnotesDelete3WidgetID}};

enum class Scope { kDocument, kStory, kSelection };

constexpr const char* kNoDocument = "No document is open.";
constexpr const char* kSelectText = "Select the text to convert.";
constexpr const char* kClickIntoStory = "Click into the story to convert.";

// `mode` is the zero-based index. Selection is the fallback: it is returned when neither of the
// first two radios is checked, without looking at the third.
Scope ScopeOf(IPanelControlData* panel, int32 mode)
{
    const WidgetID first = kScopes[mode];
    if (IsWidgetChecked(panel, first)) return Scope::kDocument;
    if (IsWidgetChecked(panel, Next(first, 1))) return Scope::kStory;
    return Scope::kSelection;
}

WideString Marker(IPanelControlData* panel, const WidgetID& box) { return WideString(GetWidgetText(panel, box)); }

// A style filter: the list's style in the front document when its box is on, else none.
UIDRef Filter(IPanelControlData* panel, const WidgetID& box, const WidgetID& list)
{
    // The default UIDRef stands for "no filter". With the box off, the style still shown in the
    // disabled list is ignored.
    if (!IsWidgetChecked(panel, box)) return UIDRef();
    return UIDRef(GetDataBaseOrFront(nullptr), GetSelectedStyle(panel, list));
}

// The text selection: its story and range.
struct Selected {
    // Starts out invalid, so the modes can tell from the story alone whether there is anything to
    // work on, even where the range is empty.
    UIDRef story = kInvalidUIDRef;
    TextRangeRecord range;
};
Selected SelectedText()
{
    Selected s;
    s.range = GetSelectedTextRange(&s.story);
    return s;
}

// The database is tested before the interface is asked for, so an invalid story reference gives an
// empty pointer, which callers test like any other failed lookup.
InterfacePtr<ITextModel> TextModelOf(const UIDRef& story)
{
    return story.GetDataBase() ? InterfacePtr<ITextModel>(story, UseDefaultIID()) : InterfacePtr<ITextModel>();
}

// The whole-story conversion over every story of the front document but those on master spreads, under the
// bar "Document". The story count is read before every story, or once before the loop (`countOnce`: the
// modes that make frames, whose new stories are left alone).
int32 EachStory(bool countOnce, const std::function<int32(const UIDRef&)>& convert)
{
    InterfacePtr<IStoryList> stories(GetFrontDocument(), UseDefaultIID());
    if (!stories) return FootnoteRunFailed(kNoDocument);
    // This first count also fixes the length of the progress bar, which is not adjusted if the
    // number of stories changes during the loop.
    const int32 count = stories->GetAllTextModelCount();
    RangeProgressBar bar(PMString("Document"), 0, count, kTrue);
    // With `countOnce` off the bound follows the document: if 6 stories shrink to 4 on the way,
    // the loop ends at i = 4 instead of asking for a story that is gone. With it on, a count of 6
    // stays 6 however many frames the conversion adds.
    for (int32 i = 0; i < (countOnce ? count : stories->GetAllTextModelCount()); ++i) {
        bar.SetPosition(i);
        if (bar.WasCancelled()) return FootnoteRunCancelled();
        const UIDRef story = stories->GetNthTextModelUID(i);
        // Tested before the model is looked up, so a master spread story that cannot be read is
        // skipped and does not fail the run.
        if (IsStoryOnMasterSpread(story)) continue;
        if (!TextModelOf(story)) return FootnoteRunFailed("A story of the document cannot be read.");
        // The first failure ends the loop. Stories converted before it stay changed until the
        // caller rolls its sequence back.
        if (convert(story) != 0) return 1;
    }
    return 0;
}

// A text frame of the template size with the object style, in the front document.
int32 MakeFrameTemplate(UID objectStyle, UIDRef* frame)
{
    const PMRect bounds(0, 0, kFootnoteFrameTemplateSize, kFootnoteFrameTemplateSize);
    // The style is applied only if the frame was made, since `frame` has no usable value before
    // that. Either failure leads to the same stated reason.
    const bool made = CreateTextFrame(UIDRef(GetDataBaseOrFront(nullptr), kInvalidUID), frame, bounds, 1, 1, 0, 1) == 0 &&
                      ApplyObjectStyle(UIDList(*frame), objectStyle) == 0;
    return made ? 0 : FootnoteRunFailed("The frame of the chosen object style cannot be made.");
}

// Runs a mode that makes frames from its template; the template goes after a successful run.
int32 WithFrameTemplate(UID objectStyle, const std::function<int32(const UIDRef&)>& convert)
{
    UIDRef frameTemplate;
    if (MakeFrameTemplate(objectStyle, &frameTemplate) != 0) return 1;
    // On failure the template is not deleted here: it was made in the caller's sequence, and
    // rolling that back removes it together with the other changes.
    if (convert(frameTemplate) != 0) return 1;
    const int32 deleted = DeletePageItems(UIDList(frameTemplate));
    return deleted == 0 ? 0 : FootnoteRunFailed("The frame the new frames were copied from cannot be deleted.");
}

}  // namespace

// The state set here has to agree with what the change handler maintains: one mode radio on with
// only its group enabled, and each style list disabled while its box is off. Every mode starts
// with the document scope.
void InitFootnotesDialog(IPanelControlData* panel)
{
    for (int32 k = 0; k < kFootnoteModeCount; ++k) {
        if (k == 0) {
            CheckWidget(panel, ModeRadio(k), kFalse);
            EnableWidget(panel, ModeGroup(k));
        } else {
            UncheckWidget(panel, ModeRadio(k), kFalse);
            DisableWidget(panel, ModeGroup(k));
        }
        CheckWidget(panel, kScopes[k], kFalse);
        UncheckWidget(panel, Next(kScopes[k], 1), kFalse);
        UncheckWidget(panel, Next(kScopes[k], 2), kFalse);
    }
    for (const StyleFilter& f : kFilters) {
        UncheckWidget(panel, f.box, kFalse);
        DisableWidget(panel, f.list);
        FillStyleDropDown(panel, f.list, f.group, kInvalidUID);
    }
    for (const auto& pair : kMarkerPairs) {
        UncheckWidget(panel, pair[0], kFalse);
        CheckWidget(panel, pair[1], kFalse);
    }
    for (WidgetID list : kObjectStyleLists) FillStyleGroupDropDown(panel, list, kObjectStyleGroupIID, kInvalidUID);
    CheckWidget(panel, kFootnotesMove3WidgetID, kFalse);
}

void HandleFootnotesWidgetChange(IPanelControlData* panel, const WidgetID& widget, const ClassID& message)
{
    // Filter boxes come first because they must react to being switched off as well as on; the
    // test after this loop drops every message but the switching on.
    for (const StyleFilter& f : kFilters) {
        if (widget != f.box) continue;
        if (message == kTrueStateMessage) {
            EnableWidget(panel, f.list);
        } else {
            DisableWidget(panel, f.list);
        }
        return;
    }
    // From here on only a widget being switched on counts. A message from a mode radio that is
    // being cleared therefore cannot start a second round of switching.
    if (message != kTrueStateMessage) return;
    for (int32 k = 0; k < kFootnoteModeCount; ++k) {
        if (widget != ModeRadio(k)) continue;
        // The mode radios are made exclusive by hand: the clicked one has its group enabled, while
        // each other one is cleared and its group disabled.
        for (int32 other = 0; other < kFootnoteModeCount; ++other) {
            if (other == k) {
                EnableWidget(panel, ModeGroup(other));
            } else {
                UncheckWidget(panel, ModeRadio(other), kFalse);
                DisableWidget(panel, ModeGroup(other));
            }
        }
        return;
    }
    for (const auto& pair : kMarkerPairs) HandleRadioGroupClick(panel, widget, message, pair, 2);
    for (WidgetID first : kScopes) {
        // The triple is rebuilt from its first ID in the order document, story, selection, the
        // same order the scope is read in.
        const WidgetID triple[3] = {first, Next(first, 1), Next(first, 2)};
        HandleRadioGroupClick(panel, widget, message, triple, 3);
    }
}

int32 RunFootnoteConversion(IPanelControlData* panel)
{
    // The order of the table must match the order of the mode radios, as the index of the checked
    // radio picks the function: k = 3 runs the conversion of frames to footnotes.
    static int32 (*const kModes[kFootnoteModeCount])(IPanelControlData*) = {
        ConvertMarkedTextToFootnotes, ConvertFootnotesToMarkedText, ConvertMarkedTextToFrames, ConvertFramesToFootnotes,
        ConvertFootnotesToFrames};
    for (int32 k = 0; k < kFootnoteModeCount; ++k) {
        if (IsWidgetChecked(panel, ModeRadio(k))) return kModes[k](panel);
    }
    // With no mode checked nothing is converted, and that counts as success.
    return 0;
}

int32 ConvertMarkedTextToFootnotes(IPanelControlData* panel)
{
    // Only the two modes that look for marked text reset the find options; the others work on
    // footnotes or anchored frames and run no marker search.
    ResetFindChangeOptions();
    if (!GetFrontDocument()) return FootnoteRunFailed(kNoDocument);
    const WideString open = Marker(panel, kFootnotesOpen1WidgetID), close = Marker(panel, kFootnotesClose1WidgetID);
    const bool16 keep = IsWidgetChecked(panel, kFootnotesKeep1WidgetID);
    const UIDRef paragraph = Filter(panel, kFootnotesParaFilter1WidgetID, kFootnotesParaStyle1WidgetID);
    const UIDRef character = Filter(panel, kFootnotesCharFilter1WidgetID, kFootnotesCharStyle1WidgetID);
    // Read for every scope, because the story scope also takes its story from the selection.
    const Selected selected = SelectedText();
    switch (ScopeOf(panel, 0)) {
    case Scope::kSelection:
        // An insertion point is refused here but accepted by the story scope below, which needs
        // only the story it stands in.
        if (selected.range.IsEmpty()) return FootnoteRunFailed(kSelectText);
        return MarkedRangesToFootnotes(selected.story, selected.range, paragraph, character, open, close, keep);
    case Scope::kStory:
        if (!selected.story.IsValid()) return FootnoteRunFailed(kClickIntoStory);
        return MarkedStoryToFootnotes(selected.story, paragraph, character, open, close, keep);
    case Scope::kDocument:
        // The lambda captures locals by reference, which works because EachStory calls it only
        // before returning and does not store it.
        return EachStory(false, [&](const UIDRef& story) { return MarkedStoryToFootnotes(story, paragraph, character, open, close, keep); });
    }
    return 1;
}

int32 ConvertFootnotesToMarkedText(IPanelControlData* panel)
{
    const WideString open = Marker(panel, kFootnotesOpen2WidgetID), close = Marker(panel, kFootnotesClose2WidgetID);
    // An unchecked box gives kInvalidUID, which leaves the new text without a character style of
    // its own.
    const UID style = IsWidgetChecked(panel, kFootnotesStyleCheck2WidgetID) ? GetSelectedStyle(panel, kFootnotesCharStyle2WidgetID) : kInvalidUID;
    const Selected selected = SelectedText();
    const Scope scope = ScopeOf(panel, 1);
    if (scope == Scope::kDocument) {
        return EachStory(false, [&](const UIDRef& story) {
            // EachStory has already looked up this story's model and stops the run if there is
            // none, so the pointer is used without another test.
            InterfacePtr<ITextModel> model(TextModelOf(story));
            return FootnotesToMarkedRange(model.get(), WholeStoryRange(model.get()), style, open, close);
        });
    }
    // Story and selection scope share this path and differ only in the range. An empty selection
    // is not refused; its range is passed on as it is.
    InterfacePtr<ITextModel> model(TextModelOf(selected.story));
    if (!model) return FootnoteRunFailed(kClickIntoStory);
    const TextRangeRecord range = scope == Scope::kSelection ? selected.range : WholeStoryRange(model.get());
    return FootnotesToMarkedRange(model.get(), range, style, open, close);
}

int32 ConvertMarkedTextToFrames(IPanelControlData* panel)
{
    ResetFindChangeOptions();
    if (!GetFrontDocument()) return FootnoteRunFailed(kNoDocument);
    const WideString open = Marker(panel, kFootnotesOpen3WidgetID), close = Marker(panel, kFootnotesClose3WidgetID);
    const bool16 keep = IsWidgetChecked(panel, kFootnotesKeep3WidgetID);
    const bool16 move = IsWidgetChecked(panel, kFootnotesMove3WidgetID);
    const UIDRef paragraph = Filter(panel, kFootnotesParaFilter3WidgetID, kFootnotesParaStyle3WidgetID);
    const UIDRef character = Filter(panel, kFootnotesCharFilter3WidgetID, kFootnotesCharStyle3WidgetID);
    const UID objectStyle = GetSelectedStyle(panel, kFootnotesObjectStyle3WidgetID);
    const Selected selected = SelectedText();
    // Styles, selection and scope are all read before the template exists, so whatever making a
    // frame does to the selection cannot change what is converted.
    const Scope scope = ScopeOf(panel, 2);
    return WithFrameTemplate(objectStyle, [&](const UIDRef& frameTemplate) {
        switch (scope) {
        case Scope::kSelection:
            // The scope checks run inside the callback, when the template has already been made. A
            // refusal here therefore also relies on the caller's rollback to take the template
            // away.
            if (selected.range.IsEmpty()) return FootnoteRunFailed(kSelectText);
            return MarkedRangesToFrames(frameTemplate, selected.story, selected.range, paragraph, character, open, close, keep, move);
        case Scope::kStory:
            // An insertion point is not enough in this mode.
            if (selected.range.IsEmpty()) return FootnoteRunFailed("Select text in the story to convert.");
            return MarkedStoryToFrames(frameTemplate, selected.story, paragraph, character, open, close, keep, move);
        case Scope::kDocument:
            // The story count is read when the template is already in place but before the first
            // new frame is added.
            return EachStory(true, [&](const UIDRef& story) {
                return MarkedStoryToFrames(frameTemplate, story, paragraph, character, open, close, keep, move);
            });
        }
        return 1;
    });
}

int32 ConvertFramesToFootnotes(IPanelControlData* panel)
{
    const UID objectStyle = GetSelectedStyle(panel, kFootnotesObjectStyle4WidgetID);
    const Selected selected = SelectedText();
    switch (ScopeOf(panel, 3)) {
    case Scope::kSelection:
        // The test is for a readable story, not for a non-empty range, so an insertion point
        // passes and its empty range goes to the conversion.
        if (!TextModelOf(selected.story)) return FootnoteRunFailed(kSelectText);
        return FramesInRangeToFootnotes(selected.story, selected.range, objectStyle);
    case Scope::kStory: {
        InterfacePtr<ITextModel> model(TextModelOf(selected.story));
        if (!model) return FootnoteRunFailed(kClickIntoStory);
        return FramesInRangeToFootnotes(selected.story, WholeStoryRange(model.get()), objectStyle);
    }
    case Scope::kDocument:
        // No separate document check is needed in this mode: EachStory reports a missing document
        // itself, and the other two scopes fail when the selection has no story.
        return EachStory(false, [&](const UIDRef& story) {
            InterfacePtr<ITextModel> model(TextModelOf(story));
            return FramesInRangeToFootnotes(story, WholeStoryRange(model.get()), objectStyle);
        });
    }
    return 1;
}

int32 ConvertFootnotesToFrames(IPanelControlData* panel)
{
    // Checked up front because the template is made in the front document's database before any
    // scope is looked at.
    if (!GetFrontDocument()) return FootnoteRunFailed(kNoDocument);
    const UID objectStyle = GetSelectedStyle(panel, kFootnotesObjectStyle5WidgetID);
    const Selected selected = SelectedText();
    const Scope scope = ScopeOf(panel, 4);
    return WithFrameTemplate(objectStyle, [&](const UIDRef& frameTemplate) {
        switch (scope) {
        case Scope::kSelection:
            if (!TextModelOf(selected.story)) return FootnoteRunFailed(kSelectText);
            return FootnotesInRangeToFrames(selected.story, frameTemplate, selected.range);
        case Scope::kStory: {
            InterfacePtr<ITextModel> model(TextModelOf(selected.story));
            if (!model) return FootnoteRunFailed(kClickIntoStory);
            return FootnotesInRangeToFrames(selected.story, frameTemplate, WholeStoryRange(model.get()));
        }
        case Scope::kDocument:
            // Each footnote turned into a frame can add a story, so the count is fixed before the
            // loop, as in the other mode that makes frames.
            return EachStory(true, [&](const UIDRef& story) {
                InterfacePtr<ITextModel> model(TextModelOf(story));
                return FootnotesInRangeToFrames(story, frameTemplate, WholeStoryRange(model.get()));
            });
        }
        return 1;
    });
}
