// Find/change: the session's options, the find/change service with its search state, search targets and
// the find, change and change-all commands.
#include <algorithm>
#include <new>
#include <optional>
#include <span>

#include "FindChangeArea.h"
#include "document/DocImpl.h"
#include "document/DocumentsArea.h"
#include "core/ObjectModel.h"
#include "host/core/CPMUnknown.h"
#include "host/core/CreateObject.h"
#include "host/document/ICommand.h"
#include "host/document/ITable.h"
#include "host/document/ITextModel.h"
#include "host/find/IFindChange.h"
#include "host/plugin/IK2ServiceProvider.h"
#include "document/StyleModel.h"

namespace host::find {

using doc::Document;
using doc::DocumentsArea;
using doc::Kind;
using doc::Record;
using doc::RunList;

namespace {
FindChangeArea* gArea = nullptr;  // the area of the host running now, once asked for
}

FindChangeArea::FindChangeArea(Application& app) : documents(app.Area<DocumentsArea>()), fApp(app) {}

FindChangeArea::~FindChangeArea()
{
    if (gArea == this) gArea = nullptr;
}

FindChangeArea& FindChangeArea::Get()
{
    Application* app = Application::Current();
    if (gArea && app && &gArea->fApp == app) return *gArea;
    return Remember(app);
}

FindChangeArea& FindChangeArea::Remember(Application* app)
{
    if (!app) throw HostError("no host is running");
    gArea = &app->Area<FindChangeArea>();
    return *gArea;
}

namespace {
// Patterns kept for the searches after the one that compiled them.
constexpr std::size_t kKeptPatterns = 4;
}  // namespace

std::shared_ptr<const SearchPattern> FindChangeArea::KeptPattern(std::u32string_view find, const SearchOptions& options)
{
    for (auto it = fKept.rbegin(); it != fKept.rend(); ++it) {
        if (it->find == find && it->options == options) {
            it->pattern->ForgetText();
            return it->pattern;
        }
    }
    return nullptr;
}

void FindChangeArea::Keep(std::u32string find, const SearchOptions& options, std::shared_ptr<const SearchPattern> pattern)
{
    if (fKept.size() == kKeptPatterns) fKept.erase(fKept.begin());
    fKept.push_back({std::move(find), options, std::move(pattern)});
}

void FindChangeArea::ResetOptions()
{
    mode = 0;
    sets[0] = OptionSet{};
    sets[1] = OptionSet{};
}

namespace {

bool IsOpen(const Document* doc) { return doc && DocumentsArea::Get().IsOpen(doc); }

// ---- Where a search looks ----

// True when every frame of the story lies where the include options leave out.
bool StoryExcluded(const Document& doc, const Record& story, const bool16 include[6])
{
    if (story.Lists().frames.empty()) return false;
    bool allLocked = true, allHidden = true, allMaster = true;
    for (UID mc : story.Lists().frames) {
        const Record* container = doc.Get(mc);
        const UID item = container ? container->parent : kInvalidUID;
        const Record* sl = doc.Get(doc.SpreadLayerOf(item));
        const Record* layer = sl ? doc.Get(sl->Extra().docLayer) : nullptr;
        const Record* spread = doc.Get(doc.SpreadOf(item));
        allLocked = allLocked && layer && layer->locked;
        allHidden = allHidden && layer && !layer->visible;
        allMaster = allMaster && spread && spread->kind == Kind::MasterSpread;
    }
    return (!include[0] && allLocked) || (!include[2] && allHidden) || (!include[3] && allMaster);
}

using Segment = SearchSegment;

using Ranges = std::vector<std::pair<int32, int32>>;

// The runs of a strand that carry a style (text without a style carries the root style).
Ranges RunsOfStyle(const Document& doc, const Record& story, ClassID strand, UID style)
{
    Ranges out;
    auto it = story.Lists().strands.find(strand.Get());
    if (it == story.Lists().strands.end()) return out;
    const UID root = styles::RootStyle(doc, strand == kParaAttrStrandBoss ? kParagraphStyle : kCharacterStyle);
    int32 pos = 0;
    for (const doc::Run& run : it->second) {
        if ((run.style.IsValid() ? run.style : root) == style) {
            if (!out.empty() && out.back().second == pos) {
                out.back().second += run.length;
            } else {
                out.emplace_back(pos, pos + run.length);
            }
        }
        pos += run.length;
    }
    return out;
}

Ranges Intersect(const Ranges& a, const Ranges& b)
{
    Ranges out;
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const int32 s = std::max(a[i].first, b[j].first), e = std::min(a[i].second, b[j].second);
        if (s < e) out.emplace_back(s, e);
        (a[i].second < b[j].second) ? ++i : ++j;
    }
    return out;
}

// The pieces of [start, end) a search looks in: within one thread, without its closing character, and in
// text of the find styles; the threads of footnotes only when they are included.
std::vector<Segment> Segments(const Document& doc, const Record& story, int32 start, int32 end, const OptionSet& o,
                              bool skipFootnotes)
{
    std::vector<Segment> out;
    const auto total = static_cast<int32>(story.Lists().text.size());
    Ranges allowed{{0, total}};
    if (o.findPara.GetUID().IsValid()) allowed = Intersect(allowed, RunsOfStyle(doc, story, kParaAttrStrandBoss, o.findPara.GetUID()));
    if (o.findChar.GetUID().IsValid()) allowed = Intersect(allowed, RunsOfStyle(doc, story, kCharAttrStrandBoss, o.findChar.GetUID()));
    for (int32 at = std::max<int32>(start, 0); at < std::min(end, total);) {
        int32 ts = 0, te = 0;
        UID owner;
        if (!doc.ThreadRange(story, at, &ts, &te, &owner)) break;
        if (skipFootnotes && doc.IsFootnote(owner)) {
            at = te;
            continue;
        }
        for (const auto& piece : Intersect(allowed, Ranges{{at, std::min(end, te - 1)}})) {
            out.push_back({ts, te, piece.first, piece.second});
        }
        at = te;
    }
    return out;
}

SearchOptions EngineOptions(int32 mode, const OptionSet& o)
{
    SearchOptions s;
    s.mode = mode == 1 ? SearchMode::kGrep : SearchMode::kText;
    s.wholeWord = o.wholeWord != 0;
    s.caseSensitive = o.caseSensitive != 0;
    s.kanaSensitive = o.kanaSensitive != 0;
    s.widthSensitive = o.widthSensitive != 0;
    return s;
}

// Compiles the search's pattern (see Prepare).
[[gnu::noinline]] bool CompilePattern(Search& s, std::string& error)
{
    if (!s.compiled) {
        s.compiled = true;
        std::u32string find = s.options.find.GetUTF32();
        if (find.empty()) {
            if (!s.options.findPara.GetUID().IsValid() && !s.options.findChar.GetUID().IsValid()) {
                s.patternError = "the find text is empty";
            }
        } else {
            // Searches one after the other for the same text (a tool's, story by story) compile it once.
            FindChangeArea& area = FindChangeArea::Get();
            const SearchOptions options = EngineOptions(s.mode, s.options);
            s.pattern = area.KeptPattern(find, options);
            if (!s.pattern) {
                s.pattern = SearchPattern::Compile(find, options, s.patternError);
                if (s.pattern) area.Keep(std::move(find), options, s.pattern);
            }
        }
    }
    if (s.patternError.empty()) return true;
    error = s.patternError;
    return false;
}

// Prepares the search's pattern; false with `error` for a pattern that does not compile, or an empty find
// string without find styles.
bool Prepare(Search& s, std::string& error) { return (s.compiled && s.patternError.empty()) || CompilePattern(s, error); }

// The pieces of the target the search looks in from its position on (kept until the document changes, so that
// finding match after match costs no more than the search itself).
std::span<const Segment> SegmentsFrom(Search& s, const Record& story, int32 position)
{
    if (s.segmentsGeneration != s.doc->Generation() || s.segmentsEnd != s.end) {
        s.segments = Segments(*s.doc, story, s.start, s.end, s.options, s.skipFootnotes);
        s.segmentsGeneration = s.doc->Generation();
        s.segmentsEnd = s.end;
    }
    const auto first = std::upper_bound(s.segments.begin(), s.segments.end(), position,
                                        [](int32 position, const Segment& seg) { return position < seg.end; });
    return {first, s.segments.end()};
}

void Shift(std::span<TextMatch> m, int32 by)
{
    for (TextMatch& g : m) {
        if (g.start >= 0) {
            g.start += by;
            g.end += by;
        }
    }
}

// Shift for hits that are all set (a literal's).
void ShiftHits(std::span<TextMatch> m, int32 by)
{
    for (TextMatch& g : m) {
        g.start += by;
        g.end += by;
    }
}

// Matches with their groups, one after the other (`groups` entries a match), in chunks of a fixed number of
// matches: a chunk is small enough to come from memory the process has touched already, and is never moved.
struct Hits {
    static constexpr std::size_t kChunkShift = 12;
    static constexpr std::size_t kPerChunk = std::size_t(1) << kChunkShift;
    std::size_t groups = 1;
    std::size_t count = 0;
    std::vector<std::vector<TextMatch>> chunks;
    std::size_t size() const { return count; }
    bool empty() const { return count == 0; }
    // The whole match i.
    const TextMatch& operator[](std::size_t i) const { return chunks[i >> kChunkShift][(i & (kPerChunk - 1)) * groups]; }
    std::span<const TextMatch> Groups(std::size_t i) const { return {&(*this)[i], groups}; }
    // The chunk matches are appended to now (a fresh one when the last is full), and how many more it takes.
    std::vector<TextMatch>& Open()
    {
        if (chunks.empty() || chunks.back().size() == kPerChunk * groups) {
            chunks.emplace_back().reserve(kPerChunk * groups);
        }
        return chunks.back();
    }
    std::size_t Room() const { return kPerChunk - chunks.back().size() / groups; }
};

// Hits a pass looks for ahead: the first pass of a search looks for one (a search that wants the first hit
// costs what it did), each further pass for twice as many as the one before, up to this.
constexpr std::size_t kMostHitsAhead = 512;

// False when no match of a literal can start in [lo, leafStart), the end of the leaf before: none of its characters
// there is the literal's first. True for any other pattern, and when [lo, leafStart) reaches past that leaf.
bool MayStartBefore(std::u32string_view literal, const char32_t* before, int32 beforeStart, int32 lo, int32 leafStart)
{
    if (literal.empty() || lo < beforeStart) return true;
    const char32_t first = literal.front();
    for (int32 k = lo; k < leafStart; ++k) {
        if (before[k - beforeStart] == first) return true;
    }
    return false;
}

// Finds up to `limit` successive hits inside [from, end) of the text leaf by leaf, with no flat copy of it, for a
// pattern whose matches are runs of `length` characters that depend on nothing around them: the leaves are
// visited in one walk, each searched on its own, and a match across the start of a leaf in the characters on
// either side of it. Hits in text indices.
bool FindInLeaves(const SearchPattern& pattern, std::size_t length, const doc::StoryText& text, int32 from, int32 end,
                  std::size_t limit, std::vector<TextMatch>& groups, std::size_t& found, std::string& error)
{
    found = 0;
    const auto reach = static_cast<int32>(length) - 1;  // characters a match may reach past a leaf's end
    const std::u32string_view literal = pattern.ScannedLiteral();
    std::u32string across;
    int32 at = from;
    const char32_t* before = nullptr;  // the leaf before the one visited, and where it starts
    int32 beforeStart = 0;
    bool ok = true;
    // Each leaf in turn: first a match across the end of the leaf before it, then the matches inside it.
    text.Tree().ForEachChunkWhile(static_cast<std::size_t>(from), static_cast<std::size_t>(end),
                           [&](const char32_t* items, std::size_t n, std::size_t index) {
        const auto leafStart = static_cast<int32>(index);
        if (before && reach > 0) {
            const int32 lo = std::max(at, leafStart - reach), hi = std::min(end, leafStart + reach);
            if (hi - lo >= static_cast<int32>(length) && MayStartBefore(literal, before, beforeStart, lo, leafStart)) {
                if (lo >= beforeStart && hi <= leafStart + static_cast<int32>(n)) {  // the two leaves hold it
                    across.assign(before + (lo - beforeStart), before + (leafStart - beforeStart));
                    across.append(items, items + (hi - leafStart));
                } else {  // a find text longer than a leaf
                    across.clear();
                    text.ForEachChunk(static_cast<std::size_t>(lo), static_cast<std::size_t>(hi),
                                      [&](const char32_t* p, std::size_t k) { across.append(p, k); });
                }
                const std::size_t mark = groups.size();
                std::size_t one = 0;
                if (!pattern.FindSuccessive(across, 0, hi - lo, 1, groups, one, error)) return ok = false;
                if (one && groups[mark].start + lo < leafStart) {  // across the leaf's start: the next hit
                    ShiftHits(std::span<TextMatch>(groups).subspan(mark), lo);
                    at = groups.back().end;
                    if (++found == limit) return false;
                } else {
                    groups.resize(mark);  // inside this leaf: found there
                }
            }
        }
        const std::size_t first = groups.size();
        std::size_t got = 0;
        ok = pattern.FindSuccessive(std::u32string_view(items, n), std::max(at, leafStart) - leafStart, static_cast<int32>(n),
                                    limit - found, groups, got, error);
        ShiftHits(std::span<TextMatch>(groups).subspan(first), leafStart);
        found += got;
        if (!ok || found == limit) return false;
        if (got) at = groups.back().end;
        before = items;
        beforeStart = leafStart;
        return true;
    });
    return ok;
}

// The thread of a piece as a text read a window at a time.
SearchPattern::TextSource ThreadSource(const Search& s, const Record& story, const Segment& seg)
{
    const doc::StoryText& chars = story.Lists().text;
    const int32 origin = seg.threadStart;
    SearchPattern::TextSource thread;
    thread.read = [&chars, origin](int32 a, int32 b, std::u32string& out) {
        chars.ForEachChunk(static_cast<std::size_t>(origin + a), static_cast<std::size_t>(origin + b),
                           [&](const char32_t* p, std::size_t n) { out.append(p, n); });
    };
    thread.size = seg.threadEnd - seg.threadStart;
    thread.key = &story;
    thread.generation = s.doc->Generation();
    thread.origin = origin;
    return thread;
}

// Appends every match from the search's position on to `all`, reading the story's text piece by piece (a
// literal in its leaves, other patterns a window at a time), never as one flat copy.
bool FindAllMatches(Search& s, Hits& all, std::string& error)
{
    if (!Prepare(s, error)) return false;
    const Record* story = s.doc->Get(s.story);
    if (!story || s.excluded) return true;
    all.groups = s.pattern ? static_cast<std::size_t>(s.pattern->GroupCount()) : 1;
    const std::size_t fixed = s.pattern && all.groups == 1 ? s.pattern->FixedMatchLength() : 0;
    for (const Segment& seg : SegmentsFrom(s, *story, s.position)) {
        const int32 start = std::max(seg.start, s.position);
        if (start >= seg.end) continue;
        if (!s.pattern) {  // the find styles alone: the whole piece
            all.Open().push_back({start, seg.end});
            ++all.count;
            continue;
        }
        const SearchPattern::TextSource thread = fixed ? SearchPattern::TextSource{} : ThreadSource(s, *story, seg);
        // A chunk at a time, each search going on from the end of the last match the one before found.
        for (int32 from = start; from < seg.end;) {
            std::vector<TextMatch>& chunk = all.Open();
            const std::size_t first = chunk.size(), room = all.Room();
            std::size_t found = 0;
            if (fixed) {
                if (!FindInLeaves(*s.pattern, fixed, story->Lists().text, from, seg.end, room, chunk, found, error)) return false;
            } else {
                const int32 origin = seg.threadStart;
                if (!s.pattern->FindAllGroupsIn(thread, start - origin, from - origin, seg.end - origin, room, chunk, found, error)) {
                    return false;
                }
                Shift(std::span<TextMatch>(chunk).subspan(first), origin);
            }
            all.count += found;
            if (found < room) break;
            from = chunk[chunk.size() - all.groups].end;
        }
    }
    return true;
}

// Finds up to `limit` hits from where the last pass stopped, in the pieces of the target from there on.
bool FindAhead(Search& s, const Record& story, std::size_t limit, std::string& error)
{
    HitsAhead& a = s.ahead;
    a.groups.clear();
    a.next = 0;
    a.perHit = s.pattern ? static_cast<std::size_t>(s.pattern->GroupCount()) : 1;
    // A literal is looked for in the story's leaves; other patterns see the story's flat copy.
    const std::size_t fixed = s.pattern && a.perHit == 1 ? s.pattern->FixedMatchLength() : 0;
    std::size_t count = 0;
    for (const Segment& seg : SegmentsFrom(s, story, a.resume)) {
        const int32 from = std::max(seg.start, a.resume);
        if (from >= seg.end) continue;
        if (!s.pattern) {  // the find styles alone: the whole piece
            a.groups.push_back({from, seg.end});
            ++count;
        } else {
            std::size_t found = 0;
            bool ok = true;
            if (fixed) {
                ok = FindInLeaves(*s.pattern, fixed, story.Lists().text, from, seg.end, limit - count, a.groups, found, error);
            } else {
                // The thread, read a window at a time.
                const std::size_t first = a.groups.size();
                ok = s.pattern->FindSuccessiveIn(ThreadSource(s, story, seg), from - seg.threadStart, seg.end - seg.threadStart,
                                                 limit - count, a.groups, found, error);
                Shift(std::span<TextMatch>(a.groups).subspan(first), seg.threadStart);
            }
            count += found;
            if (!ok) {
                // The matcher gave up past the hits found: they are taken first, and finding on from the last
                // of them meets the failure again.
                if (count == 0) return false;
                error.clear();
                a.resume = a.groups[(count - 1) * a.perHit].end;
                return true;
            }
        }
        if (count == limit) {
            a.resume = a.groups[(count - 1) * a.perHit].end;
            return true;
        }
    }
    a.exhausted = true;
    return true;
}

// Takes the next of the hits found ahead into `next` when they hold (the pattern is ready, and the document,
// the target and the position are what they were found for) and one is left; false otherwise.
[[gnu::always_inline]] inline bool TakeHitAhead(Search& s, MatchGroups& next)
{
    HitsAhead& a = s.ahead;
    if (!s.compiled || !s.patternError.empty() || s.excluded) return false;
    if (a.generation != s.doc->Generation() || a.end != s.end || a.position != s.position) return false;
    if (a.next * a.perHit >= a.groups.size()) return false;
    const TextMatch* hit = a.groups.data() + a.next * a.perHit;
    if (a.perHit == 1) {
        if (next.size() != 1) next.resize(1);
        next[0] = hit[0];
    } else {
        next.assign(hit, hit + a.perHit);
    }
    ++a.next;
    a.position = next.front().end;
    return true;
}

// The next hit from the search's position into `next` (its storage reused), `found` telling whether there is
// one: taken from the hits found ahead, which are found again when the document, the target or the position
// is not what they were found for.
bool NextHit(Search& s, const Record& story, MatchGroups& next, bool& found, std::string& error)
{
    found = false;
    if (!Prepare(s, error)) return false;
    if (s.excluded) return true;
    HitsAhead& a = s.ahead;
    if (a.generation != s.doc->Generation() || a.end != s.end || a.position != s.position) {
        a.groups.clear();
        a.next = 0;
        a.batch = 0;
        a.exhausted = false;
        a.resume = s.position;
        a.generation = s.doc->Generation();
        a.end = s.end;
    }
    if (a.next * a.perHit >= a.groups.size()) {
        if (a.exhausted) return true;
        a.batch = std::min(a.batch ? 2 * a.batch : 1, kMostHitsAhead);
        if (!FindAhead(s, story, a.batch, error)) {
            a.generation = 0;  // found again on the next try
            return false;
        }
        if (a.groups.empty()) return true;
    }
    const TextMatch* hit = a.groups.data() + a.next * a.perHit;
    next.resize(a.perHit);
    if (a.perHit == 1) {
        next[0] = hit[0];
    } else {
        std::copy_n(hit, a.perHit, next.begin());
    }
    ++a.next;
    a.position = next.front().end;
    found = true;
    return true;
}

// Replaces [start, end) of the story; the replacement takes the attributes of the first character replaced.
ErrorCode Replace(Document& doc, UID story, int32 start, int32 end, const std::u32string& text)
{
    if (text.empty()) return doc.DeleteText(story, start, end - start);
    ErrorCode err = doc.InsertText(story, start + 1, text);
    if (err == kSuccess) err = doc.DeleteText(story, start, 1);
    if (err == kSuccess) err = doc.DeleteText(story, start + static_cast<int32>(text.size()), end - start - 1);
    return err;
}

ErrorCode ApplyChangeStyles(Document& doc, const Search& s, int32 start, int32 length)
{
    const UID para = s.options.changePara.GetUID(), chars = s.options.changeChar.GetUID();
    if (para.IsValid()) {
        const ErrorCode err = doc.ApplyStyle(s.story, start, length, para, kParaAttrStrandBoss, false);
        if (err != kSuccess) return err;
    }
    if (chars.IsValid() && length > 0) return doc.ApplyStyle(s.story, start, length, chars, kCharAttrStrandBoss, false);
    return kSuccess;
}

// ---- Options ----

class FindChangeOptionsImpl final : public CPMUnknown<IFindChangeOptions> {
public:
    using CPMUnknown::CPMUnknown;
    void SetSearchMode(int32 mode) override { Area().mode = mode == 1 ? 1 : 0; }
    int32 GetSearchMode() const override { return Area().mode; }
    void SetFindString(const WideString& text, int32 mode) override { Area().Set(mode).find = text; }
    WideString GetFindString(int32 mode) const override { return Area().Set(mode).find; }
    void SetChangeString(const WideString& text, int32 mode) override { Area().Set(mode).change = text; }
    WideString GetChangeString(int32 mode) const override { return Area().Set(mode).change; }
    void SetFindParagraphStyle(UID style, IDataBase* db, int32 mode) override { Area().Set(mode).findPara = Ref(style, db); }
    void SetFindCharacterStyle(UID style, IDataBase* db, int32 mode) override { Area().Set(mode).findChar = Ref(style, db); }
    void SetChangeParagraphStyle(UID style, IDataBase* db, int32 mode) override { Area().Set(mode).changePara = Ref(style, db); }
    void SetChangeCharacterStyle(UID style, IDataBase* db, int32 mode) override { Area().Set(mode).changeChar = Ref(style, db); }
    UIDRef GetFindParagraphStyle(int32 mode) const override { return Area().Set(mode).findPara; }
    UIDRef GetFindCharacterStyle(int32 mode) const override { return Area().Set(mode).findChar; }
    UIDRef GetChangeParagraphStyle(int32 mode) const override { return Area().Set(mode).changePara; }
    UIDRef GetChangeCharacterStyle(int32 mode) const override { return Area().Set(mode).changeChar; }

