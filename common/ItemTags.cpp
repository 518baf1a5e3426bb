/*
 * Stores and reads two-byte values in the keyed data of page items, and gathers the front
 * document's items whose value is not zero. The setter, the getter and the collector pass the same
 * size for a value, so a change of its type has to be made in all three. The collector walks from
 * spread to page to items and descendants, with one set of UIDs for the whole walk.
 */
#include "common/ItemTags.h"

#include <unordered_set>

#include "common/DocumentHelpers.h"
#include "common/PageItemCommands.h"
#include "host/core/InterfacePtr.h"
#include "host/document/IDataBase.h"
#include "host/document/IDocument.h"
#include "host/document/IKeyValueData.h"
#include "host/document/ISpread.h"

void SetItemKeyedInt16(const UIDRef& item, int32 key, const int16& value)
{
    if (!item.GetDataBase()) return;
    InterfacePtr<IKeyValueData> data(item, UseDefaultIID());
    if (!data) return;
    data->SetValue(key, &value, sizeof value);
}

int16 GetItemKeyedInt16(const UIDRef& item, int32 key, const int16& defaultValue)
{
    // GetValue's outcome is not looked at, so the default has to be in place before the call.
    int16 value = defaultValue;
    if (!item.GetDataBase()) return value;
    InterfacePtr<IKeyValueData> data(item, UseDefaultIID());
    if (!data) return value;
    data->GetValue(key, &value, sizeof value);
    return value;
}

void CollectKeyedPageItems(const int32& key, UIDList* out)
{
    if (!out) return;
    IPMUnknown* document = GetFrontDocument();
    IDataBase* db = document ? ::GetDataBase(document) : nullptr;
    if (!db) return;
    InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
    if (!spreads) return;
    // CollectItemsWithDescendants drops repeats only within one call; this set does so across
    // pages, so an item met on two pages is appended for the first one.
    std::unordered_set<uint32> taken;
    for (int32 s = 0; s < spreads->GetSpreadCount(); ++s) {
        InterfacePtr<ISpread> spread(db, spreads->GetNthSpreadUID(s), UseDefaultIID());
        if (!spread) continue;
        for (int32 page = 0; page < spread->GetNumPages(); ++page) {
            UIDList onPage(db);
            UIDList expanded(db);
            spread->GetItemsOnPage(page, &onPage, kFalse, kTrue, kTrue);
            CollectItemsWithDescendants(onPage, &expanded);
            for (UID uid : expanded) {
                InterfacePtr<IKeyValueData> data(db, uid, UseDefaultIID());
                if (!data) continue;
                // Set anew for each item, so that one item's tag cannot carry over to the next.
                int16 value = 0;
                data->GetValue(key, &value, sizeof value);
                if (value != 0 && taken.insert(uid.Get()).second) out->Append(uid);
            }
        }
    }
}
