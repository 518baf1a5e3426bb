#pragma once
// Stories. A story holds one text index per code point. Its main thread comes first and ends with the
// story's final return; threads owned by other objects (table cells) follow, each ending with its own
// closing character. U+FFFC marks an anchored object. Edits go through commands and take the character
// attributes of the character before them (at index 0, of the character at it).
#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>

#include "host/base/K2Vector.h"
#include "host/base/PMRect.h"
#include "host/base/UIDRef.h"
#include "host/base/WideString.h"
#include "host/core/IPMUnknown.h"
#include "host/document/DocumentIDs.h"
#include "host/document/RangeData.h"

inline constexpr std::uint32_t kTextChar_CR = 0x000D;
inline constexpr std::uint32_t kTextChar_LF = 0x000A;
inline constexpr std::uint32_t kTextChar_ObjectReplacementCharacter = 0xFFFC;
// Shows the number of the page it is composed on, in the document's page numbering style.
inline constexpr std::uint32_t kPageNumberMarker = 0x0018;

class AttributeBossList;  // host/styles/ITextAttributes.h
class ICommand;
class ITextStoryThread;

class ITextModel : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITEXTMODEL;
    // Every character of every thread.
    virtual int32 TotalLength() const = 0;
    // The main thread, its final return included.
    virtual int32 GetPrimaryStoryThreadSpan() const = 0;
    // The thread holding `index`: its range [start, end) and owner (the story itself for the main thread).
    // kFalse when the index is outside the text.
    virtual bool16 GetStoryThreadRange(int32 index, int32* start, int32* end, UID* owner = nullptr) const = 0;
    // The thread holding `index` as its owner's ITextStoryThread (host/document/ITextThreads.h), one
    // reference; null outside the text or when the owner answers none.
    virtual ITextStoryThread* QueryStoryThread(int32 index) const = 0;
    // The code point at `index`; 0 outside the text.
    virtual UTF32TextChar GetChar(int32 index) const = 0;
    // Characters [start, start + count) clipped to the text.
    virtual WideString GetText(int32 start, int32 count) const = 0;
    // Edits, each processed as one command (inside the open sequence, if any). Errors: kInvalidParameterError
    // for a position or range outside the thread it starts in, or an edit that would remove a thread's
    // closing character; nothing changes then.
    virtual ErrorCode Insert(int32 position, const WideString* text, int32 reserved = 0) = 0;
    virtual ErrorCode Delete(int32 position, int32 length) = 0;
    // Applies a style (paragraph or character, by strand) to a range. `replaceOverrides` clears local
    // overrides in the range.
    virtual ErrorCode ApplyStyle(int32 position, int32 length, UID style, ClassID strand,
                                 bool16 replaceOverrides, bool16 notify) = 0;
    // The style applied at an index in a strand; kInvalidUID when none.
    virtual UID GetStyleAt(int32 index, ClassID strand) const = 0;
    virtual UIDRef GetStoryRef() const = 0;
    // The story's strand of a class (kCharAttrStrandBoss, kParaAttrStrandBoss as IAttributeStrand,
    // kOwnedItemStrandBoss as IOwnedItemStrand) as `iid`, one reference; null for a strand the story does
    // not have.
    virtual IPMUnknown* QueryStrand(ClassID strand, PMIID iid) const = 0;
};

// Reads the text one character at a time.
class TextIterator {
public:
    TextIterator() = default;
    TextIterator(const ITextModel* model, int32 index) : fModel(model), fIndex(index) {}
    // True when there is no character at the position.
    bool IsNull() const { return !fModel || fIndex < 0 || fIndex >= fModel->TotalLength(); }
    UTF32TextChar operator*() const { return IsNull() ? UTF32TextChar(0) : fModel->GetChar(fIndex); }
    TextIterator& operator++()
    {
        ++fIndex;
        return *this;
    }
    int32 Position() const { return fIndex; }

private:
    const ITextModel* fModel = nullptr;
    int32 fIndex = 0;
};

// Paragraphs: each ends with a return (the last one of a thread with the thread's closing character).
class ITextParagraphs : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITEXTPARAGRAPHS;
    // Start of the paragraph holding `index`, its length (return included) in `length`; -1 and length 0
    // outside the text. The two flags are accepted as callers pass them (0 and 1).
    virtual int32 GetParagraphStart(int32 index, int32* length, bool16 reserved1 = kFalse,
                                    bool16 reserved2 = kTrue) const = 0;
    virtual int32 GetParagraphCount() const = 0;
    // The attribute object of a class over [start, end): the effective value at `start` (styles and local
    // overrides), one reference as ITextAttribute (query its value interface); null outside the text or when
    // nothing sets the class.
    virtual IPMUnknown* QueryAttributeAt(int32 start, int32 end, ClassID attrClass) const = 0;
    // The complete draw style of the text at `index` (IDrawingStyle, one reference), built as the composer
    // builds it for a run: the attribute reports have been told. Null outside the text.
    virtual IPMUnknown* QueryDrawingStyleAt(int32 index) const = 0;
};

