// The Chinese index dialog's frame: its creator, switcher, page list and the panel creators of its four
// pages (the observer has a file of its own).
#include "host/core/InterfaceFactory.h"
#include "common/ids/GalleywareID.h"
#include "common/MultiPageDialog.h"

namespace {

// Handed to both the dialog creator and the page list's widget manager, so that the two agree on
// the dialog resource, the panel list and the row of a page.
const MultiPageDialogSpec kChineseIndexDialog{kChineseIndexDialogRsrcID, IDialog::kMovableModal, kChineseIndexOrderedPanelsRsrcID,
                                              kChineseIndexPageRowStyle, kChineseIndexPageRowRsrcID, kChineseIndexPageRowTextWidgetID};

}  // namespace

class ChineseIndexDialogCreator : public MultiPageDialogCreator {
public:
    explicit ChineseIndexDialogCreator(IPMUnknown* boss) : MultiPageDialogCreator(boss, kChineseIndexDialog) {}
};

// Takes over the base's constructors unchanged: unlike the creator and the widget manager it
// passes no dialog spec.
class ChineseIndexTreeViewDlgSwitcher : public MultiPageDialogSwitcher {
public:
    using MultiPageDialogSwitcher::MultiPageDialogSwitcher;
};

class ChineseIndexTreeViewAdapter : public MultiPagePanelListAdapter {
public:
    using MultiPagePanelListAdapter::MultiPagePanelListAdapter;
};

class ChineseIndexTreeViewWidgetMgr : public MultiPagePanelListWidgetMgr {
public:
    explicit ChineseIndexTreeViewWidgetMgr(IPMUnknown* boss) : MultiPagePanelListWidgetMgr(boss, kChineseIndexDialog) {}
};

// The four panel creators differ only in the resource ID they pass to the base. A further page
// takes such a class, its resource ID and a registration below.
class ChineseIndexPanel_1_Creator : public MultiPagePanelCreator {
public:
    explicit ChineseIndexPanel_1_Creator(IPMUnknown* boss) : MultiPagePanelCreator(boss, kChineseIndexPanel_1_RsrcID) {}
};

class ChineseIndexPanel_2_Creator : public MultiPagePanelCreator {
public:
    explicit ChineseIndexPanel_2_Creator(IPMUnknown* boss) : MultiPagePanelCreator(boss, kChineseIndexPanel_2_RsrcID) {}
};

class ChineseIndexPanel_3_Creator : public MultiPagePanelCreator {
public:
    explicit ChineseIndexPanel_3_Creator(IPMUnknown* boss) : MultiPagePanelCreator(boss, kChineseIndexPanel_3_RsrcID) {}
};

class ChineseIndexPanel_4_Creator : public MultiPagePanelCreator {
public:
    explicit ChineseIndexPanel_4_Creator(IPMUnknown* boss) : MultiPagePanelCreator(boss, kChineseIndexPanel_4_RsrcID) {}
};

// Each registration ties a class to the implementation ID under which the host creates it, so a
// class and its ID have to stay paired.
CREATE_PMINTERFACE(ChineseIndexDialogCreator, kChineseIndexDialogCreatorImpl);
// The switcher is the one class here registered with the persistent macro; the others use the
// plain one.
CREATE_PERSIST_PMINTERFACE(ChineseIndexTreeViewDlgSwitcher, kChineseIndexTreeViewDlgSwitcherImpl);
CREATE_PMINTERFACE(ChineseIndexTreeViewAdapter, kChineseIndexTreeViewAdapterImpl);
CREATE_PMINTERFACE(ChineseIndexTreeViewWidgetMgr, kChineseIndexTreeViewWidgetMgrImpl);
CREATE_PMINTERFACE(ChineseIndexPanel_1_Creator, kChineseIndexPanel_1_CreatorImpl);
CREATE_PMINTERFACE(ChineseIndexPanel_2_Creator, kChineseIndexPanel_2_CreatorImpl);
CREATE_PMINTERFACE(ChineseIndexPanel_3_Creator, kChineseIndexPanel_3_CreatorImpl);
CREATE_PMINTERFACE(ChineseIndexPanel_4_Creator, kChineseIndexPanel_4_CreatorImpl);
