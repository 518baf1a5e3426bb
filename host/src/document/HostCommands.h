#pragma once
// Commands made by the host itself: an action run by the command processor like any other command.
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <memory>
#include <new>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "Document.h"
#include "host/document/ICommand.h"

namespace host::doc {

// The action of a host command, made in room the command holds: tools make host commands by the thousand, and an
// action kept in an allocation of its own would cost one a command.
class HostAction {
public:
    virtual ErrorCode Run(ICommand& cmd) = 0;
    virtual ~HostAction() = default;
};

template <class F>
class HostActionOf final : public HostAction {
public:
    template <class A>
    explicit HostActionOf(A&& action) : fAction(std::forward<A>(action))
    {
    }
    // The action as `make()` returns it, made where it stays (not made aside and moved here).
    struct Made {};
    template <class Make>
    HostActionOf(Made, Make& make) : fAction(make())
    {
    }
    ErrorCode Run(ICommand& cmd) override { return fAction(cmd); }

private:
    F fAction;
};

// A new command of class `cls` (one reference) named `name`, with room for an action of `size` bytes aligned to
// `align` at `*room`; null when the class's commands are not the host's own.
ICommand* NewHostCommand(ClassID cls, const PMString& name, std::size_t size, std::size_t align, void** room);
// `name` kept for the program's life: the commands named by it take it as it is, without reading it.
const PMString& KeptCommandName(const PMString& name);
// The command's action, made in the room the command gave.
void SetHostAction(ICommand* cmd, HostAction* action);
// Gives the room back when making the action failed.
void DropHostActionRoom(ICommand* cmd);

// A command of class `cls` (one reference) whose Do runs `action` (called with the command).
template <class F>
ICommand* MakeHostCommand(ClassID cls, const PMString& name, F&& action)
{
    using Action = HostActionOf<std::decay_t<F>>;
    void* room = nullptr;
    ICommand* cmd = NewHostCommand(cls, name, sizeof(Action), alignof(Action), &room);
    if (!cmd) return nullptr;
    try {
        SetHostAction(cmd, new (room) Action(std::forward<F>(action)));
    } catch (...) {
        DropHostActionRoom(cmd);
        cmd->Release();
        throw;
    }
    return cmd;
}

// The same with the action that `make()` returns, made right in the command's room: an action holding what its
// command was made from is written once, where the command reads it.
template <class Make>
ICommand* MakeHostCommandFrom(ClassID cls, const PMString& name, Make&& make)
{
    using Action = HostActionOf<std::invoke_result_t<Make&>>;
    void* room = nullptr;
    ICommand* cmd = NewHostCommand(cls, name, sizeof(Action), alignof(Action), &room);
    if (!cmd) return nullptr;
    try {
        SetHostAction(cmd, new (room) Action(typename Action::Made{}, make));
    } catch (...) {
        DropHostActionRoom(cmd);
        cmd->Release();
        throw;
    }
    return cmd;
}

// Makes and processes it; returns the processing result.
ErrorCode ProcessMadeHostCommand(ICommand* cmd);
template <class F>
ErrorCode ProcessHostCommand(ClassID cls, const PMString& name, F&& action)
{
    return ProcessMadeHostCommand(MakeHostCommand(cls, name, std::forward<F>(action)));
}

// Deep copy of a page item (descendants, keyed data, persistent data; a text frame takes a new story with
// the text it shows) into `dst` under `parent`. Returns the new UID.
UID CopyItemTree(Document& src, UID item, Document& dst, UID parent);

// The composer's metrics hook: point size and horizontal scale at a text index.
struct TextMetrics {
    double pointSize = kDefaultPointSize;
    double horizontalScale = 1.0;
};
TextMetrics MetricsAt(const Document& doc, const Record& story, int32 index);
// The advance where the host has no font for a character: one em for East Asian wide and fullwidth characters,
// half an em for the others, times the horizontal scale; none for a return or forced line break.
double AdvanceOf(char32_t c, const TextMetrics& m);
bool IsWideCharacter(char32_t c);

// A character as a line sets it: the font's glyph for it (0: the font has none, or there is no font) and its
// advance along the line. A character the font lacks is set in the face that stands in for it (`standIn`, its
// number: the host's default font where it has the character, else the system font fontconfig gives for the text's
// language; punctuation and other characters shared by scripts between Chinese characters, in the face of those)
// with that face's glyph (`standInGlyph`) and advances; where no face has it, AdvanceOf's. In a vertical line a
// character is set upright (CJK, any character its face has a vertical form of, and any character of text set
// upright) or turned 90 degrees clockwise (Latin, figures, and quotes and brackets its face has no vertical form
// of); `centre` is how far its drawing origin lies right of the centre of its room across the line (a turned
// glyph's baseline, an upright glyph's left side), and `down` how far below where its place begins an upright
// glyph's baseline lies, so that it stands in its em box (its face's vertical origin; 0 for others).
struct SetCharacter {
    uint16 glyph = 0;
    double advance = 0;
    bool turned = false;
    double centre = 0;
    bool joined = false;  // drawn by the glyph of the character before (two dashes as one rule, a variation selector): draws nothing
    bool rule = false;    // drawn as one rule over its place and those of the characters joined to it
    uint16 standIn = 0;       // the face that stands in for the font (fonts::StandInFace); 0: none
    uint16 standInGlyph = 0;  // its glyph there
    double down = 0;
};
static_assert(sizeof(SetCharacter) <= 48, "a story's characters are set one by one: keep it small");
// Sets `text` with `font` (null: none) at the size and horizontal scale of `m`: shaped, so that each character
// takes the font's advance and kerning, or in a vertical line its vertical form.
std::vector<SetCharacter> SetWithFont(const IPMUnknown* font, const TextMetrics& m, std::u32string_view text, bool vertical);
// Whether a character is shared by scripts (punctuation of no script of its own: quotes, dashes, the ellipsis, the
// middle dot, brackets), and whether one is Chinese text (Han or Bopomofo): a shared character between Chinese
// characters is set in the face of those where the font lacks them.
bool IsSharedPunctuation(char32_t c);
bool IsChineseCharacter(char32_t c);

// Sets the characters of a story for the lines broken from it: a stretch of text in one font and size (up to a
// space, a control character, a change between wide and other characters) is shaped once, when its first
// character is asked for; a wide character (an ideograph) is a stretch of its own. One setter serves all the lines
// of a story, keeping its room from one stretch to the next.
class LineSetter {
public:
    LineSetter(const Document& doc, const Record& story);
    ~LineSetter();
    // Valid until the next call.
    const SetCharacter& At(int32 index)
    {
        if (index < fStart || index >= fEnd) SetFrom(index);
        return fSet[index - fStart];
    }
    // The characters from `index` to the end of the stretch set with it, as At gives them; valid until the next call.
    std::span<const SetCharacter> From(int32 index)
    {
        if (index < fStart || index >= fEnd) SetFrom(index);
        return {fSet + (index - fStart), static_cast<std::size_t>(fEnd - index)};
    }
    // `text` set in the font and size of the story's text at `index` (a page number in place of its marker); valid
    // until the next SetAt.
    std::span<const SetCharacter> SetAt(int32 index, std::u32string_view text);

private:
    void SetFrom(int32 index);

