/*
 * Writes and reads ruby on story text. Writing goes through commands that set a flag and a string
 * as character attributes; removal only sets the flag to 0. Reading asks the ruby strand where the
 * runs lie, then the attribute lookup for the string over a run. A story without the strand reads
 * as having no ruby, whatever attributes its text carries.
 */
#include "tools/chinese/RubyAttributes.h"

#include <algorithm>

#include "common/TextHelpers.h"
#include "host/core/CreateObject.h"
#include "host/core/InterfacePtr.h"
#include "host/document/IAdornments.h"
#include "host/document/ICommand.h"
#include "host/document/IDataBase.h"
#include "host/document/IRubyStrand.h"
#include "host/document/ITextModel.h"
#include "host/styles/ITextAttributes.h"

namespace {

InterfacePtr<IRubyStrand> QueryRubyStrand(const ITextModel* story)
{
    return InterfacePtr<IRubyStrand>(story ? static_cast<IRubyStrand*>(story->QueryStrand(kRubyStrandBoss, IID_IRUBYSTRAND)) : nullptr);
}

// The ruby string over [start, end) through the story's attribute lookup; false when it cannot be read.
bool ReadRubyString(const ITextModel* story, int32 start, int32 end, WideString* text)
{
    InterfacePtr<ITextParagraphs> lookup(story, IID_ITEXTPARAGRAPHS);
    if (!lookup) return false;
    InterfacePtr<IAttrStringValue> value(
        InterfacePtr<IPMUnknown>(lookup->QueryAttributeAt(start, end, kTextAttrRubyStringBoss)).get(), IID_IATTRSTRINGVALUE);
    if (!value) return false;
    if (text) *text = value->Get();
    return true;
}

// The list of the two ruby attributes: flag 1 and the text (its object in `string` when asked for).
AttributeBossListPtr RubyAttributes(const WideString& text, InterfacePtr<IAttrStringValue>* stringOut = nullptr)
{
    InterfacePtr<IAttrBoolValue> flag(CreateObject2<IAttrBoolValue>(kTextAttrRubyFlagBoss, IID_IATTRBOOLVALUE));
    InterfacePtr<IAttrStringValue> string(CreateObject2<IAttrStringValue>(kTextAttrRubyStringBoss, IID_IATTRSTRINGVALUE));
    if (!flag || !string) return {};
    flag->Set(1);
    string->Set(text);
    AttributeBossListPtr list(new AttributeBossList);
    // If either attribute cannot be made or added, the result is an empty list, which the callers
    // take as failure, so a flag is not applied without its string.
    if (!list->ApplyAttribute(flag.get()) || !list->ApplyAttribute(string.get())) return {};
    if (stringOut) *stringOut = std::move(string);
    return list;
}

// Takes over the caller's reference and releases it after processing, so a new command can be
// passed straight in. A null command counts as failure.
int32 Process(ICommand* adopted)
{
    InterfacePtr<ICommand> cmd(adopted);
    return cmd && CmdUtils::ProcessCommand(cmd.get()) == kSuccess ? 0 : 1;
}

}  // namespace

int32 EnsureRubyStrand(ITextModel* story)
{
    if (!story) return 1;
    if (QueryRubyStrand(story)) return 0;
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kAddStrandCmdBoss));
    InterfacePtr<IUIDData> storyData(cmd.get(), UseDefaultIID());
    InterfacePtr<IClassIDData> strand(cmd.get(), UseDefaultIID());
    if (!cmd || !storyData || !strand) return 1;
    storyData->Set(story->GetStoryRef());
    strand->Set(kRubyStrandBoss);
    return CmdUtils::ProcessCommand(cmd.get()) == kSuccess ? 0 : 1;
}

int32 ApplyRubyToRange(ITextModel* story, ITextModelCmds* commands, const TextRangeRecord& range, const WideString& text)
{
    const AttributeBossListPtr list = RubyAttributes(text);
    if (!story || !commands || !list) return 1;
    return Process(commands->ApplyCmd(RangeData{range.start, range.end, 0}, list, kCharAttrStrandBoss));
}

int32 ApplyRubyToCharacter(ITextModel* story, ITextModelCmds* commands, int32 index, const WideString& text)
{
    return RubyCharacterWriter().Apply(story, commands, index, text);
}

int32 RubyCharacterWriter::Apply(ITextModel* story, ITextModelCmds* commands, int32 index, const WideString& text)
{
    // The list is reused only while this writer is its sole owner; if a processed command still
    // held it, the text set here could change what that command carries. A failed build leaves
    // fList empty, so the next call builds again.
    if (fList && fList.use_count() == 1 && fString) {
        fString->Set(text);
    } else {
        fList = RubyAttributes(text, &fString);
    }
    if (!story || !commands || !fList) return 1;
    return Process(commands->ApplyCmd(index, 1, fList, kCharAttrStrandBoss));
}