    void SetIncludeLockedLayers(bool16 v, int32 mode) override { Area().Set(mode).include[0] = Flag(v); }
    void SetIncludeLockedStories(bool16 v, int32 mode) override { Area().Set(mode).include[1] = Flag(v); }
    void SetIncludeHiddenLayers(bool16 v, int32 mode) override { Area().Set(mode).include[2] = Flag(v); }
    void SetIncludeMasterPages(bool16 v, int32 mode) override { Area().Set(mode).include[3] = Flag(v); }
    void SetIncludeFootnotes(bool16 v, int32 mode) override { Area().Set(mode).include[4] = Flag(v); }
    void SetIncludeHiddenText(bool16 v, int32 mode) override { Area().Set(mode).include[5] = Flag(v); }
    void SetWholeWord(bool16 v, int32 mode) override { Area().Set(mode).wholeWord = Flag(v); }
    void SetCaseSensitive(bool16 v, int32 mode) override { Area().Set(mode).caseSensitive = Flag(v); }
    void SetKanaSensitive(bool16 v, int32 mode) override { Area().Set(mode).kanaSensitive = Flag(v); }
    void SetWidthSensitive(bool16 v, int32 mode) override { Area().Set(mode).widthSensitive = Flag(v); }
    bool16 GetIncludeLockedLayers(int32 mode) const override { return Area().Set(mode).include[0]; }
    bool16 GetIncludeLockedStories(int32 mode) const override { return Area().Set(mode).include[1]; }
    bool16 GetIncludeHiddenLayers(int32 mode) const override { return Area().Set(mode).include[2]; }
    bool16 GetIncludeMasterPages(int32 mode) const override { return Area().Set(mode).include[3]; }
    bool16 GetIncludeFootnotes(int32 mode) const override { return Area().Set(mode).include[4]; }
    bool16 GetIncludeHiddenText(int32 mode) const override { return Area().Set(mode).include[5]; }
    bool16 GetWholeWord(int32 mode) const override { return Area().Set(mode).wholeWord; }
    bool16 GetCaseSensitive(int32 mode) const override { return Area().Set(mode).caseSensitive; }
    bool16 GetKanaSensitive(int32 mode) const override { return Area().Set(mode).kanaSensitive; }
    bool16 GetWidthSensitive(int32 mode) const override { return Area().Set(mode).widthSensitive; }
    void Reset() override { Area().ResetOptions(); }

private:
    static FindChangeArea& Area() { return FindChangeArea::Get(); }
    static bool16 Flag(bool16 v) { return v ? kTrue : kFalse; }
    static UIDRef Ref(UID style, IDataBase* db) { return db && style.IsValid() ? UIDRef(db, style) : UIDRef(); }
};
HOST_IMPLEMENTATION(FindChangeOptionsImpl, kFindChangeOptionsImpl);

// ---- Targets ----

class SearchTargetImpl final : public CPMUnknown<ISearchTarget> {
public:
    using CPMUnknown::CPMUnknown;
    UIDRef GetStoryRef() const override { return fDoc ? UIDRef(fDoc, fStory) : UIDRef(); }
    int32 GetStart() const override { return fStart; }
    int32 GetEnd() const override { return fEnd; }

