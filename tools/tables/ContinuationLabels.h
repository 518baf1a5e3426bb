#pragma once
// Continuation labels: a small text frame, the user's text and an optional number, anchored at the start of
// the first body row of every part of a table after the first, so that the label travels with the table when
// the text reflows. Its look and place come from an object style the user prepares. Labels are tagged on
// their inline objects (kTableLabelKey), so that later runs find, delete and rebuild them.
#include "host/base/K2Vector.h"
#include "host/base/UIDRef.h"
#include "host/base/WideString.h"
#include "host/document/ITable.h"

class IDataBase;
class IPanelControlData;

// The three buttons of the labels page, each run in the sequence "Table": 0 success, 1 failure (an empty
// scope, a cancel, a failing step). Adding refuses the document's default object styles with an alert (0).
int32 AddTableContinuationLabels(IPanelControlData* panel);
int32 RemoveTableContinuationLabels(IPanelControlData* panel);
// Rebuilds the labels of the tables that have some, with the first label's object style.
int32 UpdateTableContinuationLabels(IPanelControlData* panel);

// Replaces the table's labels with one per continued part; 0, 1 or the host's error code.
int32 InsertContinuationLabels(const UIDRef& table, const UID& style, const WideString& prefix, bool16 number, bool16 chinese);
int32 DeleteTableLabels(const UIDRef& table);
// The object style of the table's first label; 0 when it has none.
UID FindTableLabelStyle(const UIDRef& table);
// The first body row of each part after the first (column 0), parts without one left out.
void CollectContinuationRows(const UIDRef& table, K2Vector<GridAddress>& rows);
// The text indices where those rows' first cells start.
void CollectContinuationPositions(const UIDRef& table, K2Vector<int32>& positions);
// The label text for the k-th label position.
WideString MakeLabelText(const WideString& prefix, bool16 number, bool16 chinese, int32 k);
UID GetItemObjectStyle(const UIDRef& item);
// The document's default object styles are those it is made with, at the head of its object-style list (in
// this host one: the root object style).
bool16 IsDefaultObjectStyle(IDataBase* db, const UID& style);
