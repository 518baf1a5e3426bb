#pragma once
// The rows of the pie panel's value list: a header row, then one row per value with its number, value and
// object style, and buttons to add a row after it or remove it.
#include "host/base/K2Vector.h"
#include "host/base/PMString.h"
#include "host/base/UIDRef.h"
#include "host/ui/NodeID.h"

class IPMUnknown;

// A row's object style is kept twice on the list widget: as a UID of the document the style list is for (its
// database) and by name in the list's string list ("" for a row without a chosen style). When another document
// comes to the front the rows take the styles of those names there.
// The style names, one per value row (a row the string list lacks has "").
K2Vector<PMString> PieStyleNames(IPMUnknown* list);
// The row's style names and UIDs, both lists at once.
void SetPieStyles(IPMUnknown* list, const UIDList& styles, const K2Vector<PMString>& names);
// The first object style of that name in the document (0 for none), and the name of an object style.
UID FindPieStyle(IDataBase* db, const PMString& name);
PMString PieStyleName(IDataBase* db, UID style);
// Gives the rows the styles of their names in `db` as it is now: a row keeps its UID while that still names a
// style of the row's name there, and takes the style of that name otherwise (none when `db` lacks it); a row
// without a name keeps its UID only within the same document. True when a row's UID changed or the list was
// for another document.
bool RestylePieRows(IPMUnknown* list, IDataBase* db);

class PieNodeID final : public NodeIDClass {
public:
    // The list's root (never shown) and its header row.
    static constexpr int32 kRootRow = -2;
    static constexpr int32 kHeaderRow = -1;

    PieNodeID(double value, UID style, int32 row) : fValue(value), fStyle(style), fRow(row) {}
    double GetValue() const { return fValue; }
    UID GetStyle() const { return fStyle; }
    int32 GetRow() const { return fRow; }

    NodeType GetNodeType() const override;
    // By row only: 0 equal, 1 when this row is smaller, -1 when it is larger.
    int32 Compare(const NodeIDClass* other) const override;
    NodeIDClass* Clone() const override { return new PieNodeID(fValue, fStyle, fRow); }
    // Value, row, style: the same order both ways.
    void Read(IPMStream* stream) override;
    void Write(IPMStream* stream) const override;
    PMString GetDescription() const override;

private:
    double fValue;
    UID fStyle;
    int32 fRow;
};
