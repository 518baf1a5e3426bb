// A document's text edits: inserting, deleting and styling a story's text, joining stories and moving text
// between them.
#include "Document.h"

#include <algorithm>
#include <vector>

#include "StoryEdit.h"
#include "StyleModel.h"
#include "host/document/ITable.h"

namespace host::doc {

// ---- Text ----

bool Document::ThreadRange(const Record& story, int32 index, int32* start, int32* end, UID* owner) const
{
    const int32 total = static_cast<int32>(story.Lists().text.size());
    if (index < 0 || index >= total) return false;
    int32 s = 0, e = MainLength(story);
    UID o;
    bool main = true;
    if (index >= e) {
        main = false;
        const int32 mainLength = e;
        int32 offset = 0;
        const std::size_t i = story.Lists().threads.At(index - mainLength, &offset);
        if (i >= story.Lists().threads.size()) return false;
        const Thread& t = story.Lists().threads[i];
        s = mainLength + offset;
        e = s + t.length;
        o = t.owner;
    }
    if (start) *start = s;
    if (end) *end = e;
    if (owner) *owner = main ? kInvalidUID : o;
    return true;
}

bool Document::IsStorableCodePoint(char32_t c) { return c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF); }

ErrorCode Document::InsertText(UID storyUID, int32 at, const std::u32string& text)
{
    const Record* story = Get(storyUID);
    if (!story || story->kind != Kind::Story) return kInvalidParameterError;
    int32 start = 0, end = 0;
    UID owner;
    if (!ThreadRange(*story, at, &start, &end, &owner)) return kInvalidParameterError;
    if (!std::all_of(text.begin(), text.end(), IsStorableCodePoint)) return kInvalidParameterError;
    if (at == start && IsFootnote(owner)) return kInvalidParameterError;  // nothing goes before a footnote's number
    // Table anchors are made with their tables only.
    if (text.find(char32_t(kTextChar_Table)) != std::u32string::npos) return kInvalidParameterError;
    if (text.empty()) return kSuccess;
    const auto count = static_cast<int32>(text.size());
    const int32 mainLength = MainLength(*story);
    StoryEdit r = EditStory(storyUID);
    // The entries of the markers inserted go after those before `at`, counted once for both lists (text without
    // markers, as typed, needs no count).
    const char32_t listed[] = {kFootnoteMarker, kAnchorMarker};
    const bool markers = text.find_first_of(listed, 0, std::size(listed)) != std::u32string::npos;
    const TextMeasure before = markers ? r.Story().Lists().text.CountsBefore(static_cast<std::size_t>(at)) : TextMeasure{};
    r.InsertMarkersOf(kFootnoteMarker, before, text);
    r.InsertMarkersOf(kAnchorMarker, before, text);
    r.InsertText(static_cast<std::size_t>(at), text);
    r.EditStrands(at, at, [&](uint32 cls, RunList& runs) {
        // Page references of the index start where they are anchored: text put in front of the story's
        // first character stays outside a reference that starts there.
        if (at == 0 && cls == kIndexReferenceStrandBoss.Get()) {
            RunsInsertRuns(runs, 0, RunList{Run{count, {}, {}}});
        } else {
            RunsInsert(runs, at, count);
        }
    });
    if (start >= mainLength) r.GrowThread(r.Story().Lists().threads.At(start - mainLength), count);  // a thread after the main one grows
    return kSuccess;
}

