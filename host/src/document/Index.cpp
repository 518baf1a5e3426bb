// The index of a document: topics in index order, page entries with their options, page references kept as
// runs of a story strand (so that they move with the text), the page numbers an entry resolves to, and the
// commands that change all of it.
#include "Index.h"

#include <algorithm>
#include <array>
#include <compare>
#include <cstring>
#include <initializer_list>
#include <mutex>
#include <span>
#include <string_view>
#include <unordered_map>

#include "DocImpl.h"
#include "DocumentsArea.h"
#include "HostCommands.h"
#include "StoryEdit.h"
#include "document/PageNumbers.h"
#include "core/Application.h"
#include "host/document/ICommand.h"
#include "host/document/IIndex.h"
#include "StyleModel.h"

namespace host::doc {

namespace {

constexpr int32 kSectionCount = 27;

const Record* Live(const Document& doc, UID uid, Kind kind)
{
    const Record* r = doc.Get(uid);
    return r && r->kind == kind ? r : nullptr;
}

// What a topic sorts by: its sort text, or its display text when it has none.
const std::string& OrderText(const Record& topic) { return topic.Topic().sortText.empty() ? topic.name : topic.Topic().sortText; }

// A byte of UTF-8 with a-z folded to A-Z: the letters are bytes of their own in UTF-8 (every byte of another
// character is 0x80 or more), and bytes order as the code points they encode, so that comparing folded bytes
// compares the code points folded (TopicOrderKey) without decoding them.
unsigned char Folded(char c)
{
    const auto b = static_cast<unsigned char>(c);
    return b >= 'a' && b <= 'z' ? static_cast<unsigned char>(b - 'a' + 'A') : b;
}

// Where a topic stands in index order: what it sorts by with a-z folded, then as it stands, then its display text.
struct TopicOrder {
    std::string_view order;  // its order text
    std::string_view name;   // its display text
    friend std::strong_ordering operator<=>(const TopicOrder& a, const TopicOrder& b)
    {
        const std::size_t n = std::min(a.order.size(), b.order.size());
        for (std::size_t i = 0; i < n; ++i) {
            if (const auto c = Folded(a.order[i]) <=> Folded(b.order[i]); c != 0) return c;
        }
        if (const auto c = a.order.size() <=> b.order.size(); c != 0) return c;
        if (const auto c = a.order.compare(b.order) <=> 0; c != 0) return c;
        return a.name.compare(b.name) <=> 0;
    }
    friend bool operator==(const TopicOrder& a, const TopicOrder& b) { return a.order == b.order && a.name == b.name; }
};

TopicOrder OrderOf(const Record& topic) { return {OrderText(topic), topic.name}; }

int32 SectionOf(const Record& topic)
{
    const std::string& order = OrderText(topic);
    const unsigned char first = order.empty() ? 0 : Folded(order[0]);
    return first >= 'A' && first <= 'Z' ? static_cast<int32>(first - 'A') + 1 : 0;
}

// ---- Sibling order, searched without reading the siblings' records ----

// The first bytes of a topic's place in index order: its order text folded, its order text and its display text,
// each with bytes 0 and 1 escaped and ended by a zero byte; the rest padded with zero bytes. Two topics whose
// prefixes differ order as their prefixes do; topics with equal prefixes are told apart by their records. 32 bytes
// with the topic's UID, kept for every topic of a long list of siblings: the folded order text of a word or two
// fits whole.
struct OrderPrefix {
    std::array<unsigned char, 28> bytes{};
    UID topic;
};
static_assert(std::is_trivially_copyable_v<OrderPrefix> && sizeof(OrderPrefix) == 32);

OrderPrefix PrefixOf(const TopicOrder& order, UID topic)
{
    OrderPrefix out;
    out.topic = topic;
    std::size_t n = 0;
    const auto put = [&](uint32 byte) {
        if (n < out.bytes.size()) out.bytes[n++] = static_cast<unsigned char>(byte);
    };
    // 0 and 1 become 1 1 and 1 2, so that the ending 0 sorts before everything.
    const auto putEscaped = [&](uint32 byte) {
        if (byte < 2) put(1), put(byte + 1);
        else put(byte);
    };
    for (const char c : order.order) {
        if (n >= out.bytes.size()) return out;
        putEscaped(Folded(c));
    }
    put(0);
    for (const std::string_view text : {order.order, order.name}) {
        for (const char c : text) {
            if (n >= out.bytes.size()) return out;
            putEscaped(static_cast<unsigned char>(c));
        }
        put(0);
    }
    return out;
}

int ComparePrefixes(const OrderPrefix& a, const OrderPrefix& b) { return std::memcmp(a.bytes.data(), b.bytes.data(), a.bytes.size()); }

// Where a document's record changes stood when something read from some of its records was last found current:
// it stays current while none of those records changes (Document::RecordChangesSince). Records are edited in place
// inside a sequence, so that what was read of one is told current by the changes logged since, not by the record
// object it was read from; nothing read holds a record, which would make the next edit of it copy it.
struct Currency {
    uint64 document = 0;  // Document::Serial
    uint64 mark = 0;
    // Whether none of `uids` changed since (the mark moved up to now, so that the next look reads only what
    // changes from here on).
    bool Holds(const Document& doc, std::initializer_list<UID> uids) { return Holds(doc, std::span<const UID>(uids.begin(), uids.size())); }
    bool Holds(const Document& doc, std::span<const UID> uids)
    {
        if (document != doc.Serial()) return false;
        const auto since = doc.RecordChangesSince(mark);
        if (!since) return false;
        for (const UID changed : *since) {
            if (std::find(uids.begin(), uids.end(), changed) != uids.end()) return false;
        }
        mark = doc.RecordChangeMark();
        return true;
    }
    // What was read is current now.
    void Renew(const Document& doc)
    {
        document = doc.Serial();
        mark = doc.RecordChangeMark();
    }
};

// What was read of some records of a document, by record, each kept current by the edits made here.
template <class Value>
struct KeptReadings {
    struct Kept {
        Currency currency;
        Value value;
    };
    std::mutex mutex;
    uint64 document = 0;
    std::unordered_map<uint32, Kept> records;

