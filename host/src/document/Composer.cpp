// The composer. Its metrics, the only ones the host uses:
//   advance     one em (the point size) for East Asian wide and fullwidth characters, half an em for every
//               other character, times the horizontal scale; a return or forced line break has none;
//   leading     1.2 × the largest point size on the line: the line's height;
//   baseline    one em (the largest point size) below the line's top;
//   breaks      after a space (U+0020, U+3000), before and after a wide character; a word longer than
//               the column breaks where it overflows; a space that overflows hangs at the line's end;
//               a return ends its paragraph, a forced line break (U+000A) ends the line;
//   frames      lines fill the columns of the story's frames in thread order, top to bottom; a line
//               that does not fit below the last one moves to the next column or frame; text left when
//               the frames are full is overset. Only the main thread is composed into frames.
// Point size and horizontal scale are the text's effective attribute values (the root paragraph style gives
// 12 pt and 100%).
#include <unicode/uchar.h>

#include <cmath>

#include "Document.h"
#include "HostCommands.h"
#include "styles/StyleModel.h"

namespace host::doc {

TextMetrics MetricsAt(const Document& doc, const Record& story, int32 index)
{
    return styles::MetricsCursor(doc, story).At(index);
}

bool IsWideCharacter(char32_t c)
{
    const int32_t width = u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_EAST_ASIAN_WIDTH);
    return width == U_EA_WIDE || width == U_EA_FULLWIDTH;
}

double AdvanceOf(char32_t c, const TextMetrics& m)
{
    if (c == U'\r' || c == U'\n') return 0.0;
    const double em = m.pointSize * m.horizontalScale;
    return IsWideCharacter(c) ? em : em / 2.0;
}

namespace {
bool IsSpace(char32_t c) { return c == U' ' || c == U'\u3000'; }
}  // namespace

BrokenLine BreakLine(const Document& doc, const Record& story, int32 start, int32 end, double width)
{
    BrokenLine line;
    styles::MetricsCursor metrics(doc, story);
    const std::u32string& text = story.text;
    double x = 0;
    int32 i = start;
    int32 lastBreak = -1;
    while (i < end) {
        const char32_t c = text[static_cast<std::size_t>(i)];
        const TextMetrics m = metrics.At(i);
        if (c == U'\r' || c == U'\n') {
            line.glyphs.push_back({i, x, 0.0});
            ++i;
            break;
        }
        const double advance = AdvanceOf(c, m);
        if (x + advance > width + 1e-9 && i > start) {
            if (IsSpace(c)) {
                // A space that overflows hangs at the line's end, and so does a return or break right after it:
                // it ends this line, not a line of its own.
                line.glyphs.push_back({i, x, advance});
                ++i;
                if (i < end && (text[static_cast<std::size_t>(i)] == U'\r' || text[static_cast<std::size_t>(i)] == U'\n')) {
                    line.glyphs.push_back({i, x, 0.0});
                    ++i;
                }
            } else if (lastBreak > start) {
                while (!line.glyphs.empty() && line.glyphs.back().textIndex >= lastBreak) line.glyphs.pop_back();
                i = lastBreak;
            }
            break;
        }
        line.glyphs.push_back({i, x, advance});
        x += advance;
        ++i;
        if (IsSpace(c) || IsWideCharacter(c) || (i < end && IsWideCharacter(text[static_cast<std::size_t>(i)]))) {
            lastBreak = i;
        }
    }
    line.span = i - start;
    // Width: what draws, without trailing spaces and the closing return or break.
    double w = 0;
    double size = 0;
    bool trailing = true;
    for (auto it = line.glyphs.rbegin(); it != line.glyphs.rend(); ++it) {
        const char32_t c = text[static_cast<std::size_t>(it->textIndex)];
        size = std::max(size, metrics.At(it->textIndex).pointSize);
        if (trailing && (IsSpace(c) || c == U'\r' || c == U'\n')) continue;
        if (trailing) {
            w = (it->x + it->advance).Value();
            trailing = false;
        }
    }
    line.width = w;
    line.pointSize = size > 0 ? size : metrics.At(start).pointSize;
    return line;
}

const Composition& Document::Compose(UID storyUID) const
{
    auto cached = fCompositions.find(storyUID);
    if (cached != fCompositions.end() && cached->second.first == fGeneration) return cached->second.second;
    Composition c;
    const Record* story = Get(storyUID);
    if (story && story->kind == Kind::Story) {
        const int32 mainLength = MainLength(*story);
        int32 pos = 0;
        for (UID mc : story->frames) {
            const Record* frame = Get(mc);
            if (!frame) continue;
            const PMRect b = InnerBounds(frame->parent);
            const int32 n = std::max<int32>(1, frame->columns);
            const double columnWidth = (b.Width().Value() - (n - 1) * frame->gutter) / n;
            const int32 frameStart = pos;
            for (int32 col = 0; col < n; ++col) {
                const double x0 = b.Left().Value() + col * (columnWidth + frame->gutter);
                double y = b.Top().Value();
                while (pos < mainLength) {
                    BrokenLine bl = BreakLine(*this, *story, pos, mainLength, columnWidth);
                    const double h = LeadingOf(bl.pointSize);
                    if (y + h > b.Bottom().Value() + 1e-6) break;
                    ComposedLine line;
                    line.frame = mc;
                    line.column = col;
                    line.textStart = pos;
                    line.span = bl.span;
                    line.origin = PMPoint(x0, y + bl.pointSize);
                    line.width = bl.width;
                    line.columnWidth = columnWidth;
                    line.height = h;
                    line.pointSize = bl.pointSize;
                    line.glyphs = std::move(bl.glyphs);
                    c.lines.push_back(std::move(line));
                    pos += bl.span;
                    y += h;
                }
            }
            c.frames[mc] = {frameStart, pos - frameStart};
        }
        c.composedSpan = pos;
        c.overset = pos < mainLength;
    }
    auto& slot = fCompositions[storyUID];
    slot = {fGeneration, std::move(c)};
    return slot.second;
}

}  // namespace host::doc