ErrorCode Document::DeleteText(UID storyUID, int32 at, int32 count)
{
    const Record* story = Get(storyUID);
    if (!story || story->kind != Kind::Story) return kInvalidParameterError;
    if (count == 0) return kSuccess;
    int32 start = 0, end = 0;
    UID owner;
    if (count < 0 || !ThreadRange(*story, at, &start, &end, &owner)) return kInvalidParameterError;
    // The range stays inside its thread and keeps the thread's closing character (and a footnote's number).
    if (at + count > end - 1) return kInvalidParameterError;
    if (at == start && IsFootnote(owner)) return kInvalidParameterError;
    // The range's counted characters, read once for its footnotes, tables and marker lists.
    MarkerSpan span = MarkerSpan::Of(story->Lists().text, at, at + count);
    // A footnote goes with its reference (its thread lies after the range, which keeps its place, and so its
    // counts: a range in the main thread holds the references).
    for (UID note : MarkersOf(story->Lists().notes, span, kFootnoteMarker)) {
        if (IsFootnote(note)) DeleteFootnote(storyUID, note);
    }
    story = Get(storyUID);
    const int32 mainLength = MainLength(*story);
    if (start >= mainLength && span.inside.notes > 0) span = MarkerSpan::Of(story->Lists().text, at, at + count);
    if (start < mainLength) {
        // Deleting a table's anchor deletes the table with its cells (the range lies in the main thread).
        const int32 first = span.before.tables;
        const int32 gone = span.inside.tables;
        if (gone > 0) {
            const std::vector<TableTexts> tables = ReadTableTexts(*story, first, gone);
            std::vector<UID> removed;
            Record& r = Edit(storyUID);
            MarkersErase(r.EditLists().notes, r.EditLists().text, span, kFootnoteMarker);
            std::vector<UID> anchored = AnchorsErase(r, span);
            for (const TableTexts& t : tables) {
                removed.push_back(t.table);
                for (const CellText& cell : t.cells) {
                    for (UID item : cell.anchors) {
                        if (item.IsValid()) anchored.push_back(item);
                    }
                }
            }
            r.EditLists().text.erase(static_cast<std::size_t>(at), static_cast<std::size_t>(count));
            for (auto& [cls, runs] : r.EditLists().strands) RunsDelete(runs, at, count);
            ReplaceTableTexts(storyUID, first, gone, {});
            RemoveTableRecords(removed);
            for (UID item : anchored) {
                if (Get(item)) DeleteItem(item);
            }
            return kSuccess;
        }
    }
    StoryEdit r = EditStory(storyUID);
    r.EraseMarkers(kFootnoteMarker, span);
    std::vector<UID> anchored = r.EraseMarkers(kAnchorMarker, span);
    std::erase(anchored, kInvalidUID);
    r.EraseText(static_cast<std::size_t>(at), static_cast<std::size_t>(count));
    r.EditStrands(at, at + count, [&](uint32, RunList& runs) { RunsDelete(runs, at, count); });
    if (start >= mainLength) r.GrowThread(r.Story().Lists().threads.At(start - mainLength), -count);
    // An anchored item goes with its character (the story's edit is over: deleting it takes the state).
    for (UID item : anchored) {
        if (Get(item)) DeleteItem(item);
    }
    return kSuccess;
}

ErrorCode Document::ApplyStyle(UID storyUID, int32 at, int32 count, UID style, ClassID strand, bool clearOverrides)
{
    const Record* story = Get(storyUID);
    if (!story || story->kind != Kind::Story) return kInvalidParameterError;
    const auto total = static_cast<int32>(story->Lists().text.size());
    if (at < 0 || count < 0 || at + count > total) return kInvalidParameterError;
    if (!story->Lists().strands.count(strand.Get())) return kInvalidParameterError;
    if (!styles::CheckStyleForStrand(*this, style, strand).ok()) return kInvalidParameterError;
    if (strand == kParaAttrStrandBoss) {
        // Paragraph styles cover whole paragraphs.
        const auto [s, e] = styles::ParagraphSpan(*story, at, count);
        at = s;
        count = e - s;
    }
    if (count == 0) return kSuccess;
    RunsApply(Edit(storyUID).EditLists().strands[strand.Get()], at, count, style, clearOverrides);
    return kSuccess;
}

