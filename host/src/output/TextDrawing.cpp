// Text drawing: generic data values, draw styles and the attribute reports that fill them, composed runs as
// text adornments see them, the draw pass over a line's adornments, and the vertical-text flag of stories.
#include "TextDrawing.h"

#include <algorithm>
#include <map>

#include "document/DocImpl.h"
#include "document/DocumentsArea.h"
#include "document/HostCommands.h"
#include "fonts/GlyphLookup.h"
#include "host/core/CreateObject.h"
#include "host/core/IGenericData.h"
#include "host/document/ITextAdornments.h"
#include "host/document/IVerticalStory.h"
#include "host/fonts/IPMFont.h"
#include "host/styles/IAttrReport.h"
#include "host/ui/IGraphicsPort.h"
#include "attributes/AttrValue.h"
#include "document/StyleModel.h"

namespace host::doc {
namespace {

// ---- Generic data ----

class BoolValueData final : public CPMUnknown<IBoolValueData> {
public:
    using CPMUnknown::CPMUnknown;
    // The number is kept as given, so a nonzero value other than 1 reads back unchanged; compare
    // results with zero, not with kTrue.
    void Set(bool16 value) override { fValue = value; }
    bool16 Get() const override { return fValue; }

private:
    bool16 fValue = 0;
};
HOST_IMPLEMENTATION(BoolValueData, kBoolValueDataImpl);

class RealValueData final : public CPMUnknown<IRealValueData> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(const PMReal& value) override { fValue = value; }
    PMReal Get() const override { return fValue; }

private:
    PMReal fValue;
};
HOST_IMPLEMENTATION(RealValueData, kRealValueDataImpl);

class StringValueData final : public CPMUnknown<IStringValueData> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(const PMString& value) override { fValue = value; }
    // The reference points into this object: it ends with the object, and the next `Set` changes
    // what it shows.
    const PMString& Get() const override { return fValue; }

private:
    PMString fValue;
};
HOST_IMPLEMENTATION(StringValueData, kStringValueDataImpl);

// ---- Draw styles ----

class DrawingStyleImpl final : public CPMUnknown<IDrawingStyle> {
public:
    using CPMUnknown::CPMUnknown;

    // Takes the drawing values from the text's attribute values.
    void Take(const Document& doc, const styles::AttrValues& values)
    {
        fPointSize = RealValue(values, kTextAttrPointSizeBoss, kDefaultPointSize);
        fXScale = RealValue(values, kTextAttrXScaleBoss, 1.0);
        fYScale = RealValue(values, kTextAttrYScaleBoss, 1.0);
        fSkew = RealValue(values, kTextAttrSkewBoss, 0.0);
        const auto [family, style] = NamedFamilyAndStyle(doc, values);
        // Text that names no family gets the host's default font. The style takes over the
        // reference the query returns, and the accessors below also work with no font at all.
        fFont.reset(family.empty() ? fonts::QueryDefaultInstalledFont() : fonts::QueryInstalledFont(family, style));
    }

    PMReal GetPointSize() const override { return fPointSize; }
    PMReal GetXScale() const override { return fXScale; }
    PMReal GetYScale() const override { return fYScale; }
    PMReal GetSkewAngle() const override { return fSkew; }
    void FillOutGlyphMatrix(PMMatrix& matrix) const override { matrix = GlyphMatrixOf(fPointSize, fXScale, fYScale, fSkew); }
    PMString GetPostScriptName() const override { return PMString(fFont ? fonts::PostScriptNameOf(fFont.get()) : std::string()); }
    // The caller gets a reference of its own to release, while `Font` lends the style's pointer
    // without one.
    IPMFont* QueryFont() const override { return fFont ? static_cast<IPMFont*>(fFont->QueryInterface(IID_IPMFONT)) : nullptr; }
    const IPMUnknown* Font() const { return fFont.get(); }