// Commands that edit a story (made, not processed: the caller processes them).
class ITextModelCmds : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITEXTMODELCMDS;
    virtual ICommand* InsertCmd(int32 position, const WideString& text) const = 0;  // one reference
    virtual ICommand* DeleteCmd(int32 position, int32 length) const = 0;
    virtual ICommand* ApplyStyleCmd(int32 position, int32 length, UID style, ClassID strand,
                                    bool16 replaceOverrides) const = 0;
    // Local overrides of the listed attributes on a strand (the paragraph strand takes whole paragraphs):
    // set over [range.start, range.end) or (position, length), or taken out over (position, length). The
    // values are those of the list when the command is made. The command fails, changing nothing, for a
    // range outside the text or a value that is not sound (a UID naming nothing, a point size of 0, ...).
    virtual ICommand* ApplyCmd(const RangeData& range, const boost::shared_ptr<AttributeBossList>& list,
                               ClassID strand) const = 0;
    virtual ICommand* ApplyCmd(int32 position, int32 length, const boost::shared_ptr<AttributeBossList>& list,
                               ClassID strand) const = 0;
    virtual ICommand* ClearOverridesCmd(int32 position, int32 length, const boost::shared_ptr<AttributeBossList>& list,
                                        ClassID strand) const = 0;
    // Copies text [start, end) of `source`'s main thread, with its attributes and the tables anchored there
    // (copied with their cells), to `position` of this story's main thread. The command fails, changing
    // nothing, for ranges or positions outside the main threads or a source in another document.
    virtual ICommand* CopyTextCmd(const UIDRef& source, int32 start, int32 end, int32 position) const = 0;
};

// One glyph of a composed line: its text index and its advance, x relative to the line origin. `glyph` is the
// glyph of the text's font that sets the character (shaped: in a vertical line its vertical form); 0 where the
// host has no font with a glyph for it, and the character is drawn as itself. In a vertical line a `turned`
// glyph (a Latin run) lies turned 90 degrees clockwise, its advance running down the line from where its place
// begins (one em above the origin plus x); where a vertical line's glyphs lie across its em column and stand in
// their em boxes is kept beside them (ComposedUpright, read through the line's ComposedGlyphs). A `joined`
// character is drawn by the glyph before it, which the font sets for both (two dashes as one rule): it draws
// nothing itself. A `rule` glyph (dashes the font has no one glyph for) is drawn as one filled rule over its place
// and those of the characters joined to it. A character the text's font lacks (glyph 0) is drawn from the face
// that stands in for the font (the host's default font, else a system font), whose number is `standIn` (0: none,
// drawn as itself) and whose glyph is `standInGlyph` (in a vertical line its vertical form).
struct ComposedGlyph {
    int32 textIndex = 0;
    uint16 glyph = 0;
    bool16 turned = kFalse;
    PMReal x;
    PMReal advance;
    bool16 joined = kFalse;
    bool16 rule = kFalse;
    uint16 standIn = 0;
    uint16 standInGlyph = 0;
};
static_assert(sizeof(ComposedGlyph) <= 32, "a book holds a composed glyph per character: keep it small");

// Where a glyph of a vertical line lies across the line and stands along it: `across` is how far right of the
// line's origin its drawing origin lies (a turned glyph's baseline, an upright glyph's left side). An upright
// glyph stands in its em box as the font's vertical metrics place it: its baseline lies `rise` above the origin
// plus x (for a CJK font whose em box reaches 0.88 em above the baseline, an em glyph's rise is 0.12 em); 0 for
// other glyphs. Across a line both are 0.
struct ComposedUpright {
    PMReal across;
    PMReal rise;
};

namespace host::doc {
class GlyphStore;
}

// The glyphs of a composed line, one a character in text order, read as a constant list, with where a vertical
// line's glyphs lie across it (ComposedUpright). The lines a composition sets keep their glyphs one after another
// in a few blocks they share: a line (and a copy of it) holds a share of its block, which lasts as long as a line
// holds it. What a line holds never changes.
class ComposedGlyphs {
public:
    using value_type = ComposedGlyph;
    using size_type = std::size_t;
    using const_iterator = const ComposedGlyph*;
    using iterator = const_iterator;
    using const_reverse_iterator = std::reverse_iterator<const_iterator>;
    using reverse_iterator = const_reverse_iterator;

