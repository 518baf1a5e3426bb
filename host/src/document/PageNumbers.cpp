/*
 * Turns numbers into text through the numbering style services registered with the application,
 * and finds the page that a UID, a point or a text index belongs to. Page lookups run down one
 * path: a text index becomes a composed line, the line's origin becomes a pasteboard point, the
 * nearest page of that spread is picked, and its ordinal comes from a cache the document holds.
 * Zero stands for no page all along that path. Formatting tries the converters in the order the
 * registry lists them and falls back to plain decimal digits.
 */
#include "PageNumbers.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/Application.h"
#include "host/base/WideString.h"
#include "host/core/CreateObject.h"
#include "host/core/InterfacePtr.h"
#include "host/styles/INumberConverter.h"

namespace host::styles {
namespace {

// Calls fn(name, converter) for every style offered until it answers true.
template <class F>
void ForEachStyle(F&& fn)
{
    Application* app = Application::Current();
    if (!app) return;
    for (ClassID cls : app->Services().Providers(kNumberingStyleService)) {
        InterfacePtr<INumberConverter> converter(CreateObject2<INumberConverter>(cls));
        // A provider that cannot be created or reports itself unavailable is passed over, so
        // neither the list of names nor the formatting sees it.
        if (!converter || !converter->IsAvailable()) continue;
        PMString name;
        converter->GetStyleName(name);
        if (fn(name.GetUTF8String(), *converter)) return;
    }
}

}  // namespace

std::vector<std::string> NumberingStyleNames()
{
    std::vector<std::string> names;
    ForEachStyle([&](const std::string& name, INumberConverter&) {
        names.push_back(name);
        // False keeps the walk going to the last provider. Two providers with one name are
        // therefore both listed, while FormatInStyle uses the first.
        return false;
    });
    return names;
}

std::optional<std::string> FormatInStyle(const std::string& style, int32 number)
{
    std::optional<std::string> out;
    ForEachStyle([&](const std::string& name, INumberConverter& converter) {
        if (name != style) return false;
        PMString text;
        converter.NumberToString(number, text);
        out = text.GetUTF8String();
        return true;
    });
    return out;
}

std::string FormatOrArabic(const std::string& style, int32 number)
{
    if (!style.empty()) {
        if (auto text = FormatInStyle(style, number)) return *text;
    }
    return std::to_string(number);
}

}  // namespace host::styles

namespace host::doc {

int32 PageCount(const Document& doc)
{
    int32 n = 0;
    for (UID spread : doc.Root().Extra().spreads) n += static_cast<int32>(doc.Get(spread)->Extra().pages.size());
    return n;
}

int32 PageOrdinal(const Document& doc, UID page)
{
    // The ordinals stay while no change since they were counted reached the root (its spreads) or a spread (its
    // pages): O(changes since) to tell, instead of counting the pages again for each page asked for.
    Document::PageOrdinals& cache = doc.PageOrdinalCache();
    bool valid = cache.made;
    if (valid) {
        const auto changed = doc.RecordChangesSince(cache.mark);
        // No answer at all, as opposed to an empty list, forces a recount. So does a UID whose
        // record is gone, since its kind can no longer be looked up.
        valid = changed && std::none_of(changed->begin(), changed->end(), [&](UID uid) {
            const Record* r = doc.Get(uid);
            return uid == doc.GetRootUID() || !r || r->kind == Kind::Spread;
        });
    }
    if (!valid) {
        cache.ordinals.clear();
        int32 n = 0;
        for (UID spread : doc.Root().Extra().spreads) {
            // Numbers run on across spreads: spreads of 1, 2 and 2 pages get the ordinals 1, then
            // 2 and 3, then 4 and 5.
            for (UID p : doc.Get(spread)->Extra().pages) cache.ordinals.emplace(p.Get(), ++n);
        }
        cache.made = true;
    }
    // The mark moves forward even when the cache was still good, so the next call has only the
    // later changes to look through.
    cache.mark = doc.RecordChangeMark();
    const auto it = cache.ordinals.find(page.Get());
    return it == cache.ordinals.end() ? 0 : it->second;
}

namespace {

double DistanceToRect(const PMRect& r, const PMPoint& p)
{
    // Inside the rectangle's width both differences are at most 0 and dx is 0. With sides at 0 and
    // 100, a point at 130 gives max(-130, 0, 30) = 30.
    const double dx = std::max({r.Left().Value() - p.X().Value(), 0.0, p.X().Value() - r.Right().Value()});
    const double dy = std::max({r.Top().Value() - p.Y().Value(), 0.0, p.Y().Value() - r.Bottom().Value()});
    return std::hypot(dx, dy);
}

}  // namespace

int32 PageAt(const Document& doc, UID container, const PMPoint& inner)
{
    const Record* frame = doc.Get(container);
    if (!frame) return 0;
    const PMPoint at = doc.InnerToPasteboard(frame->parent).Transform(inner);
    const Record* s = doc.Get(doc.SpreadOf(frame->parent));
    if (!s || s->kind != Kind::Spread) return 0;
    UID best;
    double nearest = std::numeric_limits<double>::max();
    for (UID page : s->Extra().pages) {
        const double d = DistanceToRect(doc.PasteboardBounds(page), at);
        // The strict comparison leaves a tie with the page listed first: a point on the edge two
        // pages share is at distance 0 from both and goes to the earlier one.
        if (d < nearest) {
            nearest = d;
            best = page;
        }
    }
    return PageOrdinal(doc, best);
}

int32 PageOfTextIndex(const Document& doc, UID story, int32 index)
{
    if (!doc.Get(story)) return 0;
    const Composition& c = doc.Compose(story);
    const auto holds = [&](const ComposedLine& l) { return index >= l.textStart && index < l.textStart + l.span; };
    // Lines come in text order: the one holding the index is the last starting at or before it.
    auto line = std::partition_point(c.lines.begin(), c.lines.end(), [&](const ComposedLine& l) { return l.textStart <= index; });
    // The first test catches an index before the first line, the second one past the end of the
    // line found. A line starting at 10 with a span of 5 holds 10 to 14.
    if (line == c.lines.begin() || !holds(*(line - 1))) return 0;
    --line;
    return PageAt(doc, line->frame, line->origin);
}

std::string PageNumberText(const Document& doc, int32 ordinal)
{
    return styles::FormatOrArabic(doc.Root().Extra().pageNumbering, ordinal);
}

std::u32string PageNumberAt(const Document& doc, UID container, const PMPoint& inner)
{
    return unicode::DecodeUTF8(PageNumberText(doc, PageAt(doc, container, inner)));
}

}  // namespace host::doc