ErrorCode Document::JoinStories(UID to, UID from)
{
    const Record* a = Get(to);
    const Record* b = Get(from);
    if (!a || !b || a->kind != Kind::Story || b->kind != Kind::Story || to == from) return kInvalidParameterError;
    const int32 at = MainLength(*a);
    // The footnotes go with the text (their threads are taken out before the rest is read).
    FootnoteCarry footnotes = TakeFootnotes(from, 0, MainLength(*b), false);
    const Record copy = *Get(from);
    std::u32string text;
    std::map<uint32, RunList> runs;
    TableCells tables;
    std::vector<UID> anchors;
    ExtractMainText(copy, 0, MainLength(copy), &text, &runs, &anchors, &tables);
    InsertMainText(to, at, text, runs, anchors, tables);
    PlaceFootnotes(to, at, std::move(footnotes));
    for (UID mc : copy.Lists().frames) {
        Edit(mc).story = to;
        Edit(to).EditLists().frames.push_back(mc);
    }
    for (UID item : copy.children) {
        if (!Get(item) || Get(item)->parent == to) continue;  // moved with its footnote already
        Edit(item).parent = to;
        Edit(to).children.push_back(item);
    }
    auto stories = Root().Extra().stories;
    std::erase(stories, from);
    Edit(fRoot).EditExtra().stories = std::move(stories);
    if (fState.selection.kind == SelectionKind::Text && fState.selection.story == from) EditSelection() = Selection{};
    Remove(from);
    return kSuccess;
}

ErrorCode Document::MoveText(UID from, UID to, int32 start, int32 end, bool keepSource)
{
    const Record* a = Get(from);
    const Record* b = Get(to);
    if (!a || !b || a->kind != Kind::Story || b->kind != Kind::Story || from == to) return kInvalidParameterError;
    if (start < 0 || end < start || end > MainLength(*a) - 1) return kInvalidParameterError;
    return TransferText(from, start, end, to, 0, keepSource);
}

ErrorCode Document::MoveMainRange(UID from, int32 start, int32 end, UID to, int32 at)
{
    const Record* a = Get(from);
    const Record* b = Get(to);
    if (!a || !b || from == to || start < 0 || end < start || end > MainLength(*a) - 1 || at < 0 || at > MainLength(*b) - 1) {
        return kInvalidParameterError;
    }
    std::u32string text;
    std::map<uint32, RunList> runs;
    std::vector<UID> anchors;
    TableCells tables;
    FootnoteCarry footnotes = TakeFootnotes(from, start, end, false);
    a = Get(from);
    ExtractMainText(*a, start, end, &text, &runs, &anchors, &tables);
    // The source loses the text and the tables' cells; the tables and the anchored items move.
    const int32 firstTable = AnchorsBefore(*a, start);
    std::vector<UID> moved = anchors;
    moved.insert(moved.end(), tables.anchors.begin(), tables.anchors.end());
    {
        StoryEdit s = EditStory(from);
        const MarkerSpan span = MarkerSpan::Of(s.Story().Lists().text, start, end);
        s.EraseMarkers(kFootnoteMarker, span);
        s.EraseMarkers(kAnchorMarker, span);
        s.EraseText(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
        s.EditStrands(start, end, [&](uint32, RunList& list) { RunsDelete(list, start, end - start); });
    }
    if (std::any_of(moved.begin(), moved.end(), [](UID item) { return item.IsValid(); })) EditCopy(from).children.Erase(moved);
    ReplaceTableCells(from, firstTable, static_cast<int32>(tables.tables.size()), {});
    InsertMainText(to, at, text, runs, anchors, tables);
    PlaceFootnotes(to, at, std::move(footnotes));
    for (UID item : moved) {
        if (!item.IsValid()) continue;
        Edit(item).parent = to;
        Edit(to).children.push_back(item);
    }
    return kSuccess;
}

const std::u32string& Document::FlatText(UID storyUID) const
{
    static const std::u32string kNone;
    const Record* story = Get(storyUID);
    if (!story || story->kind != Kind::Story) return kNone;
    return story->Lists().text.Str();
}

}  // namespace host::doc