    // What is read of the record now: `read(record)` when what was kept is not current.
    template <class Read>
    const Value& Of(const Document& d, UID uid, Read&& read)
    {
        if (document != d.Serial()) {
            records.clear();
            document = d.Serial();
        }
        Kept& kept = records[uid.Get()];
        if (!kept.currency.Holds(d, {uid})) {
            kept.value = read(*d.Get(uid));
            kept.currency.Renew(d);
        }
        return kept.value;
    }
    // What was kept of the record, when it is current, for an edit of the record to change with it (Changed); null
    // otherwise.
    Kept* Current(const Document& d, UID uid)
    {
        if (document != d.Serial()) return nullptr;
        const auto found = records.find(uid.Get());
        return found != records.end() && found->second.currency.Holds(d, {uid}) ? &found->second : nullptr;
    }
    // The record changed by `change` (given what was kept) since Current gave `kept`.
    template <class Change>
    static void Changed(const Document& d, Kept* kept, Change&& change)
    {
        if (!kept) return;
        change(kept->value);
        kept->currency.Renew(d);
    }
};

// The order prefixes of each parent's children (in the children's order), so that a search reads the records only
// among siblings whose prefixes tie.
using Prefixes = PersistentSeq<OrderPrefix>;
struct SiblingPrefixes : KeptReadings<Prefixes> {
    static constexpr std::size_t kFewest = 2 * ChildList::kSmall;  // fewer siblings are searched directly
    const Prefixes& Of(const Document& d, UID parent)
    {
        return KeptReadings::Of(d, parent, [&](const Record& now) {
            std::vector<OrderPrefix> prefixes;
            prefixes.reserve(now.children.size());
            for (const UID child : now.children) prefixes.push_back(PrefixOf(OrderOf(*d.Get(child)), child));
            return Prefixes(prefixes);
        });
    }
};
SiblingPrefixes gSiblingPrefixes;

// The first of the parent's children (kept in index order) that does not go before `order`; O(log n)
// comparisons, of prefixes kept beside the records when the children are many.
std::size_t SiblingBound(const Document& doc, UID parent, const TopicOrder& order)
{
    const ChildList& siblings = doc.Get(parent)->children;
    std::size_t lo = 0, hi = siblings.size();
    if (siblings.size() < SiblingPrefixes::kFewest) {
        while (lo < hi) {
            const std::size_t mid = lo + (hi - lo) / 2;
            if (OrderOf(*doc.Get(siblings[mid])) < order) lo = mid + 1;
            else hi = mid;
        }
        return lo;
    }
    const OrderPrefix wanted = PrefixOf(order, kInvalidUID);
    const auto before = [&](const OrderPrefix& at) {
        const int c = ComparePrefixes(at, wanted);
        return c < 0 || (c == 0 && OrderOf(*doc.Get(at.topic)) < order);
    };
    std::lock_guard lock(gSiblingPrefixes.mutex);
    const Prefixes& prefixes = gSiblingPrefixes.Of(doc, parent);
    // Halving [lo, hi) a leaf of prefixes at a time: the part of the leaf within it lies wholly before the
    // bound, wholly after it, or holds it.
    while (lo < hi) {
        const auto leaf = prefixes.Find(lo + (hi - lo) / 2);
        const std::size_t from = std::max(lo, leaf.start), to = std::min(hi, leaf.start + leaf.size);
        const auto at = [&](std::size_t i) -> const OrderPrefix& { return leaf.items[i - leaf.start]; };
        if (before(at(to - 1))) {
            lo = to;
        } else if (!before(at(from))) {
            hi = from;
        } else {
            std::size_t a = from + 1, b = to - 1;  // at(b) does not go before
            while (a < b) {
                const std::size_t mid = a + (b - a) / 2;
                if (before(at(mid))) a = mid + 1;
                else b = mid;
            }
            return a;
        }
    }
    return lo;
}

bool ValidKey(const IndexTopicKey& key)
{
    if (key.levelCount < 1 || key.levelCount > IndexTopicKey::kMaxLevels) return false;
    for (int16 n = 0; n < key.levelCount; ++n) {
        if (key.levels[n].text.IsEmpty()) return false;
    }
    return true;
}

// The child of that display and sort text, or none; `*place` (when given) becomes where such a child would go
// among its siblings in index order (after those of the same order).
UID FindChild(const Document& doc, UID parent, const std::string& text, const std::string& sort, std::size_t* place = nullptr)
{
    const TopicOrder wanted{sort.empty() ? text : sort, text};
    const ChildList& children = doc.Get(parent)->children;
    // Siblings of one order share their display text; their sort texts may still differ ("x" and "x" [x]).
    std::size_t i = SiblingBound(doc, parent, wanted);
    for (; i < children.size(); ++i) {
        const Record& r = *doc.Get(children[i]);
        if (OrderOf(r) != wanted) break;
        if (r.Topic().sortText == sort) return children[i];
    }
    if (place) *place = i;
    return kInvalidUID;
}

// Where a topic stands among its parent's children; the children's size when it is not there.
std::size_t SiblingIndex(const Document& doc, UID parent, UID topic)
{
    const Record& r = *doc.Get(topic);
    const ChildList& children = doc.Get(parent)->children;
    for (std::size_t i = SiblingBound(doc, parent, OrderOf(r)); i < children.size(); ++i) {
        if (children[i] == topic) return i;
        if (OrderOf(*doc.Get(children[i])) != OrderOf(r)) break;
    }
    return children.size();
}

// The topic a key led to last, with the records on its path (the index, then each topic). While none of them
// changed, the key leads to the same topic (a topic keeps the texts it was made with). Making a topic and then its
// page entry looks the key up twice; the second time costs no search.
struct TopicMemo {
    std::mutex mutex;
    std::vector<std::pair<std::string, std::string>> levels;  // display and sort text
    std::vector<UID> path;
    Currency currency;

