/*
 * Drives the dialog that builds step frames beside chosen characters and previews them live.
 * Widget messages reach Update, which settles the dialog (OK, Cancel, delete) or, with the preview
 * on, hands the change to ApplyStrokeOrderPreview. A full run reads the options, builds frames
 * over the scope and then sets the highlights, while smaller changes rework the frames already
 * listed in StrokeToolState. There frames, bases and boxes run in parallel, entry i of each
 * describing step frame i. The work is done inside an abortable command sequence held in the same
 * state, which is ended, kept or rolled back, before the next one begins.
 */
#include "tools/adornments/StrokesDialog.h"

#include <array>
#include <cmath>
#include <set>

#include "common/DocumentHelpers.h"
#include "common/ItemTags.h"
#include "common/PageItemCommands.h"
#include "common/PageItemGeometry.h"
#include "common/StyleLists.h"
#include "common/StyleRangeFinders.h"
#include "common/WidgetHelpers.h"
#include "host/core/CreateObject.h"
#include "host/core/InterfaceFactory.h"
#include "host/core/InterfacePtr.h"
#include "host/document/IDataBase.h"
#include "host/document/ITextModel.h"
#include "host/document/IVerticalStory.h"
#include "host/document/Utils.h"
#include "host/styles/IStyles.h"
#include "host/styles/ITextAttributes.h"
#include "host/ui/ControlData.h"
#include "host/ui/IControlView.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/ISubject.h"
#include "host/ui/RangeProgressBar.h"
#include "common/ids/GalleywareID.h"
#include "common/ids/KeyedDataKeys.h"
#include "tools/adornments/StrokeFonts.h"

