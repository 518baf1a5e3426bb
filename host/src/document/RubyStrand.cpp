// The ruby strand: runs of a story's text that one ruby each is laid out over. The strand is a run list of the
// story like the attribute strands; a run's style field holds its group number (0: no group), so that two
// neighbouring rubies stay two runs even when their texts are equal. A run marked as a stretch of one-character
// groups (kOneCharGroups) holds a group per character: ruby set character by character lengthens it.
#include "RubyStrand.h"

#include <algorithm>
#include <optional>

#include "DocImpl.h"
#include "DocumentsArea.h"
#include "HostCommands.h"
#include "RunsEdit.h"
#include "core/Application.h"
#include "host/core/CreateObject.h"
#include "host/document/IAdornments.h"
#include "host/document/ICommand.h"
#include "host/document/IRubyStrand.h"
#include "attributes/AttrValue.h"
#include "StyleModel.h"

namespace host::doc {
namespace {

bool IsRubyClass(uint32 cls) { return cls == kTextAttrRubyFlagBoss.Get() || cls == kTextAttrRubyStringBoss.Get(); }

bool RubyOn(const Document& doc, const Record& story, int32 index)
{
    const auto value = styles::TextValue(doc, story, index, kTextAttrRubyFlagBoss);
    const auto flag = value ? value->AsInt16() : std::nullopt;
    return flag && *flag != 0;
}

std::optional<styles::AttrValue> RubyText(const Document& doc, const Record& story, int32 index)
{
    const styles::AttrValue* value = styles::TextValue(doc, story, index, kTextAttrRubyStringBoss);
    return value ? std::optional<styles::AttrValue>(*value) : std::nullopt;
}

uint32 NextGroup(const RunList& runs) { return runs.Measure().topStyle + 1; }

// Start indices where an attribute or group may change: the run boundaries of the three strands, and each
// character of a stretch of one-character groups.
std::vector<int32> Boundaries(const Record& story)
{
    std::vector<int32> cuts{0};
    for (uint32 cls : {kCharAttrStrandBoss.Get(), kParaAttrStrandBoss.Get(), kRubyStrandBoss.Get()}) {
        auto it = story.Lists().strands.find(cls);
        if (it == story.Lists().strands.end()) continue;
        int32 pos = 0;
        for (const Run& r : it->second) {
            if (IsOneCharGroups(r)) {
                for (int32 k = 1; k < r.length; ++k) cuts.push_back(pos + k);
            }
            pos += r.length;
            cuts.push_back(pos);
        }
    }
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    return cuts;
}

uint64 GroupAt(const RunList& runs, int32 index) { return RubyGroupAt(runs, index); }

// Makes character `at` a group of its own by the cheapest edit there is: when it starts a run and follows a
// stretch of one-character groups (or a group of one character), the stretch takes it and two runs change
// their lengths. None when that is not the case (the caller numbers a new group for it); false when the
// character is a group of its own in a stretch already.
std::optional<bool> JoinStretch(RunList& runs, int32 at, RunsReplaced* replaced)
{
    RunList::Place place;
    const std::size_t k = runs.FindKey(at, runs_detail::RunLength, &place);
    if (k == runs.size()) return std::nullopt;
    const RunList::Chunk& leaf = place.leaf;
    const Run& here = leaf.items[k - leaf.start];
    if (IsOneCharGroups(here)) return false;
    if (at != place.before || k == leaf.start) return std::nullopt;  // the run before is read from this leaf
    const Run& before = leaf.items[k - 1 - leaf.start];
    if (!before.style.IsValid() || before.overrides != here.overrides) return std::nullopt;
    if (!IsOneCharGroups(before)) {
        // A run of one character is a group of one character when the run before it (read from this leaf too)
        // is not of its group.
        if (before.length != 1) return std::nullopt;
        if (k - 1 > leaf.start ? leaf.items[k - 2 - leaf.start].style == before.style : k - 1 > 0) return std::nullopt;
    }
    Run made[2];
    std::size_t size = 0, erase = 2;
    made[size++] = Run{before.length + 1, UID(before.style.Get() | kOneCharGroups), before.overrides};
    if (here.length > 1) {
        made[size++] = Run{here.length - 1, here.style, here.overrides};
    } else if (k + 1 < leaf.start + leaf.size) {
        // The character was a run of its own: the run after it joins the stretch when it is alike.
        const Run& after = leaf.items[k + 1 - leaf.start];
        if (after.style == made[0].style && after.overrides == made[0].overrides) {
            made[0].length += after.length;
            erase = 3;
        }
    }
    const std::size_t from = k - 1;
    if (replaced) {
        replaced->at = from;
        replaced->count = size;
        replaced->old.assign(leaf.items + (from - leaf.start), leaf.items + (from - leaf.start) + erase);
    }
    // The stretch longer by the character and the run after it shorter (the usual case): the same lengths and
    // styles in all, written over the two runs.
    if (size == erase && runs.OverwriteInLeaf(place, from, made, size)) return true;
    if (!runs.ReplaceInLeaf(place, from, erase, made, size)) runs.Replace(from, erase, made, size);
    return true;
}

}  // namespace

std::vector<RubyRun> RubyRunsOf(const Document& doc, UID storyUID)
{
    std::vector<RubyRun> out;
    const Record* story = doc.Get(storyUID);
    if (!story) return out;
    auto strand = story->Lists().strands.find(kRubyStrandBoss.Get());
    if (strand == story->Lists().strands.end()) return out;
    const auto total = static_cast<int32>(story->Lists().text.size());
    const std::vector<int32> cuts = Boundaries(*story);
    uint64 lastGroup = 0;
    for (std::size_t i = 0; i + 1 < cuts.size() && cuts[i] < total; ++i) {
        const int32 start = cuts[i];
        const int32 end = std::min(cuts[i + 1], total);
        const bool on = RubyOn(doc, *story, start);
        const uint64 group = GroupAt(strand->second, start);
        // Segments join while both have no ruby, or both have ruby in one group.
        if (!out.empty() && out.back().end == start && out.back().hasRuby == on && (!on || group == lastGroup)) {
            out.back().end = end;
        } else {
            out.push_back({start, end, on});
        }
        lastGroup = group;
    }
    return out;
}

RubyEffect RubyEffectOf(const OverrideMap& values)
{
    if (std::none_of(values.begin(), values.end(), [](const auto& v) { return IsRubyClass(v.first); })) return RubyEffect::kNone;
    auto flag = values.find(kTextAttrRubyFlagBoss.Get());
    const bool off = flag != values.end() && flag->second.AsInt16().value_or(1) == 0;
    return off ? RubyEffect::kOff : RubyEffect::kGroup;
}

RubyGroupsEdit::RubyGroupsEdit(const Record& story, int32 at, int32 count, RubyEffect effect) : fAt(at), fCount(count)
{
    if (effect == RubyEffect::kNone || count <= 0) return;
    auto strand = FindStrand(story.Lists().strands, kRubyStrandBoss.Get());
    if (strand == story.Lists().strands.end()) return;
    fActive = true;
    fGroup = effect == RubyEffect::kOff ? kInvalidUID : UID(NextGroup(strand->second));
}

bool RubyGroupsEdit::operator()(RunList& runs, RunsReplaced* replaced) const
{
    if (fCount == 1 && fGroup.IsValid()) {
        if (const std::optional<bool> joined = JoinStretch(runs, fAt, replaced)) return *joined;
    }
    const UID group = fGroup;
    return RunsTransformWith(runs, fAt, fCount, [group](const Run& run) { return Run{0, group, run.overrides}; }, replaced);
}

void RubyAttributesCleared(Document& doc, UID storyUID, int32 at, int32 count, const std::vector<ClassID>& cleared)
{
    const Record* story = doc.Get(storyUID);
    if (!story || !story->Lists().strands.count(kRubyStrandBoss.Get()) || count <= 0) return;
    const bool ruby = cleared.empty() || std::any_of(cleared.begin(), cleared.end(), [](ClassID c) { return IsRubyClass(c.Get()); });
    if (!ruby) return;
    doc.TransformRuns(storyUID, kRubyStrandBoss.Get(), at, count, [](const Run& run) { return Run{0, kInvalidUID, run.overrides}; });
}

namespace {

// The strand is reached through a transient object that names its story; a run is worked out around the
// index asked for, from the runs of the strands.
class RubyStrandImpl final : public CPMUnknown<IRubyStrand> {
public:
    using CPMUnknown::CPMUnknown;
    void Bind(Document* doc, UID story)
    {
        fDoc = doc;
        fStory = story;
    }
    bool16 GetRunAt(int32 index, int32* runStart, int32* lengthFromIndex) const override
    {
        if (runStart) *runStart = index;
        if (lengthFromIndex) *lengthFromIndex = 0;
        if (!fDoc || !DocumentsArea::Get().IsOpen(fDoc)) return kFalse;
        const Record* story = fDoc->Get(fStory);
        if (!story) return kFalse;
        auto strand = story->Lists().strands.find(kRubyStrandBoss.Get());
        const auto total = static_cast<int32>(story->Lists().text.size());
        if (strand == story->Lists().strands.end() || index < 0 || index >= total) return kFalse;
        // The run is the stretch of segments (between run boundaries of the three strands) around the index
        // that agree on having ruby and, with ruby, on the group.
        const bool on = RubyOn(*fDoc, *story, index);
        const uint64 group = GroupAt(strand->second, index);
        auto alike = [&](int32 i) { return RubyOn(*fDoc, *story, i) == on && (!on || GroupAt(strand->second, i) == group); };
        int32 start = SegmentStart(*story, index);
        while (start > 0 && alike(start - 1)) start = SegmentStart(*story, start - 1);
        int32 end = SegmentEnd(*story, index, total);
        while (end < total && alike(end)) end = SegmentEnd(*story, end, total);
        if (runStart) *runStart = start;
        if (lengthFromIndex) *lengthFromIndex = end - index;
        return on ? kTrue : kFalse;
    }

private:
    // Where the segment holding `index` starts and ends.
    static int32 SegmentStart(const Record& story, int32 index)
    {
        int32 start = 0;
        for (uint32 cls : {kCharAttrStrandBoss.Get(), kParaAttrStrandBoss.Get(), kRubyStrandBoss.Get()}) {
            auto it = story.Lists().strands.find(cls);
            int32 s = 0;
            const Run* run = it != story.Lists().strands.end() ? RunAt(it->second, index, &s) : nullptr;
            if (run) start = std::max(start, cls == kRubyStrandBoss.Get() && IsOneCharGroups(*run) ? index : s);
        }
        return start;
    }
    static int32 SegmentEnd(const Record& story, int32 index, int32 total)
    {
        int32 end = total;
        for (uint32 cls : {kCharAttrStrandBoss.Get(), kParaAttrStrandBoss.Get(), kRubyStrandBoss.Get()}) {
            auto it = story.Lists().strands.find(cls);
            int32 s = 0;
            if (it == story.Lists().strands.end()) continue;
            if (const Run* run = RunAt(it->second, index, &s)) {
                end = std::min(end, cls == kRubyStrandBoss.Get() && IsOneCharGroups(*run) ? index + 1 : s + run->length);
            }
        }
        return end;
    }