    static std::vector<std::pair<std::string, std::string>> Levels(const IndexTopicKey& key)
    {
        std::vector<std::pair<std::string, std::string>> out;
        for (int16 n = 0; n < key.levelCount; ++n) out.emplace_back(key.levels[n].text.GetUTF8String(), key.levels[n].sortText.GetUTF8String());
        return out;
    }
    // The topic, or none when the memo is of another key or path.
    UID Find(const Document& doc, UID index, const std::vector<std::pair<std::string, std::string>>& key)
    {
        if (path.empty() || path.front() != index || key != levels || !currency.Holds(doc, path)) return kInvalidUID;
        return path.back();
    }
    void Keep(const Document& doc, UID index, std::vector<std::pair<std::string, std::string>> key, UID topic)
    {
        levels = std::move(key);
        path.clear();
        UID at = topic;
        for (std::size_t n = 0; n <= levels.size() && at.IsValid() && doc.Get(at); ++n) {
            path.push_back(at);
            at = at == index ? kInvalidUID : doc.Get(at)->parent;
        }
        std::reverse(path.begin(), path.end());
        if (path.size() != levels.size() + 1 || path.front() != index) path.clear();
        currency.Renew(doc);
    }
};
TopicMemo gTopicMemo;

UID FindTopicOfKey(const Document& doc, UID index, const IndexTopicKey& key)
{
    if (!Live(doc, index, Kind::Index) || !ValidKey(key)) return kInvalidUID;
    std::vector<std::pair<std::string, std::string>> levels = TopicMemo::Levels(key);
    std::lock_guard lock(gTopicMemo.mutex);
    if (const UID known = gTopicMemo.Find(doc, index, levels); known.IsValid()) return known;
    UID node = index;
    for (const auto& [text, sort] : levels) {
        node = FindChild(doc, node, text, sort);
        if (!node.IsValid()) return kInvalidUID;
    }
    gTopicMemo.Keep(doc, index, std::move(levels), node);
    return node;
}

// The topic of the key, made with any topic missing on its path; each new topic goes to its place in index
// order among its siblings.
UID EnsureTopic(Document& doc, UID index, const IndexTopicKey& key)
{
    UID node = index;
    for (int16 n = 0; n < key.levelCount; ++n) {
        std::size_t at = 0;
        const UID found = FindChild(doc, node, key.levels[n].text.GetUTF8String(), key.levels[n].sortText.GetUTF8String(), &at);
        if (found.IsValid()) {
            node = found;
            continue;
        }
        // Made whole before it is stored, and its parent's children edited in place: inside the sequence of a
        // tool's run, a topic made costs the records it makes, not the state of the document.
        const std::shared_ptr<Record> made = MakeRecord();
        Record& t = *made;
        t.kind = Kind::Topic;
        t.cls = kIndexTopicBoss;
        t.parent = node;
        t.name = key.levels[n].text.GetUTF8String();
        t.EditTopic().sortText = key.levels[n].sortText.GetUTF8String();
        const OrderPrefix prefix = PrefixOf(OrderOf(t), kInvalidUID);
        std::lock_guard lock(gSiblingPrefixes.mutex);
        SiblingPrefixes::Kept* kept = gSiblingPrefixes.Current(doc, node);
        const UID topic = doc.AddRecord(made);
        doc.EditStory(node).ReplaceChildren(at, 0, &topic, 1);
        SiblingPrefixes::Changed(doc, kept, [&](Prefixes& p) { p.Insert(at, OrderPrefix{prefix.bytes, topic}); });
        node = topic;
    }
    std::lock_guard lock(gTopicMemo.mutex);
    gTopicMemo.Keep(doc, index, TopicMemo::Levels(key), node);
    return node;
}

void CollectSubtree(const Document& doc, UID topic, std::vector<UID>& out)
{
    out.push_back(topic);
    for (UID c : doc.Get(topic)->children) CollectSubtree(doc, c, out);
}

// Topics of the index (every level, depth first in index order), or of one section.
std::vector<UID> TopicsOf(const Document& doc, UID index, int32 section = -1)
{
    std::vector<UID> out;
    for (UID t : doc.Get(index)->children) {
        if (section < 0 || SectionOf(*doc.Get(t)) == section) CollectSubtree(doc, t, out);
    }
    return out;
}

// ---- Page references ----

const RunList* ReferenceStrand(const Record& story)
{
    auto it = story.Lists().strands.find(kIndexReferenceStrandBoss.Get());
    return it == story.Lists().strands.end() ? nullptr : &it->second;
}

// A page entry's page numbers as resolved, kept when they changed (in place inside a sequence).
void SetPageNumbers(Document& doc, UID entry, std::string pages)
{
    if (doc.Get(entry)->PageEntry().pageNumbers != pages) doc.EditStory(entry).EditPart<PageEntryPart>().pageNumbers = std::move(pages);
}

void RemoveReferences(Document& doc, const std::vector<UID>& entries)
{
    if (entries.empty()) return;
    for (UID s : doc.Root().Extra().stories) {
        const Record* story = doc.Get(s);
        const RunList* runs = story ? ReferenceStrand(*story) : nullptr;
        if (!runs) continue;
        const bool holds = std::any_of(runs->begin(), runs->end(), [&](const Run& r) {
            return std::any_of(entries.begin(), entries.end(), [&](UID e) { return r.overrides.count(e.Get()) != 0; });
        });
        if (!holds) continue;
        RunList& edit = doc.Edit(s).EditLists().strands[kIndexReferenceStrandBoss.Get()];
        RunsModify(edit, 0, static_cast<int32>(story->Lists().text.size()), [&](RunAttrs& run) {
            for (UID e : entries) run.overrides.erase(e.Get());
        });
    }
}

// ---- Page references by entry ----

// The references of each entry in one story: ranges in text order, neighbouring runs of an entry joined, held in
// one array ordered by entry (12 bytes a range, where a table by entry would cost a node and an array for each). A
// page entry made later has a higher UID, so that the references an index build adds go at the array's end.
struct StoryReference {
    uint32 entry;
    int32 start, end;
};
struct StoryReferences {
    std::vector<StoryReference> ranges;
    // Where the ranges of one entry stand in `ranges` (the array's own, or a copy of it).
    template <class Ranges>
    static auto Span(Ranges& ranges, uint32 entry)
    {
        const auto from = std::lower_bound(ranges.begin(), ranges.end(), entry, [](const StoryReference& r, uint32 e) { return r.entry < e; });
        const auto to = std::find_if(from, ranges.end(), [&](const StoryReference& r) { return r.entry != entry; });
        return std::pair(from, to);
    }
    // The ranges of one entry, in text order.
    std::span<const StoryReference> Of(uint32 entry) const
    {
        const auto [from, to] = Span(ranges, entry);
        return {from, to};
    }
};

StoryReferences ReadStoryReferences(const Record& story)
{
    StoryReferences out;
    const RunList* runs = ReferenceStrand(story);
    if (!runs) return out;
    int32 pos = 0;
    for (const Run& r : *runs) {
        for (const auto& [entry, value] : r.overrides) out.ranges.push_back({entry, pos, pos + r.length});
        pos += r.length;
    }
    // By entry, each entry's ranges kept in text order, and those that meet joined.
    std::stable_sort(out.ranges.begin(), out.ranges.end(), [](const StoryReference& a, const StoryReference& b) { return a.entry < b.entry; });
    std::size_t kept = 0;
    for (const StoryReference& range : out.ranges) {
        if (kept > 0 && out.ranges[kept - 1].entry == range.entry && out.ranges[kept - 1].end == range.start) out.ranges[kept - 1].end = range.end;
        else out.ranges[kept++] = range;
    }
    out.ranges.resize(kept);
    out.ranges.shrink_to_fit();
    return out;
}

// The references of the stories of the document read last, each kept current by the references added here.
using ReferenceIndex = KeptReadings<StoryReferences>;

// A reference [start, end) of `entry` taken into the references of a story: the ranges it meets or touches become
// one with it.
void AddReference(StoryReferences& refs, uint32 entry, int32 start, int32 end)
{
    auto [from, to] = StoryReferences::Span(refs.ranges, entry);
    auto first = std::lower_bound(from, to, start, [](const StoryReference& r, int32 s) { return r.end < s; });
    auto last = first;
    while (last != to && last->start <= end) {
        start = std::min(start, last->start);
        end = std::max(end, last->end);
        ++last;
    }
    first = refs.ranges.erase(first, last);
    refs.ranges.insert(first, {entry, start, end});
}

ReferenceIndex gReferences;

// ---- Page numbers ----

// The end of the paragraph holding `index` (its return), within the story's main thread.
int32 ParagraphLast(const Record& story, int32 mainLength, int32 index)
{
    const std::size_t next = story.Lists().text.find(U'\r', static_cast<std::size_t>(index));
    return next == StoryText::npos ? std::max(index, mainLength - 1) : std::min(std::max(index, mainLength - 1), static_cast<int32>(next));
}

UID ParagraphStyleAt(const Document& doc, const Record& story, int32 index)
{
    return styles::StyleAt(doc, story, kParaAttrStrandBoss, index);
}

// The page the entry's range reaches from a reference starting at `start` on page `first`.
int32 LastPageOf(const Document& doc, const Record& entry, UID storyUID, int32 start, int32 first)
{
    const Record& story = *doc.Get(storyUID);
    const int32 mainLength = doc.MainLength(story);
    // A range ending in overset text reaches as far as the story is shown.
    auto pageOf = [&](int32 index) {
        int32 page = PageOfTextIndex(doc, storyUID, index);
        if (page == 0) page = PageOfTextIndex(doc, storyUID, doc.Compose(storyUID).composedSpan - 1);
        return std::max(first, page);
    };
    switch (entry.PageEntry().rangeKind) {
    case kIndexToNextStyleChange: {
        const UID style = ParagraphStyleAt(doc, story, start);
        int32 last = ParagraphLast(story, mainLength, start);
        while (last + 1 < mainLength && ParagraphStyleAt(doc, story, last + 1) == style) {
            last = ParagraphLast(story, mainLength, last + 1);
        }
        return pageOf(last);
    }
    case kIndexToNextUseOfStyle: {
        if (!entry.PageEntry().rangeStyle.IsValid()) return first;
        int32 last = ParagraphLast(story, mainLength, start);
        while (last + 1 < mainLength && ParagraphStyleAt(doc, story, last + 1) != entry.PageEntry().rangeStyle) {
            last = ParagraphLast(story, mainLength, last + 1);
        }
        return pageOf(last);
    }
    case kIndexToEndOfStory: return pageOf(mainLength - 1);
    case kIndexToEndOfSection:
    case kIndexToEndOfDocument: return std::max(first, PageCount(doc));
    case kIndexForNextParagraphs: {
        int32 last = ParagraphLast(story, mainLength, start);
        for (int32 n = 1; n < entry.PageEntry().rangeCount && last + 1 < mainLength; ++n) last = ParagraphLast(story, mainLength, last + 1);
        return pageOf(last);
    }
    case kIndexForNextPages:
        return entry.PageEntry().rangeCount < 1 ? first : std::max(first, std::min(first + entry.PageEntry().rangeCount - 1, PageCount(doc)));
    default: return first;
    }
}

}  // namespace

std::u32string TopicOrderKey(const std::string& text, const std::string& sortText)
{
    std::u32string key = unicode::DecodeUTF8(sortText.empty() ? text : sortText);
    for (char32_t& c : key) {
        if (c >= U'a' && c <= U'z') c = c - U'a' + U'A';
    }
    return key;
}

std::vector<IndexReference> ReferencesOf(const Document& doc, UID entry)
{
    std::vector<IndexReference> out;
    std::lock_guard lock(gReferences.mutex);
    for (UID s : doc.Root().Extra().stories) {
        if (!doc.Get(s)) continue;
        for (const StoryReference& range : gReferences.Of(doc, s, ReadStoryReferences).Of(entry.Get())) out.push_back({s, range.start, range.end});
    }
    return out;
}

std::string ResolvePageNumbers(const Document& doc, UID entryUID)
{
    const Record* entry = Live(doc, entryUID, Kind::PageEntry);
    if (!entry || entry->PageEntry().rangeKind == kIndexSuppressPageNumber) return {};
    std::vector<std::string> parts;
    for (const IndexReference& ref : ReferencesOf(doc, entryUID)) {
        const int32 first = PageOfTextIndex(doc, ref.story, ref.start);
        if (first < 1) continue;
        const int32 last = LastPageOf(doc, *entry, ref.story, ref.start, first);
        std::string text = PageNumberText(doc, first);
        if (last > first) text += "\u2013" + PageNumberText(doc, last);
        if (std::find(parts.begin(), parts.end(), text) == parts.end()) parts.push_back(std::move(text));
    }
    std::string out;
    for (const auto& p : parts) out += (out.empty() ? "" : ", ") + p;
    return out;
}

std::vector<IndexLine> IndexLinesOf(const Document& doc)
{
    std::vector<IndexLine> out;
    const UID index = doc.Root().Extra().index;
    if (!Live(doc, index, Kind::Index)) return out;
    for (UID t : TopicsOf(doc, index)) {
        const Record& topic = *doc.Get(t);
        int32 level = 1;
        doc.WalkUp(topic.parent, [&](UID p, const Record&) { return p == index || (++level, false); });
        IndexLine line{level, SectionOf(topic), topic.name, topic.Topic().sortText, {}};
        for (UID e : topic.Topic().entries) {
            if (const Record* entry = doc.Get(e)) line.pages.push_back(entry->PageEntry().pageNumbers);
        }
        out.push_back(std::move(line));
    }
    return out;
}

void CheckIndexReferences(const Document& doc, UID uid, const Record& r)
{
    const std::string where = "object " + std::to_string(uid.Get());
    auto require = [&](UID u, Kind kind, const char* what) {
        if (!Live(doc, u, kind)) throw HostDocError(where + ": " + what + " names object " + std::to_string(u.Get()));
    };
    if (r.kind == Kind::Document && r.Extra().index.IsValid()) require(r.Extra().index, Kind::Index, "the index");
    if (r.kind == Kind::Index || r.kind == Kind::Topic) {
        const Record* previous = nullptr;
        for (UID c : r.children) {
            require(c, Kind::Topic, "a topic");
            const Record& topic = *doc.Get(c);
            if (topic.parent != uid) throw HostDocError(where + ": topic " + std::to_string(c.Get()) + " has another parent");
            // Topics are found by halving their siblings: they must stand in index order.
            if (previous && OrderOf(topic) < OrderOf(*previous)) {
                throw HostDocError(where + ": topic " + std::to_string(c.Get()) + " is out of index order");
            }
            previous = &topic;
        }
        for (UID e : r.Topic().entries) {
            require(e, Kind::PageEntry, "a page entry");
            if (doc.Get(e)->parent != uid) throw HostDocError(where + ": page entry " + std::to_string(e.Get()) + " has another topic");
        }
    }
    if (r.kind == Kind::PageEntry) {
        if (r.PageEntry().rangeKind < kIndexSuppressPageNumber || r.PageEntry().rangeKind > kIndexForNextPages || r.PageEntry().rangeCount < 0) {
            throw HostDocError(where + ": bad page range");
        }
        if (r.PageEntry().pageNumberStyle.IsValid() && !styles::IsStyle(doc, r.PageEntry().pageNumberStyle, kCharacterStyle)) {
            throw HostDocError(where + ": the page-number style is no character style");
        }
        if (r.PageEntry().rangeStyle.IsValid() && !styles::IsStyle(doc, r.PageEntry().rangeStyle, kParagraphStyle)) {
            throw HostDocError(where + ": the range style is no paragraph style");
        }
    }
    if (r.kind == Kind::Story) {
        if (const RunList* runs = ReferenceStrand(r)) {
            for (const Run& run : *runs) {
                for (const auto& [entry, value] : run.overrides) require(UID(entry), Kind::PageEntry, "a page reference");
            }
        }
    }
}

namespace {

// ---- Interfaces ----

class IndexPresenceImpl final : public DocImpl<IIndexPresence> {
public:
    using DocImpl::DocImpl;
    bool16 HasIndex() const override { return Rec() && Live(*Doc(), Rec()->Extra().index, Kind::Index) ? kTrue : kFalse; }
};
HOST_IMPLEMENTATION(IndexPresenceImpl, kIndexPresenceImpl);

Document* OpenDoc(IDataBase* db)
{
    Document* doc = AsDocument(db);
    return doc && DocumentsArea::Get().IsOpen(doc) ? doc : nullptr;
}

class IndexUtilsImpl final : public CPMUnknown<IIndexUtils> {
public:
    using CPMUnknown::CPMUnknown;
    UIDRef GetIndexOf(const UIDRef& document) const override
    {
        Document* doc = OpenDoc(document.GetDataBase());
        if (!doc || !Live(*doc, doc->Root().Extra().index, Kind::Index)) return UIDRef();
        return UIDRef(doc, doc->Root().Extra().index);
    }
    ErrorCode UpdateIndex(int32 what, const UIDRef& index, bool16 deep) override
    {
        Document* doc = OpenDoc(index.GetDataBase());
        const UID uid = index.GetUID();
        if (what != 4 || !doc || !Live(*doc, uid, Kind::Index)) return kInvalidParameterError;
        return ProcessHostCommand(kUpdateIndexCmdBoss, "Update Index", [doc, uid, deep](ICommand&) {
            if (!DocumentsArea::Get().IsOpen(doc) || !Live(*doc, uid, Kind::Index)) return kInvalidParameterError;
            std::vector<UID> topics = deep ? TopicsOf(*doc, uid) : doc->Get(uid)->children;
            for (UID t : topics) {
                for (UID e : doc->Get(t)->Topic().entries) SetPageNumbers(*doc, e, ResolvePageNumbers(*doc, e));
            }
            return kSuccess;
        });
    }
};
HOST_IMPLEMENTATION(IndexUtilsImpl, kIndexUtilsImpl);

class TopicListImpl final : public DocImpl<ITopicList> {
public:
    using DocImpl::DocImpl;
    int32 GetTopicCount() const override { return Rec() ? static_cast<int32>(TopicsOf(*Doc(), Self()).size()) : 0; }
    int32 GetSectionCount() const override { return kSectionCount; }
    void GetTopicKey(int32 section, int32 n, IndexTopicKey* key) const override
    {
        if (!key) return;
        *key = IndexTopicKey{};
        if (!Rec() || section < 0 || section >= kSectionCount || n < 0) return;
        const std::vector<UID> topics = TopicsOf(*Doc(), Self(), section);
        if (n >= static_cast<int32>(topics.size())) return;
        std::vector<const Record*> path;
        Doc()->WalkUp(topics[static_cast<std::size_t>(n)], [&](UID t, const Record& r) { return t == Self() || (path.insert(path.begin(), &r), false); });
        key->levelCount = static_cast<int16>(path.size());
        for (std::size_t i = 0; i < path.size() && i < IndexTopicKey::kMaxLevels; ++i) {
            key->levels[i].text = WideString(std::string_view(path[i]->name));
            key->levels[i].sortText = WideString(std::string_view(path[i]->Topic().sortText));
        }
    }
    UID FindTopic(const IndexTopicKey& key) const override { return Rec() ? FindTopicOfKey(*Doc(), Self(), key) : kInvalidUID; }
};
HOST_IMPLEMENTATION(TopicListImpl, kTopicListImpl);

class PageEntryOptionsImpl final : public DocImpl<IPageEntryOptions> {
public:
    using DocImpl::DocImpl;
    ErrorCode SetPageNumberStyle(UID characterStyle) override
    {
        if (!Rec()) return kInvalidParameterError;
        if (characterStyle.IsValid() && !styles::IsStyle(*Doc(), characterStyle, kCharacterStyle)) return kInvalidParameterError;
        if (Rec()->PageEntry().pageNumberStyle != characterStyle) Doc()->Edit(Self()).EditPageEntry().pageNumberStyle = characterStyle;
        return kSuccess;
    }
    ErrorCode SetPageRange(int32 kind, UID paragraphStyle, int32 count) override
    {
        if (!Rec() || kind < kIndexSuppressPageNumber || kind > kIndexForNextPages || count < 0) return kInvalidParameterError;
        if (paragraphStyle.IsValid() && !styles::IsStyle(*Doc(), paragraphStyle, kParagraphStyle)) return kInvalidParameterError;
        const Record& r = *Rec();
        if (r.PageEntry().rangeKind == kind && r.PageEntry().rangeStyle == paragraphStyle && r.PageEntry().rangeCount == count) return kSuccess;
        Record& e = Doc()->Edit(Self());
        e.EditPageEntry().rangeKind = kind;
        e.EditPageEntry().rangeStyle = paragraphStyle;
        e.EditPageEntry().rangeCount = count;
        return kSuccess;
    }
    UID GetPageNumberStyle() const override { return Rec() ? Rec()->PageEntry().pageNumberStyle : kInvalidUID; }
    int32 GetPageRangeKind() const override { return Rec() ? Rec()->PageEntry().rangeKind : kIndexCurrentPage; }
    UID GetRangeStyle() const override { return Rec() ? Rec()->PageEntry().rangeStyle : kInvalidUID; }
    int32 GetRangeCount() const override { return Rec() ? Rec()->PageEntry().rangeCount : 0; }
    WideString GetPageNumbers() const override { return Rec() ? WideString(std::string_view(Rec()->PageEntry().pageNumbers)) : WideString(); }
};
HOST_NO_STATE_IMPLEMENTATION(PageEntryOptionsImpl, kPageEntryOptionsImpl);

// ---- Command data ----

class CreateIndexCmdData final : public CPMUnknown<ICreateIndexCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(const UIDRef& workspace) override { fWorkspace = workspace; }
    UIDRef GetWorkspace() const override { return fWorkspace; }

private:
    UIDRef fWorkspace;
};
HOST_IMPLEMENTATION(CreateIndexCmdData, kCreateIndexCmdDataImpl);

class TopicCmdData final : public CPMUnknown<IIndexTopicCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(const UIDRef& index, const IndexTopicKey& key) override
    {
        fIndex = index;
        fKey = key;
    }
    UIDRef GetIndex() const override { return fIndex; }
    const IndexTopicKey& GetKey() const override { return fKey; }

private:
    UIDRef fIndex;
    IndexTopicKey fKey;
};
HOST_IMPLEMENTATION(TopicCmdData, kTopicCmdDataImpl);