    // An adornment class has at most one entry. Adding it again replaces key and data but keeps
    // its place in the list, which decides the drawing order between adornments of equal priority.
    void AddTextAdornment(ClassID adornment, ClassID dataKey, ITextAdornmentData* data) override
    {
        // The entry holds its own reference, so the data stays alive as long as the style does.
        InterfacePtr<ITextAdornmentData> kept(data, UseDefaultIID());
        for (Entry& e : fEntries) {
            if (e.adornment == adornment) {
                e.key = dataKey;
                e.data = std::move(kept);
                return;
            }
        }
        fEntries.push_back({adornment, dataKey, std::move(kept)});
    }
    // Either out pointer may be null. The data is lent without a reference, and when the class is
    // not found both targets are left untouched.
    bool16 FindTextAdornment(ClassID adornment, ClassID* dataKey, ITextAdornmentData** data) const override
    {
        for (const Entry& e : fEntries) {
            if (e.adornment != adornment) continue;
            if (dataKey) *dataKey = e.key;
            if (data) *data = e.data.get();
            return kTrue;
        }
        return kFalse;
    }
    int32 GetTextAdornmentCount() const override { return static_cast<int32>(fEntries.size()); }
    ClassID GetNthTextAdornment(int32 n, ClassID* dataKey, ITextAdornmentData** data) const override
    {
        // An index outside the list gives the invalid class and leaves the out parameters as they
        // were.
        if (n < 0 || n >= GetTextAdornmentCount()) return kInvalidClass;
        const Entry& e = fEntries[static_cast<std::size_t>(n)];
        if (dataKey) *dataKey = e.key;
        if (data) *data = e.data.get();
        return e.adornment;
    }

private:
    struct Entry {
        ClassID adornment;
        ClassID key;
        InterfacePtr<ITextAdornmentData> data;
    };
    // These match the fall-back values in `Take`, so a style that has not been filled yet already
    // reads as unscaled, upright text of the default size.
    double fPointSize = kDefaultPointSize, fXScale = 1.0, fYScale = 1.0, fSkew = 0.0;
    InterfacePtr<IPMUnknown> fFont;
    std::vector<Entry> fEntries;
};
HOST_IMPLEMENTATION(DrawingStyleImpl, kDrawingStyleImpl);

// A draw style for the text of a story with these attribute values: the reports of the attributes that have
// one are told, in ascending order of attribute class, with the story's text model as the composer.
IDrawingStyle* MakeDrawingStyle(const Document& doc, UID story, const styles::AttrValues& values)
{
    auto* style = CreateObject2<IDrawingStyle>(kDrawingStyleBoss);
    if (!style) return nullptr;
    // The basic values go in before the attribute reports run, so a report can read the size and
    // font of the style it is told about. The cast relies on kDrawingStyleBoss being registered
    // with DrawingStyleImpl as its IID_IDRAWINGSTYLE.
    static_cast<DrawingStyleImpl*>(style)->Take(doc, values);
    InterfacePtr<IPMUnknown> composer(doc.Instantiate(story, IID_ITEXTMODEL));
    for (const auto& [cls, value] : values) {
        InterfacePtr<IAttrReport> report(static_cast<IAttrReport*>(styles::MakeAttributeObject(ClassID(cls), value, IID_IATTRREPORT)));
        if (report) report->TellDrawStyle(composer.get(), style);
    }
    return style;
}

// ---- Composed runs ----

class RunView;

// A composed line as the adornments see it: its runs of equal attributes, each with its draw style; the glyphs
// of the runs are placed on demand (`PlaceGlyphs`), since most lines have no adornment to draw them.
class LineView final : public IComposedTextLine {
public:
    LineView(const Document& doc, const ComposedLine& line, DrawStyles& styles);
    // Gives each run its glyphs: IDs, places and advances.
    void PlaceGlyphs();
    ITextModel* QueryTextModel() const override
    {
        return fDoc.Get(fStory) ? static_cast<ITextModel*>(fDoc.Instantiate(fStory, IID_ITEXTMODEL)) : nullptr;
    }
    PMPoint GetOrigin() const override { return fLine.origin; }
    bool16 IsVertical() const override { return fLine.vertical; }
    int32 GetRunCount() const override { return static_cast<int32>(fRuns.size()); }
    const IComposedTextRun* GetRun(int32 n) const override;
    const std::vector<std::unique_ptr<RunView>>& Runs() const { return fRuns; }

private:
    // The view borrows the document and the line, so both must outlive it, and the line's glyphs
    // must not change between construction and `PlaceGlyphs`.
    const Document& fDoc;
    UID fStory;
    const ComposedLine& fLine;
    // Held by pointer so that a run keeps its address while the vector grows.
    std::vector<std::unique_ptr<RunView>> fRuns;
    std::vector<std::size_t> fRunStarts;  // the first glyph of each run in the line's glyphs
};

