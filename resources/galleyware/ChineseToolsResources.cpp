// Resource declarations of the Chinese text tools: the ruby panel, the two Chinese numbering styles and the
// Chinese index dialog with its four pages.
#include "host/core/HostIDs.h"
#include "host/plugin/IK2ServiceProvider.h"
#include "host/plugin/PlugIn.h"
#include "host/plugin/WidgetResources.h"
#include "host/styles/INumberConverter.h"
#include "host/styles/IStyleListData.h"
#include "common/ids/GalleywareID.h"
#include "tools/chinese/ChineseIndexWidgets.h"

namespace {

using namespace host::rsrc;

// Fills a resource table with the classes, views, page order and Chinese strings that the host
// needs to build these tools. A static object at the end holds a pointer to one function, which
// passes the same table through four others, and each of them appends to it. The parts are tied
// together by ID: a view names the class it is built from, and the page order names the page
// classes. The strings are keyed by the English labels in the views, so a label and its key must
// change together. Behaviour lives in the implementations that the classes name, not here.
WidgetDef StyleDropDown(WidgetID id, PMRect frame) { return WidgetDef{kStyleDropDownWidgetBoss, id, "", frame}; }

void DeclareClasses(ResourceTable& t)
{
    // The fields of an entry are the class ID, its parent class, its name and pairs of interface
    // and implementation. An optional last list holds the services the class offers. Entries with
    // no parent put kInvalidClass in the second place.
    t.classes.push_back({kRubyPanelBoss, kPaletteBoss, "kRubyPanelBoss", {{IID_IOBSERVER, kRubyPanelObserverImpl}}});
    t.classes.push_back({kChineseNumberingBoss, kInvalidClass, "kChineseNumberingBoss",
                         {{IID_IK2SERVICEPROVIDER, kNumberingStyleProviderImpl}, {IID_INUMBERCONVERTER, kChineseNumberConverterImpl}}});
    // Differs from the entry above in its ID, its name and the converter. The two converter
    // constants are spelled alike except for the capitals in "NUMber", so a mix-up still compiles
    // and would swap the two numbering styles.
    t.classes.push_back({kChineseFinancialNumberingBoss, kInvalidClass, "kChineseFinancialNumberingBoss",
                         {{IID_IK2SERVICEPROVIDER, kNumberingStyleProviderImpl}, {IID_INUMBERCONVERTER, kChineseNUMberConverterImpl}}});

    // The creator is a class of its own, apart from the dialog it serves: it carries the dialog
    // creator service, while kChineseIndexDialogBoss below is the class that the dialog's view is
    // built from.
    t.classes.push_back({kChineseIndexDialogCreatorBoss, kInvalidClass, "kChineseIndexDialogCreatorBoss",
                         {{IID_IK2SERVICEPROVIDER, kServiceProviderImpl}, {IID_IDIALOGCREATOR, kChineseIndexDialogCreatorImpl}},
                         {kDialogCreatorService}});
    t.classes.push_back({kChineseIndexDialogBoss, kDialogBoss, "kChineseIndexDialogBoss", {{IID_IOBSERVER, kChineseIndexDialogObserverImpl}}});
    // The switcher interface sits on the panel that encloses the page list, the title and the page
    // area, not on the dialog, so those three widgets have to stay inside this panel in the view.
    t.classes.push_back({kChineseIndexSwitcherPanelBoss, kPanelWidgetBoss, "kChineseIndexSwitcherPanelBoss",
                         {{IID_ISELECTABLEDIALOGSWITCHER, kChineseIndexTreeViewDlgSwitcherImpl}}});
    t.classes.push_back({kChineseIndexPageListBoss, kTreeViewWidgetBoss, "kChineseIndexPageListBoss",
                         {{IID_ITREEVIEWHIERARCHYADAPTER, kChineseIndexTreeViewAdapterImpl},
                          {IID_ITREEVIEWWIDGETMGR, kChineseIndexTreeViewWidgetMgrImpl}}});
    // Pairs each page class with its own panel creator. The loop gives all four the same service
    // and the same name string, so the ID is what tells them apart.
    const std::pair<ClassID, ImplementationID> pages[] = {{kChineseIndexPanel_1_Boss, kChineseIndexPanel_1_CreatorImpl},
                                                          {kChineseIndexPanel_2_Boss, kChineseIndexPanel_2_CreatorImpl},
                                                          {kChineseIndexPanel_3_Boss, kChineseIndexPanel_3_CreatorImpl},
                                                          {kChineseIndexPanel_4_Boss, kChineseIndexPanel_4_CreatorImpl}};
    for (const auto& [boss, creator] : pages) {
        t.classes.push_back({boss, kInvalidClass, "kChineseIndexPanelBoss",
                             {{IID_IK2SERVICEPROVIDER, kServiceProviderImpl}, {IID_IPANELCREATOR, creator}},
                             {kChineseIndexPanelService}});
    }
    // States the page order, level 1 first, separately from the loop that declares the classes. A
    // further page would need an entry here, one in the pairs above and a view in
    // DeclareChineseIndexDialog.
    t.orderedPanels.push_back({kChineseIndexOrderedPanelsRsrcID,
                               {kChineseIndexPanel_1_Boss, kChineseIndexPanel_2_Boss, kChineseIndexPanel_3_Boss, kChineseIndexPanel_4_Boss}});
}

void DeclareRubyPanel(ResourceTable& t)
{
    // Frames read left, top, right, bottom. Two radio buttons start on because there are two
    // independent choices, the form of the reading (pinyin) and the scope (Document); both sets
    // are direct children of the panel, so the layout itself does not separate them. The style
    // drop-downs start disabled to agree with their unticked check boxes, and Story and Selection
    // start disabled as well. WithClass replaces the class of an ordinary button, which is how the
    // two narrow refresh buttons get theirs.
    t.views.push_back(
        {kRubyPanelRsrcID,
         Panel(kRubyPanelBoss, kRubyPanelWidgetID, "Chinese ruby", {0, 0, 320, 470},
               {
                   Button(kRubyImportButtonWidgetID, "Import dictionary", {10, 10, 150, 32}),
                   Button(kRubyClearButtonWidgetID, "Clear dictionary", {160, 10, 310, 32}),
                   StaticText(kRubyDictionaryTextWidgetID, "", {10, 40, 310, 120}),
                   RadioButton(kRubyPinyinWidgetID, "pinyin", {10, 130, 100, 150}, true),
                   RadioButton(kRubyPinyinCapitalizedWidgetID, "Pinyin", {105, 130, 200, 150}),
                   RadioButton(kRubyPinyinUpperWidgetID, "PINYIN", {205, 130, 310, 150}),
                   RadioButton(kRubyZhuyinWidgetID, "Zhuyin", {10, 155, 100, 175}),
                   CheckBox(kRubyKeepLettersWidgetID, "Keep letters", {10, 185, 110, 205}),
                   CheckBox(kRubyKeepNumbersWidgetID, "Keep numbers", {115, 185, 210, 205}),
                   CheckBox(kRubyKeepPunctuationWidgetID, "Keep punctuation", {215, 185, 310, 205}),
                   RadioButton(kRubyScopeDocumentWidgetID, "Document", {10, 215, 100, 235}, true),
                   Disabled(RadioButton(kRubyScopeStoryWidgetID, "Story", {105, 215, 200, 235})),
                   Disabled(RadioButton(kRubyScopeSelectionWidgetID, "Selection", {205, 215, 310, 235})),
                   CheckBox(kRubyParaFilterWidgetID, "Paragraph style", {10, 245, 130, 265}),
                   Disabled(StyleDropDown(kRubyParaStyleWidgetID, {135, 245, 280, 265})),
                   WithClass(Button(kRubyRefreshParaStylesWidgetID, "Refresh paragraph styles", {285, 245, 310, 265}), kRefreshButtonWidgetBoss),
                   CheckBox(kRubyCharFilterWidgetID, "Character style", {10, 275, 130, 295}),
                   Disabled(StyleDropDown(kRubyCharStyleWidgetID, {135, 275, 280, 295})),
                   WithClass(Button(kRubyRefreshCharStylesWidgetID, "Refresh character styles", {285, 275, 310, 295}), kRefreshButtonWidgetBoss),
                   Button(kRubyAddPerRunWidgetID, "Ruby per run", {10, 310, 150, 335}),
                   Button(kRubyAddPerCharacterWidgetID, "Ruby per character", {160, 310, 310, 335}),
                   Button(kRubyRemoveWidgetID, "Remove ruby", {10, 345, 310, 370}),
               })});
}

// One level's widgets; levels 2 to 4 keep all but the level check box in their group.
std::vector<WidgetDef> LevelWidgets(int32 level)
{
    using W = IndexLevelWidget;
    // Binds the level, so the same list of roles yields a different set of widget IDs for each
    // page. The "Page number style" caption has kInvalidWidgetID instead, as a fixed text that is
    // not addressed by role.
    auto id = [level](W role) { return ChineseIndexWidget(level, role); };
    // The starting state is consistent in itself: the character style is ticked with its drop-down
    // enabled, the paragraph style is unticked with its drop-down disabled. The range list starts
    // at index 0, "Current page", which needs neither a style nor a number, so both companion
    // captions and their fields start disabled. The position of a range entry is its index, so
    // inserting one in the middle shifts the meaning of those after it.
    std::vector<WidgetDef> widgets{
        CheckBox(id(W::kCharacterCheck), "Character style", {10, 40, 130, 60}, true),
        StyleDropDown(id(W::kCharacterStyle), {135, 40, 330, 60}),
        CheckBox(id(W::kParagraphCheck), "Paragraph style", {10, 70, 130, 90}),
        Disabled(StyleDropDown(id(W::kParagraphStyle), {135, 70, 330, 90})),
        StaticText(kInvalidWidgetID, "Page number style", {10, 100, 130, 120}),
        StyleDropDown(id(W::kPageNumberStyle), {135, 100, 330, 120}),
        DropDown(id(W::kRangeType),
                 {"Current page", "To next style change", "To next use of style", "To end of story", "To end of section",
                  "To end of document", "For next paragraphs", "For next pages", "Suppress page number"},
                 0, {10, 130, 330, 150}),
        Disabled(StaticText(id(W::kRangeCompanion), "Style", {10, 160, 130, 180})),
        Disabled(StyleDropDown(id(W::kRangeStyle), {135, 160, 330, 180})),
        Disabled(StaticText(id(W::kCountCompanion), "Number", {10, 190, 130, 210})),
        Disabled(NumberEdit(id(W::kCount), 0, 0, 10000, {135, 190, 200, 210})),
    };
    // Level 1 has no check box to switch it off and returns its widgets directly, without a group.
    if (level == 1) return widgets;
    // The group starts at 0, 0, so its children keep the same place on the page as on level 1. The
    // check box fits at heights 10 to 30 because the first row of widgets begins at 40. Being
    // outside the group, it stays usable while the group is disabled.
    return {CheckBox(id(W::kLevelCheck), "Use this level", {10, 10, 200, 30}),
            Disabled(Group(id(W::kGroup), {0, 0, 340, 220}, std::move(widgets)))};
}

void DeclareChineseIndexDialog(ResourceTable& t)
{
    // The page area is declared empty and measures 350 by 225 (510 - 160 and 260 - 35), exactly
    // the size of the four page panels below, so a change to one needs the same change to the
    // other. The buttons start at height 280, below the switcher panel's lower edge at 270, and so
    // remain in place whichever page is showing.
    t.views.push_back({kChineseIndexDialogRsrcID,
                       Dialog(kChineseIndexDialogBoss, kChineseIndexDialogWidgetID, "Chinese Index", {0, 0, 520, 320},
                              {
                                  Panel(kChineseIndexSwitcherPanelBoss, kChineseIndexSwitcherWidgetID, "", {0, 0, 520, 270},
                                        {
                                            TreeView(kChineseIndexPageListBoss, kSelectionListWidgetID, {10, 10, 150, 260}),
                                            StaticText(kTitleTextWidgetID, "", {160, 10, 510, 30}),
                                            Group(kGroupPanelWidgetID, {160, 35, 510, 260}, {}),
                                        }),
                                  Button(kChineseIndexDeleteWidgetID, "Delete Index", {10, 280, 150, 305}),
                                  Button(kCancelButtonWidgetID, "Cancel", {330, 280, 420, 305}),
                                  Button(kOKButtonWidgetID, "OK", {430, 280, 510, 305}),
                              })});
    const std::tuple<RsrcID, WidgetID, const char*> pages[] = {
        {kChineseIndexPanel_1_RsrcID, kChineseIndexPanel_1_WidgetID, "Level 1"},
        {kChineseIndexPanel_2_RsrcID, kChineseIndexPanel_2_WidgetID, "Level 2"},
        {kChineseIndexPanel_3_RsrcID, kChineseIndexPanel_3_WidgetID, "Level 3"},
        {kChineseIndexPanel_4_RsrcID, kChineseIndexPanel_4_WidgetID, "Level 4"},
    };
    // Counts in step with the loop: the postfix increment passes 1 for the first row and 4 for the
    // last. The rows above must therefore stay in level order, or a page would get the widget IDs
    // of another level.
    int32 level = 1;
    for (const auto& [rsrc, widget, title] : pages) {
        t.views.push_back({rsrc, Panel(kPanelWidgetBoss, widget, title, {0, 0, 350, 225}, LevelWidgets(level++))});
    }
    // View for one row of the page list. Its width of 140 equals that of the list, which runs from
    // 10 to 150.
    t.views.push_back({kChineseIndexPageRowRsrcID, Panel(kPanelWidgetBoss, kChineseIndexPageRowWidgetID, "", {0, 0, 140, 20},
                                                         {StaticText(kChineseIndexPageRowTextWidgetID, "", {2, 0, 138, 20})})});
}

void DeclareStrings(ResourceTable& t)
{
    // Each key must match the label in the views character for character, capitals included.
    // "Paragraph style" and "Character style" occur both in the ruby panel and on the index pages,
    // so one row serves both places and a new translation changes both.
    t.stringTables.push_back({"zh",
                              {{"Chinese ruby", "拼音注音"},
                               {"Import dictionary", "导入词典"},
                               {"Clear dictionary", "清空词典"},
                               {"Keep letters", "保留字母"},
                               {"Keep numbers", "保留数字"},
                               {"Keep punctuation", "保留标点"},
                               {"Document", "文档"},
                               {"Story", "文章"},
                               {"Selection", "选区"},
                               {"Paragraph style", "段落样式"},
                               {"Character style", "字符样式"},
                               {"Ruby per run", "整段注音"},
                               {"Ruby per character", "逐字注音"},
                               {"Remove ruby", "删除注音"},
                               {"Chinese Index", "中文索引"},
                               {"Level 1", "一级索引"},
                               {"Level 2", "二级索引"},
                               {"Level 3", "三级索引"},
                               {"Level 4", "四级索引"},
                               {"Use this level", "使用本级"},
                               {"Page number style", "页码样式"},
                               {"Delete Index", "删除索引"}}});
}

void DeclareChineseTools(ResourceTable& t)
{
    // The four functions append and never read the table, so none depends on an earlier one having
    // run.
    DeclareClasses(t);
    DeclareRubyPanel(t);
    DeclareChineseIndexDialog(t);
    DeclareStrings(t);
}

// Nothing else refers to DeclareChineseTools, so without this object the declarations would not
// reach a table.
const host::rsrc::ResourceContribution gChineseTools("3-chinese-tools", &DeclareChineseTools);

}  // namespace