class PageReferenceCmdData final : public CPMUnknown<IPageReferenceCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(const UIDRef& pageEntry, const UIDRef& story) override
    {
        fEntry = pageEntry;
        fStory = story;
    }
    UIDRef GetPageEntry() const override { return fEntry; }
    UIDRef GetStory() const override { return fStory; }

private:
    UIDRef fEntry, fStory;
};
HOST_IMPLEMENTATION(PageReferenceCmdData, kPageReferenceCmdDataImpl);

// ---- Commands ----

// The index and the key of a topic command's data, when the index is a live index of an open document and
// the key names a topic.
bool TopicData(const IPMUnknown* cmd, PMIID dataIID, Document** doc, UID* index, const IndexTopicKey** key)
{
    InterfacePtr<IIndexTopicCmdData> data(cmd, dataIID);
    if (!data) return false;
    *doc = OpenDoc(data->GetIndex().GetDataBase());
    *index = data->GetIndex().GetUID();
    *key = &data->GetKey();
    return *doc && Live(**doc, *index, Kind::Index) && ValidKey(**key);
}

class CreateIndexCmd final : public CCommand {
public:
    explicit CreateIndexCmd(IPMUnknown* boss) : CCommand(boss) { fName = "Create Index"; }

protected:
    ErrorCode Do() override
    {
        InterfacePtr<ICreateIndexCmdData> data(this, UseDefaultIID());
        Document* doc = data ? OpenDoc(data->GetWorkspace().GetDataBase()) : nullptr;
        if (!doc || data->GetWorkspace().GetUID() != doc->GetRootUID()) return kInvalidParameterError;
        if (Live(*doc, doc->Root().Extra().index, Kind::Index)) return kInvalidParameterError;  // one index a document
        const UID index = doc->NewRecord(Kind::Index, kIndexBoss);
        doc->Edit(index).parent = doc->GetRootUID();
        doc->Edit(doc->GetRootUID()).EditExtra().index = index;
        fItems = UIDList(UIDRef(doc, index));
        return kSuccess;
    }
};
HOST_IMPLEMENTATION(CreateIndexCmd, kCreateIndexCmdImpl);