// One object serves as both the run and its glyph list. Until `PlaceGlyphs` has filled it, it has
// a style and a position but reports no characters, no glyphs and a text start of 0.
class RunView final : public IComposedTextRun, public IRunGlyphs {
public:
    RunView(const LineView& line, IDrawingStyle* style, PMPoint position, PMPoint offset)
        : fLine(line), fStyle(style), fPosition(position), fOffset(offset)
    {
    }
    void AddGlyph(int32 textIndex, PMPoint origin, PMReal advance, uint16 glyph)
    {
        // Must come before the matrix is added, since an empty list is what marks the first glyph.
        // The start is thus the text index of the first glyph placed.
        if (fMatrices.empty()) fStart = textIndex;
        // Places are relative to the run: with the run at (100, 50), a glyph at (112, 50) gets the
        // translation (12, 0).
        fMatrices.emplace_back(1, 0, 0, 1, origin.X() - fPosition.X(), origin.Y() - fPosition.Y());
        fAdvances.push_back(advance);
        fGlyphIDs.push_back(glyph);
    }

    const IComposedTextLine* GetLine() const override { return &fLine; }
    int32 GetTextStart() const override { return fStart; }
    int32 GetCharCount() const override { return static_cast<int32>(fMatrices.size()); }
    PMReal GetXPosition() const override { return fPosition.X(); }
    PMReal GetYPosition() const override { return fPosition.Y(); }
    PMPoint GetOffset() const override { return fOffset; }
    const IRunGlyphs* GetGlyphs() const override { return this; }
    IDrawingStyle* GetDrawingStyle() const override { return fStyle.get(); }

    int32 GetGlyphCount() const override { return GetCharCount(); }
    PMMatrix GetGlyphMatrix(int32 n) const override { return InRange(n) ? fMatrices[static_cast<std::size_t>(n)] : PMMatrix(); }
    uint16 GetGlyphID(int32 n) const override { return InRange(n) ? fGlyphIDs[static_cast<std::size_t>(n)] : 0; }
    PMReal GetAdvance(int32 n) const override { return InRange(n) ? fAdvances[static_cast<std::size_t>(n)] : PMReal(); }
    PMReal GetHeight() const override { return fStyle ? fStyle->GetPointSize() : PMReal(); }

private:
    // The matrices stand for all three lists, which `AddGlyph` extends together; a new per-glyph
    // list has to grow there too.
    bool InRange(int32 n) const { return n >= 0 && n < GetCharCount(); }

    // Refers back to the view that owns the run, so a LineView must stay where it was built.
    const LineView& fLine;
    InterfacePtr<IDrawingStyle> fStyle;
    PMPoint fPosition, fOffset;
    int32 fStart = 0;
    std::vector<PMMatrix> fMatrices;
    std::vector<PMReal> fAdvances;
    std::vector<uint16> fGlyphIDs;
};

// Splits the line into runs by walking its glyphs and comparing attribute values. A story that is
// gone leaves the view without runs.
LineView::LineView(const Document& doc, const ComposedLine& line, DrawStyles& styles) : fDoc(doc), fStory(styles.Story()), fLine(line)
{
    const Record* s = doc.Get(fStory);
    if (!s) return;
    styles::AttrValues current;
    int32 from = 0, until = 0;  // where `current` holds
    for (std::size_t i = 0; i < fLine.glyphs.size(); ++i) {
        const ComposedGlyph& g = fLine.glyphs[i];
        // Saves a lookup per glyph: if the values asked for at index 10 hold until 25, glyphs with
        // indices 10 to 24 are passed over and index 25 asks again.
        if (!fRuns.empty() && g.textIndex >= from && g.textIndex < until) continue;
        auto values = styles::TextValues(doc, *s, g.textIndex, &until);
        from = g.textIndex;
        // A new range with the same values continues the run. The test for no runs matters for the
        // first glyph, whose values could equal the still empty `current` and would then get no
        // run.
        if (!fRuns.empty() && values == current) continue;
        current = std::move(values);
        const PMPoint origin = GlyphOrigin(fLine, g);
        // `Of` returns a reference, which the run takes over. The offset is measured from the
        // line's origin: (18, 0) for a run at (90, 100) on a line at (72, 100).
        fRuns.push_back(std::make_unique<RunView>(*this, styles.Of(current), origin,
                                                  PMPoint(origin.X() - fLine.origin.X(), origin.Y() - fLine.origin.Y())));
        // Kept in step with `fRuns`, as `PlaceGlyphs` uses the same index for both.
        fRunStarts.push_back(i);
    }
}

