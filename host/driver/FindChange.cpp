#include "FindChange.h"
#include "FrontDocument.h"

#include <new>

#include "find/FindChangeArea.h"
#include "host/core/CreateObject.h"
#include "host/core/ISession.h"
#include "host/document/ICommand.h"
#include "host/document/ITextModel.h"
#include "host/document/Utils.h"
#include "host/find/IFindChange.h"
#include "host/plugin/IK2ServiceProvider.h"
#include "document/StyleModel.h"

namespace host::driver {

using host::doc::Document;
using host::doc::HostDocError;

namespace {

UID NamedStyle(const Document& doc, StyleKind kind, const std::string& name)
{
    if (name.empty()) return kInvalidUID;
    const UID uid = host::styles::FindStyle(doc, kind, name);
    if (!uid.IsValid()) throw HostDocError(std::string("there is no ") + host::styles::KindName(kind) + " style \"" + name + "\"");
    return uid;
}

// Sets the session's options and begins a search over the request's range; the search state, its options
// and the story's range.
struct Prepared {
    InterfacePtr<IFindChangeOptions> options;
    InterfacePtr<IFindChangeService> state;
};

Prepared Prepare(Driver& driver, UID storyUID, const FindRequest& r)
{
    Document& doc = FrontDocument();
    const host::doc::Record* story = doc.Get(storyUID);
    if (!story || story->kind != host::doc::Kind::Story) throw HostDocError("object " + std::to_string(storyUID.Get()) + " is no story");
    const auto total = static_cast<int32>(story->Lists().text.size());
    const int32 end = r.end < 0 ? total : r.end;
    if (r.start < 0 || end < r.start || end > total) throw HostDocError("the range is outside the story");

    Prepared p;
    p.options = InterfacePtr<IFindChangeOptions>(driver.Session(), IID_IFINDCHANGEOPTIONS);
    p.options->Reset();
    const int32 mode = r.mode;
    p.options->SetSearchMode(mode);
    p.options->SetFindString(WideString(std::string_view(r.find)), mode);
    p.options->SetChangeString(WideString(std::string_view(r.change)), mode);
    p.options->SetFindParagraphStyle(NamedStyle(doc, kParagraphStyle, r.findParagraphStyle), &doc, mode);
    p.options->SetFindCharacterStyle(NamedStyle(doc, kCharacterStyle, r.findCharacterStyle), &doc, mode);
    p.options->SetChangeParagraphStyle(NamedStyle(doc, kParagraphStyle, r.changeParagraphStyle), &doc, mode);
    p.options->SetChangeCharacterStyle(NamedStyle(doc, kCharacterStyle, r.changeCharacterStyle), &doc, mode);
    p.options->SetIncludeLockedLayers(r.flags[0], mode);
    p.options->SetIncludeLockedStories(r.flags[1], mode);
    p.options->SetIncludeHiddenLayers(r.flags[2], mode);
    p.options->SetIncludeMasterPages(r.flags[3], mode);
    p.options->SetIncludeFootnotes(r.flags[4], mode);
    p.options->SetIncludeHiddenText(r.flags[5], mode);
    p.options->SetWholeWord(r.flags[6], mode);
    p.options->SetCaseSensitive(r.flags[7], mode);
    p.options->SetKanaSensitive(r.flags[8], mode);
    p.options->SetWidthSensitive(r.flags[9], mode);

    InterfacePtr<IK2ServiceProvider> provider(CreateObject2<IK2ServiceProvider>(kFindChangeServiceBoss));
    p.state = InterfacePtr<IFindChangeService>(provider.get(), IID_IFINDCHANGESERVICE);
    InterfacePtr<ITextModel> model(&doc, storyUID, UseDefaultIID());
    Utils<IFindChangeUtils> utils;
    const bool16 include[6] = {r.flags[0], r.flags[1], r.flags[2], r.flags[3], r.flags[4], r.flags[5]};
    InterfacePtr<ISearchTarget> target(utils->CreateTarget(model.get(), r.start, end, include));
    InterfacePtr<ISearchObject> search(CreateObject2<ISearchObject>(kSearchObjectBoss));
    if (p.state->BeginSearch(search.get(), target.get(), p.options.get(), 0) != kSuccess) throw HostDocError("the search could not begin");
    return p;
}

// Ends the search and resets the options, also when the caller leaves by an exception.
struct Finish {
    Prepared& p;
    ~Finish()
    {
        p.state->ResetSearch(-1);
        p.options->Reset();
    }
};

std::string Failure(const IFindChangeCmdData* data)
{
    const std::string message = data ? data->GetErrorMessage().GetUTF8String() : std::string();
    return message.empty() ? "the find/change command failed" : message;
}

}  // namespace

std::vector<std::pair<int32, int32>> FindAll(Driver& driver, UID story, const FindRequest& request)
{
    Prepared p = Prepare(driver, story, request);
    Finish finish{p};
    std::vector<std::pair<int32, int32>> hits;
    while (p.state->IsSearchInProgress()) {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kFindCmdBoss));
        InterfacePtr<IFindChangeCmdData> data(cmd.get(), UseDefaultIID());
        data->Bind(p.state.get());
        if (CmdUtils::ProcessCommand(cmd.get()) != kSuccess) throw HostDocError(Failure(data.get()));
        if (data->GetStatus() != IFindChangeCmdData::kFound) break;
        int32 start = 0, end = 0;
        data->GetRange(&start, &end);
        hits.emplace_back(start, end);
    }
    return hits;
}

int32 ChangeAll(Driver& driver, UID story, const FindRequest& request)
{
    Prepared p = Prepare(driver, story, request);
    Finish finish{p};
    IAbortableCmdSeq* seq = CmdUtils::BeginAbortableCmdSeq();
    const SequenceMark mark = CmdUtils::SetSequenceMark(seq);
    seq->SetName("findchange");
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kChangeAllCmdBoss));
    InterfacePtr<IFindChangeCmdData> data(cmd.get(), UseDefaultIID());
    data->Bind(p.state.get());
    const ErrorCode result = CmdUtils::ProcessCommand(cmd.get());
    try {
        CmdUtils::EndCommandSequence(seq);
    } catch (const std::bad_alloc&) {
        // Memory ran out making the undo step: nothing of the change stays.
        CmdUtils::RollBackCommandSequence(seq, mark);
        throw;
    }
    if (result != kSuccess) {
        CmdUtils::RollBackCommandSequence(seq, mark);
        throw HostDocError(Failure(data.get()));
    }
    return data->GetChangeCount();
}

}  // namespace host::driver