class CreateTopicCmd final : public CCommand {
public:
    explicit CreateTopicCmd(IPMUnknown* boss) : CCommand(boss) { fName = "Create Topic"; }

protected:
    ErrorCode Do() override
    {
        Document* doc = nullptr;
        UID index;
        const IndexTopicKey* key = nullptr;
        if (!TopicData(this, IID_ICREATETOPICCMDDATA, &doc, &index, &key)) return kInvalidParameterError;
        fItems = UIDList(UIDRef(doc, EnsureTopic(*doc, index, *key)));
        return kSuccess;
    }
};
HOST_IMPLEMENTATION(CreateTopicCmd, kCreateTopicCmdImpl);

class CreatePageEntryCmd final : public CCommand {
public:
    explicit CreatePageEntryCmd(IPMUnknown* boss) : CCommand(boss) { fName = "Create Page Entry"; }

protected:
    ErrorCode Do() override
    {
        Document* doc = nullptr;
        UID index;
        const IndexTopicKey* key = nullptr;
        if (!TopicData(this, IID_ICREATEPAGEENTRYCMDDATA, &doc, &index, &key)) return kInvalidParameterError;
        const UID topic = FindTopicOfKey(*doc, index, *key);
        if (!topic.IsValid()) return kInvalidParameterError;
        // Made whole before it is stored, and the topic's entries edited in place (as a topic is made).
        const UID entry = doc->NewRecord(Kind::PageEntry, kIndexPageEntryBoss, topic);
        doc->EditStory(topic).EditPart<TopicPart>().entries.push_back(entry);
        fItems = UIDList(UIDRef(doc, entry));
        return kSuccess;
    }
};
HOST_IMPLEMENTATION(CreatePageEntryCmd, kCreatePageEntryCmdImpl);