namespace {

// A widget together with the data interface whose changes are listened to; attaching and detaching
// must name the same pair.
struct ObservedWidget {
    WidgetID widget;
    PMIID protocol;
};
// AutoAttach and AutoDetach both walk this table, so a widget added here is observed and released
// without further code. The array size has to follow the entries: a number larger than the list
// still compiles and leaves default entries at the end. OK and Cancel are not listed, though
// Update handles them too.
constexpr std::array<ObservedWidget, 20> kObserved{{
    {kStrokesByParaStyleWidgetID, IID_ITRISTATECONTROLDATA}, {kStrokesByCharStyleWidgetID, IID_ITRISTATECONTROLDATA},
    {kStrokesFindParaStyleWidgetID, IID_IPANELCONTROLDATA},  {kStrokesFindCharStyleWidgetID, IID_IPANELCONTROLDATA},
    {kStrokesStepStyleWidgetID, IID_IPANELCONTROLDATA},      {kStrokesBGColorWidgetID, IID_IPANELCONTROLDATA},
    {kStrokesFTColorWidgetID, IID_IPANELCONTROLDATA},        {kStrokesBGTintWidgetID, IID_ITEXTCONTROLDATA},
    {kStrokesFTTintWidgetID, IID_ITEXTCONTROLDATA},          {kStrokesKaiWidgetID, IID_ITRISTATECONTROLDATA},
    {kStrokesSongWidgetID, IID_ITRISTATECONTROLDATA},        {kStrokesHorizontalWidgetID, IID_ITRISTATECONTROLDATA},
    {kStrokesVerticalWidgetID, IID_ITRISTATECONTROLDATA},    {kStrokesBGOnWidgetID, IID_ITRISTATECONTROLDATA},
    {kStrokesFTOnWidgetID, IID_ITRISTATECONTROLDATA},        {kStrokesXOffsetWidgetID, IID_ITEXTCONTROLDATA},
    {kStrokesYOffsetWidgetID, IID_ITEXTCONTROLDATA},         {kStrokesSizeWidgetID, IID_ITEXTCONTROLDATA},
    {kStrokesDeleteWidgetID, IID_IBOOLEANCONTROLDATA},       {kStrokesPreviewWidgetID, IID_ITRISTATECONTROLDATA},
}};

// The mark is set straight after the sequence begins, so rolling back to it later undoes the whole
// sequence. A sequence without a name is begun after a failure and for the delete button.
// EndSequence must have run before, because the old sequence pointer is overwritten here.
void BeginSequence(StrokeToolState& state, bool named)
{
    state.sequence = CmdUtils::BeginAbortableCmdSeq();
    state.mark = CmdUtils::SetSequenceMark(state.sequence);
    if (named && state.sequence) state.sequence->SetName(PMString(kStrokesSequenceName));
}

void EndSequence(StrokeToolState& state, bool rollBack)
{
    // Makes a second call harmless: AutoDetach calls this again after OK, Cancel or delete have
    // already settled the sequence, and must then change nothing.
    if (!state.sequence) return;
    CmdUtils::EndCommandSequence(state.sequence);
    // The sequence is closed first and then rolled back to its mark. With rollBack false its
    // commands stay in the document.
    if (rollBack) CmdUtils::RollBackCommandSequence(state.sequence, state.mark);
    state.sequence = nullptr;
    state.mark.reset();
}

IDataBase* FrontDataBase() { return GetDataBaseOrFront(nullptr); }

// A UID has meaning only within its own database, so equal UIDs from two documents are not the
// same object.
bool SameRef(const UIDRef& a, const UIDRef& b) { return a.GetUID() == b.GetUID() && a.GetDataBase() == b.GetDataBase(); }

// The story of step frame i and its whole text but the closing paragraph end.
struct StepText {
    UIDRef story;
    InterfacePtr<ITextModel> model;
    TextRangeRecord range;
};

// Finds the story through the frame each time instead of keeping it in the state. Fails only when
// the story gives no text model. With 5 step characters and the paragraph end, the length is 6 and
// the range {0, 5}; a story of the paragraph end alone gives the empty range {0, 0}.
bool GetStepText(const StrokeToolState& state, int32 i, StepText& out)
{
    out.story = GetFrameStoryRange(state.frames.GetRef(i), nullptr, nullptr);
    out.model = InterfacePtr<ITextModel>(out.story, UseDefaultIID());
    if (!out.model) return false;
    const int32 n = out.model->TotalLength();
    out.range = n < 1 ? TextRangeRecord(0, 0) : TextRangeRecord(0, n - 1);
    return true;
}

// The character whose steps frame i shows, as a string of one character. It is empty when fewer
// bases than frames were recorded, so callers test CharCount before they take base[0].
WideString BaseCharacter(const StrokeToolState& state, int32 i)
{
    WideString base;
    if (i < state.bases.CharCount()) base.Append(state.bases[i]);
    return base;
}

// Sets or clears one side of the highlights on a step text, following the state's on flag for that
// side. Switching a side off clears its on attribute alone, so the colour, tint and base character
// already in the text are left as they are.
int32 ApplySide(const StrokeToolState& state, bool background, const StepText& step, const WideString& base)
{
    if (background) {
        return state.backgroundOn != 0 ? ApplyStrokeAttributes(kBGStrokesAdornmentBoss, kBGStrokesColorAttrBoss, kBGStrokesTintAttrBoss,
                                                                kBGStrokesWSAttrBoss, step.story, step.range, state.backgroundColor,
                                                                state.backgroundTint, base)
                                       : TurnOffStrokeAttribute(kBGStrokesAdornmentBoss, step.story, step.range);
    }
    return state.foregroundOn != 0 ? ApplyStrokeAttributes(kFTStrokesAdornmentBoss, kFTStrokesColorAttrBoss, kFTStrokesTintAttrBoss,
                                                            kFTStrokesWSAttrBoss, step.story, step.range, state.foregroundColor,
                                                            state.foregroundTint, base)
                                   : TurnOffStrokeAttribute(kFTStrokesAdornmentBoss, step.story, step.range);
}

// Applies the whole list with one command on the character strand. Gives 1 when the story has no
// text commands, the command cannot be made or it fails, so callers need not tell these cases
// apart.
int32 ProcessAttributes(const UIDRef& story, const TextRangeRecord& range, const AttributeBossListPtr& list)
{
    InterfacePtr<ITextModelCmds> commands(story, UseDefaultIID());
    if (!commands) return 1;
    InterfacePtr<ICommand> apply(commands->ApplyCmd(RangeData{range.start, range.end, 0}, list, kCharAttrStrandBoss));
    return apply && CmdUtils::ProcessCommand(apply.get()) == kSuccess ? 0 : 1;
}

// Runs `step` on every step frame under a progress bar; stops at the first failure or a cancel.
template <class Step>
int32 ForEachStepFrame(const StrokeToolState& state, const char* title, bool cancellable, Step&& step)
{
    // The count is taken once, so `step` must not add frames to the list or remove them. Frames
    // handled before a failure or a cancel keep their changes; undoing them is left to the caller,
    // which rolls back the sequence.
    const int32 count = state.frames.Length();
    RangeProgressBar bar(PMString(title), 0, count, cancellable ? kTrue : kFalse);
    for (int32 i = 0; i < count; ++i) {
        bar.SetPosition(i);
        if (cancellable && bar.WasCancelled()) return 1;
        if (step(i) != 0) return 1;
    }
    return 0;
}

// The re-run of the preview: the whole tool again in a fresh sequence.
void Rerun(StrokeToolState& state, IPanelControlData* panel)
{
    // The frames of the previous run are rolled back before the new run starts; otherwise they
    // would stay in the document beside the new ones, as the run starts its list of frames afresh.
    EndSequence(state, true);
    BeginSequence(state, true);
    state.lastResult = ReadStrokeOptions(state, panel);
    if (state.lastResult == 0) return;
    // A failed run may have built some of its frames already. Rolling back removes them, and a new
    // sequence is opened so that the next change in the dialog again has one to work in.
    EndSequence(state, true);
    BeginSequence(state, false);
}

// Runs one partial update inside the current sequence. On success the sequence stays open and
// gathers further changes. On failure the roll back goes to the sequence's start, so the frames
// built by the last full run go as well, not just this update.
void Step(StrokeToolState& state, int32 (*step)(StrokeToolState&))
{
    state.lastResult = step(state);
    if (state.lastResult == 0) return;
    EndSequence(state, true);
    BeginSequence(state, false);
}

// Numbers read again from an edit box are compared with a tolerance, so that rounding in a
// division such as 35 / 100 does not count as a change and set off another pass over the frames.
bool SameNumber(const PMReal& a, const PMReal& b) { return std::fabs((a - b).Value()) < 1e-8; }

// Whether the character would get a step frame: a stroke font of the design has its glyph.
bool HasStrokeGlyph(UTF32TextChar c, int16 design)
{
    // The range test comes first: a character outside the stroke fonts has an empty family, and no
    // font is looked up for it.
    const WideString family = StrokeFamilyOf(c, design);
    return !family.IsEmpty() && FontHasGlyphFor(family, WideString(kStrokeFontStyle), c);
}

}  // namespace

// ---- Options and the run ----

