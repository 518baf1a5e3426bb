/*
 * Builds the front document's index from text that carries the styles chosen in the panel, with
 * sort keys taken from a dictionary. The entry point finds the deepest level switched on, and the
 * build then makes one pass per level from there down to level 1. Each pass reads its widgets,
 * opens the index, walks the stories and, for each marked text it uses, creates a topic, a page
 * entry and a page reference. The level 1 pass comes last and updates the finished index.
 * Functions returning int32 status give 0 for success and 1 for failure, cancelling or a missing
 * choice, and a 1 ends the whole build.
 */
#include "tools/chinese/ChineseIndexBuild.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "common/DocumentHelpers.h"
#include "common/StyleLists.h"
#include "common/StyleRangeFinders.h"
#include "common/TextHelpers.h"
#include "common/WidgetHelpers.h"
#include "dictionary/IGlossbankData.h"
#include "host/core/ISession.h"
#include "host/core/InterfacePtr.h"
#include "host/document/ICommand.h"
#include "host/document/IDataBase.h"
#include "host/document/IDocument.h"
#include "host/document/ITextModel.h"
#include "tools/chinese/ChineseIndexWidgets.h"
#include "tools/chinese/RubyReadings.h"
#include "tools/chinese/StepProgress.h"

namespace {

constexpr const char* kNoStyleAlert = "选择字符样式或者段落样式后重试";
// Indexed by the level of the record that lacks a parent, so entries 0 and 1 are only fillers. A
// level deeper than 4 would need its own entry here.
constexpr const char* kNoParentAlerts[] = {"", "", "存在二级索引找不到父级索引", "存在三级索引找不到父级索引", "存在四级索引找不到父级索引"};

// Host page-range kinds of the type drop-down's entries 1 to 8.
constexpr std::array<int32, 8> kPageRangeKinds = {2, 3, 4, 5, 6, 7, 8, 0};

// Level 1 counts as on without a look at any check box, since every build ends with it.
bool LevelIsOn(IPanelControlData* panel, int32 level)
{
    return level == 1 || IsWidgetChecked(panel, ChineseIndexWidget(level, IndexLevelWidget::kLevelCheck));
}

// The level's styles; false (after the alert) when neither of its style check boxes is on.
bool ReadLevelStyles(IPanelControlData* panel, int32 level, IndexLevelStyles* styles)
{
    const bool chars = IsWidgetChecked(panel, ChineseIndexWidget(level, IndexLevelWidget::kCharacterCheck));
    const bool paras = IsWidgetChecked(panel, ChineseIndexWidget(level, IndexLevelWidget::kParagraphCheck));
    if (!chars && !paras) {
        ShowInformationAlert(UntranslatedText(kNoStyleAlert));
        return false;
    }
    // An unticked box leaves an invalid UID, which LevelRanges reads as "do not test this style".
    styles->characterStyle = chars ? GetSelectedStyle(panel, ChineseIndexWidget(level, IndexLevelWidget::kCharacterStyle)) : UID();
    styles->paragraphStyle = paras ? GetSelectedStyle(panel, ChineseIndexWidget(level, IndexLevelWidget::kParagraphStyle)) : UID();
    return true;
}

IndexLevelOptions ReadLevelOptions(IPanelControlData* panel, int32 level)
{
    IndexLevelOptions o;
    o.typeEntry = GetDropDownIndex(panel, ChineseIndexWidget(level, IndexLevelWidget::kRangeType));
    o.pageNumberStyle = GetSelectedStyle(panel, ChineseIndexWidget(level, IndexLevelWidget::kPageNumberStyle));
    o.rangeStyle = GetSelectedStyle(panel, ChineseIndexWidget(level, IndexLevelWidget::kRangeStyle));
    // A number that gives no int32 becomes a count of 0.
    o.count = TruncateToInt32(GetEditBoxValue(panel, ChineseIndexWidget(level, IndexLevelWidget::kCount)).Value()).value_or(0);
    return o;
}

// The ranges one level's styles mark in a story.
TextRangeList LevelRanges(ITextModel* story, const IndexLevelStyles& styles)
{
    TextRangeList ranges;
    // The validity of the two UIDs picks the search: character style alone, paragraph style alone,
    // or character style runs inside the paragraph style when both are valid.
    if (!styles.paragraphStyle.IsValid()) {
        FindCharStyleRuns(story, styles.characterStyle, ranges);
    } else if (!styles.characterStyle.IsValid()) {
        FindParaStyleRanges(story, styles.paragraphStyle, ranges);
    } else {
        FindCharStyleRunsInParaStyle(story, styles.characterStyle, styles.paragraphStyle, ranges);
    }
    return ranges;
}

// The front document's index and what a pass walks: the story list, the index and its topics. The index is
// made when the document has none.
struct IndexTarget {
    InterfacePtr<IStoryList> stories;
    UIDRef index;
    InterfacePtr<IIndexUtils> utils;
};

int32 OpenIndex(IndexTarget* target)
{
    InterfacePtr<IDocument> document(GetFrontDocument(), IID_IDOCUMENT);
    if (!document) return 1;
    const UIDRef workspace = document->GetDocWorkSpace();
    target->stories = InterfacePtr<IStoryList>(document.get(), IID_ISTORYLIST);
    if (!target->stories) return 1;
    InterfacePtr<IIndexPresence> presence(workspace, IID_IINDEXPRESENCE);
    if (!presence) return 1;
    // The index must exist before GetIndexOf is asked for it below. With several passes, only the
    // first can find it absent.
    if (!presence->HasIndex() && CreateDocumentIndex(workspace) != 0) return 1;
    target->utils = InterfacePtr<IIndexUtils>(GetExecutionContextSession(), IID_IINDEXUTILS);
    if (!target->utils) return 1;
    target->index = target->utils->GetIndexOf(::GetUIDRef(document.get()));
    if (!target->index.IsValid()) return 1;
    // The topic list is fetched only to prove that the index has one; it is not kept in the
    // target.
    InterfacePtr<ITopicList> topics(target->index, IID_ITOPICLIST);
    return topics ? 0 : 1;
}

// Calls work(story ref, story) for each story of the list (the count read again before every story); stops
// at the first non-zero result.
template <class F>
int32 ForEachStory(IStoryList* stories, F&& work)
{
    for (int32 i = 0; i < stories->GetUserAccessibleStoryCount(); ++i) {
        const UIDRef ref = stories->GetNthUserAccessibleStoryUID(i);
        InterfacePtr<ITextModel> story(ref, IID_ITEXTMODEL);
        // A story without a database or text model is passed over and does not count as a failure.
        if (!ref.GetDataBase() || !story) continue;
        if (work(ref, story.get()) != 0) return 1;
    }
    return 0;
}

// The new page entry's options and its page reference at the marked text.
int32 CompletePageEntry(const UIDRef& entry, const IndexLevelOptions& options, const UIDRef& story, const TextRangeRecord& range)
{
    InterfacePtr<IPageEntryOptions> entryOptions(entry, IID_IPAGEENTRYOPTIONS);
    if (!entryOptions || entryOptions->SetPageNumberStyle(options.pageNumberStyle) != kSuccess) return 1;
    if (SetPageRangeType(entryOptions.get(), options.typeEntry, options.rangeStyle, options.count) != kSuccess) return 1;
    if (InsertIndexPageReference(entry, story, range) != 0) return 1;
    return RunIndexEntryCommand(entry) != 0 ? 1 : 0;
}

}  // namespace