class InsertPageReferenceCmd final : public CCommand {
public:
    explicit InsertPageReferenceCmd(IPMUnknown* boss) : CCommand(boss) { fName = "Insert Page Reference"; }

protected:
    ErrorCode Do() override
    {
        InterfacePtr<IPageReferenceCmdData> data(this, UseDefaultIID());
        InterfacePtr<ITextRangeData> range(this, UseDefaultIID());
        if (!data || !range) return kInvalidParameterError;
        Document* doc = OpenDoc(data->GetPageEntry().GetDataBase());
        const UID entry = data->GetPageEntry().GetUID(), storyUID = data->GetStory().GetUID();
        if (!doc || data->GetStory().GetDataBase() != doc || !Live(*doc, entry, Kind::PageEntry)) return kInvalidParameterError;
        const Record* story = Live(*doc, storyUID, Kind::Story);
        const int32 start = range->GetStart(), end = range->GetEnd();
        if (!story || start < 0 || end <= start || end > static_cast<int32>(story->Lists().text.size())) return kInvalidParameterError;
        std::lock_guard lock(gReferences.mutex);
        ReferenceIndex::Kept* kept = gReferences.Current(*doc, storyUID);
        if (!ReferenceStrand(*story)) {
            RunList& runs = doc->Edit(storyUID).EditLists().strands[kIndexReferenceStrandBoss.Get()];
            runs.push_back(Run{static_cast<int32>(story->Lists().text.size()), {}, {}});
        }
        // The runs of the range take the entry among their overrides, edited in place as any run edit inside a
        // sequence.
        const Overrides reference = Overrides::Intern({{entry.Get(), styles::AttrValue::Int16(1)}});
        doc->TransformRuns(storyUID, kIndexReferenceStrandBoss.Get(), start, end - start, [&](const Run& run) {
            return Run{run.length, run.style, Overrides::Merged(run.overrides, reference)};
        });
        ReferenceIndex::Changed(*doc, kept, [&](StoryReferences& refs) { AddReference(refs, entry.Get(), start, end); });
        fItems = UIDList(UIDRef(doc, entry));
        return kSuccess;
    }
};
HOST_IMPLEMENTATION(InsertPageReferenceCmd, kInsertPageReferenceCmdImpl);