void InitStrokeDialog(StrokeToolState& state, IPanelControlData* panel)
{
    // Called from AutoAttach before the table's widgets are observed, so that filling them is not
    // taken for changes made by the user. The two find lists start disabled to match their
    // unchecked boxes; Update enables each together with its box.
    FillStyleDropDown(panel, kStrokesFindParaStyleWidgetID, kParaStyleGroupIID, kInvalidUID);
    FillStyleDropDown(panel, kStrokesFindCharStyleWidgetID, kCharStyleGroupIID, kInvalidUID);
    DisableWidget(panel, kStrokesFindParaStyleWidgetID);
    DisableWidget(panel, kStrokesFindCharStyleWidgetID);
    UncheckWidget(panel, kStrokesByParaStyleWidgetID, kFalse);
    UncheckWidget(panel, kStrokesByCharStyleWidgetID, kFalse);
    CheckWidget(panel, kStrokesKaiWidgetID, kFalse);
    UncheckWidget(panel, kStrokesSongWidgetID, kFalse);
    UncheckWidget(panel, kStrokesVerticalWidgetID, kFalse);
    CheckWidget(panel, kStrokesHorizontalWidgetID, kFalse);
    FillStyleDropDown(panel, kStrokesStepStyleWidgetID, kParaStyleGroupIID, kInvalidUID);
    FillSwatchDropDown(panel, kStrokesBGColorWidgetID, kFalse);
    // The text is in percent, while the state holds a fraction: 100% is read back as 1.0.
    SetWidgetText(panel, kStrokesBGTintWidgetID, PMString("100%"));
    DisableWidget(panel, kStrokesBGGroupWidgetID);
    UncheckWidget(panel, kStrokesBGOnWidgetID, kFalse);
    FillSwatchDropDown(panel, kStrokesFTColorWidgetID, kFalse);
    SetWidgetText(panel, kStrokesFTTintWidgetID, PMString("100%"));
    DisableWidget(panel, kStrokesFTGroupWidgetID);
    UncheckWidget(panel, kStrokesFTOnWidgetID, kFalse);
    UncheckWidget(panel, kStrokesPreviewWidgetID, kFalse);
    state.xOffset = GetEditBoxValue(panel, kStrokesXOffsetWidgetID);
    state.yOffset = GetEditBoxValue(panel, kStrokesYOffsetWidgetID);
    state.size = GetEditBoxValue(panel, kStrokesSizeWidgetID);
    state.bases = WideString();
    state.boxes.clear();
    state.frames = UIDList(FrontDataBase());
    state.previewOn = 0;
    // Opened at once, so that the first preview or OK finds a sequence to run in, and closing the
    // dialog has one to end.
    BeginSequence(state, true);
}

// Reads the widgets into the state, then builds the frames and sets their highlights. The result
// is 1 when building or highlighting failed. A 0 does not prove that frames were made: it is also
// returned after the alerts for equal paragraph styles and for a missing choice of text.
int32 ReadStrokeOptions(StrokeToolState& state, IPanelControlData* panel)
{
    state.vertical = IsWidgetChecked(panel, kStrokesVerticalWidgetID);
    state.xOffset = GetEditBoxValue(panel, kStrokesXOffsetWidgetID);
    state.yOffset = GetEditBoxValue(panel, kStrokesYOffsetWidgetID);
    state.size = GetEditBoxValue(panel, kStrokesSizeWidgetID);
    state.design = IsWidgetChecked(panel, kStrokesSongWidgetID);
    // Both are cleared first, so a find style whose box is unchecked stays invalid, which the
    // scope search takes as "do not filter by this".
    state.findParaStyle = state.findCharStyle = UIDRef();
    state.backgroundOn = IsWidgetChecked(panel, kStrokesBGOnWidgetID);
    state.foregroundOn = IsWidgetChecked(panel, kStrokesFTOnWidgetID);
    IDataBase* db = FrontDataBase();
    state.stepParaStyle = UIDRef(db, GetSelectedStyle(panel, kStrokesStepStyleWidgetID));
    if (IsWidgetChecked(panel, kStrokesByParaStyleWidgetID)) state.findParaStyle = UIDRef(db, GetSelectedStyle(panel, kStrokesFindParaStyleWidgetID));
    if (IsWidgetChecked(panel, kStrokesByCharStyleWidgetID)) state.findCharStyle = UIDRef(db, GetSelectedStyle(panel, kStrokesFindCharStyleWidgetID));
    // The step frames' own style may not be the style searched for. The test stands before the
    // first change to the document, so nothing has to be undone here.
    if (SameRef(state.stepParaStyle, state.findParaStyle)) {
        ShowInformationAlert(PMString(kSameParagraphStyleAlert));
        return 0;
    }
    // Colour and tint are read for a side that is on; for one that is off the state keeps its
    // earlier values. An entry of 50 gives a tint of 0.5.
    if (state.backgroundOn) {
        state.backgroundColor = UIDRef(db, GetSelectedSwatch(panel, kStrokesBGColorWidgetID));
        state.backgroundTint = GetEditBoxValue(panel, kStrokesBGTintWidgetID) / 100.0;
    }
    if (state.foregroundOn) {
        state.foregroundColor = UIDRef(db, GetSelectedSwatch(panel, kStrokesFTColorWidgetID));
        state.foregroundTint = GetEditBoxValue(panel, kStrokesFTTintWidgetID) / 100.0;
    }
    if (ApplyStrokeOrderToScope(state) != 0) return 1;
    return ApplyStrokeAttributesToChars(state);
}

