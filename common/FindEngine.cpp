/*
 * Searches text for plain strings or grep patterns, and replaces hits, by driving find/change
 * options and a search state obtained through the session. The find wrappers set the options
 * themselves, build a target, let the range finders run find commands on the state, and reset both
 * afterwards. The two change functions set no options: they use what the SetFindChange functions
 * left there, so those calls must come first, and a find wrapper called in between wipes them.
 * Results are 0 for a completed run and 1 for a failure; finding nothing counts as completed.
 */
#include "common/FindEngine.h"

#include "host/base/IPMStream.h"
#include "host/core/CreateObject.h"
#include "host/core/ISession.h"
#include "host/core/InterfacePtr.h"
#include "host/document/ICommand.h"
#include "host/document/IDataBase.h"
#include "host/document/ITextModel.h"
#include "host/document/Utils.h"
#include "host/find/IFindChange.h"
#include "host/ui/SelectableDialog.h"

namespace {

InterfacePtr<IFindChangeOptions> QueryOptions()
{
    return InterfacePtr<IFindChangeOptions>(GetExecutionContextSession(), IID_IFINDCHANGEOPTIONS);
}

// The find/change service's search state; null when the session, its registry or the service is missing.
InterfacePtr<IFindChangeService> QuerySearchState()
{
    InterfacePtr<IK2ServiceRegistry> registry(GetExecutionContextSession(), IID_IK2SERVICEREGISTRY);
    if (!registry) return InterfacePtr<IFindChangeService>();
    InterfacePtr<IK2ServiceProvider> provider(registry->QueryServiceProviderByClassID(kFindChangeService, kFindChangeServiceBoss));
    return InterfacePtr<IFindChangeService>(provider.get(), IID_IFINDCHANGESERVICE);
}

// Begins a new search over the target with the options as set (ending one in progress); false when a piece
// is missing.
bool BeginSearch(IFindChangeService* state, IFindChangeOptions* options, ISearchTarget* target)
{
    if (!state || !options || !target) return false;
    // The old search is dropped before the new search object is made, so even when this function
    // fails from here on, the earlier search is gone.
    state->ResetSearch(-1);
    InterfacePtr<ISearchObject> search(CreateObject2<ISearchObject>(kSearchObjectBoss));
    if (!search) return false;
    return state->BeginSearch(search.get(), target, options, 0) == kSuccess;
}

// Processes a command of the class bound to the search state; its data (with its reference) in `data`.
bool RunCommand(ClassID cls, IFindChangeService* state, InterfacePtr<IFindChangeCmdData>& data)
{
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(cls));
    if (!cmd) return false;
    data = InterfacePtr<IFindChangeCmdData>(cmd.get(), IID_IFINDCHANGECMDDATA);
    if (!data) return false;
    // The command data is bound to the state before processing, because that is how the command
    // learns which search it works on. The caller's pointer keeps the data readable after the
    // command itself is released on return.
    data->Bind(state);
    // True says only that the command was processed. Whether it found something or met an error is
    // read from the status in the data.
    return CmdUtils::ProcessCommand(cmd.get()) == kSuccess;
}

TextRangeRecord ReportedRange(const IFindChangeCmdData* data)
{
    // The range starts as (-1, -1), so a call that writes nothing cannot be mistaken for a hit at
    // the start of the story.
    int32 start = -1, end = -1;
    data->GetRange(&start, &end);
    return TextRangeRecord(start, end);
}

// Takes the first six of a wrapper's ten flags. The same six also go into the options, so the
// target and the options agree on what is included.
InterfacePtr<ISearchTarget> TargetOf(ITextModel* story, const TextRangeRecord* range, const bool16 include[6])
{
    Utils<IFindChangeUtils> utils;
    if (!utils || !story || !range) return InterfacePtr<ISearchTarget>();
    return InterfacePtr<ISearchTarget>(utils->CreateTarget(story, range->start, range->end, include));
}

// The order of the array is fixed: 0 to 5 say what is included, 6 is whole word, 7 case, 8 kana
// and 9 width. The public functions number their flags from 1, so flag9 arrives as f[8], the kana
// setting.
void SetFlagsForMode(IFindChangeOptions* options, int32 mode, const bool16 f[10])
{
    options->SetIncludeLockedLayers(f[0], mode);
    options->SetIncludeLockedStories(f[1], mode);
    options->SetIncludeHiddenLayers(f[2], mode);
    options->SetIncludeMasterPages(f[3], mode);
    options->SetIncludeFootnotes(f[4], mode);
    options->SetIncludeHiddenText(f[5], mode);
    options->SetKanaSensitive(f[8], mode);
    options->SetWidthSensitive(f[9], mode);
    if (mode == 0) {  // text mode only
        options->SetWholeWord(f[6], mode);
        options->SetCaseSensitive(f[7], mode);
    }
}

