/*
 * Turns CJK characters into step text set in the stroke fonts, and answers the font questions this
 * needs. The character's code picks a family from a table, the font must have a glyph for it, and
 * the dictionary gives the stroke count; glyph number and count together yield the step
 * characters, which are inserted and then given the font. For a text range this is done in a new
 * frame beside each suitable character. Fonts come from the session's font manager and family UIDs
 * from the front document's font list, so setting the font depends on which document is in front.
 */
#include "tools/adornments/StrokeFonts.h"

#include "common/DocumentHelpers.h"
#include "common/PageItemCommands.h"
#include "common/PageItemGeometry.h"
#include "dictionary/IGlossbankData.h"
#include "host/core/CreateObject.h"
#include "host/core/ISession.h"
#include "host/core/InterfacePtr.h"
#include "host/document/ICommand.h"
#include "host/document/IDataBase.h"
#include "host/document/IDocument.h"
#include "host/document/IGeometry.h"
#include "host/document/IHierarchy.h"
#include "host/document/ITextAdornments.h"
#include "host/document/ITextFrame.h"
#include "host/document/ITextModel.h"
#include "host/document/Utils.h"
#include "host/fonts/IDocFontList.h"
#include "host/document/Utils.h"
#include "host/ui/IFontInstance.h"
#include "tools/adornments/AdornmentFonts.h"
#include "host/fonts/IFontMgr.h"
#include "host/fonts/IGlyphUtils.h"
#include "host/fonts/IPMFont.h"
#include "host/styles/ITextAttributes.h"

namespace {

// Both ends belong to the range: 0x9FA5 still passes, 0x9FA6 does not. Characters outside it are
// turned away before the family table is searched.
constexpr uint32 kFirstStrokeChar = 0x4E00;
constexpr uint32 kLastStrokeChar = 0x9FA5;

bool HasStrokeFont(UTF32TextChar c) { return c.GetValue() >= kFirstStrokeChar && c.GetValue() <= kLastStrokeChar; }

// The caller takes over the reference that forget() releases and has to hold it in an
// InterfacePtr. Null when the session has no font manager, which the callers test for.
IFontMgr* QueryFontManager()
{
    return static_cast<IFontMgr*>(InterfacePtr<IFontMgr>(GetExecutionContextSession(), UseDefaultIID()).forget());
}

// The spread's inner coordinates of a pasteboard point, for the spread holding `layer`.
PMMatrix PasteboardToLayer(const UIDRef& layer)
{
    InterfacePtr<IHierarchy> hierarchy(layer, UseDefaultIID());
    // The layer's parent in the hierarchy carries the geometry. When it cannot be had, the
    // identity matrix lets coordinates pass through unchanged.
    InterfacePtr<IGeometry> spread(layer.GetDataBase(), hierarchy ? hierarchy->GetParentUID() : kInvalidUID, UseDefaultIID());
    return spread ? spread->GetInnerToPasteboardMatrix().Inverse() : PMMatrix();
}

}  // namespace

// Any design other than 0 selects the `song` rows, so 1 and 2 give the same family. The first row
// whose range holds the character wins. Whether the font is installed is not asked here.
WideString StrokeFamilyOf(UTF32TextChar c, int16 design)
{
    if (!HasStrokeFont(c)) return {};
    for (const StrokeFontFamily& f : kStrokeFontFamilies) {
        if (f.song == (design != 0) && c.GetValue() >= f.first && c.GetValue() <= f.last) return WideString(f.family);
    }
    return {};
}

// The name must match a table entry exactly, case included. The adornments use this to recognise
// runs set in a stroke font.
WideString StrokeFamilyOfPostScriptName(const PMString& postScriptName)
{
    for (const StrokeFontFamily& f : kStrokeFontFamilies) {
        if (postScriptName.GetUTF8String() == f.postScriptName) return WideString(f.family);
    }
    return {};
}

bool16 IsFontInstalled(const WideString& family, const WideString& style)
{
    InterfacePtr<IFontMgr> fonts(QueryFontManager());
    InterfacePtr<IPMFont> font(fonts ? fonts->QueryFont(PMString(family), PMString(style)) : nullptr);
    return font ? kTrue : kFalse;
}