// Call it once per view: glyphs are appended, so a second call would double them.
void LineView::PlaceGlyphs()
{
    const Record* s = fDoc.Get(fStory);
    if (!s) return;
    for (std::size_t r = 0; r < fRuns.size(); ++r) {
        RunView& run = *fRuns[r];
        const auto* style = static_cast<const DrawingStyleImpl*>(run.GetDrawingStyle());
        // A run ends where the next begins, the last one at the end of the line: starts 0 and 5 on
        // a line of 9 glyphs give [0, 5) and [5, 9).
        const std::size_t end = r + 1 < fRuns.size() ? fRunStarts[r + 1] : fLine.glyphs.size();
        for (std::size_t i = fRunStarts[r]; i < end; ++i) {
            const ComposedGlyph& g = fLine.glyphs[i];
            // The glyph of the run's font every output draws; none where a face stood in for the font (a character
            // the font lacks, or punctuation beside Chinese it lacks, which the outputs draw in that face).
            const GlyphToDraw drawn = !style || !style->Font() ? GlyphToDraw{}
                                                              : GlyphOf(style->Font(), s->Lists().text[static_cast<std::size_t>(g.textIndex)], g.glyph,
                                                                        g.standIn, g.standInGlyph);
            // A glyph without an ID in the run's font is still added, as 0, so that its place and
            // advance are kept and the counts match the text.
            run.AddGlyph(g.textIndex, GlyphOrigin(fLine, g), g.advance, drawn.font ? drawn.glyph : uint16(0));
        }
    }
}

const IComposedTextRun* LineView::GetRun(int32 n) const
{
    return n >= 0 && n < GetRunCount() ? fRuns[static_cast<std::size_t>(n)].get() : nullptr;
}

// ---- Vertical text ----

class VerticalStoryImpl final : public DocImpl<IVerticalStory> {
public:
    using DocImpl::DocImpl;
    bool16 IsVertical() const override { return Rec() && Rec()->vertical ? kTrue : kFalse; }
    ErrorCode SetVertical(bool16 vertical) override
    {
        Document* doc = Doc();
        const UID story = Self();
        if (!Rec() || !DocumentsArea::Get().IsOpen(doc)) return kInvalidParameterError;
        // The change runs as a host command. The lambda captures the document pointer and the
        // story's UID rather than the record, which it looks up afresh when it runs.
        return ProcessHostCommand(kSetStoryVerticalCmdBoss, "Text Direction", [=](ICommand&) {
            if (!doc->Get(story)) return kInvalidParameterError;
            // The flag may be any nonzero number, hence the comparison as a truth value. Setting
            // the direction the story already has succeeds without editing the record.
            if (doc->Get(story)->vertical != (vertical != 0)) doc->Edit(story).vertical = vertical != 0;
            return kSuccess;
        });
    }
};
HOST_IMPLEMENTATION(VerticalStoryImpl, kVerticalStoryImpl);

// The constant exists for its initializer, which registers this code's classes and its hook when
// the program's static objects are set up.
const bool gTextDrawingClasses = [] {
    AddHostClass({kDrawingStyleBoss, kInvalidClass, "kDrawingStyleBoss", {{IID_IDRAWINGSTYLE, kDrawingStyleImpl}}});
    AddHostClass({kSetStoryVerticalCmdBoss, kCommandBoss, "kSetStoryVerticalCmdBoss", {}});
    AddHostAddIn({kTextStoryBoss, {{IID_IVERTICALSTORY, kVerticalStoryImpl}}});
    // Lets code that knows just the hook obtain a draw style; the reference passes to its caller.
    gDrawingStyleQuery = [](const Document& doc, UID story, int32 index) -> IPMUnknown* { return QueryDrawingStyle(doc, story, index); };
    return true;
}();

}  // namespace

// Builds a new style on each call, unlike `DrawStyles::Of`, which shares one among equal values.
IDrawingStyle* QueryDrawingStyle(const Document& doc, UID story, int32 index)
{
    const Record* s = doc.Get(story);
    if (!s || index < 0 || index >= static_cast<int32>(s->Lists().text.size())) return nullptr;
    return MakeDrawingStyle(doc, story, styles::TextValues(doc, *s, index));
}

DrawStyles::DrawStyles(const Document& doc, UID story) : fDoc(doc), fStory(story) {}
DrawStyles::~DrawStyles() = default;