// Resolves the page numbers of the page entry in its item list; fails for anything but one page entry that
// has page references.
class UpdatePageEntryCmd final : public CCommand {
public:
    explicit UpdatePageEntryCmd(IPMUnknown* boss) : CCommand(boss) { fName = "Update Page Entry"; }

protected:
    ErrorCode Do() override
    {
        Document* doc = OpenDoc(fItems.GetDataBase());
        if (!doc || fItems.Length() != 1) return kInvalidParameterError;
        const UID entry = fItems.At(0);
        if (!Live(*doc, entry, Kind::PageEntry) || ReferencesOf(*doc, entry).empty()) return kInvalidParameterError;
        SetPageNumbers(*doc, entry, ResolvePageNumbers(*doc, entry));
        return kSuccess;
    }
};
HOST_IMPLEMENTATION(UpdatePageEntryCmd, kUpdatePageEntryCmdImpl);

class DeleteTopicCmd final : public CCommand {
public:
    explicit DeleteTopicCmd(IPMUnknown* boss) : CCommand(boss) { fName = "Delete Topic"; }

protected:
    ErrorCode Do() override
    {
        Document* doc = nullptr;
        UID index;
        const IndexTopicKey* key = nullptr;
        if (!TopicData(this, IID_IDELETETOPICCMDDATA, &doc, &index, &key)) return kInvalidParameterError;
        const UID topic = FindTopicOfKey(*doc, index, *key);
        if (!topic.IsValid()) return kInvalidParameterError;
        std::vector<UID> topics, entries;
        CollectSubtree(*doc, topic, topics);
        for (UID t : topics) {
            const auto& e = doc->Get(t)->Topic().entries;
            entries.insert(entries.end(), e.begin(), e.end());
        }
        RemoveReferences(*doc, entries);
        const UID parent = doc->Get(topic)->parent;
        const std::size_t at = SiblingIndex(*doc, parent, topic);
        if (at < doc->Get(parent)->children.size()) {
            std::lock_guard lock(gSiblingPrefixes.mutex);
            SiblingPrefixes::Kept* kept = gSiblingPrefixes.Current(*doc, parent);
            doc->Edit(parent).children.EraseAt(at);
            SiblingPrefixes::Changed(*doc, kept, [&](Prefixes& p) { p.Erase(at, 1); });
        } else {
            doc->Edit(parent).children.Erase(topic);
        }
        for (UID u : entries) doc->Remove(u);
        for (UID u : topics) doc->Remove(u);
        fItems = UIDList(UIDRef(doc, index));
        return kSuccess;
    }
};
HOST_IMPLEMENTATION(DeleteTopicCmd, kDeleteTopicCmdImpl);