// Chooses the scope in this order: a non-empty text selection, the selected text frames, then
// every story of the document if a find style is given. It narrows each range by the find styles
// and builds one frame at a time. On 1, frames already built are still in the document, and the
// caller's roll back removes them.
int32 ApplyStrokeOrderToScope(StrokeToolState& state)
{
    state.bases = WideString();
    state.boxes.clear();
    // Stays with the database the list already has and turns to the front document only when it
    // has none, so the UIDs gathered here and the frames built belong to one document.
    state.frames = UIDList(state.frames.GetDataBase() ? state.frames.GetDataBase() : FrontDataBase());
    IDataBase* db = state.frames.GetDataBase();
    UIDList stories(db);
    TextRangeList ranges;
    UIDRef selected;
    const TextRangeRecord selection = GetSelectedTextRange(&selected);
    if (selection.start < selection.end && selected.IsValid()) {
        // stories and ranges are filled in step, entry k of one belonging to entry k of the other.
        // Anything added to the one must be added to the other, since the loop below indexes both
        // with k.
        stories.Append(selected.GetUID());
        ranges.push_back(selection);
    } else {
        const UIDList items = GetSelectedPageItems(kSelectedPageItems);
        Utils<IPageItemTypeUtils> types;
        for (int32 i = 0; types && i < items.Length(); ++i) {
            // Selected items that are not text frames are passed over. If nothing usable remains,
            // the scope falls through to the search of the whole document.
            if (!types->IsTextFrame(items.GetRef(i))) continue;
            int32 start = 0, end = 0;
            const UIDRef story = GetFrameStoryRange(items.GetRef(i), &start, &end);
            if (!story.IsValid()) continue;
            stories.Append(story.GetUID());
            ranges.push_back(TextRangeRecord(start, end));
        }
    }
    const bool byPara = state.findParaStyle.IsValid(), byChar = state.findCharStyle.IsValid();
    // Chosen characters that no frame shows: each would need a step frame beside it, and has no place for one.
    int32 unshown = 0;
    WideString unshownChars;
    std::set<uint32> named;
    if (stories.IsEmpty()) {
        // Without a selection and without a find style the scope would be all text in the
        // document, so the user is asked to choose instead. The 0 keeps this from being handled as
        // a failed run.
        if (!byPara && !byChar) {
            ShowInformationAlert(PMString(kChooseTextAlert));
            return 0;
        }
        // The stories are collected before the first frame is built, so the stories of frames made
        // in this run are not searched themselves.
        CollectDocumentStories(GetFrontDocument(), stories, &ranges);
    }
    for (int32 k = 0; k < stories.Length(); ++k) {
        InterfacePtr<ITextModel> model(stories.GetRef(k), UseDefaultIID());
        if (!model) continue;
        const TextRangeRecord range = ranges[static_cast<std::size_t>(k)];
        TextRangeList targets;
        // With both styles given a run must satisfy both: character style runs are sought inside
        // paragraphs of the paragraph style. With neither, which needs a selection, the whole
        // range is one target.
        if (byChar && byPara) {
            FindCharStyleRunsInParaStyleInRange(model.get(), &range, state.findCharStyle.GetUID(), state.findParaStyle.GetUID(), targets);
        } else if (byChar) {
            FindCharStyleRunsInRange(model.get(), &range, state.findCharStyle.GetUID(), targets);
        } else if (byPara) {
            FindParaStyleRangesInRange(model.get(), &range, state.findParaStyle.GetUID(), targets);
        } else {
            targets.push_back(range);
        }
        InterfacePtr<IComposedLines> lines(model.get(), UseDefaultIID());
        // Indexes below this span are taken as shown without looking up their line. Without the
        // line interface the span is 0 and the test below counts every character as shown by no
        // frame.
        const int32 composed = lines ? lines->GetComposedSpan() : 0;
        const int32 count = static_cast<int32>(targets.size());
        RangeProgressBar bar(PMString(kStrokesSequenceName), 0, count, kTrue);
        for (int32 j = 0; j < count; ++j) {
            bar.SetPosition(j);
            // A cancel is reported like a failure, so the caller rolls back what was built up to
            // then.
            if (bar.WasCancelled()) return 1;
            const TextRangeRecord& target = targets[static_cast<std::size_t>(j)];
            for (int32 i = target.start; i < target.end; ++i) {
                // A character no frame shows has nowhere for its step frame to go: the run fails, and the rest of
                // the scope is only looked through to name every such character.
                if (i >= composed && (!lines || lines->FindLine(i) < 0)) {
                    const UTF32TextChar c = *TextIterator(model.get(), i);
                    // Characters that would get no step frame anyway, such as punctuation or Latin
                    // letters, do not matter in overset text and must not make the run fail.
                    if (!HasStrokeGlyph(c, state.design)) continue;
                    ++unshown;
                    // The count goes up with each occurrence, while the set lets a character into
                    // the list once: 人 found three times gives a count of 3 and the list "人".
                    if (named.insert(c.GetValue()).second) unshownChars.Append(c);
                    continue;
                }
                // Once one overset character is found the run is bound to fail, so no more frames
                // are built, but the loop goes on to collect the others for the alert.
                if (unshown > 0) continue;
                // Passing a range of one character lets the alert name exactly the character that
                // failed. Frames, bases and boxes are appended by the same call, which keeps their
                // indexes in step.
                if (BuildStrokeOrderText(model.get(), TextRangeRecord(i, i + 1), state.size, state.xOffset, state.yOffset, state.design,
                                         state.frames, state.vertical, state.stepParaStyle, &state.bases, &state.boxes) != 0) {
                    ShowInformationAlert(PMString(StepFrameFailedAlert(*TextIterator(model.get(), i), i)));
                    return 1;
                }
            }
        }
    }
    if (unshown > 0) {
        ShowInformationAlert(PMString(OversetStrokesAlert(unshown, unshownChars)));
        return 1;
    }
    // The tag is what the delete button searches for later, so frames from an earlier session of
    // the dialog can be found without this state. It is set after the whole scope has succeeded.
    for (int32 i = 0; i < state.frames.Length(); ++i) SetItemKeyedInt16(state.frames.GetRef(i), kStrokesToolItemKey, 1);
    return 0;
}

// Sets both sides on every frame, the background first. A side that is off is switched off
// explicitly, so the text does not keep highlights it may have taken over. The first failure ends
// the run with an alert naming the frame's character.
int32 ApplyStrokeAttributesToChars(const StrokeToolState& state)
{
    for (int32 i = 0; i < state.frames.Length(); ++i) {
        StepText step;
        const WideString base = BaseCharacter(state, i);
        if (!GetStepText(state, i, step) || ApplySide(state, true, step, base) != 0 || ApplySide(state, false, step, base) != 0) {
            ShowInformationAlert(PMString(HighlightsFailedAlert(base.CharCount() > 0 ? base[0] : UTF32TextChar(0))));
            return 1;
        }
    }
    return 0;
}

