#pragma once
// Which document is in front, what is selected, which spread lies under the view, which spread layer holds
// an item. Nothing here changes the document; a miss gives a neutral value (null, an empty list, the zero
// rectangle, kInvalidUIDRef). The front document is borrowed; the spreads returned carry one reference for
// the caller; every other interface obtained is released inside.
#include "common/TextRangeRecord.h"
#include "host/base/PMRect.h"
#include "host/base/UIDRef.h"
#include "host/core/IDs.h"
#include "host/core/IPMUnknown.h"

class IDataBase;
class ISpread;
class ITextModel;
struct TargetInterfaceList;

// Selection kinds (the selection targets' interface IDs).
inline constexpr int32 kSelectedPageItems = 383;
inline constexpr int32 kSelectedText = 638;
inline constexpr int32 kSelectedTable = 46615;

IPMUnknown* GetFrontDocument();
// True for a change of the application's document list (protocol IID_IDOCUMENTLIST) whose changedBy holds
// kCloseDocumentMessage, when no document is left in front: the windows that work on documents close then.
bool LastDocumentClosed(const PMIID& protocol, const void* changedBy);
IDataBase* GetDataBaseOrFront(const IPMUnknown* object);
// 383: the selected page items; 638: one entry, the story of the text selection; 46615: one entry, the table
// of the table selection; anything else, or nothing of that sort selected: an empty list without database.
UIDList GetSelectedPageItems(int32 kind);
// Releases every element, frees the list and sets the holder to null; nothing for an empty holder.
void ReleaseInterfaceList(TargetInterfaceList** holder);
// The range of the text selection ((0, 0, 0) without one); `story` (if given) gets the selection's story,
// kInvalidUIDRef when its target has no text model, and keeps its value when there is no text selection.
TextRangeRecord GetSelectedTextRange(UIDRef* story);
UIDRef GetSpreadRefByIndex(const IPMUnknown* object, int32 index);
ISpread* GetSpreadAtViewCenter();
ISpread* GetSpreadAtRectCenter(const PMRect& rect);
PMRect GetVisibleAreaBounds();
UIDRef GetItemSpreadLayer(const UIDRef& item);
UIDRef GetTextIndexSpreadLayer(ITextModel* story, int32 index);
void InvalidateFrontDocumentViews();
