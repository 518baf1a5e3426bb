#pragma once
// The composer's ruby setter: lays out the glyphs of each line broken from a story with the ruby over them.
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "document/HostCommands.h"
#include "text/TextFonts.h"

namespace host::doc::ruby_setting {

struct RubyMark;
struct RubyRun;
struct RubyUnit;
struct LaidRuby;

// The characters that one ruby string is set over, around the character at `index` (which has ruby): those
// of its group in the ruby strand that have ruby.
std::pair<int32, int32> RubyRunAround(const Document& doc, const Record& story, int32 index);

// Sets the ruby of the lines broken from a story, one line after another: finds the ruby runs of its characters
// and lays out the glyphs of a line with their ruby.
class RubySetter {
public:
    RubySetter(const Document& doc, const Record& story);
    ~RubySetter();
    bool Active() const { return fStrand != nullptr; }

    // Starts the line that begins at `lineStart`.
    void StartLine(int32 lineStart);

    // Where the line's text ends when the glyphs so far are followed by the character at `index` (whose own
    // start along the line, without ruby, is `natural`).
    double EndWith(std::span<const ComposedGlyph> glyphs, int32 index, double advance, double natural);

    // Places the line's glyphs along it with their ruby; returns the ruby.
    K2Vector<ComposedRuby> Set(std::span<ComposedGlyph> glyphs);

private:
    // The glyphs of the line as ruby sees them, kept from one character of the line to the next.
    struct Input {
        std::vector<double> advances;
        std::vector<int32> indices;
        std::vector<const RubyRun*> runs;
        std::size_t withRuby = 0;  // the runs that are not null

        std::size_t Size() const { return advances.size(); }
        void Add(double advance, int32 index, const RubyRun* run)
        {
            advances.push_back(advance);
            indices.push_back(index);
            runs.push_back(run);
            if (run) ++withRuby;
        }
        void Clear()
        {
            advances.clear();
            indices.clear();
            runs.clear();
            withRuby = 0;
        }
    };

    // The input of the line's glyphs: those added since it was last followed are added to it (the line's glyphs
    // only grow while it is broken), and a character tried after them and not taken is dropped.
    Input& Follow(std::span<const ComposedGlyph> glyphs);
    LaidRuby LayOut(const Input& in) const;
    static RubyUnit Unit(std::size_t first, std::size_t last, const RubyRun* run, const std::vector<std::size_t>& parts);
    // The ruby run holding the character at `index`; null for a character without ruby.
    const RubyRun* RunOf(int32 index);
    const RubyRun* MakeRun(int32 index);
    // A syllable of zhuyin down a vertical line, as Chinese practice sets it: its symbols upright down the ruby's
    // column, each a ruby em (where the font lacks one, a full em of the ruby) as the font's vertical forms give
    // it; a tone mark upright at the right of the column beside the last symbol, taking no room; the neutral-tone
    // dot upright above the first symbol (moved there wherever the syllable has it), in half a ruby em.
    static std::vector<SetCharacter> SetZhuyin(const IPMUnknown* font, double size, std::u32string& part, std::vector<RubyMark>& marks);

    const Document& fDoc;
    const Record& fStory;
    int32 fLineStart = 0;
    const RunList* fStrand = nullptr;
    TextFonts fFonts{fDoc, fStory, TextFonts::Keep::PerFont};
    std::vector<std::unique_ptr<RubyRun>> fRuns;
    std::vector<std::pair<bool, const RubyRun*>> fKnown;  // per character from the line's start: looked up, its run
    Input fIn;
};

}  // namespace host::doc::ruby_setting
