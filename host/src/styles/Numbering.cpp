// Numbering styles: the host's own style, the styles plug-ins offer through their number converters, the
// page numbering of documents and the numbers of numbered paragraphs.
#include "Numbering.h"

#include "attributes/AttrValue.h"
#include "document/StyleModel.h"
#include "core/Application.h"
#include "document/DocumentsArea.h"
#include "host/core/CreateObject.h"
#include "host/document/ITextModel.h"
#include "host/plugin/IK2ServiceProvider.h"
#include "host/styles/INumberConverter.h"

namespace host::styles {
namespace {

class NumberingStyleProvider final : public CServiceProvider {
public:
    using CServiceProvider::CServiceProvider;
    ServiceID GetServiceID() override { return kNumberingStyleService; }
};
HOST_IMPLEMENTATION(NumberingStyleProvider, kNumberingStyleProviderImpl);

class ArabicNumberConverter final : public CPMUnknown<INumberConverter> {
public:
    using CPMUnknown::CPMUnknown;
    bool16 IsAvailable() override { return kTrue; }
    void GetStyleName(PMString& name) override { name.SetString(kArabicNumberingName); }
    void NumberToString(int32 number, PMString& text) override { text.SetString(std::to_string(number)); }
};
HOST_IMPLEMENTATION(ArabicNumberConverter, kArabicNumberConverterImpl);

doc::Document* DocOf(const IDataBase* db)
{
    auto* doc = const_cast<doc::Document*>(doc::AsDocument(db));
    return doc && doc::DocumentsArea::Get().IsOpen(doc) ? doc : nullptr;
}

class NumberingUtils final : public CPMUnknown<INumberingUtils> {
public:
    using CPMUnknown::CPMUnknown;
    int32 CountNumberingStyles() const override { return static_cast<int32>(NumberingStyleNames().size()); }
    PMString GetNumberingStyleName(int32 n) const override
    {
        const auto names = NumberingStyleNames();
        return n >= 0 && n < static_cast<int32>(names.size()) ? PMString(names[static_cast<std::size_t>(n)]) : PMString();
    }
    bool16 FormatNumber(const PMString& style, int32 number, PMString* text) const override
    {
        const auto formatted = FormatInStyle(style.GetUTF8String(), number);
        if (!formatted) return kFalse;
        if (text) text->SetString(*formatted);
        return kTrue;
    }
    ErrorCode SetPageNumbering(IDataBase* document, const PMString& style) const override
    {
        doc::Document* doc = DocOf(document);
        const std::string name = style.GetUTF8String();
        if (!doc || !FormatInStyle(name, 1)) return kInvalidParameterError;
        return doc::ProcessHostCommand(kSetPageNumberingCmdBoss, "Page Numbering", [doc, name](ICommand&) {
            if (!doc::DocumentsArea::Get().IsOpen(doc)) return kInvalidParameterError;
            const std::string stored = name == kArabicNumberingName ? std::string() : name;
            if (doc->Root().Extra().pageNumbering != stored) doc->Edit(doc->GetRootUID()).EditExtra().pageNumbering = stored;
            return kSuccess;
        });
    }
    PMString GetPageNumbering(const IDataBase* document) const override
    {
        const doc::Document* doc = DocOf(document);
        if (!doc) return PMString();
        return PMString(doc->Root().Extra().pageNumbering.empty() ? std::string(kArabicNumberingName) : doc->Root().Extra().pageNumbering);
    }
    PMString GetPageNumberString(const UIDRef& page) const override
    {
        const doc::Document* doc = DocOf(page.GetDataBase());
        const int32 ordinal = doc ? doc::PageOrdinal(*doc, page.GetUID()) : 0;
        return ordinal > 0 ? PMString(doc::PageNumberText(*doc, ordinal)) : PMString();
    }
    PMString GetListNumberString(const ITextModel* story, int32 index) const override
    {
        const UIDRef ref = story ? story->GetStoryRef() : UIDRef();
        const doc::Document* doc = DocOf(ref.GetDataBase());
        const doc::Record* r = doc ? doc->Get(ref.GetUID()) : nullptr;
        return r ? PMString(ListNumberText(*doc, *r, index)) : PMString();
    }
};
HOST_IMPLEMENTATION(NumberingUtils, kNumberingUtilsImpl);

const bool gNumberingClasses = [] {
    AddHostClass({kArabicNumberingBoss, kInvalidClass, "kArabicNumberingBoss",
                  {{IID_IK2SERVICEPROVIDER, kNumberingStyleProviderImpl}, {IID_INUMBERCONVERTER, kArabicNumberConverterImpl}}});
    AddHostClass({kTextAttrListNumberingBoss, kStringTextAttrBoss, "kTextAttrListNumberingBoss", {}});
    AddHostClass({kSetPageNumberingCmdBoss, kCommandBoss, "kSetPageNumberingCmdBoss", {}});
    AddHostAddIn({kUtilsBoss, {{IID_INUMBERINGUTILS, kNumberingUtilsImpl}}});
    return true;
}();

// The numbering style at an index; with `from`, also where the runs that give it begin (see TextValue).
std::string NumberingOf(const doc::Document& doc, const doc::Record& story, int32 index, int32* from = nullptr)
{
    int32 begins = index;
    const auto value = TextValue(doc, story, index, kTextAttrListNumberingBoss, from ? from : &begins);
    const auto text = value ? value->AsString() : nullptr;
    return text ? text->GetUTF8String() : std::string();
}

}  // namespace

std::string ListNumberText(const doc::Document& doc, const doc::Record& story, int32 index)
{
    int32 threadStart = 0, threadEnd = 0;
    if (!doc.ThreadRange(story, index, &threadStart, &threadEnd, nullptr)) return {};
    const doc::StoryText& text = story.Lists().text;
    auto startsParagraph = [&](int32 i) { return i == threadStart || text[static_cast<std::size_t>(i) - 1] == U'\r'; };
    auto paragraphStart = [&](int32 i) {
        const std::size_t before = text.FindBefore(U'\r', static_cast<std::size_t>(i));
        return before == doc::StoryText::npos ? threadStart : std::max(threadStart, static_cast<int32>(before) + 1);
    };
    int32 start = paragraphStart(index);
    const std::string style = NumberingOf(doc, story, start);
    if (style.empty()) return {};
    // The paragraphs before it in the thread, back to the first numbered otherwise. Every paragraph that begins
    // where the paragraph before has its attribute runs has the same numbering: those are counted at once (returns
    // are counted in the text's tree), so a list costs a step per run, not per paragraph.
    int32 number = 1;
    while (start > threadStart) {
        const int32 previous = paragraphStart(start - 1);
        int32 from = previous;
        if (NumberingOf(doc, story, previous, &from) != style) break;
        from = std::max(from, threadStart);
        // The paragraph starts in [from, previous].
        const auto returns = text.Count(U'\r', static_cast<std::size_t>(std::max(from - 1, 0)), static_cast<std::size_t>(previous));
        const bool threadStartsThere = from == threadStart && (from == 0 || text[static_cast<std::size_t>(from) - 1] != U'\r');
        number += static_cast<int32>(returns) + (threadStartsThere ? 1 : 0);
        start = startsParagraph(from) ? from : static_cast<int32>(text.find(U'\r', static_cast<std::size_t>(from))) + 1;
    }
    return FormatOrArabic(style, number);
}

}  // namespace host::styles
