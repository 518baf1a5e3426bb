// Resource declarations of the text and style batch tools: the two batch find/change dialogs.
#include "host/core/HostIDs.h"
#include "host/plugin/PlugIn.h"
#include "host/plugin/WidgetResources.h"
#include "host/styles/IStyleListData.h"
#include "plugin/GalleywareID.h"

namespace {

using namespace host::rsrc;

WidgetID Offset(WidgetID base, uint32 n) { return WidgetID(base.Get() + n); }

WidgetDef StyleList(WidgetID id, PMRect frame) { return WithClass(DropDown(id, {}, -1, frame), kStyleDropDownWidgetBoss); }

void DeclareClasses(ResourceTable& t)
{
    t.classes.push_back({kFindChangeDialogBoss, kDialogBoss, "kFindChangeDialogBoss",
                         {{IID_IDIALOGCONTROLLER, kFindChangeDialogControllerImpl}, {IID_IOBSERVER, kFindChangeDialogObserverImpl}}});
    t.classes.push_back({kOneFindChangeDialogBoss, kDialogBoss, "kOneFindChangeDialogBoss",
                         {{IID_IDIALOGCONTROLLER, koneFindChangeDialogControllerImpl},
                          {IID_IOBSERVER, koneFindChangeDialogObserverImpl}}});
}

// Both dialogs show the same widgets.
WidgetDef FindChangeDialog(ClassID boss, WidgetID id, const char* title)
{
    static const char* const kOptions[kFindChangeOptionCount] = {
        "Include locked layers", "Include locked stories", "Include hidden layers", "Include master pages",
        "Include footnotes",     "Whole word",             "Case sensitive",        "Kana sensitive",
        "Width sensitive"};
    std::vector<WidgetDef> widgets{
        Button(kFindChangeImportWidgetID, "Import list", {10, 10, 130, 35}),
        TextEdit(kFindChangeListTextWidgetID, "", {10, 45, 510, 205}),
        RadioButton(kFindChangeTextModeWidgetID, "Text", {10, 215, 90, 235}, true),
        RadioButton(kFindChangeGrepModeWidgetID, "GREP", {100, 215, 180, 235}),
    };
    for (int32 n = 0; n < kFindChangeOptionCount; ++n) {
        const double x = 10 + (n % 3) * 170, y = 245 + (n / 3) * 22;
        widgets.push_back(CheckBox(Offset(kFindChangeFirstOptionWidgetID, static_cast<uint32>(n)), kOptions[n], {x, y, x + 165, y + 20}));
    }
    const struct {
        WidgetID box, list;
        const char* label;
    } filters[] = {
        {kFindChangeUseFindParaWidgetID, kFindChangeFindParaStyleWidgetID, "Find paragraph style"},
        {kFindChangeUseFindCharWidgetID, kFindChangeFindCharStyleWidgetID, "Find character style"},
        {kFindChangeUseChangeParaWidgetID, kFindChangeChangeParaStyleWidgetID, "Change to paragraph style"},
        {kFindChangeUseChangeCharWidgetID, kFindChangeChangeCharStyleWidgetID, "Change to character style"},
    };
    double y = 320;
    for (const auto& f : filters) {
        widgets.push_back(CheckBox(f.box, f.label, {10, y, 200, y + 20}));
        widgets.push_back(Disabled(StyleList(f.list, {210, y, 510, y + 20})));
        y += 25;
    }
    widgets.push_back(RadioButton(kFindChangeDocumentScopeWidgetID, "Document", {10, 425, 110, 445}, true));
    widgets.push_back(Disabled(RadioButton(kFindChangeStoryScopeWidgetID, "Story", {120, 425, 220, 445})));
    widgets.push_back(Disabled(RadioButton(kFindChangeSelectionScopeWidgetID, "Selection", {230, 425, 330, 445})));
    widgets.push_back(Button(kOKButtonWidgetID, "OK", {340, 455, 420, 480}));
    widgets.push_back(Button(kCancelButtonWidgetID, "Cancel", {430, 455, 510, 480}));
    return Dialog(boss, id, title, {0, 0, 520, 490}, std::move(widgets));
}

void DeclareFindChangeDialogs(ResourceTable& t)
{
    t.views.push_back({kFindChangeDialogRsrcID, FindChangeDialog(kFindChangeDialogBoss, kFindChangeDialogWidgetID, "findtext")});
    t.views.push_back({kOneFindChangeDialogRsrcID,
                       FindChangeDialog(kOneFindChangeDialogBoss, kOneFindChangeDialogWidgetID, "oncefindtext")});
}

void DeclareStrings(ResourceTable& t)
{
    t.stringTables.push_back({"zh",
                              {{"findtext", "批量查找替换"},
                               {"oncefindtext", "依次查找替换"},
                               {"Import list", "导入列表"},
                               {"Include locked layers", "包括锁定的图层"},
                               {"Include locked stories", "包括锁定的文章"},
                               {"Include hidden layers", "包括隐藏的图层"},
                               {"Include master pages", "包括主页"},
                               {"Include footnotes", "包括脚注"},
                               {"Whole word", "全字匹配"},
                               {"Case sensitive", "区分大小写"},
                               {"Kana sensitive", "区分假名"},
                               {"Width sensitive", "区分全角半角"},
                               {"Find paragraph style", "查找段落样式"},
                               {"Find character style", "查找字符样式"},
                               {"Change to paragraph style", "更改为段落样式"},
                               {"Change to character style", "更改为字符样式"},
                               {"Document", "文档"},
                               {"Story", "文章"},
                               {"Selection", "选区"}}});
}

void DeclareTextBatchUI(ResourceTable& t)
{
    DeclareClasses(t);
    DeclareFindChangeDialogs(t);
    DeclareStrings(t);
}

const host::rsrc::ResourceContribution gTextBatchUI("5-text-batch", &DeclareTextBatchUI);

}  // namespace