void InitIndexTopicKey(IndexTopicKey* key)
{
    if (!key) return;
    key->levelCount = 0;
    // Resets all the levels, not just those in use, so a key with fewer levels carries no leftover
    // text in the rest.
    for (IndexTopicLevel& level : key->levels) level = IndexTopicLevel{0, WideString(), WideString(), 256};
}

// Reading characters are replaced by their sort codes and others are copied, with a ';' wherever a
// reading character follows a copied one. If two reading characters have the codes X and Y, the
// text A, first, B, second gives "A;XB;Y", while first, A gives "XA". Text with no reading
// character at all gets an empty key.
void PinyinSortKey(const IGlossbankData* dictionary, const WideString& text, WideString* key)
{
    if (!key) return;
    key->Clear();
    bool anyChinese = false;
    bool afterOther = false;
    for (UTF32TextChar c : text) {
        if (!IsReadingCharacter(c)) {
            key->Append(c);
            afterOther = true;
            continue;
        }
        if (afterOther) key->Append(UTF32TextChar(';'));
        if (dictionary) key->Append(dictionary->GetSortCode(c));
        anyChinese = true;
        afterOther = false;
    }
    if (!anyChinese) {
        key->Clear();
        return;
    }
    // The key can end in ';' when the last reading character added no code, or when the text
    // itself ends in one. For example, "A" and a reading character without a dictionary give "A;",
    // cut to "A".
    const int32 n = key->CharCount();
    if (n > 0 && (*key)[n - 1] == UTF32TextChar(';')) key->Remove(n - 1, 1);
}