// `count` is the number of occurrences and `characters` holds each character once, so the two can
// differ: 3 and "人大" give "3 chosen characters ("人大")". With 25 different characters the first 20
// are named, followed by an ellipsis.
std::string OversetStrokesAlert(int32 count, const WideString& characters)
{
    // A long list is cut short: the count says how many there are.
    constexpr int32 kNamed = 20;
    WideString named;
    for (int32 n = 0; n < characters.CharCount() && n < kNamed; ++n) named.Append(characters[n]);
    std::string list = "\"" + named.GetUTF8String() + (characters.CharCount() > kNamed ? "\u2026" : "") + "\"";
    if (count == 1) {
        return "The stroke order was not built: the chosen character " + list +
               " lies in overset text, which no frame shows, so its step frame has no place to go. Enlarge or thread the "
               "frames to show it and try again.";
    }
    return "The stroke order was not built: " + std::to_string(count) + " chosen characters (" + list +
           ") lie in overset text, which no frame shows, so their step frames have no place to go. Enlarge or thread "
           "the frames to show them and try again.";
}

// `index` counts from 0 within the story and the message from 1, so index 0 is reported as
// character 1.
std::string StepFrameFailedAlert(UTF32TextChar c, int32 index)
{
    WideString text;
    text.Append(c);
    return "The stroke order was not built: the step frame of \"" + text.GetUTF8String() + "\" (character " + std::to_string(index + 1) +
           " of its story) could not be made.";
}

std::string HighlightsFailedAlert(UTF32TextChar base)
{
    WideString text;
    text.Append(base);
    return "The stroke order was not built: the highlights of the step frame of \"" + text.GetUTF8String() + "\" could not be set.";
}

int32 ApplyStrokeAttributes(ClassID onClass, ClassID colorClass, ClassID tintClass, ClassID baseClass, const UIDRef& story,
                            const TextRangeRecord& range, const UIDRef& color, const PMReal& tint, const WideString& base)
{
    InterfacePtr<IAttrUIDValue> colorAttr(CreateObject2<IAttrUIDValue>(colorClass));
    InterfacePtr<IAttrRealValue> tintAttr(CreateObject2<IAttrRealValue>(tintClass));
    InterfacePtr<IAttrBoolValue> onAttr(CreateObject2<IAttrBoolValue>(onClass));
    InterfacePtr<IAttrStringValue> baseAttr(CreateObject2<IAttrStringValue>(baseClass));
    // Checked before the command is made, so a missing attribute leaves the text unchanged instead
    // of half set.
    if (!colorAttr || !tintAttr || !onAttr || !baseAttr) return 1;
    colorAttr->Set(color.GetUID());
    tintAttr->Set(tint);
    onAttr->Set(1);
    baseAttr->Set(base);
    // All four go into one list and so into one command: they are applied together or the call
    // reports 1.
    const AttributeBossListPtr list(new AttributeBossList());
    for (IPMUnknown* attr : std::initializer_list<IPMUnknown*>{colorAttr.get(), tintAttr.get(), onAttr.get(), baseAttr.get()}) {
        list->ApplyAttribute(attr);
    }
    return ProcessAttributes(story, range, list);
}

// Applies the on attribute with the value 0 and no other, so the list cannot disturb the other
// side's highlight.
int32 TurnOffStrokeAttribute(ClassID onClass, const UIDRef& story, const TextRangeRecord& range)
{
    InterfacePtr<IAttrBoolValue> onAttr(CreateObject2<IAttrBoolValue>(onClass));
    if (!onAttr) return 1;
    onAttr->Set(0);
    const AttributeBossListPtr list(new AttributeBossList());
    list->ApplyAttribute(onAttr.get());
    return ProcessAttributes(story, range, list);
}

// ---- The preview ----