    Document* fDoc = nullptr;
    UID fStory;
    int32 fStart = 0, fEnd = 0;
    bool16 fInclude[6] = {kTrue, kTrue, kTrue, kTrue, kTrue, kTrue};
};
HOST_IMPLEMENTATION(SearchTargetImpl, kSearchTargetImpl);

ISearchTarget* MakeTarget(Document* doc, UID story, int32 start, int32 end, const bool16* include)
{
    const Record* r = doc ? doc->Get(story) : nullptr;
    if (!r || r->kind != Kind::Story) return nullptr;
    InterfacePtr<ISearchTarget> target(CreateObject2<ISearchTarget>(kSearchTargetBoss));
    auto* impl = dynamic_cast<SearchTargetImpl*>(target.get());
    if (!impl) return nullptr;
    const auto total = static_cast<int32>(r->Lists().text.size());
    impl->fDoc = doc;
    impl->fStory = story;
    impl->fStart = std::clamp(start, 0, total);
    impl->fEnd = std::clamp(end, impl->fStart, total);
    for (int i = 0; i < 6; ++i) impl->fInclude[i] = include ? include[i] : kTrue;
    return target.forget();
}

class FindChangeUtilsImpl final : public CPMUnknown<IFindChangeUtils> {
public:
    using CPMUnknown::CPMUnknown;
    ISearchTarget* CreateTarget(const ITextModel* story, int32 start, int32 end, const bool16* include) const override
    {
        if (!story) return nullptr;
        const UIDRef ref = story->GetStoryRef();
        return MakeTarget(doc::AsDocument(ref.GetDataBase()), ref.GetUID(), start, end, include);
    }
    ISearchTarget* CreateTarget(const UIDRef& object, const bool16* include) const override
    {
        Document* doc = doc::AsDocument(object.GetDataBase());
        const Record* r = doc ? doc->Get(object.GetUID()) : nullptr;
        if (!r) return nullptr;
        UID story = object.GetUID();
        if (r->kind != Kind::Story) {
            // A text frame (or its text container): the story it shows.
            story = kInvalidUID;
            if (r->cls == kMultiColumnItemBoss) story = r->story;
            for (UID c : r->children) {
                const Record* child = doc->Get(c);
                if (child && child->cls == kMultiColumnItemBoss) story = child->story;
            }
        }
        const Record* s = doc->Get(story);
        return s ? MakeTarget(doc, story, 0, static_cast<int32>(s->Lists().text.size()), include) : nullptr;
    }
};
HOST_IMPLEMENTATION(FindChangeUtilsImpl, kFindChangeUtilsImpl);

class SearchObjectImpl final : public CPMUnknown<ISearchObject> {
public:
    using CPMUnknown::CPMUnknown;
};
HOST_IMPLEMENTATION(SearchObjectImpl, kSearchObjectImpl);

// ---- The service ----

class FindChangeServiceImpl final : public CPMUnknown<IFindChangeService> {
public:
    using CPMUnknown::CPMUnknown;
    bool16 IsSearchInProgress() const override
    {
        FindChangeArea& area = Area();
        Search& s = area.search;
        return s.InProgress() && area.documents.IsOpen(s.doc) && s.StoryRecord() ? kTrue : kFalse;
    }
    ErrorCode BeginSearch(const ISearchObject* search, const ISearchTarget* target, const IFindChangeOptions*,
                          int32) override
    {
        FindChangeArea& area = FindChangeArea::Get();
        area.search = Search{};
        const auto* t = dynamic_cast<const SearchTargetImpl*>(target);
        if (!search || !t || !IsOpen(t->fDoc) || !t->fDoc->Get(t->fStory)) return kInvalidParameterError;
        Search& s = area.search;
        s.begun = true;
        s.doc = t->fDoc;
        s.story = t->fStory;
        s.start = s.position = t->fStart;
        s.end = t->fEnd;
        s.mode = area.mode;
        s.options = area.Set(area.mode);
        s.excluded = StoryExcluded(*s.doc, *s.doc->Get(s.story), t->fInclude);
        s.skipFootnotes = !t->fInclude[4] || !s.options.include[4];
        return kSuccess;
    }
    void ResetSearch(int32) override { FindChangeArea::Get().search.End(); }

private:
    // The area of the application the service belongs to (it lives no longer than its application).
    FindChangeArea& Area() const
    {
        if (!fArea) fArea = &FindChangeArea::Get();
        return *fArea;
    }
    mutable FindChangeArea* fArea = nullptr;
};
HOST_IMPLEMENTATION(FindChangeServiceImpl, kFindChangeServiceImpl);

class FindChangeProvider final : public CServiceProvider {
public:
    using CServiceProvider::CServiceProvider;
    ServiceID GetServiceID() override { return kFindChangeService; }
};
HOST_IMPLEMENTATION(FindChangeProvider, kFindChangeProviderImpl);

// ---- Commands ----

class FindChangeCmdDataImpl final : public CPMUnknown<IFindChangeCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    void Bind(IFindChangeService* state) override { fBound = state != nullptr; }
    Status GetStatus() const override { return fStatus; }
    UIDRef GetStoryRef() const override { return fStory; }
    void GetRange(int32* start, int32* end) const override
    {
        if (start) *start = fStart;
        if (end) *end = fEnd;
    }
    int32 GetChangeCount() const override { return fCount; }
    PMString GetErrorMessage() const override { return fMessage; }