// Searches backwards for the nearest record one level up, passing over records of the same or a
// deeper level. With levels 1, 2, 3, 3 the last record gets index 1. With levels 1, 3 the second
// gets -1, because a level 1 record is met before any level 2. The records must already be in text
// order, and a level 1 record has no parent.
int32 FindParentLevelEntry(const K2Vector<IndexLevelRecord>& records, int32 index)
{
    if (index < 0 || index >= records.Length()) return -1;
    const int16 level = records[static_cast<std::size_t>(index)].level;
    for (int32 i = index - 1; i >= 0; --i) {
        const int16 l = records[static_cast<std::size_t>(i)].level;
        if (l == level - 1) return i;
        if (l < level - 1) return -1;
    }
    return -1;
}

// Appends the records grouped by level, not by position, so the caller has to sort them before
// looking for parents. Level 1 is collected first: when a level 1 and a level 2 range both start
// at 10, a stable sort leaves level 1 in front, where the backward search finds it.
void CollectLevelRanges(ITextModel* story, const K2Vector<IndexLevelStyles>& levels, K2Vector<IndexLevelRecord>& records)
{
    for (int32 k = 0; k < levels.Length(); ++k) {
        for (const TextRangeRecord& range : LevelRanges(story, levels[static_cast<std::size_t>(k)])) {
            records.push_back({static_cast<int16>(k + 1), range});
        }
    }
}

int32 CreateDocumentIndex(const UIDRef& workspace)
{
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kCreateIndexCmdBoss));
    InterfacePtr<ICreateIndexCmdData> data(cmd.get(), IID_ICREATEINDEXCMDDATA);
    if (!cmd || !data) return 1;
    data->Set(workspace);
    cmd->SetItemList(UIDList(workspace));
    return CmdUtils::ProcessCommand(cmd.get()) == kSuccess ? 0 : 1;
}

// Sends the same key to two commands, the topic first and then the page entry, and returns the
// entry made by the second. Both arrays need n elements, and n must not exceed kMaxLevels, because
// levelCount takes n as it is while the copy stops at that limit.
UIDRef CreateIndexTopic(const UIDRef& index, int16 n, const WideString* texts, const WideString* sortTexts)
{
    IndexTopicKey key;
    InitIndexTopicKey(&key);
    key.levelCount = n;
    for (int16 i = 0; i < n && i < IndexTopicKey::kMaxLevels; ++i) key.levels[i] = IndexTopicLevel{0, texts[i], sortTexts[i], 256};

    InterfacePtr<ICommand> topic(CmdUtils::CreateCommand(kCreateTopicCmdBoss));
    InterfacePtr<IIndexTopicCmdData> topicData(topic.get(), IID_ICREATETOPICCMDDATA);
    if (!topic || !topicData) return kInvalidUIDRef;
    topicData->Set(index, key);
    if (CmdUtils::ProcessCommand(topic.get()) != kSuccess) return kInvalidUIDRef;

    InterfacePtr<ICommand> entry(CmdUtils::CreateCommand(kCreatePageEntryCmdBoss));
    InterfacePtr<IIndexTopicCmdData> entryData(entry.get(), IID_ICREATEPAGEENTRYCMDDATA);
    if (!entry || !entryData) return kInvalidUIDRef;
    entryData->Set(index, key);
    if (CmdUtils::ProcessCommand(entry.get()) != kSuccess) return kInvalidUIDRef;
    // The new entry is read from the command's item list, which is meaningful only after the
    // command has run.
    const UIDList* made = entry->GetItemList();
    return made && made->Length() > 0 ? made->GetRef(0) : kInvalidUIDRef;
}

