#pragma once
// The stroke-order dialog: it chooses the text (the text selection, the selected text frames, or text of a
// paragraph and/or character style), the stroke-font design, horizontal or vertical step frames with their
// paragraph style, size and offset, and the colour and tint of the background and foreground highlights.
// OK builds a step frame beside every chosen Chinese character and gives its text the stroke-order
// attributes; the delete button removes every step frame of the document. With the preview on, every change
// shows at once (re-running the tool, or adjusting the step frames of the last run in place). All work runs
// in the sequence "Strokes", open from the dialog's opening until OK, Cancel or the delete button.
#include <string>

#include "common/TextRangeRecord.h"
#include "host/base/PMRect.h"
#include "host/base/UIDRef.h"
#include "host/base/WideString.h"
#include "host/document/ICommand.h"
#include "host/ui/Dialogs.h"

class IPanelControlData;

inline constexpr const char* kStrokesSequenceName = "Strokes";
inline constexpr const char* kSameParagraphStyleAlert = "不允许应用段落样式与查找段落样式相同";
inline constexpr const char* kChooseTextAlert = "选择具体文本\\文本框，或者文本样式后重试";

// The alerts of a failed run, which is taken back whole: the chosen characters that lie in overset text (how
// many, and which: `characters` holds each once, in the order met), or the character whose step frame or
// highlights could not be made.
std::string OversetStrokesAlert(int32 count, const WideString& characters);
std::string StepFrameFailedAlert(UTF32TextChar c, int32 index);
std::string HighlightsFailedAlert(UTF32TextChar base);

// What the dialog keeps: the options as last read or noted, the open sequence, and the step frames of the
// last run with their base characters and character boxes (in creation order).
struct StrokeToolState {
    UIDRef findParaStyle, findCharStyle;
    int16 design = 0;  // 0 Kai, else Song
    int16 vertical = 0;
    int16 backgroundOn = 0, foregroundOn = 0;
    UIDRef stepParaStyle, backgroundColor, foregroundColor;
    PMReal backgroundTint = 100.0, foregroundTint = 100.0;  // fractions once read (1.0 is full colour)
    PMReal xOffset, yOffset, size;
    int32 lastResult = 1;
    IAbortableCmdSeq* sequence = nullptr;
    SequenceMark mark;
    int16 previewOn = 0;
    UIDList frames;
    WideString bases;
    K2Vector<PMRect> boxes;
};

// Sets the widgets for a new opening, reads the offsets and size, empties the lists and begins the sequence.
void InitStrokeDialog(StrokeToolState& state, IPanelControlData* panel);
// Reads every option and runs the tool once: 0 done (also when an alert said why nothing was built), 1 on
// failure.
int32 ReadStrokeOptions(StrokeToolState& state, IPanelControlData* panel);
// Chooses the text and builds the step frames (tagged under kStrokesToolItemKey); 0 or 1. Chosen characters
// in overset text get none and an alert counts them; a failure says why in an alert.
int32 ApplyStrokeOrderToScope(StrokeToolState& state);
// Gives every step frame's text the attributes of both sides (or switches a side off); 0 or 1.
int32 ApplyStrokeAttributesToChars(const StrokeToolState& state);
// One command setting the side's colour, tint, on (1) and base character over the range of the story's
// character strand; 0 or 1.
int32 ApplyStrokeAttributes(ClassID onClass, ClassID colorClass, ClassID tintClass, ClassID baseClass, const UIDRef& story,
                            const TextRangeRecord& range, const UIDRef& color, const PMReal& tint, const WideString& base);
// One command setting only the side's on/off attribute to 0; 0 or 1.
int32 TurnOffStrokeAttribute(ClassID onClass, const UIDRef& story, const TextRangeRecord& range);

// The live preview: the action for a change of `widget` (message kTrueStateMessage or another) while the
// preview is on; the result becomes the last result. A failed re-run or step rolls the preview back.
int32 ApplyStrokeOrderPreview(StrokeToolState& state, IPanelControlData* panel, const WidgetID& widget, const ClassID& message);
// The in-place steps over the step frames of the last run; 0 or 1 (1 also on a cancelled progress bar).
int32 ReorientStepFrames(StrokeToolState& state);
int32 RefontStepFrames(StrokeToolState& state);
int32 RestyleStepFrames(StrokeToolState& state);
int32 ReapplyBGStrokeAttributes(StrokeToolState& state);
int32 ReapplyFTStrokeAttributes(StrokeToolState& state);
int32 MoveStepFrames(StrokeToolState& state);
int32 ResizeStepFrames(StrokeToolState& state);

class strokesDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;
};

class strokesDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;
    ~strokesDialogObserver() override;
    void AutoAttach() override;
    void AutoDetach() override;
    void Update(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol, void* changedBy) override;

private:
    StrokeToolState fState;
};