    // As made: unbound, no result.
    void Recycle()
    {
        Clear();
        fBound = false;
    }
    void Clear()
    {
        fStatus = kError;
        fStory = UIDRef();
        fStart = fEnd = -1;
        fCount = 0;
        fMessage.clear();
    }

    bool fBound = false;
    Status fStatus = kError;
    UIDRef fStory;
    int32 fStart = -1, fEnd = -1, fCount = 0;
    PMString fMessage;
};
HOST_RECYCLED_IMPLEMENTATION(FindChangeCmdDataImpl, kFindChangeCmdDataImpl);

class FindChangeCommand : public CCommand {
public:
    using CCommand::CCommand;
    void SetName(const PMString& name) override
    {
        fName = name;
        fRenamed = true;
    }

protected:
    ~FindChangeCommand() = default;
    // Back to the state the command of this name starts in (its data is found again: it may be another object).
    void RecycleAs(const char* name)
    {
        if (!fItems.IsEmpty() || fItems.GetDataBase()) fItems = UIDList();
        if (fRenamed) fName = name;
        fRenamed = false;
        fData = nullptr;
    }
    // The find/change area (of the application the command belongs to, which outlives it).
    FindChangeArea& Area()
    {
        if (!fArea) fArea = &FindChangeArea::Get();
        return *fArea;
    }
    // The command's data (on the same boss, so it lives as long as the command): made already when the caller
    // asked for it to read the result, as callers do.
    FindChangeCmdDataImpl& Data()
    {
        if (!fData) {
            IPMUnknown* made = static_cast<const host::Boss*>(Boss())->PeekImplementation(IID_IFINDCHANGECMDDATA);
            if (!made) {
                InterfacePtr<IFindChangeCmdData> data(this, UseDefaultIID());
                made = data.get();
            }
            fData = static_cast<FindChangeCmdDataImpl*>(made);
        }
        return *fData;
    }
    ErrorCode Fail(const std::string& message, ErrorCode code = kFailure)
    {
        const std::string said = code == kOutOfMemoryError ? message + ": memory ran out" : message;
        Data().fStatus = IFindChangeCmdData::kError;
        Data().fMessage = said;
        FindChangeArea::Get().lastError = said;
        return code;
    }
    // Memory that runs out in the command's own work is said as such: the host puts the documents back and
    // answers kOutOfMemoryError.
    ErrorCode Execute() override
    {
        try {
            return CCommand::Execute();
        } catch (const std::bad_alloc&) {
            try {
                Fail("memory ran out");
            } catch (const std::bad_alloc&) {
                Data().fStatus = IFindChangeCmdData::kError;
            }
            throw;
        }
    }
    // The search and its story, or a failure.
    Search* Current(bool needsBegun, const Record** story = nullptr)
    {
        FindChangeArea& area = FindChangeArea::Get();
        Search& s = area.search;
        if (needsBegun && !s.begun) return nullptr;
        const Record* r = area.documents.IsOpen(s.doc) ? s.StoryRecord() : nullptr;
        if (!r) return nullptr;
        if (story) *story = r;
        return &s;
    }

private:
    FindChangeCmdDataImpl* fData = nullptr;
    FindChangeArea* fArea = nullptr;
    bool fRenamed = false;
};