ErrorCode SetPageRangeType(IPageEntryOptions* options, int32 typeEntry, UID paragraphStyle, int32 count)
{
    // Entry 1 maps to kind 2 and entry 8 to kind 0. An entry outside 1 to 8 leaves the page range
    // as it was and still counts as success.
    if (typeEntry < 1 || typeEntry > static_cast<int32>(kPageRangeKinds.size())) return kSuccess;
    if (!options) return kFailure;
    return options->SetPageRange(kPageRangeKinds[static_cast<std::size_t>(typeEntry - 1)], paragraphStyle, count);
}

int32 InsertIndexPageReference(const UIDRef& pageEntry, const UIDRef& story, const TextRangeRecord& range)
{
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kInsertPageReferenceCmdBoss));
    InterfacePtr<IPageReferenceCmdData> data(cmd.get(), IID_IPAGEREFERENCECMDDATA);
    // One command carries both parts: the entry and story in one interface, the text range in
    // another.
    InterfacePtr<ITextRangeData> rangeData(cmd.get(), IID_ITEXTRANGEDATA);
    if (!cmd || !data || !rangeData) return 1;
    data->Set(pageEntry, story);
    rangeData->Set(range.start, range.end);
    return CmdUtils::ProcessCommand(cmd.get()) == kSuccess ? 0 : 1;
}

int32 RunIndexEntryCommand(const UIDRef& pageEntry)
{
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kUpdatePageEntryCmdBoss));
    if (!cmd) return 1;
    cmd->SetItemList(UIDList(pageEntry));
    return CmdUtils::ProcessCommand(cmd.get()) == kSuccess ? 0 : 1;
}

int32 BuildIndexLevel1(const IGlossbankData* dictionary, IPanelControlData* panel)
{
    IndexLevelStyles styles;
    // The styles are checked before OpenIndex, so a missing choice does not leave a new, empty
    // index in the document.
    if (!ReadLevelStyles(panel, 1, &styles)) return 1;
    const IndexLevelOptions options = ReadLevelOptions(panel, 1);
    IndexTarget target;
    if (OpenIndex(&target) != 0) return 1;
    const int32 result = ForEachStory(target.stories.get(), [&](const UIDRef& storyRef, ITextModel* story) {
        const TextRangeList ranges = LevelRanges(story, styles);
        StepProgress bar("Level1", ranges.Length());
        for (int32 visited = 0; visited < ranges.Length(); ++visited) {
            if (bar.Cancelled(visited)) return 1;
            // Takes the list from its end: an insertion at a later place in the story leaves the
            // positions before it unchanged.
            const TextRangeRecord& range = ranges[static_cast<std::size_t>(ranges.Length() - 1 - visited)];
            const WideString text = GetTextOfRangeData(story, &range);
            if (text.IsEmpty()) continue;
            WideString key;
            PinyinSortKey(dictionary, text, &key);
            const WideString texts[1] = {text}, keys[1] = {key};
            const UIDRef entry = CreateIndexTopic(target.index, 1, texts, keys);
            if (!entry.IsValid() || CompletePageEntry(entry, options, storyRef, range) != 0) return 1;
        }
        return 0;
    });
    if (result != 0) return 1;
    // Runs once per build, after every story, because level 1 is the last pass whatever the
    // deepest level is.
    return target.utils->UpdateIndex(4, target.index, kTrue) == kSuccess ? 0 : 1;
}

