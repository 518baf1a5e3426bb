// Ruby in composed lines: the size and room of a story's ruby, and the setter that places the glyphs of a line
// with the ruby over them.
#include "RubySetter.h"

#include <algorithm>
#include <string_view>
#include <tuple>

#include "attributes/AttrValue.h"
#include "document/StyleModel.h"
#include "fonts/GlyphLookup.h"

namespace host::doc {

double RubySizeAt(const Document& doc, const Record& story, int32 index)
{
    const auto flag = styles::TextValue(doc, story, index, kTextAttrRubyFlagBoss);
    if (!flag || flag->AsInt16().value_or(0) == 0) return 0;
    const auto text = styles::TextValue(doc, story, index, kTextAttrRubyStringBoss);
    const auto ruby = text ? text->AsString() : nullptr;
    const std::u32string chars = ruby ? ruby->GetUTF32() : std::u32string();
    if (std::none_of(chars.begin(), chars.end(), [](char32_t c) { return c > 0x20 && c != U'\u3000'; })) return 0;
    const auto size = styles::TextValue(doc, story, index, kTextAttrRubySizeBoss);
    if (const auto points = size ? size->AsReal() : std::nullopt; points && *points > 0) return *points;
    return MetricsAt(doc, story, index).pointSize / 2;
}

namespace {
// Zhuyin's tone marks (the first tone's ˉ is usually left out) and the neutral-tone dot.
bool IsToneMark(char32_t c) { return c == U'\u02CA' || c == U'\u02C7' || c == U'\u02CB' || c == U'\u02C9'; }
constexpr char32_t kNeutralDot = U'\u02D9';
bool IsBopomofo(char32_t c) { return (c >= 0x3105 && c <= 0x312F) || (c >= 0x31A0 && c <= 0x31BF); }
// Down a vertical line a zhuyin tone mark stands beside its syllable, right of the symbols' column: ruby that has
// one takes half a ruby em more room.
constexpr double kToneMarkRoom = 0.5;

bool HasToneMark(const Document& doc, const Record& story, int32 index)
{
    const auto text = styles::TextValue(doc, story, index, kTextAttrRubyStringBoss);
    const auto ruby = text ? text->AsString() : nullptr;
    const std::u32string chars = ruby ? ruby->GetUTF32() : std::u32string();
    return std::any_of(chars.begin(), chars.end(), IsToneMark);
}
}  // namespace

double RubyRoom(const Document& doc, const Record& story, int32 start, int32 span)
{
    // Ruby is drawn from the story's ruby strand: a story without one shows none.
    if (!story.Lists().strands.count(kRubyStrandBoss.Get())) return 0;
    double room = 0;
    for (int32 i = start; i < start + span && i < static_cast<int32>(story.Lists().text.size()); ++i) {
        const double size = RubySizeAt(doc, story, i);
        if (size <= 0) continue;
        room = std::max(room, story.vertical && HasToneMark(doc, story, i) ? size * (1 + kToneMarkRoom) : size);
    }
    return room;
}

namespace ruby_setting {

// ---- Ruby ----
// Ruby is set at its own size and never condensed. Ruby no wider than its base is centred over it (ruby over
// several base characters is spread over them). Wider ruby overhangs the base characters beside its base that
// carry no ruby, by half a ruby character at most on each side; what is left over opens up the base: the
// space goes around the base characters (half a share before the first, a share between two, half a share
// after the last), which moves the text after it. The ruby of two bases keeps a quarter of a ruby character
// between them; where it would come closer, the later base moves on.

// The least room between the ruby of two bases, in ems of the larger ruby.
constexpr double kRubyGap = 0.25;

// A stretch of text that one ruby string is set over: the characters with ruby of one group of the ruby
// strand. Its string's parts (spaces separate them; a part of control characters alone marks a character
// without ruby) and their characters' advances at the ruby's size.
// A zhuyin mark down a vertical line: a tone mark beside the syllable's last symbol, the neutral-tone dot above
// its first; `ink` is where the middle of its outline lies above its baseline, in ruby ems.
struct RubyMark {
    enum Kind { kNone, kTone, kDot } kind = kNone;
    double ink = 0;
};

struct RubyRun {
    int32 start = 0, end = 0;
    double size = 0;
    bool mono = false;  // one part per base character, each set over its own
    std::vector<std::u32string> parts;
    std::vector<std::vector<double>> advances;
    std::vector<std::vector<SetCharacter>> set;  // the parts' characters as set in the font
    std::vector<std::vector<RubyMark>> marks;    // the parts' zhuyin marks down a vertical line
    SetCharacter space;  // the space set between parts of group ruby
};

// One ruby over glyphs [first, last] of a line, with its text on the line.
struct RubyUnit {
    std::size_t first = 0, last = 0;
    const RubyRun* run = nullptr;
    std::u32string text;
    std::vector<double> advances;
    std::vector<SetCharacter> set;
    std::vector<RubyMark> marks;
    double width = 0;
};

namespace {

// Where ruby characters go over a place of `length` from `from` along the line: the room left over goes to
// the places where ruby may open up (between its parts, which spaces separate, and beside a wide character
// such as bopomofo, never inside a word of letters), a share at each and half a share before the first and
// after the last; ruby without such a place is centred; ruby as long as its place or longer is set solid from
// `from`. Calls `place`(index in the ruby, where its box begins) for each character but spaces; for a zhuyin
// tone mark beside a vertical line, which takes no room, where the box of the symbol before it is centred.
template <class Place>
void SpreadRuby(const RubyUnit& unit, bool vertical, double from, double length, Place place)
{
    const std::u32string& ruby = unit.text;
    auto space = [](char32_t c) { return c == U' ' || c == U'\u3000'; };
    int openings = 0;
    std::vector<bool> opensBefore(ruby.size(), false);
    for (std::size_t i = 1; i < ruby.size(); ++i) {
        // The neutral-tone dot keeps to its syllable: no opening after it.
        if (space(ruby[i]) || unit.marks[i].kind == RubyMark::kTone || ruby[i - 1] == kNeutralDot) continue;
        const char32_t before = ruby[i - 1];
        // Down a vertical line ruby set upright opens up between its characters; turned ruby (pinyin) as across.
        const bool upright = vertical && !(unit.set[i].turned && unit.set[i - 1].turned);
        opensBefore[i] = upright || space(before) || IsWideCharacter(before) || IsWideCharacter(ruby[i]);
        if (opensBefore[i]) ++openings;
    }
    const double spare = std::max(0.0, length - unit.width);
    const double gap = openings > 0 ? spare / (openings + 1) : 0.0;
    double at = from + (openings > 0 ? gap / 2 : spare / 2);
    double middle = at;  // the middle of the last character's box
    for (std::size_t i = 0; i < ruby.size(); ++i) {
        if (unit.marks[i].kind == RubyMark::kTone) {
            place(i, middle);
            continue;
        }
        if (opensBefore[i]) at += gap;
        if (!space(ruby[i])) place(i, at);
        middle = at + unit.advances[i] / 2;
        at += unit.advances[i];
    }
}


}  // namespace
// Lays out the ruby of a line: the glyphs' places along the line (opened up where ruby needs it), the ruby's
// characters, and where the line's text ends.
struct LaidRuby {
    std::vector<double> x;
    double end = 0;
    K2Vector<ComposedRuby> ruby;
};

namespace {

LaidRuby LayOutRuby(const std::vector<double>& advances, const std::vector<int32>& indices, const std::vector<int>& unitOf,
                    const std::vector<RubyUnit>& units, bool vertical)
{
    const std::size_t n = advances.size();
    LaidRuby out;
    out.x.assign(n, 0.0);
    double pen = 0;
    double reach = 0, reachSize = 0;  // where the ruby set last ends, and its size (0: none yet)
    for (std::size_t k = 0; k < n;) {
        if (unitOf[k] < 0) {
            out.x[k] = pen;
            pen += advances[k];
            ++k;
            continue;
        }
        const RubyUnit& unit = units[static_cast<std::size_t>(unitOf[k])];
        const double size = unit.run->size;
        const std::size_t count = unit.last - unit.first + 1;
        double base = 0;
        for (std::size_t g = unit.first; g <= unit.last; ++g) base += advances[g];
        // Overhang only over a neighbour on the line that carries no ruby, half a ruby character at most.
        auto room = [&](bool exists, std::size_t g) { return exists && unitOf[g] < 0 ? std::min(size / 2, advances[g]) : 0.0; };
        const bool afterRuby = reachSize > 0;
        const double lowest = afterRuby ? reach + kRubyGap * std::max(size, reachSize) : -1e300;
        double b0 = pen;
        const double roomLeft = std::min(room(unit.first > 0, unit.first - 1), std::max(0.0, b0 - lowest));
        const double roomRight = room(unit.last + 1 < n, unit.last + 1);
        double left = 0, right = 0, opening = 0;
        const double excess = unit.width - base;
        if (excess > 0) {
            left = std::min(roomLeft, excess / 2);
            right = std::min(roomRight, excess / 2);
            double rest = excess - left - right;
            const double moreLeft = std::min(roomLeft - left, rest);
            left += moreLeft;
            rest -= moreLeft;
            const double moreRight = std::min(roomRight - right, rest);
            right += moreRight;
            rest -= moreRight;
            opening = std::max(0.0, rest);
        }
        const double wide = base + opening;
        std::vector<ComposedRuby> set;
        double start = 1e300;  // where the ruby's first box begins (a zhuyin mark's x is its baseline, inside its box)
        auto place = [&](std::size_t i, double at) {
            start = std::min(start, at);
            const SetCharacter& c = unit.set[i];
            // A zhuyin mark takes no room: its x is its baseline, so that its outline's middle lies on the middle of
            // the symbol it stands beside (a tone mark) or of its own place (the neutral-tone dot).
            const RubyMark& mark = unit.marks[i];
            if (mark.kind != RubyMark::kNone) {
                const double middle = mark.kind == RubyMark::kTone ? at : at + unit.advances[i] / 2;
                set.push_back({indices[unit.first], unit.text[i], middle + mark.ink * size, 0.0, size, c.glyph, kFalse,
                               c.glyph ? size / 2 + c.centre : 0.0, 0.0});
                return;
            }
            // Turned ruby lies with its baseline across the middle of the ruby's room; upright ruby stands in its em box.
            set.push_back({indices[unit.first], unit.text[i], at, unit.advances[i], size, c.glyph, c.turned ? kTrue : kFalse,
                           c.glyph || c.turned || c.down > 0 ? size / 2 + c.centre : 0.0, c.down > 0 ? unit.advances[i] - c.down : 0.0});
        };
        if (excess > 0) SpreadRuby(unit, vertical, b0 - left, unit.width, place);
        else SpreadRuby(unit, vertical, b0, wide, place);
        // Clear of the ruby before: the base moves on, its ruby with it.
        if (afterRuby && !set.empty() && start < lowest) {
            const double shift = lowest - start;
            b0 += shift;
            for (ComposedRuby& r : set) r.x += shift;
        }
        const double share = opening / static_cast<double>(count);
        double at = b0 + share / 2;
        for (std::size_t g = unit.first; g <= unit.last; ++g) {
            out.x[g] = at;
            at += advances[g] + share;
        }
        pen = b0 + wide;
        if (!set.empty()) {
            reach = 0;
            for (const ComposedRuby& r : set) reach = std::max(reach, (r.x + r.advance).Value());
            reachSize = size;
        }
        out.ruby.insert(out.ruby.end(), set.begin(), set.end());
        k = unit.last + 1;
    }
    out.end = pen;
    return out;
}

}  // namespace


std::pair<int32, int32> RubyRunAround(const Document& doc, const Record& story, int32 index)
{
    const RunList& strand = story.Lists().strands.at(kRubyStrandBoss.Get());
    const uint64 group = RubyGroupAt(strand, index);
    const auto total = static_cast<int32>(story.Lists().text.size());
    auto alike = [&](int32 i) { return RubyGroupAt(strand, i) == group && RubySizeAt(doc, story, i) > 0; };
    int32 start = index, end = index + 1;
    while (start > 0 && alike(start - 1)) --start;
    while (end < total && alike(end)) ++end;
    return {start, end};
}


RubySetter::RubySetter(const Document& doc, const Record& story) : fDoc(doc), fStory(story)
{
    const auto strand = story.Lists().strands.find(kRubyStrandBoss.Get());
    fStrand = strand == story.Lists().strands.end() ? nullptr : &strand->second;
}

RubySetter::~RubySetter() = default;

void RubySetter::StartLine(int32 lineStart)
{
    fLineStart = lineStart;
    fKnown.clear();
    fRuns.clear();
    fIn.Clear();
}

double RubySetter::EndWith(std::span<const ComposedGlyph> glyphs, int32 index, double advance, double natural)
{
    Input& in = Follow(glyphs);
    in.Add(advance, index, RunOf(index));
    if (in.withRuby == 0) return natural + advance;
    return LayOut(in).end;
}

K2Vector<ComposedRuby> RubySetter::Set(std::span<ComposedGlyph> glyphs)
{
    fIn.Clear();
    Input& in = Follow(glyphs);
    if (in.withRuby == 0) return {};
    LaidRuby laid = LayOut(in);
    for (std::size_t g = 0; g < laid.x.size(); ++g) glyphs[g].x = laid.x[g];
    return std::move(laid.ruby);
}

auto RubySetter::Follow(std::span<const ComposedGlyph> glyphs) -> Input&
{
    if (fIn.Size() > glyphs.size()) {
        const std::size_t n = glyphs.size();
        for (std::size_t g = n; g < fIn.Size(); ++g) {
            if (fIn.runs[g]) --fIn.withRuby;
        }
        fIn.advances.resize(n);
        fIn.indices.resize(n);
        fIn.runs.resize(n);
    }
    for (std::size_t g = fIn.Size(); g < glyphs.size(); ++g) fIn.Add(glyphs[g].advance.Value(), glyphs[g].textIndex, RunOf(glyphs[g].textIndex));
    return fIn;
}

LaidRuby RubySetter::LayOut(const Input& in) const
{
    std::vector<RubyUnit> units;
    std::vector<int> unitOf(in.advances.size(), -1);
    const int32 lineEnd = in.indices.back() + 1;
    for (std::size_t k = 0; k < in.runs.size();) {
        const RubyRun* run = in.runs[k];
        if (!run) {
            ++k;
            continue;
        }
        std::size_t last = k;
        while (last + 1 < in.runs.size() && in.runs[last + 1] == run) ++last;
        if (run->mono) {
            for (std::size_t g = k; g <= last; ++g) {
                const auto part = static_cast<std::size_t>(in.indices[g] - run->start);
                if (run->parts[part].empty()) continue;
                unitOf[g] = static_cast<int>(units.size());
                units.push_back(Unit(g, g, run, {part}));
            }
        } else {
            // The line's share of the run's parts, in proportion to its characters on the line.
            const std::size_t count = run->parts.size();
            const auto baseCount = static_cast<std::size_t>(run->end - run->start);
            const auto k0 = static_cast<std::size_t>(in.indices[k] - run->start);
            const auto k1 = static_cast<std::size_t>(in.indices[last] + 1 - run->start);
            const bool whole = in.indices[k] <= run->start && run->end <= lineEnd;
            const std::size_t first = whole ? 0 : count * k0 / baseCount;
            const std::size_t end = whole ? count : count * k1 / baseCount;
            std::vector<std::size_t> parts;
            for (std::size_t p = first; p < end; ++p) {
                if (!run->parts[p].empty()) parts.push_back(p);
            }
            if (!parts.empty()) {
                for (std::size_t g = k; g <= last; ++g) unitOf[g] = static_cast<int>(units.size());
                units.push_back(Unit(k, last, run, parts));
            }
        }
        k = last + 1;
    }
    return LayOutRuby(in.advances, in.indices, unitOf, units, fStory.vertical);
}

RubyUnit RubySetter::Unit(std::size_t first, std::size_t last, const RubyRun* run, const std::vector<std::size_t>& parts)
{
    RubyUnit unit{first, last, run, {}, {}, {}, {}, 0};
    for (std::size_t p : parts) {
        if (!unit.text.empty()) {
            unit.text.push_back(U' ');
            unit.advances.push_back(run->space.advance);
            unit.set.push_back(run->space);
            unit.marks.emplace_back();
        }
        unit.text += run->parts[p];
        unit.advances.insert(unit.advances.end(), run->advances[p].begin(), run->advances[p].end());
        unit.set.insert(unit.set.end(), run->set[p].begin(), run->set[p].end());
        unit.marks.insert(unit.marks.end(), run->marks[p].begin(), run->marks[p].end());
    }
    for (double a : unit.advances) unit.width += a;
    return unit;
}

const RubyRun* RubySetter::RunOf(int32 index)
{
    if (!fStrand) return nullptr;
    const auto offset = static_cast<std::size_t>(index - fLineStart);
    if (offset < fKnown.size() && fKnown[offset].first) return fKnown[offset].second;
    if (offset >= fKnown.size()) fKnown.resize(offset + 1, {false, nullptr});
    const RubyRun* run = nullptr;
    if (!fRuns.empty() && index >= fRuns.back()->start && index < fRuns.back()->end) {
        run = fRuns.back().get();
    } else if (RubySizeAt(fDoc, fStory, index) > 0) {
        run = MakeRun(index);
    }
    fKnown[offset] = {true, run};
    return run;
}

const RubyRun* RubySetter::MakeRun(int32 index)
{
    auto run = std::make_unique<RubyRun>();
    std::tie(run->start, run->end) = RubyRunAround(fDoc, fStory, index);
    run->size = RubySizeAt(fDoc, fStory, run->start);
    const auto value = styles::TextValue(fDoc, fStory, run->start, kTextAttrRubyStringBoss);
    const auto decoded = value ? value->AsString() : nullptr;
    run->parts.emplace_back();
    for (char32_t c : decoded ? decoded->GetUTF32() : std::u32string()) {
        if (c == U' ' || c == U'\u3000') run->parts.emplace_back();
        else if (c >= 0x20) run->parts.back().push_back(c);
    }
    if (run->parts.size() > 1 && run->parts.back().empty()) run->parts.pop_back();  // a closing space
    const auto type = styles::TextValue(fDoc, fStory, run->start, kTextAttrRubyTypeBoss);
    const int16 typeValue = type ? type->AsInt16().value_or(0) : -1;
    run->mono = typeValue != 0 && static_cast<int32>(run->parts.size()) == run->end - run->start;
    // Ruby characters are set in the base text's font at the ruby's size (down a vertical line zhuyin upright,
    // pinyin turned); where the font lacks one, in the face it is drawn with; where no face has it, across a
    // line with the composer's advance, down a vertical line upright in a full em of the ruby.
    const IPMUnknown* font = fFonts.At(run->start).font.get();
    auto setOf = [&](std::u32string_view text) {
        std::vector<SetCharacter> set = SetWithFont(font, TextMetrics{run->size, 1.0}, text, fStory.vertical);
        for (SetCharacter& c : set) {
            if (fStory.vertical && !c.glyph && !c.turned && c.down <= 0) c.advance = run->size;
        }
        return set;
    };
    run->space = setOf(U" ").front();
    for (std::u32string& part : run->parts) {
        run->marks.emplace_back(part.size());
        if (fStory.vertical && std::any_of(part.begin(), part.end(), IsBopomofo)) {
            run->set.push_back(SetZhuyin(font, run->size, part, run->marks.back()));
        } else {
            run->set.push_back(setOf(part));
        }
        std::vector<double> a;
        for (const SetCharacter& c : run->set.back()) a.push_back(c.advance);
        run->advances.push_back(std::move(a));
    }
    fRuns.push_back(std::move(run));
    return fRuns.back().get();
}

std::vector<SetCharacter> RubySetter::SetZhuyin(const IPMUnknown* font, double size, std::u32string& part, std::vector<RubyMark>& marks)
{
    if (const auto dot = part.find(kNeutralDot); dot != std::u32string::npos && dot > 0) {
        part.erase(dot, 1);
        part.insert(part.begin(), kNeutralDot);
    }
    std::vector<SetCharacter> set = SetWithFont(font, TextMetrics{size, 1.0}, part, true);
    for (std::size_t i = 0; i < part.size(); ++i) {
        SetCharacter& c = set[i];
        const bool tone = IsToneMark(part[i]), dot = part[i] == kNeutralDot;
        if (!tone && !dot) {
            if (!c.glyph && c.down <= 0) c.advance = size;
            continue;
        }
        // A mark stands upright in its glyph across the line.
        const SetCharacter across = SetWithFont(font, TextMetrics{size, 1.0}, part.substr(i, 1), false).front();
        const auto [bottom, top] = fonts::GlyphInkHeightOf(font, across.glyph);
        marks[i] = {tone ? RubyMark::kTone : RubyMark::kDot, across.glyph ? (bottom + top) / 2 : 0.25};
        // Across: a tone mark's left side on the column's right side, the dot in the column's middle.
        c = {across.glyph, dot ? size / 2 : 0.0, false, tone ? size / 2 : -across.advance / 2};
    }
    return set;
}

}  // namespace ruby_setting
}  // namespace host::doc
