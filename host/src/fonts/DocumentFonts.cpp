// A document's font families (objects of its database that the text's font-family attribute names) and the
// list of the fonts its text uses.
#include "DocumentFonts.h"

#include <algorithm>
#include <array>
#include <map>
#include <utility>
#include <vector>

#include "core/Application.h"
#include "document/DocumentsArea.h"
#include "document/HostCommands.h"
#include "host/core/CPMUnknown.h"
#include "host/document/DocumentIDs.h"
#include "host/fonts/IUsedFontList.h"
#include "attributes/AttrValue.h"
#include "document/StyleModel.h"

namespace host::fonts {

using host::doc::Document;
using host::doc::Kind;
using host::doc::Record;

UID FindFontFamily(const Document& doc, const std::string& family)
{
    if (family.empty()) return kInvalidUID;
    const auto& records = doc.CurrentState().records;
    for (std::size_t i = 1; i < records.size(); ++i) {
        const Record* r = records[i].get();
        if (r && r->kind == Kind::FontFamily && r->name == family) return UID(static_cast<uint32>(i));
    }
    return kInvalidUID;
}

UID FindOrAddFontFamily(Document& doc, const std::string& family)
{
    if (family.empty()) return kInvalidUID;
    if (const UID known = FindFontFamily(doc, family); known.IsValid()) return known;
    const UID made = doc.NewRecord(Kind::FontFamily, kFontFamilyBoss);
    doc.Edit(made).name = family;
    return made;
}

UID AddFontFamilyToFrontDocument(const std::string& family)
{
    auto* area = host::doc::DocumentsArea::Find();
    Document* doc = area ? area->Front() : nullptr;
    if (!doc || family.empty()) return kInvalidUID;
    UID made;
    host::doc::ProcessHostCommand(kAddFontFamilyCmdBoss, "Add Font Family", [&](ICommand&) {
        made = FindOrAddFontFamily(*doc, family);
        return made.IsValid() ? kSuccess : kInvalidParameterError;
    });
    return made;
}

namespace {

class FontFamilyImpl final : public CPMUnknown<IFontFamily> {
public:
    using CPMUnknown::CPMUnknown;
    PMString GetFamilyName() const override
    {
        const auto [doc, uid] = host::doc::WhereIs(this);
        const Record* r = doc ? doc->Get(uid) : nullptr;
        return r ? PMString(r->name) : PMString();
    }
};
HOST_IMPLEMENTATION(FontFamilyImpl, kFontFamilyImpl);

// Walks the text of every story run by run: the effective font family and style of each stretch of text over
// which the attribute runs stay the same make the list, in the order the text first uses them. A pair of runs
// with the styles and override sets of one met before gives the same family and style, and is passed over: a story
// whose characters each have overrides of their own (ruby) costs a test per run, not a resolution.
class UsedFontListImpl final : public CPMUnknown<IUsedFontList> {
public:
    using CPMUnknown::CPMUnknown;

    void Refresh() override
    {
        fFamilies.clear();
        const Document* doc = host::doc::WhereIs(this).first;
        if (!doc) return;
        // The pairs met: by which runs there are, the paragraph run's style and override set and the character
        // run's style; then by the character run's override set, whose identity indexes the flags of those met.
        std::map<std::array<uint32, 4>, std::vector<bool>> met;
        std::array<uint32, 4> lastKey{};
        std::vector<bool>* metHere = nullptr;
        for (UID storyUID : doc->Root().Extra().stories) {
            const Record* story = doc->Get(storyUID);
            if (!story) continue;
            host::styles::ForEachRunPair(*story, [&](const host::styles::RunPair& pair) {
                const std::array<uint32, 4> key{(pair.para ? 1u : 0u) | (pair.chars ? 2u : 0u),
                                                pair.para ? pair.para->style.Get() : 0u,
                                                pair.para ? pair.para->overrides.Id() : 0u,
                                                pair.chars ? pair.chars->style.Get() : 0u};
                if (!metHere || key != lastKey) {
                    metHere = &met[key];
                    lastKey = key;
                }
                const std::size_t overrides = pair.chars ? pair.chars->overrides.Id() : 0u;
                if (overrides >= metHere->size()) metHere->resize(overrides + 1);
                if ((*metHere)[overrides]) return;
                (*metHere)[overrides] = true;
                Use(*doc, pair);
            });
        }
    }
    int32 GetFontFamilyCount() const override { return static_cast<int32>(fFamilies.size()); }
    UID GetNthFontFamilyUID(int32 n) const override { return InRange(n) ? fFamilies[Index(n)].first : kInvalidUID; }
    int32 GetStyleCount(int32 family) const override
    {
        return InRange(family) ? static_cast<int32>(fFamilies[Index(family)].second.size()) : 0;
    }
    PMString GetNthStyleName(int32 family, int32 n) const override
    {
        if (!InRange(family)) return PMString();
        const auto& styles = fFamilies[Index(family)].second;
        return n >= 0 && static_cast<std::size_t>(n) < styles.size() ? PMString(styles[static_cast<std::size_t>(n)])
                                                                     : PMString();
    }

private:
    bool InRange(int32 n) const { return n >= 0 && static_cast<std::size_t>(n) < fFamilies.size(); }
    static std::size_t Index(int32 n) { return static_cast<std::size_t>(n); }

    void Use(const Document& doc, const host::styles::RunPair& pair)
    {
        const auto familyValue = host::styles::PairValue(doc, pair, kTextAttrFontFamilyBoss);
        const auto family = familyValue ? familyValue->AsUID() : std::nullopt;
        if (!family || !family->IsValid()) return;
        const auto styleValue = host::styles::PairValue(doc, pair, kTextAttrFontStyleBoss);
        const auto styleText = styleValue ? styleValue->AsString() : nullptr;
        const std::string style = styleText && !styleText->IsEmpty() ? styleText->GetUTF8String() : "Regular";

        auto it = std::find_if(fFamilies.begin(), fFamilies.end(), [&](const auto& f) { return f.first == *family; });
        if (it == fFamilies.end()) {
            fFamilies.emplace_back(*family, std::vector<std::string>{style});
        } else if (std::find(it->second.begin(), it->second.end(), style) == it->second.end()) {
            it->second.push_back(style);
        }
    }

    std::vector<std::pair<UID, std::vector<std::string>>> fFamilies;
};
HOST_IMPLEMENTATION(UsedFontListImpl, kUsedFontListImpl);

const bool gDocumentFontClasses = [] {
    AddHostClass({kFontFamilyBoss, kInvalidClass, "kFontFamilyBoss", {{IID_IFONTFAMILY, kFontFamilyImpl}}});
    AddHostClass({kAddFontFamilyCmdBoss, kCommandBoss, "kAddFontFamilyCmdBoss", {}});
    AddHostAddIn({kDocBoss, {{IID_IUSEDFONTLIST, kUsedFontListImpl}}});
    return true;
}();

}  // namespace
}  // namespace host::fonts