int32 BuildIndexLevels(int32 n, const IGlossbankData* dictionary, IPanelControlData* panel)
{
    if (n <= 1) return BuildIndexLevel1(dictionary, panel);
    K2Vector<IndexLevelStyles> levels(static_cast<std::size_t>(n));
    // Every level from n to 1 needs a style, even one that is switched off, because its texts
    // serve as parents. With levels 2 and 4 on and 3 off, level 3 must still have one.
    for (int32 level = n; level >= 1; --level) {
        if (!ReadLevelStyles(panel, level, &levels[static_cast<std::size_t>(level - 1)])) return 1;
    }
    // Only level n's options are read, as this pass makes entries for that level alone.
    const IndexLevelOptions options = ReadLevelOptions(panel, n);
    IndexTarget target;
    if (OpenIndex(&target) != 0) return 1;
    const int32 result = ForEachStory(target.stories.get(), [&](const UIDRef& storyRef, ITextModel* story) {
        K2Vector<IndexLevelRecord> records;
        CollectLevelRanges(story, levels, records);
        // Records of one start keep the order they were collected in (the lower level first).
        std::stable_sort(records.begin(), records.end(),
                         [](const IndexLevelRecord& a, const IndexLevelRecord& b) { return a.range.start < b.range.start; });
        const std::string title = "Level" + std::to_string(n);
        StepProgress bar(title.c_str(), records.Length());
        for (int32 visited = 0; visited < records.Length(); ++visited) {
            if (bar.Cancelled(visited)) return 1;
            const int32 j = records.Length() - 1 - visited;
            // Shallower records serve only as parents here; their own entries are made by the
            // later passes.
            if (records[static_cast<std::size_t>(j)].level != n) continue;
            // The record and its ancestors, level n first.
            std::vector<int32> chain{j};
            for (int32 m = n; m >= 2; --m) {
                const int32 parent = FindParentLevelEntry(records, chain.back());
                if (parent < 0) {
                    // One record without a parent ends the whole build, not just its own entry.
                    ShowInformationAlert(UntranslatedText(kNoParentAlerts[m]));
                    return 1;
                }
                chain.push_back(parent);
            }
            WideString texts[IndexTopicKey::kMaxLevels], keys[IndexTopicKey::kMaxLevels];
            bool empty = false;
            for (int32 level = 0; level < n; ++level) {
                // The chain runs from the deepest level up, while the topic key starts at level 1.
                // For n = 3, level 0 takes chain[2] and level 2 takes chain[0].
                const TextRangeRecord& range = records[static_cast<std::size_t>(chain[static_cast<std::size_t>(n - 1 - level)])].range;
                texts[level] = GetTextOfRangeData(story, &range);
                PinyinSortKey(dictionary, texts[level], &keys[level]);
                empty = empty || texts[level].IsEmpty();
            }
            // An empty text anywhere in the chain drops the entry, since the topic would have a
            // blank level.
            if (empty) continue;
            const UIDRef entry = CreateIndexTopic(target.index, static_cast<int16>(n), texts, keys);
            // The page reference goes to the record's own range; the ancestors lend only their
            // texts.
            if (!entry.IsValid() || CompletePageEntry(entry, options, storyRef, records[static_cast<std::size_t>(j)].range) != 0) return 1;
        }
        return 0;
    });
    if (result != 0) return 1;
    // The next pass collects its ranges afresh, so it does not depend on positions from before
    // this pass added its references.
    return BuildIndexLevels(n - 1, dictionary, panel);
}

int32 BuildChineseIndex(IPanelControlData* panel)
{
    InterfacePtr<IGlossbankData> dictionary(GetExecutionContextSession(), IID_IGLOSSBANKDATA);
    if (!dictionary) return 1;
    int32 deepest = 1;
    for (int32 level = 2; level <= kChineseIndexLevels; ++level) {
        // The last level found on wins, so gaps do not matter: with only level 3 ticked, the
        // passes are 3, 2 and 1.
        if (LevelIsOn(panel, level)) deepest = level;
    }
    return BuildIndexLevels(deepest, dictionary.get(), panel) != 0 ? 1 : 0;
}
