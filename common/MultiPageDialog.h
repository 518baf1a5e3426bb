#pragma once
// The frame of the toolbox's multi-page dialogs: a page list on the left, the selected page's panel on the
// right, one observer for the widgets of every page. Each dialog is described by a MultiPageDialogSpec and
// made of thin subclasses of the classes below, registered under the dialog's own implementation IDs:
//
//   a dialog creator          creates the dialog from its view resource, names its ordered-panel list
//   a switcher                loads the pages and keeps the page list in step with them
//   a page-list adapter       one row per loaded page
//   a page-list widget mgr    each row named after its page's panel text
//   one panel creator a page  names the page's panel resource
//   the dialog's observer     derived from MultiPageDialogObserver
//
// The resources declare a dialog-creator boss providing the host's dialog-creator service and panel-creator
// bosses providing the dialog's panel service (both through the host's kServiceProviderImpl), the dialog view
// (the switcher on the widget that holds the host's group panel 1544, page list 1543 and title text 1571),
// the ordered-panel list, the page panels (each panel's text is its page title) and the page-list row.
// The tool list opens such a dialog with OpenSelectableDialog.
#include "host/ui/SelectableDialog.h"
#include "host/ui/TreeView.h"

struct MultiPageDialogSpec {
    RsrcID dialog;             // the dialog's view resource
    int32 dialogType;          // IDialog::kMovableModal or kModeless
    RsrcID orderedPanels;      // the ordered-panel list
    int32 rowStyle;            // the page list's row style and its row widget resource
    RsrcID rowWidget;
    WidgetID rowNameText;      // the row's name text widget
};

class MultiPageDialogCreator : public CDialogCreator {
public:
    MultiPageDialogCreator(IPMUnknown* boss, const MultiPageDialogSpec& spec) : CDialogCreator(boss), fSpec(spec) {}
    // The dialog, created with the dialog type of its MultiPageDialogSpec and not opened; null without the
    // host's dialog manager.
    IDialog* CreateDialog() override;
    RsrcID GetOrderedPanelsRsrcID() const override { return fSpec.orderedPanels; }
    void GetOrderedPanelIDs(K2Vector<ClassID>& panelIDs) override;

private:
    const MultiPageDialogSpec& fSpec;
};

class MultiPageDialogSwitcher : public CSelectableDialogSwitcher {
public:
    using CSelectableDialogSwitcher::CSelectableDialogSwitcher;
    void LoadDialogPanels() override;
    void RefreshPanelList() override;
    // The page at a position of the page list: its panel's text, translated (empty for a panel ID of 0).
    PMString GetPanelTitle(int32 position) override;
    // Clears the page list's selection, then selects the row at the position (only that selection counts as a
    // change of page for the observer).
    void SelectPanelInList(int32 position, bool16 notify) override;
    // The list counter is the host base's.
};

class MultiPagePanelListAdapter : public ListTreeViewAdapter {
public:
    using ListTreeViewAdapter::ListTreeViewAdapter;
    bool16 ShouldAddNthChild(const NodeID&, const int32&) const override { return kTrue; }
    // The number of pages of the switcher above the list.
    int32 GetNumListItems() const override;
};

class MultiPagePanelListWidgetMgr : public CTreeViewWidgetMgr {
public:
    MultiPagePanelListWidgetMgr(IPMUnknown* boss, const MultiPageDialogSpec& spec) : CTreeViewWidgetMgr(boss, 0), fSpec(spec) {}
    // Names the row of page n after the page's panel text, translated; true in every case.
    bool16 FillNodeWidget(const NodeID& node, IPanelControlData* rowPanel, int32 message) override;
    void RegisterStyles() override;

private:
    const MultiPageDialogSpec& fSpec;
};

class MultiPagePanelCreator : public CPanelCreator {
public:
    MultiPagePanelCreator(IPMUnknown* boss, RsrcID panel) : CPanelCreator(boss), fPanel(panel) {}
    RsrcID GetPanelRsrcID() const override { return fPanel; }

private:
    RsrcID fPanel;
};

// Base of the dialogs' observers.
class MultiPageDialogObserver : public CSelectableDialogObserver {
public:
    using CSelectableDialogObserver::CSelectableDialogObserver;
    // The position of the first selected row of the page list; 0 when no row is selected.
    int32 GetSelectedPanelIndex() override;
};