    Document* fDoc = nullptr;
    UID fStory;
};
HOST_IMPLEMENTATION(RubyStrandImpl, kRubyStrandImpl);

// Adds a strand to a story: the story (IUIDData) and the strand's class (IClassIDData). The host knows how to
// make the ruby strand; a strand the story has already is left as it is.
class AddStrandCmd final : public CCommand {
public:
    explicit AddStrandCmd(IPMUnknown* boss) : CCommand(boss) { fName = "Add Strand"; }

protected:
    ErrorCode Do() override
    {
        InterfacePtr<IUIDData> storyData(this, UseDefaultIID());
        InterfacePtr<IClassIDData> classData(this, UseDefaultIID());
        if (!storyData || !classData) return kInvalidParameterError;
        const UIDRef ref = storyData->GetRef();
        Document* doc = AsDocument(ref.GetDataBase());
        if (!doc || !DocumentsArea::Get().IsOpen(doc)) return kInvalidParameterError;
        const Record* story = doc->Get(ref.GetUID());
        if (!story || story->kind != Kind::Story || classData->GetClassID() != kRubyStrandBoss) return kInvalidParameterError;
        fItems = UIDList(ref);
        if (story->Lists().strands.count(kRubyStrandBoss.Get())) return kSuccess;
        // One group per stretch of characters with ruby that share their ruby text, read once per stretch
        // between run boundaries of the attribute strands (the ruby attributes are alike inside one).
        std::vector<Run> runs;
        uint32 group = 0;
        bool lastOn = false;
        std::optional<styles::AttrValue> lastText;
        const auto total = static_cast<int32>(story->Lists().text.size());
        std::vector<int32> cuts = Boundaries(*story);
        if (cuts.back() < total) cuts.push_back(total);
        for (std::size_t k = 0; k + 1 < cuts.size() && cuts[k] < total; ++k) {
            const int32 start = cuts[k];
            const bool on = RubyOn(*doc, *story, start);
            std::optional<styles::AttrValue> text = on ? RubyText(*doc, *story, start) : std::nullopt;
            if (runs.empty() || on != lastOn || text != lastText) {
                runs.push_back(Run{0, on ? UID(++group) : kInvalidUID, {}});
            }
            runs.back().length += std::min(cuts[k + 1], total) - start;
            lastOn = on;
            lastText = std::move(text);
        }
        doc->Edit(ref.GetUID()).EditLists().strands[kRubyStrandBoss.Get()] = RunList(runs);
        return kSuccess;
    }
};
HOST_IMPLEMENTATION(AddStrandCmd, kAddStrandCmdImpl);

const bool gRubyClasses = [] {
    AddHostClass({kRubyStrandBoss, kInvalidClass, "kRubyStrandBoss", {{IID_IRUBYSTRAND, kRubyStrandImpl}}});
    AddHostClass({kAddStrandCmdBoss, kInvalidClass, "kAddStrandCmdBoss",
                  {{IID_ICOMMAND, kAddStrandCmdImpl}, {IID_IUIDDATA, kUIDDataImpl}, {IID_ICLASSIDDATA, kClassIDDataImpl}}});
    return true;
}();

}  // namespace

IPMUnknown* QueryRubyStrand(Document* doc, UID story, PMIID iid)
{
    const Record* r = doc ? doc->Get(story) : nullptr;
    if (!r || !r->Lists().strands.count(kRubyStrandBoss.Get())) return nullptr;
    InterfacePtr<IRubyStrand> face(CreateObject2<IRubyStrand>(kRubyStrandBoss));
    auto* impl = dynamic_cast<RubyStrandImpl*>(face.get());
    if (!impl) return nullptr;
    impl->Bind(doc, story);
    return face->QueryInterface(iid);
}

}  // namespace host::doc