// Glyph 0 is a font's missing glyph, so a font that is installed but lacks the character gives the
// same answer as one that is not installed.
bool16 FontHasGlyphFor(const WideString& family, const WideString& style, UTF32TextChar c)
{
    InterfacePtr<IFontMgr> fonts(QueryFontManager());
    InterfacePtr<IPMFont> font(fonts ? fonts->QueryFont(PMString(family), PMString(style)) : nullptr);
    InterfacePtr<IFontInstance> instance(font ? QueryPlainFontInstance(font.get()) : nullptr);
    return instance && instance->GetGlyphID(c) != 0 ? kTrue : kFalse;
}

WideString StrokeFontFamilyFor(UTF32TextChar c, int16 design)
{
    WideString family = StrokeFamilyOf(c, design);
    if (family.IsEmpty() || !FontHasGlyphFor(family, WideString(kStrokeFontStyle), c)) return {};
    return family;
}

// The dictionary holds the count as text. Without a dictionary the result is 0, and the step
// insertion then adds no text.
int32 GetStrokeCountOf(UTF32TextChar c)
{
    ISession* session = GetExecutionContextSession();
    InterfacePtr<IGlossbankData> dictionary(session, IID_IGLOSSBANKDATA);
    if (!dictionary) return 0;
    return PMString(dictionary->GetStrokeCount(c)).GetAsNumber();
}

WideString FirstMissingStrokeFamily()
{
    for (const StrokeFontFamily& f : kStrokeFontFamilies) {
        if (!IsFontInstalled(WideString(f.family), WideString(kStrokeFontStyle))) return WideString(f.family);
    }
    return {};
}

// The layout relied on is the whole character at g, its stroke highlights at g + 1 to g + strokes,
// and the step glyphs right after them. With g = 100 and 3 strokes the steps are glyphs 104, 105
// and 106. All steps are collected before the model is touched, so a step without a character
// leaves the text as it was.
ErrorCode InsertStrokeStepText(ITextModel* model, int32 position, UTF32TextChar c, const WideString& family, int32 strokes)
{
    InterfacePtr<IFontMgr> fonts(QueryFontManager());
    InterfacePtr<IPMFont> font(fonts ? fonts->QueryFont(PMString(family), PMString(kStrokeFontStyle)) : nullptr);
    if (!font) return kFailure;
    InterfacePtr<IFontInstance> instance(QueryPlainFontInstance(font.get()));
    if (!instance) return kFailure;
    const uint32 g = instance->GetGlyphID(c);
    Utils<IGlyphUtils> glyphs;
    if (!glyphs) return kFailure;
    WideString steps;
    for (int32 k = 1; k <= strokes; ++k) {
        const UTF32TextChar step = glyphs->GetUnicodeForGlyphID(font.get(), static_cast<uint16>(g + strokes + k));
        // A step glyph without a character means the font does not have the layout the tool relies on.
        if (step.GetValue() == 0) return kFailure;
        steps.Append(step);
    }
    if (steps.IsEmpty()) return kSuccess;
    if (!model) return kFailure;
    if (const ErrorCode inserted = model->Insert(position, &steps); inserted != kSuccess) return inserted;
    // The stroke count is also the length, as each step added one character. If setting the font
    // fails, the error comes back with the text already inserted.
    return ApplyFontToRange(model, position, strokes, family, WideString(kStrokeFontStyle), kCharAttrStrandBoss);
}

// The steps go in at the start of the model. Success is also returned when the character has no
// usable stroke font and nothing was inserted, so it does not prove that text was added.
ErrorCode InsertStrokeStepsAt(ITextModel* model, UTF32TextChar c, int16 design)
{
    const WideString family = StrokeFamilyOf(c, design);
    if (family.IsEmpty() || !FontHasGlyphFor(family, WideString(kStrokeFontStyle), c)) return kSuccess;
    return InsertStrokeStepText(model, 0, c, family, GetStrokeCountOf(c));
}

