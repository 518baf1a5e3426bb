#pragma once
// The pie tool's floating panel: the values typed in, the value list, the radii and the growth factor; the
// draw and redraw actions, each one undoable step "Pie".
#include "host/base/UIDRef.h"
#include "host/ui/ActiveSelectionObserver.h"

class IPanelControlData;

class PiePanelObserver : public ActiveSelectionObserver {
public:
    explicit PiePanelObserver(IPMUnknown* boss);
    void AutoAttach() override;
    void AutoDetach() override;
    void Update(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol, void* changedBy) override;

    // The items the last draw made, in the document drawn into.
    UIDList& RememberedItems() { return fItems; }

private:
    UIDList fItems;
};

// The chart of the list's rows at the centre of the visible area: 0 when every item was made and styled.
int32 DrawPieChart(PiePanelObserver* observer, IPanelControlData* panel);
// Deletes the items of the last draw that still exist (in the front document), then draws again.
int32 RedrawPieChart(PiePanelObserver* observer, IPanelControlData* panel);
// Fills the list from the panel's value text, keeping each row's style by position.
void ParsePieValueText(IPanelControlData* panel);
// When the list's styles are of another document than the front one, each row takes the front document's
// style of its style's name (none when it has no such style), and the rows are built again, their drop-downs
// listing the front document's styles. A row without a style there looks for its name again.
void FollowFrontDocument(IPanelControlData* panel);