const bool gIndexClasses = [] {
    AddHostClass({kIndexBoss, kInvalidClass, "kIndexBoss", {{IID_ITOPICLIST, kTopicListImpl}}});
    AddHostClass({kIndexTopicBoss, kInvalidClass, "kIndexTopicBoss", {}});
    AddHostClass({kIndexPageEntryBoss, kInvalidClass, "kIndexPageEntryBoss", {{IID_IPAGEENTRYOPTIONS, kPageEntryOptionsImpl}}});
    AddHostAddIn({kDocBoss, {{IID_IINDEXPRESENCE, kIndexPresenceImpl}}});
    AddHostAddIn({kSessionBoss, {{IID_IINDEXUTILS, kIndexUtilsImpl}}});
    AddHostClass({kCreateIndexCmdBoss, kInvalidClass, "kCreateIndexCmdBoss",
                  {{IID_ICOMMAND, kCreateIndexCmdImpl}, {IID_ICREATEINDEXCMDDATA, kCreateIndexCmdDataImpl}}});
    AddHostClass({kCreateTopicCmdBoss, kInvalidClass, "kCreateTopicCmdBoss",
                  {{IID_ICOMMAND, kCreateTopicCmdImpl}, {IID_ICREATETOPICCMDDATA, kTopicCmdDataImpl}}});
    AddHostClass({kCreatePageEntryCmdBoss, kInvalidClass, "kCreatePageEntryCmdBoss",
                  {{IID_ICOMMAND, kCreatePageEntryCmdImpl}, {IID_ICREATEPAGEENTRYCMDDATA, kTopicCmdDataImpl}}});
    AddHostClass({kInsertPageReferenceCmdBoss, kInvalidClass, "kInsertPageReferenceCmdBoss",
                  {{IID_ICOMMAND, kInsertPageReferenceCmdImpl},
                   {IID_IPAGEREFERENCECMDDATA, kPageReferenceCmdDataImpl},
                   {IID_ITEXTRANGEDATA, kTextRangeDataImpl}}});
    AddHostClass({kUpdatePageEntryCmdBoss, kInvalidClass, "kUpdatePageEntryCmdBoss", {{IID_ICOMMAND, kUpdatePageEntryCmdImpl}}});
    AddHostClass({kDeleteTopicCmdBoss, kInvalidClass, "kDeleteTopicCmdBoss",
                  {{IID_ICOMMAND, kDeleteTopicCmdImpl}, {IID_IDELETETOPICCMDDATA, kTopicCmdDataImpl}}});
    AddHostClass({kUpdateIndexCmdBoss, kCommandBoss, "kUpdateIndexCmdBoss", {}});
    return true;
}();

}  // namespace
}  // namespace host::doc