// The family is set by its UID in the front document's font list, the style by name. All three
// commands are made before the first is processed, so a missing one changes nothing; a command
// that fails later leaves the earlier ones done.
ErrorCode ApplyFontToRange(ITextModel* model, int32 start, int32 length, const WideString& family, const WideString& style,
                           ClassID strand)
{
    const UID uid = GetDocumentFontFamilyUID(family);
    InterfacePtr<IAttrUIDValue> familyAttr(CreateObject2<IAttrUIDValue>(kTextAttrFontFamilyBoss));
    if (!familyAttr) return kFailure;
    familyAttr->Set(uid);
    InterfacePtr<IAttrStringValue> styleAttr(CreateObject2<IAttrStringValue>(kTextAttrFontStyleBoss, IID_IATTRFONTSTYLEVALUE));
    if (!styleAttr) return kFailure;
    styleAttr->Set(style);
    const AttributeBossListPtr list(new AttributeBossList());
    list->ApplyAttribute(familyAttr.get());
    list->ApplyAttribute(styleAttr.get());
    InterfacePtr<ITextModelCmds> commands(model, UseDefaultIID());
    if (!model || !commands) return kFailure;
    InterfacePtr<ICommand> clearChars(commands->ClearOverridesCmd(start, length, list, kCharAttrStrandBoss));
    InterfacePtr<ICommand> clearParagraphs(commands->ClearOverridesCmd(start, length, list, kParaAttrStrandBoss));
    InterfacePtr<ICommand> apply(commands->ApplyCmd(start, length, list, strand));
    if (!clearChars || !clearParagraphs || !apply) return kFailure;
    // Clearing has to come first: run after the apply command, it would take away the font just
    // set.
    for (ICommand* command : {clearChars.get(), clearParagraphs.get(), apply.get()}) {
        if (CmdUtils::ProcessCommand(command) != kSuccess) return kFailure;
    }
    return kSuccess;
}

UID GetDocumentFontFamilyUID(const WideString& family)
{
    Utils<ILayoutUtils> layout;
    IDocument* document = layout ? layout->GetFrontDocument() : nullptr;
    if (!document) return kInvalidUID;
    InterfacePtr<IDocFontList> list(document->GetDocWorkSpace(), UseDefaultIID());
    InterfacePtr<IFontMgr> fonts(QueryFontManager());
    if (!list || !fonts) return kInvalidUID;
    PMString name;
    // The text is tried as a family name first and then as a font's name, whose family is used if
    // the manager knows it.
    if (fonts->HasFamily(PMString(family))) {
        name = PMString(family);
    } else if (InterfacePtr<IPMFont> font(fonts->QueryFont(PMString(family), PMString())); font && fonts->HasFamily(font->GetFamilyName())) {
        name = font->GetFamilyName();
    }
    return list->GetFontFamilyUID(name, kTrue);
}

// The result is in pasteboard coordinates, and an empty rectangle when the character has no
// composed line, glyph, style or frame.
PMRect GetCharacterBox(ITextModel* model, int32 index)
{
    InterfacePtr<IComposedLines> lines(model, UseDefaultIID());
    InterfacePtr<ITextParagraphs> lookup(model, UseDefaultIID());
    if (!lines || !lookup) return PMRect();
    const int32 n = lines->FindLine(index);
    if (n < 0) return PMRect();
    const ComposedLine line = lines->GetLine(n);
    const ComposedGlyph* glyph = nullptr;
    for (const ComposedGlyph& g : line.glyphs) {
        if (g.textIndex == index) glyph = &g;
    }
    InterfacePtr<IDrawingStyle> style(static_cast<IDrawingStyle*>(lookup->QueryDrawingStyleAt(index)));
    InterfacePtr<ITextFrameColumn> column(::GetDataBase(model), line.frame, UseDefaultIID());
    InterfacePtr<IGeometry> frame(::GetDataBase(model), column ? column->GetGraphicFrameUID() : kInvalidUID, UseDefaultIID());
    if (!glyph || !style || !frame) return PMRect();
    const PMPoint origin = GlyphOrigin(line, *glyph);
    const PMReal em = style->GetPointSize();
    // With the origin at (50, 100), 12 points and an advance of 10, horizontal text gives left 50,
    // top 88, right 60, bottom 100. In vertical text the advance runs downwards: left 50, top 88,
    // right 62, bottom 98.
    const PMRect inner = line.vertical ? PMRect(origin.X(), origin.Y() - em, origin.X() + em, origin.Y() - em + glyph->advance)
                                       : PMRect(origin.X(), origin.Y() - em, origin.X() + glyph->advance, origin.Y());
    return frame->GetInnerToPasteboardMatrix().TransformRect(inner);
}