// The member pointer lets one helper serve the find and change setters for paragraph and character
// styles. A null or invalid style is written as kInvalidUID, not skipped, so a style from an
// earlier search does not go on limiting this one.
void SetStyle(void (IFindChangeOptions::*setter)(UID, IDataBase*, int32), IFindChangeOptions* options, const UIDRef* style,
              int32 mode)
{
    if (style && style->IsValid()) {
        (options->*setter)(style->GetUID(), style->GetDataBase(), mode);
    } else {
        (options->*setter)(kInvalidUID, nullptr, mode);
    }
}

// The find wrappers' frame: fresh options and search, the wrapper's settings, the run, and fresh options and
// search again whatever came of it.
template <class Run>
int32 RunFind(int32 mode, const WideString& findText, const UIDRef* findParagraph, const UIDRef* findCharacter,
              const bool16 flags[10], Run&& run)
{
    InterfacePtr<IFindChangeOptions> options(QueryOptions());
    if (!options) return 1;
    // Both resets come before the settings, since a later reset would wipe them. Nothing is saved
    // first: options that were set before this call are lost.
    options->Reset();
    ResetFindChangeService(-1);
    options->SetSearchMode(mode);
    options->SetFindString(findText, mode);
    SetStyle(&IFindChangeOptions::SetFindParagraphStyle, options.get(), findParagraph, mode);
    SetStyle(&IFindChangeOptions::SetFindCharacterStyle, options.get(), findCharacter, mode);
    SetFlagsForMode(options.get(), mode, flags);
    // The target is built and searched inside this call, while the settings above are in force;
    // the resets below end that.
    const int32 result = run(flags);
    options->Reset();
    ResetFindChangeService(-1);
    return result;
}

}  // namespace

int32 ResetFindChangeOptions()
{
    // The options are reset but a search in progress is left alone; ResetFindChangeService deals
    // with that.
    InterfacePtr<IFindChangeOptions> options(QueryOptions());
    if (!options) return 1;
    options->Reset();
    return 0;
}

void ResetFindChangeService(int32 reason)
{
    InterfacePtr<IFindChangeService> state(QuerySearchState());
    if (state) state->ResetSearch(reason);
}

// Settings made here stay in the shared options until they are overwritten or reset, so they reach
// a later ChangeAllInRange or FindChangeFirstInRange.
void SetFindChangeFlags(int32 mode, bool16 flag1, bool16 flag2, bool16 flag3, bool16 flag4, bool16 flag5, bool16 flag6,
                        bool16 flag7, bool16 flag8, bool16 flag9, bool16 flag10)
{
    InterfacePtr<IFindChangeOptions> options(QueryOptions());
    if (!options) return;
    options->SetSearchMode(mode);
    const bool16 flags[10] = {flag1, flag2, flag3, flag4, flag5, flag6, flag7, flag8, flag9, flag10};
    SetFlagsForMode(options.get(), mode, flags);
}

// Writes four style settings on each call: a null pointer clears that style, it does not keep the
// former one.
void SetFindChangeStyles(int32 mode, const UIDRef* findParagraph, const UIDRef* findCharacter,
                         const UIDRef* changeParagraph, const UIDRef* changeCharacter)
{
    InterfacePtr<IFindChangeOptions> options(QueryOptions());
    if (!options) return;
    options->SetSearchMode(mode);
    SetStyle(&IFindChangeOptions::SetFindParagraphStyle, options.get(), findParagraph, mode);
    SetStyle(&IFindChangeOptions::SetFindCharacterStyle, options.get(), findCharacter, mode);
    SetStyle(&IFindChangeOptions::SetChangeParagraphStyle, options.get(), changeParagraph, mode);
    SetStyle(&IFindChangeOptions::SetChangeCharacterStyle, options.get(), changeCharacter, mode);
}

void SetFindChangeStrings(int32 mode, const WideString* findText, const WideString* changeText)
{
    InterfacePtr<IFindChangeOptions> options(QueryOptions());
    if (!options) return;
    options->SetSearchMode(mode);
    // A null text is stored as an empty string, so passing null for the change text replaces the
    // earlier one with nothing.
    options->SetFindString(findText ? *findText : WideString(), mode);
    options->SetChangeString(changeText ? *changeText : WideString(), mode);
}