    struct State;
    std::unique_ptr<State> fState;
    int32 fStart = 0, fEnd = 0;          // the stretch set last
    const SetCharacter* fSet = nullptr;  // its characters as set
};

// Where the lines a breaker sets keep their glyphs: one after another in blocks the lines share (ComposedGlyphs),
// each block twice as large as the one before up to kLargestBlock glyphs, and no larger than the text left to set
// asks. The line being broken is written at the end of the block in use, a vertical line's uprights after its
// glyphs once it is set; it is kept there, or the next line is written over it. A line that outgrows the room left
// moves to a new block.
class GlyphStore {
public:
    static constexpr std::size_t kFirstBlock = 256;
    static constexpr std::size_t kLargestBlock = 16384;
    GlyphStore() = default;
    GlyphStore(const GlyphStore&) = delete;
    GlyphStore& operator=(const GlyphStore&) = delete;

    // Starts a line over the one not kept, with about `left` characters left to set (it sizes the next block).
    void Open(std::size_t left)
    {
        fSize = 0;
        fUprights = 0;
        fLeft = left;
    }
    std::size_t Size() const { return fSize; }
    // How many more glyphs the line takes where it is (Extend).
    std::size_t Room() const { return fCapacity - fUsed - fSize; }
    // The line's glyphs; written in place up to Room() past their end, then counted in with Extend.
    ComposedGlyph* Data() { return fBlock.get() + fUsed; }
    std::span<ComposedGlyph> Line() { return {Data(), fSize}; }
    void Extend(std::size_t written) { fSize += written; }
    // One more glyph at the line's end, its fields to be written by the caller.
    ComposedGlyph& Add()
    {
        if (Room() == 0) MoveLine(1);
        return Data()[fSize++];
    }
    void Shrink(std::size_t size) { fSize = size; }
    // Where the line's glyphs lie across it (a vertical line's, one a glyph), written after them once the line is
    // set: the line may move, so that Data() and Line() are to be asked again.
    void SetUprights(std::span<const ComposedUpright> uprights);
    // The line as it stands, kept: the next line starts after it.
    ComposedGlyphs Keep();
    // A copy of `glyphs` (with its uprights) kept as a line of its own, each text index moved by `delta`.
    ComposedGlyphs KeepShifted(const ComposedGlyphs& glyphs, int32 delta);

