// The text's attributes as objects: a story's attribute strands, the attribute object of the value that wins at an
// index, and the commands that set or clear local overrides.
#include <vector>

#include "DocumentsArea.h"
#include "HostCommands.h"
#include "KnownLists.h"
#include "StyleModel.h"
#include "attributes/AttrValue.h"
#include "core/Application.h"
#include "host/core/CPMUnknown.h"
#include "host/core/CreateObject.h"
#include "host/document/ICommand.h"
#include "host/styles/IStyles.h"
#include "host/styles/ITextAttributes.h"

namespace host::styles {

using doc::Kind;

namespace {

// A strand is reached through a transient object that names its story and class.
class AttributeStrandImpl final : public CPMUnknown<IAttributeStrand> {
public:
    using CPMUnknown::CPMUnknown;
    // The object is created by class ID without arguments, so QueryStrand hands over story and
    // strand here straight afterwards. Until then fDoc is null and RunAt finds nothing.
    void Bind(Document* doc, UID story, ClassID strand)
    {
        fDoc = doc;
        fStory = story;
        fStrand = strand;
    }
    // Answers from the run that holds the index. A run without a style of its own gives the root
    // style of the strand's kind, where every strand but the paragraph one counts as character.
    // Outside the text the answer is kInvalidUID.
    UID GetStyleUID(int32 index, int32* count) const override
    {
        const doc::Run* run = RunAt(index, count);
        if (!run) return kInvalidUID;
        const StyleKind kind = fStrand == kParaAttrStrandBoss ? kParagraphStyle : kCharacterStyle;
        return run->style.IsValid() ? run->style : RootStyle(*fDoc, kind);
    }
    K2Vector<ClassID> GetOverrideClasses(int32 index) const override
    {
        K2Vector<ClassID> out;
        if (const doc::Run* run = RunAt(index, nullptr)) {
            for (const auto& [cls, value] : run->overrides) out.push_back(ClassID(cls));
        }
        return out;
    }
    ClassID GetStrandClass() const override { return fStrand; }

private:
    const doc::Run* RunAt(int32 index, int32* count) const
    {
        // Set before the checks, so that each early return leaves the caller a count of 0.
        if (count) *count = 0;
        // A caller can keep the strand object after its document has closed, so the area is asked
        // about the pointer before it is followed.
        if (!fDoc || !doc::DocumentsArea::Get().IsOpen(fDoc)) return nullptr;
        const Record* story = fDoc->Get(fStory);
        if (!story) return nullptr;
        auto it = story->Lists().strands.find(fStrand.Get());
        if (it == story->Lists().strands.end() || index < 0) return nullptr;
        int32 pos = 0;
        for (const doc::Run& run : it->second) {
            // Runs store only lengths, so their starts are summed up on the way. With runs of 3
            // and 5 characters and index 4, the first ends at 3, the second at 8, and count
            // becomes 8 - 4 = 4: what is left of the run from the index on.
            if (index < pos + run.length) {
                if (count) *count = pos + run.length - index;
                return &run;
            }
            pos += run.length;
        }
        return nullptr;
    }

    Document* fDoc = nullptr;
    UID fStory;
    ClassID fStrand;
};
HOST_IMPLEMENTATION(AttributeStrandImpl, kAttributeStrandImpl);

const bool gTextAttributeClasses = [] {
    // One class serves all strands, because the strand is a bound field and not part of the type.
    AddHostClass({kStrandBoss, kInvalidClass, "kStrandBoss", {{IID_IATTRIBUTESTRAND, kAttributeStrandImpl}}});
    AddHostClass({kApplyTextAttrCmdBoss, kCommandBoss, "kApplyTextAttrCmdBoss", {}});
    AddHostClass({kClearTextAttrCmdBoss, kCommandBoss, "kClearTextAttrCmdBoss", {}});
    return true;
}();

}  // namespace

IPMUnknown* QueryStrand(Document* doc, UID story, ClassID strand, PMIID iid)
{
    const Record* r = doc ? doc->Get(story) : nullptr;
    // Refuses before creating anything, so a strand object starts out bound to a strand the story
    // has.
    if (!r || !r->Lists().strands.count(strand.Get())) return nullptr;
    InterfacePtr<IAttributeStrand> face(CreateObject2<IAttributeStrand>(kStrandBoss));
    auto* impl = dynamic_cast<AttributeStrandImpl*>(face.get());
    if (!impl) return nullptr;
    impl->Bind(doc, story, strand);
    // The caller owns the reference that this query adds; the one in face ends with the function.
    return face->QueryInterface(iid);
}

IPMUnknown* QueryAttributeAt(const Document& doc, UID story, int32 index, ClassID attrClass, PMIID iid)
{
    const Record* r = doc.Get(story);
    if (!r || r->kind != Kind::Story) return nullptr;
    // Empty when there is no value for the class at this index; the caller then gets null and not
    // an object with a default.
    const auto value = TextValue(doc, *r, index, attrClass);
    return value ? MakeAttributeObject(attrClass, *value, iid) : nullptr;
}

ICommand* MakeApplyAttributesCmd(Document* doc, UID story, int32 start, int32 length, const AttributeBossList* list,
                                 ClassID strand)
{
    if (!doc || !list) return nullptr;
    // Made once: tools make one of these commands per character.
    static const PMString& kName = doc::KeptCommandName(PMString("Apply Attributes"));
    [[gnu::tls_model("initial-exec")]] thread_local KnownLists known;
    ICommand* cmd = doc::MakeHostCommandFrom(kApplyTextAttrCmdBoss, kName, [&] {
        // The values are looked up while the command is being made. The list pointer itself is not
        // captured, so running the command does not go back to the caller's list.
        return [=, values = known.Of(*doc, *list)](ICommand&) {
            if (!doc::DocumentsArea::Get().IsOpen(doc) || !values.holder) return kInvalidParameterError;
            return ApplyOverrides(*doc, story, start, length, strand, values.set, values.checked ? &*values.checked : nullptr).code;
        };
    });
    if (cmd) cmd->SetItemList(UIDList(UIDRef(doc, story)));
    return cmd;
}

ICommand* MakeClearAttributesCmd(Document* doc, UID story, int32 start, int32 length, const AttributeBossList* list,
                                 ClassID strand)
{
    if (!doc || !list) return nullptr;
    std::vector<ClassID> classes;
    // The classes are copied out for the same reason: the command may run after the caller's list
    // has gone.
    for (int32 n = 0; n < list->CountBosses(); ++n) classes.push_back(list->GetClassIDN(n));
    ICommand* cmd = doc::MakeHostCommand(kClearTextAttrCmdBoss, "Clear Attributes", [=](ICommand&) {
        // Checked when the command runs, since the document may have closed after the command was
        // made.
        if (!doc::DocumentsArea::Get().IsOpen(doc)) return kInvalidParameterError;
        // An empty list clears nothing (not every override).
        if (classes.empty()) return kSuccess;
        return ClearOverrides(*doc, story, start, length, strand, classes).code;
    });
    if (cmd) cmd->SetItemList(UIDList(UIDRef(doc, story)));
    return cmd;
}

}  // namespace host::styles