    ComposedGlyphs() = default;
    const ComposedGlyph* data() const { return fFirst.get(); }
    const_iterator begin() const { return data(); }
    const_iterator end() const { return data() + fCount; }
    const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
    const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }
    std::size_t size() const { return static_cast<std::size_t>(fCount); }
    int32 Length() const { return fCount; }
    bool empty() const { return fCount == 0; }
    const ComposedGlyph& operator[](std::size_t i) const { return data()[i]; }
    const ComposedGlyph& front() const { return data()[0]; }
    const ComposedGlyph& back() const { return data()[fCount - 1]; }
    // Where glyph `k` lies across a vertical line (ComposedUpright); 0 across a line.
    PMReal Across(std::size_t k) const { return fUpright ? fUpright[k].across : PMReal(); }
    PMReal Rise(std::size_t k) const { return fUpright ? fUpright[k].rise : PMReal(); }
    // The same for a glyph of this list, by reference; 0 for a glyph that is not one of the list's own.
    PMReal Across(const ComposedGlyph& g) const
    {
        const std::size_t k = IndexOf(g);
        return k == kNone ? PMReal() : Across(k);
    }
    PMReal Rise(const ComposedGlyph& g) const
    {
        const std::size_t k = IndexOf(g);
        return k == kNone ? PMReal() : Rise(k);
    }

private:
    friend class host::doc::GlyphStore;  // the composer, which fills the blocks
    ComposedGlyphs(std::shared_ptr<ComposedGlyph> first, int32 count, const ComposedUpright* upright)
        : fFirst(std::move(first)), fUpright(upright), fCount(count)
    {
    }
    // The index of a glyph of the list; none (with no uprights to read) for another glyph.
    std::size_t IndexOf(const ComposedGlyph& g) const
    {
        const std::less<const ComposedGlyph*> before;
        return fUpright && !before(&g, begin()) && before(&g, end()) ? static_cast<std::size_t>(&g - begin()) : kNone;
    }
    static constexpr std::size_t kNone = ~std::size_t(0);
    std::shared_ptr<ComposedGlyph> fFirst;             // the first glyph, sharing its block
    const ComposedUpright* fUpright = nullptr;         // a vertical line's: one a glyph, in the same block
    int32 fCount = 0;
};

// One ruby character set by the composer over its base: where its box begins along the line (measured like a
// glyph's x: a horizontal line's ruby box spans [x, x + advance] from the origin's x; a vertical line's, its
// top one em above the origin plus x), its advance at its own size, and that size. Ruby is never scaled: the
// character is drawn at `size` in both directions. Beside a vertical line a zhuyin tone mark or neutral-tone dot
// takes no room (advance 0): its x is where its baseline lies, so that its outline's middle is on the middle of
// the symbol it stands right of (a tone mark) or of its own place above the syllable (the dot). Set upright beside
// a vertical line, a ruby glyph stands in its em box: its baseline lies `rise` above where its box ends.
struct ComposedRuby {
    int32 textIndex = 0;  // the first base character of the ruby it belongs to
    char32_t character = 0;
    PMReal x;
    PMReal advance;
    PMReal size;
    // As for a glyph: the font's glyph (0: drawn as the character) and, beside a vertical line, whether it lies
    // turned (pinyin) and how far right of the ruby's room its drawing origin lies.
    uint16 glyph = 0;
    bool16 turned = kFalse;
    PMReal across;
    PMReal rise;
};

// A composed line. Coordinates are in the inner coordinates of the frame's spline item.
struct ComposedLine {
    UID frame;          // the multi-column item
    int32 column = 0;
    int32 textStart = 0;
    int32 span = 0;     // characters on the line, its closing return or break included
    PMPoint origin;     // left end of the baseline
    PMReal width;       // advance of the characters that draw (a closing return or break does not)
    PMReal columnWidth;
    PMReal height;      // the leading
    PMReal pointSize;
    ComposedGlyphs glyphs;
    // The ruby over the line's characters (a vertical line: to the right of its em column), in text order.
    K2Vector<ComposedRuby> ruby;
    // A line of a vertical story runs top to bottom: `origin` lies one em below the line's top, at the left side
    // of its em column, and a glyph's x is its distance down the line (its place begins one em above the origin
    // plus x).
    bool16 vertical = kFalse;
};

// Where a glyph of a composed line has its origin (inner coordinates of the frame): across a line on the baseline;
// down a vertical line on the left side of its em column, as far down as the origin plus x, less the rise of an
// upright glyph (its baseline in its em box).
inline PMPoint GlyphOrigin(const ComposedLine& line, const ComposedGlyph& glyph)
{
    return line.vertical ? PMPoint(line.origin.X(), line.origin.Y() + glyph.x - line.glyphs.Rise(glyph)) : PMPoint(line.origin.X() + glyph.x, line.origin.Y());
}

// The composed lines of a story (composed on demand), in thread order: the main thread's lines frame by frame,
// column by column, then the lines of the tables' cells (each cell set where its top row first appears).
class IComposedLines : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ICOMPOSEDLINES;
    virtual int32 GetLineCount() const = 0;
    virtual ComposedLine GetLine(int32 n) const = 0;
    // The line holding `textIndex`; -1 when it is not composed (overset).
    virtual int32 FindLine(int32 textIndex) const = 0;
    // True when text of the main thread does not fit in the frames.
    virtual bool16 IsOverset() const = 0;
    // Characters composed into frames.
    virtual int32 GetComposedSpan() const = 0;
};
