#pragma once
// The toolbox window's tool list: 34 tools in a fixed order, shown as 17 rows of two cells. Entry i goes to
// row i / 2; an odd i to the row's first cell, an even i to its second. A cell's widget ID is its tool's node
// ID, which the dispatcher and the tips key on.
#include <array>

#include "host/ui/Dialogs.h"
#include "host/ui/NodeID.h"
#include "host/ui/TreeView.h"
#include "common/ids/GalleywareID.h"

struct ToolListEntry {
    const char* name;
    int32 nodeID;
};

inline constexpr int32 kToolCount = 34;
inline constexpr int32 kToolRowCount = kToolCount / 2;

inline constexpr std::array<ToolListEntry, kToolCount> kToolListEntries{{
    {"Clear Space", kGalleywarePrefix + 0x02},
    {"Link TextFrames", kGalleywarePrefix + 0x04},
    {"Split TextFrames", kGalleywarePrefix + 0x05},
    {"Break TextFrames", kGalleywarePrefix + 0x06},
    {"Single Page", kGalleywarePrefix + 0x07},
    {"Cut & Paste", kGalleywarePrefix + 0x08},
    {"Remove Empty Frames", kGalleywarePrefix + 0x09},
    {"Creat TextFrames From", kGalleywarePrefix + 0x0A},
    {"fit overflow", kGalleywarePrefix + 0x0C},
    {"remove all emptytframe", kGalleywarePrefix + 0x0D},
    {"move item", kGalleywarePrefix + 0x10},
    {"Export Fonts", kGalleywarePrefix + 0x0B},
    {"clear override", kGalleywarePrefix + 0x13},
    {"data merge", kGalleywarePrefix + 0x56},
    {"add resource", kGalleywarePrefix + 0x6E},
    {"copytext", kGalleywarePrefix + 0x78},
    {"adjustitem", kGalleywarePrefix + 0x79},
    {"findtext", kGalleywarePrefix + 0xB9},
    {"oncefindtext", kGalleywarePrefix + 0xD2},
    {"Chineseindex", kGalleywarePrefix + 0xE8},
    {"Chinese ruby", kGalleywarePrefix + 0x124},
    {"FootNotes", kGalleywarePrefix + 0x139},
    {"Table", kGalleywarePrefix + 0x16E},
    {"Exportpdf", kGalleywarePrefix + 0x265},
    {"Strokes Tools", kGalleywarePrefix + 0x266},
    {"Backgly Tools", kGalleywarePrefix + 0x288},
    {"Pie", kGalleywarePrefix + 0x302},
    {"CharPattern", kGalleywarePrefix + 0x318},
    {"Graph", kGalleywarePrefix + 0x323},
    {"CreatFrames", kGalleywarePrefix + 0x397},
    {"Export hiden links", kGalleywarePrefix + 0x3AE},
    {"Update", kGalleywarePrefix + 0x3B0},
    {"Feedback", kGalleywarePrefix + 0x3B2},
    {"Diruvavi", kGalleywarePrefix + 0x16D},
}};

// The node of one row: the tools of its first and second cell.
class GLWRNodeID final : public NodeIDClass {
public:
    GLWRNodeID(int32 firstID, int32 secondID, const PMString& firstName, const PMString& secondName)
        : fFirstID(firstID), fSecondID(secondID), fFirstName(firstName), fSecondName(secondName)
    {
    }
    static NodeID_rv Create(int32 firstID, int32 secondID, const PMString& firstName, const PMString& secondName)
    {
        return NodeID(new GLWRNodeID(firstID, secondID, firstName, secondName));
    }

    int32 GetFirstID() const { return fFirstID; }
    int32 GetSecondID() const { return fSecondID; }
    const PMString& GetFirstName() const { return fFirstName; }
    const PMString& GetSecondName() const { return fSecondName; }

    NodeType GetNodeType() const override { return kGLWRNodeIDType; }
    int32 Compare(const NodeIDClass* other) const override;
    NodeIDClass* Clone() const override { return new GLWRNodeID(*this); }
    void Read(IPMStream* stream) override { ReadWrite(stream); }
    void Write(IPMStream* stream) const override { const_cast<GLWRNodeID*>(this)->ReadWrite(stream); }
    PMString GetDescription() const override;

private:
    // One body for both directions: the stream decides.
    void ReadWrite(IPMStream* stream);

    int32 fFirstID;
    int32 fSecondID;
    PMString fFirstName;
    PMString fSecondName;
};

// Fills the tool list's four list data from kToolListEntries, shows the rows and the "Update" cell's state.
void FillToolList(IPanelControlData* windowPanel);

class hbqDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;
};

class hbqDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;
    void AutoAttach() override;
    void AutoDetach() override;
    void Update(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol, void* changedBy) override;
};

class GLWRListTVWidgetMgr : public CTreeViewWidgetMgr {
public:
    explicit GLWRListTVWidgetMgr(IPMUnknown* boss) : CTreeViewWidgetMgr(boss, 0) {}
    void RegisterStyles() override;
    bool16 FillNodeWidget(const NodeID& node, IPanelControlData* rowPanel, int32 message) override;
};

class GLWRListTreeViewAdapter : public ListTreeViewAdapter {
public:
    using ListTreeViewAdapter::ListTreeViewAdapter;
    NodeID_rv GetRootNode() const override { return GLWRNodeID::Create(-1, -1, PMString(), PMString()); }
    int32 GetNumListItems() const override;
    NodeID_rv GetNthListItem(const int32& nth) const override;
};