class FindCmd final : public FindChangeCommand {
public:
    explicit FindCmd(IPMUnknown* boss) : FindChangeCommand(boss) { fName = "Find"; }
    void Recycle() { RecycleAs("Find"); }
    bool16 IsUndoable() const override { return kFalse; }
    bool16 ChangesNoDocument() const override { return kTrue; }

protected:
    ErrorCode Do() override
    {
        FindChangeCmdDataImpl& data = Data();
        data.Clear();
        FindChangeArea& area = Area();
        Search& s = area.search;
        // Most often the next of the hits found ahead, which still hold.
        if (!TakeReadyHit(area, s)) {
            const ErrorCode result = FindNext(data);
            if (result != kSuccess || data.fStatus == IFindChangeCmdData::kNotFound) return result;
        }
        const TextMatch m = s.match.front();
        s.position = m.end;
        s.hasMatch = true;
        s.matchGeneration = s.doc->Generation();
        data.fStatus = IFindChangeCmdData::kFound;
        data.fStory = UIDRef(s.doc, s.story);
        data.fStart = m.start;
        data.fEnd = m.end;
        return kSuccess;
    }

private:
    // Takes the next hit found ahead into the search's match when one is left and the hits hold (the document is
    // open and it, the target's end and the search's position are what they were found for); false otherwise.
    static bool TakeReadyHit(const FindChangeArea& area, Search& s)
    {
        HitsAhead& a = s.ahead;
        if (a.next * a.perHit >= a.groups.size() || !area.documents.IsOpen(s.doc)) return false;
        return TakeHitAhead(s, s.match);
    }
    // The next hit when none found ahead is ready: into the search's match, or the data tells that there is none (and
    // the search is over); a failure when no search is in progress or finding fails.
    [[gnu::noinline]] ErrorCode FindNext(FindChangeCmdDataImpl& data)
    {
        const Record* story = nullptr;
        Search* s = Current(true, &story);
        if (!s || !s->InProgress()) return Fail("no search is in progress");
        std::string error;
        bool found = false;
        if (!NextHit(*s, *story, s->match, found, error)) return Fail(error);
        if (!found) {
            *s = Search{};
            data.fStatus = IFindChangeCmdData::kNotFound;
        }
        return kSuccess;
    }
};
HOST_RECYCLED_IMPLEMENTATION(FindCmd, kFindCmdImpl);