// Hits are appended and the list is not cleared first, and hits gathered before a failure stay in
// it. With one entry already there and two found before an error, the caller gets three entries
// and the result 1.
int32 FindAllRanges(const ClassID* findCommand, ISearchTarget* target, TextRangeList& hits)
{
    InterfacePtr<IFindChangeOptions> options(QueryOptions());
    InterfacePtr<IFindChangeService> state(QuerySearchState());
    if (!findCommand || !BeginSearch(state.get(), options.get(), target)) return 1;
    int32 result = 0;
    // One find command is run per round, and the state decides when the search is over. A round
    // that reports neither a hit nor an error adds nothing and the loop asks the state again.
    while (state->IsSearchInProgress()) {
        InterfacePtr<IFindChangeCmdData> data;
        if (!RunCommand(*findCommand, state.get(), data)) {
            result = 1;
            break;
        }
        const IFindChangeCmdData::Status status = data->GetStatus();
        if (status == IFindChangeCmdData::kError) {
            result = 1;
            break;
        }
        if (status == IFindChangeCmdData::kFound) hits.push_back(ReportedRange(data.get()));
    }
    // Reached after a break as well, so a failed run does not leave its search open.
    state->ResetSearch(-1);
    return result;
}

int32 FindFirstRange(const ClassID* findCommand, ISearchTarget* target, TextRangeRecord* hit)
{
    // Cleared before the first possible return, so no range from an earlier call survives. The
    // result is 0 with or without a hit, and a caller has to look at the range to tell them apart.
    if (hit) *hit = TextRangeRecord();
    InterfacePtr<IFindChangeOptions> options(QueryOptions());
    InterfacePtr<IFindChangeService> state(QuerySearchState());
    if (!findCommand || !BeginSearch(state.get(), options.get(), target)) return 1;
    int32 result = 0;
    if (state->IsSearchInProgress()) {
        InterfacePtr<IFindChangeCmdData> data;
        // The status is read only when the command ran, which also guarantees that data is not
        // null.
        if (!RunCommand(*findCommand, state.get(), data) || data->GetStatus() == IFindChangeCmdData::kError) {
            result = 1;
        } else if (data->GetStatus() == IFindChangeCmdData::kFound && hit) {
            *hit = ReportedRange(data.get());
        }
    }
    state->ResetSearch(-1);
    return result;
}

int32 FindAllText(TextRangeList& hits, const WideString& findText, ITextModel* story, const TextRangeRecord* range,
                  const UIDRef* findParagraph, const UIDRef* findCharacter, bool16 flag1, bool16 flag2, bool16 flag3,
                  bool16 flag4, bool16 flag5, bool16 flag6, bool16 flag7, bool16 flag8, bool16 flag9, bool16 flag10)
{
    const bool16 flags[10] = {flag1, flag2, flag3, flag4, flag5, flag6, flag7, flag8, flag9, flag10};
    // Mode 0 is the text mode, where all ten flags take effect, whole word and case included.
    return RunFind(0, findText, findParagraph, findCharacter, flags, [&](const bool16* f) {
        InterfacePtr<ISearchTarget> target(TargetOf(story, range, f));
        const ClassID find = kFindCmdBoss;
        // A missing target becomes the result 1 instead of an early exit, so RunFind still
        // performs its closing resets.
        return target ? FindAllRanges(&find, target.get(), hits) : 1;
    });
}

int32 FindAllGrep(TextRangeList& hits, const WideString& pattern, ITextModel* story, const TextRangeRecord* range,
                  const UIDRef* findParagraph, const UIDRef* findCharacter, bool16 flag1, bool16 flag2, bool16 flag3,
                  bool16 flag4, bool16 flag5, bool16 flag6, bool16 flag9, bool16 flag10)
{
    // The two kFalse entries hold the places of whole word and case, which are not applied in mode
    // 1. They keep flag9 and flag10 at indexes 8 and 9, where SetFlagsForMode reads them.
    const bool16 flags[10] = {flag1, flag2, flag3, flag4, flag5, flag6, kFalse, kFalse, flag9, flag10};
    return RunFind(1, pattern, findParagraph, findCharacter, flags, [&](const bool16* f) {
        InterfacePtr<ISearchTarget> target(TargetOf(story, range, f));
        const ClassID find = kFindCmdBoss;
        return target ? FindAllRanges(&find, target.get(), hits) : 1;
    });
}

int32 FindAllGrepInObject(TextRangeList& hits, const WideString& pattern, IPMUnknown* object, const UIDRef* findParagraph,
                          const UIDRef* findCharacter, bool16 flag1, bool16 flag2, bool16 flag3, bool16 flag4,
                          bool16 flag5, bool16 flag6, bool16 flag9, bool16 flag10)
{
    const bool16 flags[10] = {flag1, flag2, flag3, flag4, flag5, flag6, kFalse, kFalse, flag9, flag10};
    return RunFind(1, pattern, findParagraph, findCharacter, flags, [&](const bool16* f) {
        Utils<IFindChangeUtils> utils;
        const UIDRef ref = GetUIDRef(object);
        // The target is made from the object's reference without start and end, so the search is
        // not narrowed to a text range as in FindAllGrep.
        InterfacePtr<ISearchTarget> target(utils && ref.IsValid() ? utils->CreateTarget(ref, f) : nullptr);
        const ClassID find = kFindCmdBoss;
        return target ? FindAllRanges(&find, target.get(), hits) : 1;
    });
}