    // Whether the blocks the glyphs of `lines` are kept in are shared by nothing but the lines of `holders` (which
    // hold `lines`; a line's glyphs may be empty), so that the composer may change them in place.
    static bool HeldOnlyBy(std::span<const ComposedLine> lines, std::initializer_list<std::span<const ComposedLine>> holders);
    // Moves each text index of `glyphs` by `delta` in place: for glyphs whose blocks only their own
    // composition's lines hold (HeldOnlyBy).
    static void Shift(const ComposedGlyphs& glyphs, int32 delta)
    {
        ComposedGlyph* g = glyphs.fFirst.get();
        for (int32 k = 0; k < glyphs.fCount; ++k) g[k].textIndex += delta;
    }

private:
    // A new block for the open line with room for `more` glyphs after it; the lines kept keep the old one.
    void MoveLine(std::size_t more);
    static bool SameBlock(const ComposedGlyphs& a, const ComposedGlyphs& b)
    {
        return !a.fFirst.owner_before(b.fFirst) && !b.fFirst.owner_before(a.fFirst);
    }
    static long Holders(const ComposedGlyphs& g) { return g.fFirst.use_count(); }

    std::shared_ptr<ComposedGlyph> fBlock;
    std::size_t fCapacity = 0;  // glyphs the block holds
    std::size_t fUsed = 0;      // glyphs of the lines kept in it
    std::size_t fSize = 0;      // glyphs of the open line
    std::size_t fUprights = 0;  // places of glyphs its uprights take after them
    std::size_t fLeft = 0;
};

// One line broken from text[start, end) for a column of `width`.
struct BrokenLine {
    int32 span = 0;
    double width = 0;
    double pointSize = kDefaultPointSize;
    // Their places along the line, opened up where ruby needs room: the breaker's open line, written over by the
    // next line it breaks unless kept (LineBreaker::Keep).
    std::span<const ComposedGlyph> glyphs;
    K2Vector<ComposedRuby> ruby;
};
// Breaks the lines of a story one after another, keeping from line to line what setting them reads and the room
// it works in (the break opportunities of its paragraphs, the characters as set, the ruby, the text's size, the
// blocks the lines' glyphs are kept in), so that a line allocates nothing of its own but its ruby.
class LineBreaker {
public:
    LineBreaker(const Document& doc, const Record& story);
    ~LineBreaker();
    LineBreaker(const LineBreaker&) = delete;
    LineBreaker& operator=(const LineBreaker&) = delete;
    // One line broken from text[start, end) for a column of `width`. A page-number marker is as wide as
    // `pageNumber`, the number it shows where the line is set (half an em where that is not known).
    BrokenLine Break(int32 start, int32 end, double width, const std::u32string* pageNumber = nullptr);
    // The glyphs of the line broken last, kept for a composed line: the next line is set after them.
    ComposedGlyphs Keep();
    // Where the lines' glyphs are kept.
    GlyphStore& Glyphs();

private:
    struct State;
    std::unique_ptr<State> fState;
};
inline double LeadingOf(double pointSize) { return 1.2 * pointSize; }
// The point size of the ruby the character at `index` carries (its ruby flag is on and its ruby string holds
// text): the "ruby-size" attribute, else half the character's point size; 0 for a character without ruby.
double RubySizeAt(const Document& doc, const Record& story, int32 index);
// The room a line of [start, start + span) keeps above its text (in a vertical story: to its right) for the
// ruby on it: the largest ruby size on the line (one and a half times it beside a vertical line for zhuyin
// with tone marks); 0 without ruby or when the story has no ruby strand.
double RubyRoom(const Document& doc, const Record& story, int32 start, int32 span);
// True for a live inline object that holds a live item.
bool IsInlineObject(const Document& doc, UID uid);
// The inline object anchored on the U+FFFC at `index` of the story, or kInvalidUID (no U+FFFC there, no object).
UID InlineObjectAt(const Document& doc, const Record& story, int32 index);
// Where an inline object sits when its character is `glyph` of `line`: its inner-to-frame matrix (inner
// coordinates of the frame's spline item), a translation that sets its children's bounds on the line.
PMMatrix InlinePlacement(const Document& doc, UID inlineObject, const ComposedLine& line, const ComposedGlyph& glyph);
// The lines of text[start, end) set in a cell `width` wide whose top left corner is (left, top): each line's
// origin is at the left edge, one em below its top; lines follow each other at their leading.
std::vector<ComposedLine> SetCellText(const Document& doc, const Record& story, int32 start, int32 end, double left,
                                      double top, double width, const std::u32string* pageNumber = nullptr);
// The same in a cell of a vertical table whose top right corner is (right, top) and which is `height` high: the
// lines run down the cell and follow each other leftwards from its right side.
std::vector<ComposedLine> SetVerticalCellText(const Document& doc, const Record& story, int32 start, int32 end, double right,
                                              double top, double height, const std::u32string* pageNumber = nullptr);
// The room between a table cell's rules and its text, on each of its four sides: the host's default insets.
inline constexpr double kCellInset = 4.0;
// The lines of a table cell's text [start, end) set inside the cell's box (inner coordinates of the frame) less
// its insets: across from its top left corner, or in a vertical story down from its top right corner.
std::vector<ComposedLine> SetCellBoxText(const Document& doc, const Record& story, int32 start, int32 end, const PMRect& box,
                                         bool vertical, const std::u32string* pageNumber = nullptr);
// The height the text frame `frame` with text container `mc` needs for its text (the last frame of a
// thread: for all the text left).
double NeededTextHeight(const Document& doc, UID frame, UID mc);
// Maps an item's paths (inner coordinates) from the rectangle `from` onto `to`.
void ReshapeInner(Document& doc, UID item, const PMRect& from, const PMRect& to);

// The graphic class a file's leading bytes name (kInvalidClass for none of the readable kinds) and its
// natural size in points.
struct GraphicKind {
    ClassID cls;
    double width = 100;
    double height = 100;
};
GraphicKind SniffGraphic(const std::vector<uint8>& bytes);

}  // namespace host::doc
