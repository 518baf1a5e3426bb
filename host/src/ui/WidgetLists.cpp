// Reals and UIDs kept by a list widget's boss.
#include "host/ui/WidgetListData.h"

#include "core/Application.h"
#include "host/core/CPMUnknown.h"

namespace host::ui {
namespace {

// Keeps a list of reals and a list of UIDs for a widget, as plain storage. Set replaces the whole
// list, while Get hands out a reference to the stored one, so later changes show through it.
// Nothing here redraws the widget or tells an observer.
class WidgetRealListImpl final : public CPMUnknown<IWidgetRealList> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(const K2Vector<PMReal>& values) override { fValues = values; }
    const K2Vector<PMReal>& Get() const override { return fValues; }
    void Append(const PMReal& value) override { fValues.push_back(value); }
    void Clear() override { fValues.clear(); }

private:
    K2Vector<PMReal> fValues;
};
HOST_IMPLEMENTATION(WidgetRealListImpl, kWidgetRealListImpl);

class WidgetUIDListImpl final : public CPMUnknown<IWidgetUIDList> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(const UIDList& uids) override { fUIDs = uids; }
    const UIDList& Get() const override { return fUIDs; }

private:
    UIDList fUIDs;
};
HOST_IMPLEMENTATION(WidgetUIDListImpl, kWidgetUIDListImpl);

}  // namespace
}  // namespace host::ui