// Appends the text that replaces a match of the story's text to `out`, the groups the change text names read
// from the story: the characters the groups span, copied into `piece`.
void AppendReplacement(const SearchPattern& pattern, const doc::StoryText& text, std::span<const TextMatch> match,
                       std::u32string_view change, std::u32string& out, std::u32string& piece, MatchGroups& groups)
{
    int32 lo = match[0].start, hi = match[0].end;
    for (const TextMatch& g : match) {
        if (g.start < 0) continue;
        lo = std::min(lo, g.start);
        hi = std::max(hi, g.end);
    }
    piece.clear();
    text.ForEachChunk(static_cast<std::size_t>(lo), static_cast<std::size_t>(hi),
                      [&](const char32_t* p, std::size_t n) { piece.append(p, n); });
    groups.assign(match.begin(), match.end());
    Shift(groups, -lo);
    pattern.AppendReplacement(out, piece, groups, change);
}

// True when a GREP change text names no group, so that it gives the same text for every match.
bool NamesNoGroup(std::u32string_view change) { return change.find(U'$') == std::u32string_view::npos; }

// The text that replaces a match, or an error for a change text that is not sound.
bool ReplacementFor(const Search& s, const MatchGroups& m, std::u32string& out, std::string& error)
{
    const std::u32string change = s.options.change.GetUTF32();
    if (s.mode == 1 && !SearchPattern::CheckChangeText(change, error)) return false;
    out.clear();
    if (!s.pattern || s.mode != 1) {
        out = change;
        return true;
    }
    // Only a GREP change text reads the text matched (through its groups).
    std::u32string piece;
    MatchGroups groups;
    AppendReplacement(*s.pattern, s.doc->Get(s.story)->Lists().text, m, change, out, piece, groups);
    return true;
}

class ChangeCmd final : public FindChangeCommand {
public:
    explicit ChangeCmd(IPMUnknown* boss) : FindChangeCommand(boss) { fName = "Change"; }
    void Recycle() { RecycleAs("Change"); }

protected:
    ErrorCode Do() override
    {
        Data().Clear();
        Search* s = Current(false);
        if (!s || !s->hasMatch) return Fail("there is no match to change");
        if (s->doc->Generation() != s->matchGeneration) return Fail("the text changed after the match was found");
        std::u32string replacement;
        std::string error;
        if (!ReplacementFor(*s, s->match, replacement, error)) return Fail(error);
        const int32 ms = s->match[0].start, me = s->match[0].end;
        const auto length = static_cast<int32>(replacement.size());
        ErrorCode err = Replace(*s->doc, s->story, ms, me, replacement);
        if (err == kSuccess) err = ApplyChangeStyles(*s->doc, *s, ms, length);
        if (err != kSuccess) return Fail("the match could not be changed", err);
        s->hasMatch = false;
        s->position = ms + length;
        s->end += length - (me - ms);
        Data().fStatus = IFindChangeCmdData::kFound;
        Data().fStory = UIDRef(s->doc, s->story);
        Data().fStart = ms;
        Data().fEnd = ms + length;
        SetItemList(UIDList(Data().fStory));
        return kSuccess;
    }
};
HOST_RECYCLED_IMPLEMENTATION(ChangeCmd, kChangeCmdImpl);

// ---- Changing all matches in one pass ----

// The texts that replace the matches: one after the other in one buffer, or one text for every match when
// it does not depend on what was matched.
struct Replacements {
    std::u32string chars;
    std::vector<std::size_t> ends;  // where each one ends in `chars` (none: `chars` replaces every match)
    std::size_t count = 0;
    std::size_t size() const { return count; }
    std::u32string_view operator[](std::size_t i) const
    {
        if (ends.empty()) return chars;
        const std::size_t start = i ? ends[i - 1] : 0;
        return std::u32string_view(chars).substr(start, ends[i] - start);
    }
    std::u32string_view back() const { return (*this)[count - 1]; }
};

// The replacement of every match; an error for a change text that is not sound (when there is a match).
bool ReplacementsFor(const Search& s, const Hits& matches, Replacements& out, std::string& error)
{
    if (matches.empty()) return true;
    const std::u32string change = s.options.change.GetUTF32();
    if (s.mode == 1 && !SearchPattern::CheckChangeText(change, error)) return false;
    out.count = matches.size();
    if (!s.pattern || s.mode != 1) {  // the change text as it stands
        out.chars = change;
        return true;
    }
    if (NamesNoGroup(change)) {  // one text for every match
        s.pattern->AppendReplacement(out.chars, {}, matches.Groups(0), change);
        return true;
    }
    const doc::StoryText& text = s.doc->Get(s.story)->Lists().text;
    std::u32string piece;
    MatchGroups groups;
    out.ends.reserve(matches.size());
    for (std::size_t i = 0; i < matches.size(); ++i) {
        AppendReplacement(*s.pattern, text, matches.Groups(i), change, out.chars, piece, groups);
        out.ends.push_back(out.chars.size());
    }
    return true;
}

// Characters that own something (a footnote, an anchored object, a table) which goes or comes with them.
bool OwnsSomething(char32_t c) { return c == doc::kFootnoteMarker || c == doc::kAnchorMarker || c == char32_t(kTextChar_Table); }
bool IsStorable(char32_t c) { return c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF); }