int32 ApplyStrokeOrderPreview(StrokeToolState& state, IPanelControlData* panel, const WidgetID& widget, const ClassID& message)
{
    IDataBase* db = FrontDataBase();
    const bool on = message == kTrueStateMessage;
    auto noteStyleAndRerun = [&](UIDRef& noted, const WidgetID& dropDown) {
        const UIDRef s(db, GetSelectedStyle(panel, dropDown));
        if (SameRef(s, noted)) return;
        noted = s;
        Rerun(state, panel);
    };
    if (widget == kStrokesPreviewWidgetID) {
        // Only switching on is handled here; Update deals with switching off before it would call
        // this function.
        if (on) Rerun(state, panel);
    } else if (widget == kStrokesByParaStyleWidgetID || widget == kStrokesByCharStyleWidgetID) {
        UIDRef& noted = widget == kStrokesByParaStyleWidgetID ? state.findParaStyle : state.findCharStyle;
        const WidgetID dropDown = widget == kStrokesByParaStyleWidgetID ? kStrokesFindParaStyleWidgetID : kStrokesFindCharStyleWidgetID;
        if (on) {
            noteStyleAndRerun(noted, dropDown);
        } else {
            // An unchecked box drops the filter. With both filters gone and nothing selected, the
            // rerun ends in the alert that asks for a choice of text.
            noted = UIDRef();
            Rerun(state, panel);
        }
    } else if (widget == kStrokesFindParaStyleWidgetID) {
        noteStyleAndRerun(state.findParaStyle, kStrokesFindParaStyleWidgetID);
    } else if (widget == kStrokesFindCharStyleWidgetID) {
        noteStyleAndRerun(state.findCharStyle, kStrokesFindCharStyleWidgetID);
    } else if (widget == kStrokesKaiWidgetID || widget == kStrokesSongWidgetID) {
        // Both boxes of the pair are judged by the state of Song's. A further message from the
        // same switch then finds the design already noted and does not set the fonts again.
        const int16 design = IsWidgetChecked(panel, kStrokesSongWidgetID);
        if (design != state.design) {
            state.design = design;
            Step(state, &RefontStepFrames);
        }
    } else if (widget == kStrokesHorizontalWidgetID || widget == kStrokesVerticalWidgetID) {
        const int16 vertical = IsWidgetChecked(panel, kStrokesVerticalWidgetID);
        if (vertical != state.vertical) {
            state.vertical = vertical;
            Step(state, &ReorientStepFrames);
        }
    } else if (widget == kStrokesStepStyleWidgetID) {
        const UIDRef s(db, GetSelectedStyle(panel, kStrokesStepStyleWidgetID));
        if (!SameRef(s, state.stepParaStyle)) {
            // The style is noted even when it equals the find style. In that case the alert is
            // shown and the frames keep the style they have.
            state.stepParaStyle = s;
            if (SameRef(s, state.findParaStyle)) {
                ShowInformationAlert(PMString(kSameParagraphStyleAlert));
            } else {
                Step(state, &RestyleStepFrames);
            }
        }
    } else if (widget == kStrokesBGOnWidgetID || widget == kStrokesFTOnWidgetID) {
        const bool background = widget == kStrokesBGOnWidgetID;
        (background ? state.backgroundOn : state.foregroundOn) = on ? 1 : 0;
        // Colour and tint are fetched now because a full run reads them for a side that is on; a
        // side switched on for the first time has none of its own in the state yet.
        if (on) {
            (background ? state.backgroundColor : state.foregroundColor) =
                UIDRef(db, GetSelectedSwatch(panel, background ? kStrokesBGColorWidgetID : kStrokesFTColorWidgetID));
            (background ? state.backgroundTint : state.foregroundTint) =
                GetEditBoxValue(panel, background ? kStrokesBGTintWidgetID : kStrokesFTTintWidgetID) / 100.0;
        }
        Step(state, background ? &ReapplyBGStrokeAttributes : &ReapplyFTStrokeAttributes);
    } else if (widget == kStrokesBGColorWidgetID || widget == kStrokesFTColorWidgetID) {
        const bool background = widget == kStrokesBGColorWidgetID;
        UIDRef& noted = background ? state.backgroundColor : state.foregroundColor;
        const UIDRef color(db, GetSelectedSwatch(panel, widget));
        if (!SameRef(color, noted)) {
            noted = color;
            Step(state, background ? &ReapplyBGStrokeAttributes : &ReapplyFTStrokeAttributes);
        }
    } else if (widget == kStrokesBGTintWidgetID || widget == kStrokesFTTintWidgetID) {
        const bool background = widget == kStrokesBGTintWidgetID;
        PMReal& noted = background ? state.backgroundTint : state.foregroundTint;
        const PMReal tint = GetEditBoxValue(panel, widget) / 100.0;
        if (!SameNumber(tint, noted)) {
            noted = tint;
            Step(state, background ? &ReapplyBGStrokeAttributes : &ReapplyFTStrokeAttributes);
        }
    } else if (widget == kStrokesXOffsetWidgetID || widget == kStrokesYOffsetWidgetID || widget == kStrokesSizeWidgetID) {
        // A changed size has to refit the text, while a changed offset just moves the frames.
        PMReal& noted = widget == kStrokesXOffsetWidgetID ? state.xOffset : widget == kStrokesYOffsetWidgetID ? state.yOffset : state.size;
        const PMReal value = GetEditBoxValue(panel, widget);
        if (!SameNumber(value, noted)) {
            noted = value;
            Step(state, widget == kStrokesSizeWidgetID ? &ResizeStepFrames : &MoveStepFrames);
        }
    }
    return state.lastResult;
}

// Horizontal frames are placed by their top-left corner, vertical ones by their top-right corner.
int32 ReorientStepFrames(StrokeToolState& state)
{
    // Turns each story and swaps the frame's extents, then sets the size along the new line
    // direction. With a box of right 110, top 200, bottom 212 and offsets 5 and 3, a horizontal
    // frame's top-left corner goes to (115, 203) and a vertical one's top-right corner to (115,
    // 215).
    return ForEachStepFrame(state, "", true, [&](int32 i) -> int32 {
        const UIDRef frame = state.frames.GetRef(i);
        const PMRect& box = state.boxes[static_cast<std::size_t>(i)];
        StepText step;
        if (!GetStepText(state, i, step)) return 1;
        InterfacePtr<IVerticalStory> vertical(step.model.get(), UseDefaultIID());
        if (!vertical || vertical->SetVertical(state.vertical != 0 ? kTrue : kFalse) != kSuccess) return 1;
        if (state.vertical == 0) {
            // A horizontal frame hangs from the box's top beside it, as a newly built one does.
            const PMPoint topLeft(box.Right() + state.xOffset, box.Top() + state.yOffset);
            // Read before the resize because the old width becomes the new height: a vertical
            // frame 20 wide and 100 high, with a size of 80, ends 80 wide and 20 high.
            const double w = GetPageItemExtent(frame, 0);
            if (MovePageItemTo(frame, GetPageItemPoint(frame, PMRect::kTopLeft), topLeft) != 0) return 1;
            return ResizePageItem(frame, topLeft, state.size, w) != 0 ? 1 : 0;
        }
        const PMPoint b(box.Right() + state.xOffset, box.Bottom() + state.yOffset);
        // The reverse case: the height of the horizontal frame becomes the width of the vertical
        // one, and the size becomes its height.
        const double h = GetPageItemExtent(frame, 1);
        if (MovePageItemTo(frame, GetPageItemPoint(frame, PMRect::kTopRight), b) != 0) return 1;
        return ResizePageItem(frame, b, h, state.size) != 0 ? 1 : 0;
    });
}