// Characters without a usable stroke font are skipped, so `frames`, `bases` and `boxes` match each
// other entry by entry but not the range. A failure ends the loop and keeps the frames made so
// far.
ErrorCode BuildStrokeOrderText(ITextModel* model, const TextRangeRecord& range, const PMReal& size, const PMReal& xOffset,
                               const PMReal& yOffset, int16 design, UIDList& frames, int16 vertical, const UIDRef& paraStyle,
                               WideString* bases, K2Vector<PMRect>* boxes)
{
    if (!model) return kFailure;
    const WideString regular(kStrokeFontStyle);
    for (int32 i = range.start; i < range.end; ++i) {
        const UTF32TextChar c = *TextIterator(model, i);
        const WideString family = StrokeFamilyOf(c, design);
        if (family.IsEmpty() || !FontHasGlyphFor(family, regular, c)) continue;
        const int32 strokes = GetStrokeCountOf(c);
        const UIDRef parent = GetTextIndexSpreadLayer(model, i);
        const PMRect box = GetCharacterBox(model, i);
        const PMReal w = size;
        PMRect bounds;
        PMPoint corner;  // the corner that stays where it is: top-left (horizontal) or top-right (vertical)
        if (vertical == 0) {
            // A box with right 60 and top 88, size 10 and X offset 2 gives a frame from (62, 88)
            // to (72, 108). The double length is provisional and is replaced after fitting.
            bounds = PMRect(box.Right() + xOffset, box.Top() + yOffset, box.Right() + xOffset + w, box.Top() + yOffset + 2 * w);
            corner = bounds.LeftTop();
        } else {
            bounds = PMRect(box.Right() + xOffset - 2 * w, box.Bottom() + yOffset, box.Right() + xOffset, box.Bottom() + yOffset + w);
            corner = bounds.RightTop();
        }
        // The box is on the pasteboard; the frame is made in its spread's coordinates.
        UIDRef frame;
        if (CreateTextFrame(parent, &frame, PasteboardToLayer(parent).TransformRect(bounds), 0, vertical == 0 ? 1 : 0, 0, 1) != 0) {
            return kFailure;
        }
        // Listed before it is filled, so that a later failure still leaves the caller the UID of
        // the unfinished frame.
        frames.Append(frame.GetUID());
        if (bases) bases->Append(c);
        if (boxes) boxes->push_back(box);
        const UIDRef story = GetFrameStoryRange(frame, nullptr, nullptr);
        InterfacePtr<ITextModel> stepText(story, UseDefaultIID());
        if (!stepText) return kFailure;
        // The paragraph style goes on before the steps, so the stroke font is set after it and
        // stays in force.
        if (paraStyle.IsValid() && stepText->ApplyStyle(0, 1, paraStyle.GetUID(), kParaAttrStrandBoss, kTrue, kTrue) != kSuccess) {
            return kFailure;
        }
        if (InsertStrokeStepText(stepText.get(), 0, c, family, strokes) != kSuccess) return kFailure;
        if (FitFrameToContent(frame, 0) != 0) return kFailure;
        // Fitting may change both sides. The side across the steps is set back to the character
        // size and the fitted length is kept.
        const ErrorCode resized = vertical == 0 ? ResizePageItem(frame, corner, w, GetPageItemExtent(frame, 1))
                                                : ResizePageItem(frame, corner, GetPageItemExtent(frame, 0), w);
        if (resized != 0) return kFailure;
    }
    return kSuccess;
}

// Entries are added behind those already in the lists. A story without a text model gets the range
// 0 to 0, which keeps the ranges in step with the stories added.
void CollectDocumentStories(const IPMUnknown* document, UIDList& stories, TextRangeList* ranges)
{
    InterfacePtr<IStoryList> list(document, UseDefaultIID());
    if (!list) return;
    for (int32 n = 0; n < list->GetUserAccessibleStoryCount(); ++n) {
        const UIDRef story = list->GetNthUserAccessibleStoryUID(n);
        stories.Append(story.GetUID());
        if (!ranges) continue;
        InterfacePtr<ITextModel> model(story, UseDefaultIID());
        const int32 length = model ? model->TotalLength() : 0;
        ranges->push_back(TextRangeRecord(0, std::max<int32>(length, 0)));
    }
}
