#pragma once
// What the stroke-order tool knows of its six fonts and how it builds step frames. Two designs, Kai and
// Song, each split into three families by code point; every family has the single style "Regular". In a
// stroke font a character c with glyph g and S strokes is followed by 2·S glyphs: g+k (k = 1..S) is the
// highlight of stroke k and g+S+k its step character, a glyph the font maps to a CJK ideograph. A step frame
// holds the S step characters of one chosen character, set in its stroke family.
#include <array>

#include "common/TextRangeRecord.h"
#include "host/base/PMRect.h"
#include "host/base/PMString.h"
#include "host/base/UIDRef.h"
#include "host/base/WideString.h"
#include "host/core/IDs.h"

class IPMUnknown;
class ITextModel;

struct StrokeFontFamily {
    const char* family;
    const char* postScriptName;
    uint32 first, last;  // the code points it serves
    bool song;
};

// In the order the tool list tests them.
inline constexpr std::array<StrokeFontFamily, 6> kStrokeFontFamilies{{
    {"song_strokes_1", "songstrokes1-Regular", 0x4E00, 0x6CA7, true},
    {"song_strokes_2", "songstrokes2-Regular", 0x6CA8, 0x87D2, true},
    {"song_strokes_3", "songstrokes3-Regular", 0x87D3, 0x9FA5, true},
    {"kai_strokes_1", "kaistrokes1-Regular", 0x4E00, 0x7094, false},
    {"kai_strokes_2", "kaistrokes2-Regular", 0x7095, 0x916A, false},
    {"kai_strokes_3", "kaistrokes3-Regular", 0x916B, 0x9FA5, false},
}};
inline constexpr const char* kStrokeFontStyle = "Regular";
// The alert of the tool list when a stroke family is missing: this text, then the family's name.
inline constexpr const char* kMissingStrokeFontAlert = "所需缺少字体文件: ";

// The family of a design (0 Kai, anything else Song) that serves the code point; empty outside
// U+4E00..U+9FA5. Fonts are not looked at.
WideString StrokeFamilyOf(UTF32TextChar c, int16 design);
// The family of a stroke font's PostScript name; empty for any other name.
WideString StrokeFamilyOfPostScriptName(const PMString& postScriptName);

// Whether the session's font manager has the font.
bool16 IsFontInstalled(const WideString& family, const WideString& style);
// Whether the font is installed and its character map gives the code point a glyph.
bool16 FontHasGlyphFor(const WideString& family, const WideString& style, UTF32TextChar c);
// StrokeFamilyOf, empty also when that family's "Regular" has no glyph for the code point.
WideString StrokeFontFamilyFor(UTF32TextChar c, int16 design);
// The dictionary's stroke count of a code point of U+4E00..U+9FA5; 0 without the dictionary.
int32 GetStrokeCountOf(UTF32TextChar c);
// The first stroke family that is not installed, in the tool list's order; empty when all six are.
WideString FirstMissingStrokeFamily();

// Inserts the S step characters of c at the position and sets them in the family's "Regular". 1 when the
// font, its instance or the glyph utilities are missing, or a step glyph has no character; the insertion's
// or the font application's error otherwise. S = 0 inserts nothing and succeeds.
ErrorCode InsertStrokeStepText(ITextModel* model, int32 position, UTF32TextChar c, const WideString& family, int32 strokes);
// The step text of c in the design's family at the start of the story; 0 and nothing done for a character
// without a stroke font or glyph.
ErrorCode InsertStrokeStepsAt(ITextModel* model, UTF32TextChar c, int16 design);
// Sets [start, start + length) in the family and style: both attributes taken out of the character and
// paragraph strands, then applied on `strand` (three commands). 1 when an attribute, the text model's
// commands or a command is missing, or a command fails.
ErrorCode ApplyFontToRange(ITextModel* model, int32 start, int32 length, const WideString& family, const WideString& style,
                           ClassID strand);
// The front document's UID of the family (added to its font list when missing; a name that is the full or
// PostScript name of an installed font stands for that font's family); 0 without document, list or font
// manager, or for a name that names nothing installed and is empty.
UID GetDocumentFontFamilyUID(const WideString& family);

// The box of the laid-out character at the index, in pasteboard coordinates: across its advance, from one em
// above its baseline down to the baseline (a vertical line's character: its em cell). The zero rectangle
// when the index is not composed.
PMRect GetCharacterBox(ITextModel* model, int32 index);
// One step frame beside every character of the range that has a stroke font with a glyph for it: a text
// frame on the character's spread layer, `size` wide (horizontal frames) or high (vertical ones), offset
// from the character's box, holding the step text in the paragraph style (unless it is invalid), fitted to
// its text and then given back its size along the line. The frames are appended to `frames`, the characters
// and boxes (if asked for) to `bases` and `boxes`. 0 when every character was handled; 1 at the first
// failure (frames made before it stay).
ErrorCode BuildStrokeOrderText(ITextModel* model, const TextRangeRecord& range, const PMReal& size, const PMReal& xOffset,
                               const PMReal& yOffset, int16 design, UIDList& frames, int16 vertical, const UIDRef& paraStyle,
                               WideString* bases, K2Vector<PMRect>* boxes);
// Appends every story of the document, in list order, and (if asked for) its range {0, length}.
void CollectDocumentStories(const IPMUnknown* document, UIDList& stories, TextRangeList* ranges);