int32 RefontStepFrames(StrokeToolState& state)
{
    // No cancel is offered here, unlike in the other updates. Each story is emptied and refilled
    // with the step characters of the new design.
    return ForEachStepFrame(state, kStrokesSequenceName, false, [&](int32 i) -> int32 {
        StepText step;
        if (!GetStepText(state, i, step)) return 1;
        const int32 n = step.model->TotalLength();
        // The closing paragraph end stays, as the new text is inserted before it. A story that
        // holds nothing else has nothing to delete.
        if (n - 1 > 0 && step.model->Delete(0, n - 1) != kSuccess) return 1;
        const WideString base = BaseCharacter(state, i);
        if (InsertStrokeStepsAt(step.model.get(), base.CharCount() > 0 ? base[0] : UTF32TextChar(0), state.design) != kSuccess) return 1;
        // The new step text takes the attributes of the paragraph end it was inserted before, which carries
        // no highlights: both sides are given to it again, so that the preview shows what OK would build.
        StepText refonted;
        // The range is measured again because the inserted text need not be as long as the deleted
        // one: it is empty when the new design has no glyph for the character.
        if (!GetStepText(state, i, refonted)) return 1;
        return ApplySide(state, true, refonted, base) != 0 || ApplySide(state, false, refonted, base) != 0 ? 1 : 0;
    });
}

int32 RestyleStepFrames(StrokeToolState& state)
{
    return ForEachStepFrame(state, "", true, [&](int32 i) -> int32 {
        const UIDRef frame = state.frames.GetRef(i);
        int32 start = 0, end = 0;
        const UIDRef story = GetFrameStoryRange(frame, &start, &end);
        InterfacePtr<ITextModel> model(story, UseDefaultIID());
        if (!model) return 1;
        // The style is applied to the frame's whole range including the paragraph end, the font
        // below to one character less. For 5 step characters, start 0 and end 6 give lengths of 6
        // and 5.
        if (model->ApplyStyle(start, end - start, state.stepParaStyle.GetUID(), kParaAttrStrandBoss, kTrue, kTrue) != kSuccess) return 1;
        const WideString base = BaseCharacter(state, i);
        const WideString family = StrokeFontFamilyFor(base.CharCount() > 0 ? base[0] : UTF32TextChar(0), state.design);
        // The paragraph style may bring its own font, in which the step characters would show as
        // ordinary text. The stroke family has to be set after the style, not before.
        if (ApplyFontToRange(model.get(), start, end - start - 1, family, WideString(kStrokeFontStyle), kCharAttrStrandBoss) != kSuccess) {
            return 1;
        }
        // The new style can change the height and width of the text, so the frame is fitted first.
        // The fit may also alter the size along the line, which is then put back from the state,
        // keeping the fitted extent in the other direction.
        if (FitFrameToContent(frame, 0) != 0) return 1;
        if (state.vertical == 0) {
            return ResizePageItem(frame, GetPageItemPoint(frame, PMRect::kTopLeft), state.size, GetPageItemExtent(frame, 1)) != 0 ? 1 : 0;
        }
        return ResizePageItem(frame, GetPageItemPoint(frame, PMRect::kTopRight), GetPageItemExtent(frame, 0), state.size) != 0 ? 1 : 0;
    });
}

namespace {
int32 ReapplySide(StrokeToolState& state, bool background)
{
    // With no frames there is nothing to update, and returning here avoids opening a progress bar
    // with an empty range.
    if (state.frames.IsEmpty()) return 0;
    return ForEachStepFrame(state, "", true, [&](int32 i) -> int32 {
        StepText step;
        if (!GetStepText(state, i, step)) return 1;
        return ApplySide(state, background, step, BaseCharacter(state, i));
    });
}
}  // namespace

int32 ReapplyBGStrokeAttributes(StrokeToolState& state) { return ReapplySide(state, true); }
int32 ReapplyFTStrokeAttributes(StrokeToolState& state) { return ReapplySide(state, false); }

int32 MoveStepFrames(StrokeToolState& state)
{
    if (state.frames.IsEmpty()) return 0;
    // The target is worked out from the character's box and not from where the frame stands, so
    // repeated changes do not add up: an x offset of 5 changed to 8 puts the corner at the box's
    // right plus 8, not plus 13.
    return ForEachStepFrame(state, "", true, [&](int32 i) -> int32 {
        const UIDRef frame = state.frames.GetRef(i);
        const PMRect& box = state.boxes[static_cast<std::size_t>(i)];
        if (state.vertical == 0) {
            return MovePageItemTo(frame, GetPageItemPoint(frame, PMRect::kTopLeft),
                                  PMPoint(box.Right() + state.xOffset, box.Top() + state.yOffset)) != 0 ? 1 : 0;
        }
        return MovePageItemTo(frame, GetPageItemPoint(frame, PMRect::kTopRight),
                              PMPoint(box.Right() + state.xOffset, box.Bottom() + state.yOffset)) != 0 ? 1 : 0;
    });
}

int32 ResizeStepFrames(StrokeToolState& state)
{
    if (state.frames.IsEmpty()) return 0;
    return ForEachStepFrame(state, "", true, [&](int32 i) -> int32 {
        const UIDRef frame = state.frames.GetRef(i);
        const bool horizontal = state.vertical == 0;
        // This corner is the one the frame is placed by, so resizing from it keeps the frame's
        // offset from its character.
        const PMRect::PointIndex corner = horizontal ? PMRect::kTopLeft : PMRect::kTopRight;
        auto resize = [&] {
            return horizontal ? ResizePageItem(frame, GetPageItemPoint(frame, corner), state.size, GetPageItemExtent(frame, 1))
                              : ResizePageItem(frame, GetPageItemPoint(frame, corner), GetPageItemExtent(frame, 0), state.size);
        };
        // The first resize gives the lines their new length, the fit then adapts the frame to the
        // rewrapped text, and the second resize restores the size the fit may have changed. The
        // lambda reads the extents anew each time, so the second call keeps the fitted extent
        // across the lines.
        if (resize() != 0 || FitFrameToContent(frame, 0) != 0) return 1;
        return resize() != 0 ? 1 : 0;
    });
}

// ---- The observer ----

strokesDialogObserver::~strokesDialogObserver() = default;