// Makes a pattern that matches the text literally, by putting a backslash before ASCII
// punctuation. Letters, digits, the space, control characters and everything from 0x80 up pass
// unchanged: 1.5 (a) becomes 1\.5 \(a\). A backslash in the text is doubled.
WideString GrepLiteral(const WideString& text)
{
    WideString literal;
    for (UTF32TextChar c : text) {
        const uint32 v = c.GetValue();
        const bool plain = v >= 0x80 || v <= 0x20 || v == 0x7F || (v >= '0' && v <= '9') || (v >= 'A' && v <= 'Z') || (v >= 'a' && v <= 'z');
        if (!plain) literal.Append(UTF32TextChar('\\'));
        literal.Append(c);
    }
    return literal;
}

int32 FindFirstGrep(TextRangeRecord* hit, const WideString& pattern, ITextModel* story, const TextRangeRecord* range,
                    const UIDRef* findParagraph, const UIDRef* findCharacter, bool16 flag1, bool16 flag2, bool16 flag3,
                    bool16 flag4, bool16 flag5, bool16 flag6, bool16 flag9, bool16 flag10)
{
    // FindFirstRange clears the hit too, but it is not reached when the options or the target are
    // missing, so it must be done here as well.
    if (hit) *hit = TextRangeRecord();
    const bool16 flags[10] = {flag1, flag2, flag3, flag4, flag5, flag6, kFalse, kFalse, flag9, flag10};
    return RunFind(1, pattern, findParagraph, findCharacter, flags, [&](const bool16* f) {
        InterfacePtr<ISearchTarget> target(TargetOf(story, range, f));
        const ClassID find = kFindCmdBoss;
        return target ? FindFirstRange(&find, target.get(), hit) : 1;
    });
}

int32 ChangeAllInRange(ITextModel* story, const TextRangeRecord* range)
{
    InterfacePtr<IFindChangeOptions> options(QueryOptions());
    InterfacePtr<IFindChangeService> state(QuerySearchState());
    // These flags apply to the target only. The include flags in the options stay as the caller
    // set them.
    const bool16 all[6] = {kTrue, kTrue, kTrue, kTrue, kTrue, kTrue};
    InterfacePtr<ISearchTarget> target(TargetOf(story, range, all));
    if (!BeginSearch(state.get(), options.get(), target.get())) {
        if (state) state->ResetSearch(-1);
        return 1;
    }
    InterfacePtr<IFindChangeCmdData> data;
    // One command handles the whole range, so there is no loop. The result 0 means that it ran,
    // not that something was replaced.
    const bool ok = RunCommand(kChangeAllCmdBoss, state.get(), data);
    state->ResetSearch(-1);
    return ok ? 0 : 1;
}

// Finds one hit and changes it at once. The story and range outputs are written only after a
// successful change, so they may be read only when found is true.
int32 FindChangeFirstInRange(ITextModel* story, const TextRangeRecord* range, bool16* found, UIDRef* changedStory,
                             TextRangeRecord* changedRange)
{
    if (found) *found = kFalse;
    InterfacePtr<IFindChangeOptions> options(QueryOptions());
    InterfacePtr<IFindChangeService> state(QuerySearchState());
    const bool16 all[6] = {kTrue, kTrue, kTrue, kTrue, kTrue, kTrue};
    InterfacePtr<ISearchTarget> target(TargetOf(story, range, all));
    if (!BeginSearch(state.get(), options.get(), target.get())) {
        if (state) state->ResetSearch(-1);
        return 1;
    }
    int32 result = 0;
    InterfacePtr<IFindChangeCmdData> findData;
    if (state->IsSearchInProgress()) {
        if (!RunCommand(kFindCmdBoss, state.get(), findData) || findData->GetStatus() == IFindChangeCmdData::kError) {
            result = 1;
        } else if (findData->GetStatus() == IFindChangeCmdData::kFound) {
            InterfacePtr<IFindChangeCmdData> changeData;
            // The change command gets no range of its own; it is bound to the same state in which
            // the find command has just made its hit, so no reset may come between the two.
            if (!RunCommand(kChangeCmdBoss, state.get(), changeData)) {
                result = 1;
            } else {
                if (changedStory) *changedStory = changeData->GetStoryRef();
                // This is the range reported by the change command, not the one from the find, so
                // a caller can go on from the text as it stands after the replacement.
                if (changedRange) *changedRange = ReportedRange(changeData.get());
                if (found) *found = kTrue;
            }
        }
    }
    state->ResetSearch(-1);
    return result;
}