// True when the matches can be changed in one pass with the result of changing them one by one, last to first
// (each replacement taking the attributes of the first character it replaces): no match and no replacement
// holds a character that owns something, no match starts a footnote's thread, and no paragraph style is to be
// applied (its paragraphs depend on the order of the changes).
bool CanChangeInOnePass(const Document& doc, const Record& story, const Search& s, const Hits& matches,
                        const Replacements& replacements)
{
    if (s.options.changePara.GetUID().IsValid()) return false;
    const UID chars = s.options.changeChar.GetUID();
    if (chars.IsValid() && (!story.Lists().strands.count(kCharAttrStrandBoss.Get()) ||
                            !styles::CheckStyleForStrand(doc, chars, kCharAttrStrandBoss).ok())) {
        return false;
    }
    for (const auto& [cls, runs] : story.Lists().strands) {
        if (runs.empty()) return false;
    }
    const doc::StoryText& text = story.Lists().text;
    const doc::TextMeasure owners = text.Counts();
    const bool anyOwner = owners.notes || owners.anchors || owners.tables;
    const int32 mainLength = doc.MainLength(story);
    int32 previous = 0;
    for (std::size_t i = 0; i < matches.size(); ++i) {
        const int32 ms = matches[i].start, me = matches[i].end;
        if (ms < previous || me <= ms || me > static_cast<int32>(text.size())) return false;
        previous = me;
        if (anyOwner) {
            const doc::TextMeasure inside = text.CountsBefore(static_cast<std::size_t>(me)) - text.CountsBefore(static_cast<std::size_t>(ms));
            if (inside.notes || inside.anchors || inside.tables) return false;
        }
        if (i == 0 || !replacements.ends.empty()) {
            const std::u32string_view with = replacements[i];
            if (!std::all_of(with.begin(), with.end(), [](char32_t c) { return IsStorable(c) && !OwnsSomething(c); })) return false;
        }
        if (ms >= mainLength) {
            int32 ts = 0, te = 0;
            UID owner;
            if (!doc.ThreadRange(story, ms, &ts, &te, &owner) || (ms == ts && doc.IsFootnote(owner))) return false;
        }
    }
    return true;
}

// Writes the text with every match replaced into `out`, leaf by leaf: a leaf that no match touches is shared
// whole, the kept pieces and the replacements of the others go straight into the builder's open leaf.
void ChangedText(const doc::StoryText& was, const Hits& matches, const Replacements& replacements, doc::StoryText::Builder& out)
{
    std::size_t i = 0;
    std::size_t pos = 0;  // the next character of the old text to keep
    std::size_t start = 0;  // where the leaf read now starts
    was.ForEachChunk([&](const char32_t* chars, std::size_t n) {
        const std::size_t end = start + n;
        if (pos == start && (i == matches.size() || static_cast<std::size_t>(matches[i].start) >= end)) {
            out.Append(was.Tree(), start, end);  // untouched: shared
            pos = end;
        }
        for (; pos < end && i < matches.size() && static_cast<std::size_t>(matches[i].start) < end; ++i) {
            const auto ms = static_cast<std::size_t>(matches[i].start);
            out.Append(chars + (pos - start), ms - pos);
            const std::u32string_view with = replacements[i];
            out.Append(with.data(), with.size());
            pos = static_cast<std::size_t>(matches[i].end);
        }
        if (pos < end) {
            out.Append(chars + (pos - start), end - pos);
            pos = end;
        }
        start = end;
    });
}

// The runs of a strand with every match replaced, each replacement taking the run of the first character it
// replaces (with `style`, when valid, as its style). The runs between the matches are taken as they are: the
// leaves no match touches are shared, so that the cost follows the matches, not the strand's length.
doc::RunList ChangedRuns(const doc::RunList& runs, const Hits& matches, const Replacements& replacements, int32 total,
                         UID style)
{
    if (runs.empty()) return runs;
    doc::RunsBuilder out;
    int32 from = 0;
    uint32 fresh = runs.Measure().topStyle;
    for (std::size_t i = 0; i < matches.size(); ++i) {
        const int32 ms = matches[i].start;
        out.AppendRange(runs, from, ms);
        const auto length = static_cast<int32>(replacements[i].size());
        doc::Run taken = doc::TakenFrom(out.RunOf(runs, ms), length, fresh + 1);
        if (taken.style.Get() == fresh + 1) ++fresh;
        if (style.IsValid()) taken.style = style;
        out.Append(taken, length);
        from = matches[i].end;
    }
    out.AppendRange(runs, from, total);
    return out.Finish();
}

// The threads after the main one that hold matches change their lengths (`mainLength`: the main thread's length
// before the change).
void ChangedThreadLengths(Record& story, int32 mainLength, const Hits& matches, const Replacements& replacements)
{
    if (matches.empty() || matches[matches.size() - 1].start < mainLength) return;
    const std::vector<doc::Thread> before = story.Lists().threads.ToVector();
    std::vector<doc::Thread> threads = before;
    int32 threadStart = mainLength;
    std::size_t t = 0;
    for (std::size_t i = 0; i < matches.size(); ++i) {
        const int32 ms = matches[i].start;
        if (ms < mainLength) continue;
        while (t < threads.size() && ms >= threadStart + before[t].length) threadStart += before[t++].length;
        if (t < threads.size()) threads[t].length += static_cast<int32>(replacements[i].size()) - (matches[i].end - ms);
    }
    story.EditLists().threads = doc::ThreadList(threads);
}

// The ways down the text and the strands of a story to a place ahead, fetched a level at a time while the
// places after it are changed (matches lie far apart in trees much larger than the cache).
class WayAhead {
public:
    explicit WayAhead(const Record& story) : fText(story.Lists().text.Tree()), fTextHeight(fText.Height())
    {
        for (const auto& [cls, runs] : story.Lists().strands) fStrands.push_back({&runs, runs.Height()});
    }
    // Fetches the node `height` levels above the leaves on each way to `at`.
    void Fetch(int32 at, std::size_t height) const
    {
        fText.PrefetchToIndex(static_cast<std::size_t>(at), height, fTextHeight);
        for (const auto& [runs, listHeight] : fStrands) {
            runs->PrefetchToKey(at, [](const doc::RunMeasure& m) { return m.length; }, height, listHeight);
        }
    }

private:
    const doc::StoryText::Seq& fText;
    std::size_t fTextHeight;
    boost::container::small_vector<std::pair<const RunList*, std::size_t>, 4> fStrands;
};

