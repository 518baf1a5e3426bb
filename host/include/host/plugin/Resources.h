#pragma once
// The declarative form of a plug-in's resources: which implementations make up which bosses, which
// interfaces a plug-in adds to bosses of others, its views (dialogs, panels, list rows) as widget trees, its
// actions and menu entries, its string tables. Each plug-in writes its declarations in C++ with the same ID
// constants its code uses and hands them to the host through its plug-in object.
#include <string>
#include <vector>

#include "host/base/PMRect.h"
#include "host/core/IDs.h"

class IPMUnknown;
class UTF32TextChar;
class WideString;

namespace host::rsrc {

struct InterfaceBinding {
    PMIID interfaceID;
    ImplementationID implementation;
};

// A boss class: its own interfaces plus those of its parent class. `services` are the services the boss offers
// through the host's provider (`kServiceProviderImpl` bound as its IK2ServiceProvider), so that a boss whose
// only service is a plug-in's own (a dialog's panel service) needs no provider implementation of the plug-in.
struct ClassDef {
    ClassID id;
    ClassID parent = kInvalidClass;
    std::string name;
    std::vector<InterfaceBinding> interfaces;
    std::vector<ServiceID> services{};
};

// Reads one text field of a character's record through an interface of a plug-in (see AddInDef).
using CharacterFieldReader = WideString (*)(const IPMUnknown& source, const UTF32TextChar& ch);

// Interfaces a plug-in adds to a boss class declared elsewhere (for example the session). `characterFields` are the
// fields per character that one of the added interfaces, `fieldSource`, offers, in field order: the host's
// kCharacterFieldsImpl bound as the boss's ICharacterFields reads them through it (ReadCharacterField), so that the
// host and its runner read a plug-in's records without knowing the plug-in, and the plug-in needs no implementation
// of its own for them.
struct AddInDef {
    ClassID target;
    std::vector<InterfaceBinding> interfaces;
    PMIID fieldSource{};
    std::vector<CharacterFieldReader> characterFields{};
};

// One widget of a view and its initial state. `cls` is a host widget class (kButtonWidgetBoss, ...) or a
// plug-in class derived from one. Which fields count depends on the widget's data: `text` is the label or
// edit text (a string-table key, translated when shown), `state` the on/off state of a check box or radio
// button, `value`/`minimum`/`maximum` a number edit box's or scroll bar's value and limits, `items` the
// entries of a drop-down (with `state` the selected index, -1 for none) or of a widget string list.
struct WidgetDef {
    ClassID cls;
    WidgetID id;
    std::string text{};
    PMRect frame{};
    bool enabled = true;
    bool visible = true;
    int state = 0;
    double value = 0.0;
    double minimum = 0.0;
    double maximum = 0.0;
    std::vector<std::string> items{};
    std::vector<WidgetDef> children{};
};

// A 'VIEW' resource: a dialog, a panel or a row template, built whenever the host creates it.
struct ViewDef {
    RsrcID id;
    WidgetDef root;
};

// An action of the plug-in, answered by the action component on the boss of class `component`.
struct ActionDef {
    ActionID id;
    ClassID component;
    std::string name;  // the text a menu entry of the action shows (a string-table key)
};

// A menu entry the host adds when the plug-in loads. `path` names the menu ("Main:Galleyware"); a path that
// ends in ":-" asks for a separator. Entries of one menu are ordered by `position`.
struct MenuDef {
    ActionID action;
    std::string path;
    double position = 0.0;
};

// A floating panel the host itself offers in its menus: choosing the entry (the action `action`, named
// `name`, in the menu `menuPath`) builds the panel from the 'VIEW' resource `view` the first time and shows
// it, in front. The plug-in's code never opens such a panel.
struct PanelListDef {
    RsrcID view;
    WidgetID panel;  // the root widget of the view
    ActionID action;
    std::string name;
    std::string menuPath = "Main:Window";
    double position = 0.0;
};

// The panel-creator classes of a selectable dialog, in page order.
struct OrderedPanelsDef {
    RsrcID id;
    std::vector<ClassID> panelCreators;
};

// Translations of string-table keys for one interface language ("en", "zh", ...).
struct StringTableDef {
    std::string language;
    std::vector<std::pair<std::string, std::string>> entries;
};

struct ResourceTable {
    PluginID pluginID;
    std::string pluginName;
    std::vector<ClassDef> classes{};
    std::vector<AddInDef> addIns{};
    std::vector<ViewDef> views{};
    std::vector<ActionDef> actions{};
    std::vector<MenuDef> menus{};
    std::vector<OrderedPanelsDef> orderedPanels{};
    std::vector<PanelListDef> panels{};
    std::vector<StringTableDef> stringTables{};
};

}  // namespace host::rsrc