IDrawingStyle* DrawStyles::Of(const styles::AttrValues& values)
{
    auto known = fKnown.find(values);
    // A failed attempt is stored as null too, so it is not repeated for the same values.
    if (known == fKnown.end()) known = fKnown.emplace(values, InterfacePtr<IPMUnknown>(MakeDrawingStyle(fDoc, fStory, values))).first;
    auto* style = static_cast<IDrawingStyle*>(known->second.get());
    // The map keeps its own reference and the caller gets another to release.
    if (style) style->AddRef();
    return style;
}

// Walks the range one stretch of equal attributes at a time and stops at the first adorned one.
// The remembered stretch describes the text as it was then, so an instance must not be kept across
// edits of the story.
bool DrawStyles::Adorned(int32 from, int32 to)
{
    const Record* s = fDoc.Get(fStory);
    if (!s) return false;
    for (int32 i = from; i < to;) {
        // With [0, 100) known to be plain, a line of [40, 80) ends here at once, and one of [80,
        // 120) goes on at 100.
        if (i >= fPlainFrom && i < fPlainUntil) {
            i = fPlainUntil;
            continue;
        }
        int32 until = i + 1;
        const InterfacePtr<IDrawingStyle> style(Of(styles::TextValues(fDoc, *s, i, &until)));
        if (style && style->GetTextAdornmentCount() > 0) return true;
        // A stretch that starts where the known one ends extends it; any other replaces it.
        if (i != fPlainUntil) fPlainFrom = i;
        // Moves on by at least one character, so the loop ends whatever `until` holds.
        fPlainUntil = i = std::max(until, i + 1);
    }
    return false;
}

void DrawLineAdornments(const Document& doc, const ComposedLine& line, IGraphicsPort* behind, IGraphicsPort* over, DrawStyles& styles)
{
    if (line.glyphs.empty()) return;
    // The glyphs need not follow text order, so the range is gathered from all of them: indices
    // 12, 10, 11 ask about [10, 13).
    int32 first = line.glyphs[0].textIndex, last = first;
    for (const ComposedGlyph& g : line.glyphs) {
        first = std::min(first, g.textIndex);
        last = std::max(last, g.textIndex);
    }
    if (!styles.Adorned(first, last + 1)) return;
    LineView view(doc, line, styles);
    const auto& runs = view.Runs();
    // The range tested above can include characters that have no glyph on this line, so the
    // adornment found may belong to none of its runs.
    if (std::none_of(runs.begin(), runs.end(), [](const auto& run) {
            return run->GetDrawingStyle() && run->GetDrawingStyle()->GetTextAdornmentCount() > 0;
        })) {
        return;
    }
    view.PlaceGlyphs();
    // The pass behind the text finishes for all runs before the pass over it starts. A null port
    // skips its pass.
    for (const bool after : {false, true}) {
        IGraphicsPort* port = after ? over : behind;
        if (!port) continue;
        GraphicsData gd{port};
        for (const auto& run : runs) {
            IDrawingStyle* style = run->GetDrawingStyle();
            if (!style) continue;
            struct Call {
                float priority;
                InterfacePtr<ITextAdornment> adornment;
                // Lent by the style, which the run keeps alive during the pass.
                ITextAdornmentData* data;
            };
            std::vector<Call> calls;
            for (int32 n = 0; n < style->GetTextAdornmentCount(); ++n) {
                ITextAdornmentData* data = nullptr;
                const ClassID cls = style->GetNthTextAdornment(n, nullptr, &data);
                InterfacePtr<ITextAdornment> adornment(static_cast<ITextAdornment*>(CreateObject(cls, IID_ITEXTADORNMENT)));
                if (!adornment) continue;
                const float priority = adornment->GetPriority();
                // Priority -1 passes in the first round and is skipped in the second; priority 0
                // does the reverse, so each adornment draws in one round.
                if ((priority < 0) == after) continue;
                calls.push_back({priority, std::move(adornment), data});
            }
            // Stable, so that adornments of equal priority draw in the order in which they were
            // added to the style.
            std::stable_sort(calls.begin(), calls.end(), [](const Call& a, const Call& b) { return a.priority < b.priority; });
            for (Call& c : calls) c.adornment->DrawAdornment(&gd, 0, run.get(), run->GetGlyphs(), c.data);
        }
    }
}

}  // namespace host::doc