int32 ApplyShortAttributeToRange(ITextModel* story, int32 start, int32 length, int16 value, ClassID attribute, ClassID strand)
{
    InterfacePtr<IAttrBoolValue> object(CreateObject2<IAttrBoolValue>(attribute, IID_IATTRBOOLVALUE));
    if (!object) return 1;
    object->Set(value);
    AttributeBossListPtr list(new AttributeBossList);
    if (!list->ApplyAttribute(object.get())) return 1;
    InterfacePtr<ITextModelCmds> commands(story, IID_ITEXTMODELCMDS);
    if (!commands) return 1;
    InterfacePtr<ICommand> clearCharacters(commands->ClearOverridesCmd(start, length, list, kCharAttrStrandBoss));
    InterfacePtr<ICommand> clearParagraphs(commands->ClearOverridesCmd(start, length, list, kParaAttrStrandBoss));
    InterfacePtr<ICommand> apply(commands->ApplyCmd(start, length, list, strand));
    // Both clears run before the apply; the other way round they would take out the value just
    // set. A null clear command is skipped, and a null apply command counts as success, unlike in
    // Process.
    for (ICommand* clear : {clearCharacters.get(), clearParagraphs.get()}) {
        if (clear && CmdUtils::ProcessCommand(clear) != kSuccess) return 1;
    }
    return apply ? (CmdUtils::ProcessCommand(apply.get()) == kSuccess ? 0 : 1) : 0;
}

int32 RemoveRubyFromRange(ITextModel* story, const TextRangeRecord& range)
{
    TextRangeRecord extent;
    WideString text;
    int16 hasRuby = 0;
    // Serves only as a check that the first ruby run's string can be read; extent and text are
    // dropped. The flag is then cleared over the range alone, so parts of a run outside it keep
    // theirs.
    if (FindRubyExtent(story, range, &extent, &text, &hasRuby) != 0) return 1;
    return ApplyShortAttributeToRange(story, range.start, range.end - range.start, 0, kTextAttrRubyFlagBoss, kCharAttrStrandBoss);
}

int32 FindRubyExtent(ITextModel* story, const TextRangeRecord& range, TextRangeRecord* extent, WideString* text, int16* hasRuby)
{
    if (extent) *extent = TextRangeRecord();
    if (hasRuby) *hasRuby = 0;
    InterfacePtr<IRubyStrand> strand(QueryRubyStrand(story));
    if (!strand || range.IsEmpty()) return 0;
    int32 start = 0, end = 0;
    bool found = false;
    // GetRunAt gives the length from the position asked about, not from the run's start. For range
    // [12, 20) and ruby run [10, 15), asking at 12 gives runStart 10 and length 3, so the extent
    // is (10, 15), reaching back before the range.
    for (int32 a = range.start; a < range.end;) {
        int32 runStart = 0, length = 0;
        const bool16 ruby = strand->GetRunAt(a, &runStart, &length);
        // A length below 1 would not move a forward, and the loop would not end.
        if (length < 1) break;
        if (ruby) {
            start = runStart;
            end = a + length;
            found = true;
            break;
        }
        a += length;
    }
    if (!found) return 0;
    WideString foundText;
    if (!ReadRubyString(story, start, end, &foundText)) return 1;
    if (text) *text = foundText;
    if (hasRuby) *hasRuby = foundText.IsEmpty() ? 0 : 1;
    if (extent) *extent = TextRangeRecord(start, std::max(start, end));
    return 0;
}

bool16 GetRubyStringAt(ITextModel* story, int32 index, TextRangeRecord* run, WideString* text)
{
    if (!story || index >= story->TotalLength()) return kFalse;
    InterfacePtr<IRubyStrand> strand(QueryRubyStrand(story));
    if (!strand) return kFalse;
    int32 runStart = 0, length = 0;
    // At a run's first character nothing of the run lies before index, so a cut there does not
    // split it. In a run [10, 15) the answer can be true for 11 to 14.
    if (!strand->GetRunAt(index, &runStart, &length) || index == runStart) return kFalse;
    const int32 runEnd = index + length;
    WideString ruby;
    if (!ReadRubyString(story, runStart, runEnd, &ruby) || ruby.IsEmpty()) return kFalse;
    if (run) *run = TextRangeRecord(runStart, runEnd);
    if (text) *text = ruby;
    return kTrue;
}

int32 CollectRubyRuns(ITextModel* story, const TextRangeRecord& range, TextRangeList& pieces, K2Vector<int16>& hasRuby)
{
    TextRangeList paragraphs;
    CollectParagraphRanges(story, &range, paragraphs);
    InterfacePtr<IRubyStrand> strand(QueryRubyStrand(story));
    if (!strand) return 0;
    // Runs are cut to the range, then at paragraph ends. With range [5, 30), ruby run [3, 20) and
    // paragraphs meeting at 12, the first pass gives [5, 12) and [12, 20), both flagged 1, and
    // moves a to 20.
    for (int32 a = range.start; a < range.end;) {
        int32 runStart = 0, length = 0;
        const bool16 ruby = strand->GetRunAt(a, &runStart, &length);
        if (length < 1) break;
        const int32 from = std::max(runStart, range.start), to = std::min(a + length, range.end);
        if (from < to) {
            for (const TextRangeRecord& paragraph : paragraphs) {
                const int32 s = std::max(from, paragraph.start), e = std::min(to, paragraph.end);
                if (s >= e) continue;
                pieces.push_back(TextRangeRecord(s, e));
                // The flag follows the strand alone: a run with an empty ruby string counts as
                // ruby here, though FindRubyExtent sets hasRuby to 0 for it.
                hasRuby.push_back(ruby ? 1 : 0);
            }
        }
        a += length;
    }
    return 0;
}