// Replaces every match at once: the text, the runs of every strand and the threads' lengths are made again in
// one pass (see CanChangeInOnePass for when this gives what changing the matches one by one gives). The new
// text and runs share the leaves of the old ones that no match touches.
void ChangeInOnePass(Document& doc, UID storyUID, const Hits& matches, const Replacements& replacements, UID charStyle)
{
    const Record& story = *doc.Get(storyUID);
    const doc::StoryText& was = story.Lists().text;
    const auto total = static_cast<int32>(was.size());
    const int32 mainLength = doc.MainLength(story);
    // Few matches in a long story: each is changed where it stands, last to first, so that the text and runs
    // between them keep their nodes and the cost follows the matches, not the story (a pass over every leaf
    // costs more once the story holds some 64 characters a match).
    if (matches.size() * 64 < static_cast<std::size_t>(total)) {
        Record& r = doc.Edit(storyUID);
        WayAhead ahead(r);
        for (std::size_t i = matches.size(); i-- > 0;) {
            if (i >= 2) ahead.Fetch(matches[i - 2].start, 1);
            if (i >= 1) ahead.Fetch(matches[i - 1].start, 0);
            const int32 ms = matches[i].start, me = matches[i].end;
            const auto length = static_cast<int32>(replacements[i].size());
            for (auto& [cls, runs] : r.EditLists().strands) {
                const UID style = cls == kCharAttrStrandBoss.Get() ? charStyle : UID();
                if (length == me - ms) {
                    // As long as what it replaces: the characters take the attributes of the run of the first
                    // of them, in the one descent that changes the strand (the first run the change is asked
                    // for is that run; a strand they leave as it was is not copied).
                    struct First {
                        std::optional<doc::Run> run;
                        UID style;
                        int32 length;
                        uint32 fresh;
                    } first{std::nullopt, style, length, runs.Measure().topStyle + 1};
                    doc::RunsTransform(runs, ms, me - ms, [f = &first](const doc::Run& run) {
                        if (!f->run) {
                            f->run = doc::TakenFrom(run, f->length, f->fresh);
                            if (f->style.IsValid()) f->run->style = f->style;
                        }
                        return *f->run;
                    });
                    continue;
                }
                const doc::Run* at = doc::RunAt(runs, ms);
                if (!at) continue;
                doc::Run taken = doc::TakenFrom(*at, length, runs.Measure().topStyle + 1);
                if (style.IsValid()) taken.style = style;
                doc::RunsReplaceRange(runs, ms, me - ms, taken);
            }
            r.EditLists().text.replace(static_cast<std::size_t>(ms), static_cast<std::size_t>(me - ms), replacements[i]);
        }
        ChangedThreadLengths(r, mainLength, matches, replacements);
        return;
    }
    // The old text's flat copy is not read from here on: its memory goes back before the new leaves are taken.
    was.ReleaseFlatCopy();
    doc::StoryText::Builder text;
    ChangedText(was, matches, replacements, text);
    doc::StrandMap strands;
    for (const auto& [cls, runs] : story.Lists().strands) {
        // The replacements take the character style besides.
        strands.emplace(cls, ChangedRuns(runs, matches, replacements, total, cls == kCharAttrStrandBoss.Get() ? charStyle : UID()));
    }
    doc::StoryText made(text.Finish());
    Record& r = doc.Edit(storyUID);
    r.EditLists().text = std::move(made);
    r.EditLists().strands = std::move(strands);
    ChangedThreadLengths(r, mainLength, matches, replacements);
}

class ChangeAllCmd final : public FindChangeCommand {
public:
    explicit ChangeAllCmd(IPMUnknown* boss) : FindChangeCommand(boss) { fName = "Change All"; }
    void Recycle() { RecycleAs("Change All"); }

protected:
    ErrorCode Do() override
    {
        Data().Clear();
        Search* s = Current(true);
        if (!s) return Fail("no search is in progress");
        Hits matches;
        std::string error;
        if (s->InProgress() && !FindAllMatches(*s, matches, error)) return Fail(error);
        Replacements replacements;
        if (!ReplacementsFor(*s, matches, replacements, error)) return Fail(error);
        const bool onePass = !matches.empty() && CanChangeInOnePass(*s->doc, *s->doc->Get(s->story), *s, matches, replacements);
        if (onePass) ChangeInOnePass(*s->doc, s->story, matches, replacements, s->options.changeChar.GetUID());
        // Else one by one, last to first, so that the earlier matches keep their places.
        for (std::size_t i = onePass ? 0 : matches.size(); i-- > 0;) {
            const int32 ms = matches[i].start, me = matches[i].end;
            ErrorCode err = Replace(*s->doc, s->story, ms, me, std::u32string(replacements[i]));
            if (err == kSuccess) err = ApplyChangeStyles(*s->doc, *s, ms, static_cast<int32>(replacements[i].size()));
            if (err != kSuccess) return Fail("a match could not be changed", err);
        }
        Data().fCount = static_cast<int32>(matches.size());
        Data().fStory = UIDRef(s->doc, s->story);
        if (matches.empty()) {
            Data().fStatus = IFindChangeCmdData::kNotFound;
        } else {
            int32 shift = 0;
            for (std::size_t i = 0; i + 1 < matches.size(); ++i) {
                shift += static_cast<int32>(replacements[i].size()) - (matches[i].end - matches[i].start);
            }
            Data().fStatus = IFindChangeCmdData::kFound;
            Data().fStart = matches[0].start;
            Data().fEnd = matches[matches.size() - 1].start + shift + static_cast<int32>(replacements.back().size());
            SetItemList(UIDList(Data().fStory));
        }
        *s = Search{};
        return kSuccess;
    }
};
HOST_RECYCLED_IMPLEMENTATION(ChangeAllCmd, kChangeAllCmdImpl);

const bool gFindChangeClasses = [] {
    AddHostAddIn({kSessionBoss, {{IID_IFINDCHANGEOPTIONS, kFindChangeOptionsImpl}}});
    AddHostAddIn({kUtilsBoss, {{IID_IFINDCHANGEUTILS, kFindChangeUtilsImpl}}});
    AddHostClass({kFindChangeServiceBoss, kInvalidClass, "kFindChangeServiceBoss",
                  {{IID_IK2SERVICEPROVIDER, kFindChangeProviderImpl}, {IID_IFINDCHANGESERVICE, kFindChangeServiceImpl}}});
    AddHostClass({kSearchObjectBoss, kInvalidClass, "kSearchObjectBoss", {{IID_ISEARCHOBJECT, kSearchObjectImpl}}});
    AddHostClass({kSearchTargetBoss, kInvalidClass, "kSearchTargetBoss", {{IID_ISEARCHTARGET, kSearchTargetImpl}}});
    AddHostClass({kFindCmdBoss, kInvalidClass, "kFindCmdBoss",
                  {{IID_ICOMMAND, kFindCmdImpl}, {IID_IFINDCHANGECMDDATA, kFindChangeCmdDataImpl}}});
    AddHostClass({kChangeCmdBoss, kInvalidClass, "kChangeCmdBoss",
                  {{IID_ICOMMAND, kChangeCmdImpl}, {IID_IFINDCHANGECMDDATA, kFindChangeCmdDataImpl}}});
    AddHostClass({kChangeAllCmdBoss, kInvalidClass, "kChangeAllCmdBoss",
                  {{IID_ICOMMAND, kChangeAllCmdImpl}, {IID_IFINDCHANGECMDDATA, kFindChangeCmdDataImpl}}});
    return true;
}();

}  // namespace
}  // namespace host::find