// The state is initialised and its sequence begun before the widgets are attached, so an Update
// coming from them finds both ready.
void strokesDialogObserver::AutoAttach()
{
    CDialogObserver::AutoAttach();
    InterfacePtr<IPanelControlData> panel(this, UseDefaultIID());
    InitStrokeDialog(fState, panel.get());
    for (const ObservedWidget& w : kObserved) AttachWidgetObserver(panel.get(), w.widget, this, w.protocol);
}

void strokesDialogObserver::AutoDetach()
{
    CDialogObserver::AutoDetach();
    InterfacePtr<IPanelControlData> panel(this, UseDefaultIID());
    for (const ObservedWidget& w : kObserved) DetachWidgetObserver(panel.get(), w.widget, this, w.protocol);
    // A dialog closed other than by OK, Cancel or the delete button keeps nothing of what it did.
    EndSequence(fState, true);
}

// Handles a message in a fixed order: dependent widgets first, then the sequence or the preview,
// and for OK and Cancel the base class last. The preview reads the widgets, so they must agree
// with each other before it runs.
void strokesDialogObserver::Update(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol, void* changedBy)
{
    InterfacePtr<IPanelControlData> panel(this, UseDefaultIID());
    InterfacePtr<IControlView> view(theSubject, UseDefaultIID());
    const WidgetID id = view ? view->GetWidgetID() : kInvalidWidgetID;
    const bool on = theChange == kTrueStateMessage;
    const bool closing = on && (id == kOKButtonWidgetID || id == kCancelButtonWidgetID);
    // OK and Cancel close the dialog in the base class: the sequence is settled first.
    if (!closing) CDialogObserver::Update(theChange, theSubject, protocol, changedBy);
    if (!panel || !view) return;
    IPanelControlData* p = panel.get();

    // Widgets that follow a check box.
    if (id == kStrokesByParaStyleWidgetID || id == kStrokesByCharStyleWidgetID || id == kStrokesBGOnWidgetID || id == kStrokesFTOnWidgetID) {
        const WidgetID follower = id == kStrokesByParaStyleWidgetID   ? kStrokesFindParaStyleWidgetID
                                  : id == kStrokesByCharStyleWidgetID ? kStrokesFindCharStyleWidgetID
                                  : id == kStrokesBGOnWidgetID        ? kStrokesBGGroupWidgetID
                                                                      : kStrokesFTGroupWidgetID;
        // Done whether or not the preview is on, since a disabled list or group shows that its
        // option has no effect.
        if (on) {
            EnableWidget(p, follower);
        } else {
            DisableWidget(p, follower);
        }
    }
    // Each pair behaves like radio buttons. The partner is unchecked before the preview step,
    // which reads Song's and Vertical's boxes to learn the choice.
    if (id == kStrokesKaiWidgetID) UncheckWidget(p, kStrokesSongWidgetID, kFalse);
    if (id == kStrokesSongWidgetID) UncheckWidget(p, kStrokesKaiWidgetID, kFalse);
    if (id == kStrokesHorizontalWidgetID) {
        UncheckWidget(p, kStrokesVerticalWidgetID, kFalse);
        // The same edit box gives the width of horizontal frames and the height of vertical ones,
        // so its label changes with the direction.
        SetWidgetText(p, kStrokesSizeLabelWidgetID, PMString("width"));
    }
    if (id == kStrokesVerticalWidgetID) {
        UncheckWidget(p, kStrokesHorizontalWidgetID, kFalse);
        SetWidgetText(p, kStrokesSizeLabelWidgetID, PMString("height"));
    }

    // Switching the preview off removes everything it built and opens a new named sequence for a
    // later OK or preview. Returning here keeps the message from reaching the preview step.
    if (id == kStrokesPreviewWidgetID && !on) {
        fState.previewOn = 0;
        EndSequence(fState, true);
        BeginSequence(fState, true);
        return;
    }
    if (id == kStrokesPreviewWidgetID) fState.previewOn = 1;
    if (closing && id == kCancelButtonWidgetID) {
        // With the preview off, this tool has run nothing in the open sequence, so it is ended
        // without a roll back.
        EndSequence(fState, fState.previewOn != 0);
    } else if (closing) {
        // Without a preview nothing has been built yet, so OK runs the whole tool now and keeps
        // the result only if it succeeded. With the preview on, the frames already stand in the
        // document and ending the sequence keeps them without building them again.
        if (fState.previewOn == 0) {
            fState.lastResult = ReadStrokeOptions(fState, p);
            EndSequence(fState, fState.lastResult != 0);
        } else {
            EndSequence(fState, false);
        }
    } else if (fState.previewOn != 0) {
        fState.lastResult = ApplyStrokeOrderPreview(fState, p, id, theChange);
    }
    if (closing) {
        // The base class may close the dialog in this call. The sequence is already null by then,
        // so the roll back in AutoDetach cannot undo what OK has kept.
        CDialogObserver::Update(theChange, theSubject, protocol, changedBy);
        return;
    }

    if (id == kStrokesDeleteWidgetID && on) {
        // Frames of the running preview go with the roll back, before the tagged ones are
        // collected. The list below then holds frames kept from earlier runs, and they are deleted
        // in a sequence of their own.
        EndSequence(fState, fState.previewOn != 0);
        BeginSequence(fState, false);
        UIDList tagged(FrontDataBase());
        CollectKeyedPageItems(kStrokesToolItemKey, &tagged);
        fState.lastResult = DeletePageItems(tagged);
        // A failed deletion is rolled back, so the frames are not left partly deleted. The
        // sequence is settled before the dialog closes, because AutoDetach would roll back one
        // that is still open.
        EndSequence(fState, fState.lastResult != 0);
        CloseDialog(0);
    }
}

CREATE_PMINTERFACE(strokesDialogController, kstrokesDialogControllerImpl);
CREATE_PMINTERFACE(strokesDialogObserver, kstrokesDialogObserverImpl);
