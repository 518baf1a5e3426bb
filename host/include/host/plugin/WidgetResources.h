/*
 * Builds widget trees as plain WidgetDef values, from the leaves up: a container form takes its
 * finished children by value and moves them into its own definition. Nothing is registered or
 * created here; the result is data that goes into a ViewDef. Fields a form does not set keep
 * WidgetDef's defaults, so a widget starts enabled and visible. The brace initialisers fill class,
 * ID, text and frame by position, so those four must stay WidgetDef's first members, in that
 * order.
 */
#pragma once
// Short forms for declaring widget trees in a plug-in's resources:
//
//   ViewDef{kMyDialogRsrcID, Dialog(kMyDialogBoss, kMyDialogWidgetID, "My dialog", {0, 0, 300, 200}, {
//       CheckBox(kKeepWidgetID, "Keep letters", {10, 10, 150, 30}, /*on*/ true),
//       Button(kOKButtonWidgetID, "OK", {200, 160, 290, 190}),
//   })}
//
// Each form fills the fields its widget kind reads; a plug-in class derived from the kind's host class can be
// given with `.cls` afterwards (WithClass).
#include <initializer_list>

#include "host/plugin/Resources.h"
#include "host/ui/UIIDs.h"

namespace host::rsrc {

// Swaps the class and keeps every other field, so the form wrapped inside still decides which
// fields are filled.
inline WidgetDef WithClass(WidgetDef def, ClassID cls)
{
    def.cls = cls;
    return def;
}

// Takes and returns the definition by value, so modifiers nest: Hidden(Disabled(Button(...)))
// clears both flags. Children keep their own flags.
inline WidgetDef Disabled(WidgetDef def)
{
    def.enabled = false;
    return def;
}

inline WidgetDef Hidden(WidgetDef def)
{
    def.visible = false;
    return def;
}

inline WidgetDef Panel(ClassID cls, WidgetID id, std::string title, PMRect frame, std::vector<WidgetDef> children)
{
    WidgetDef def{cls, id, std::move(title), frame};
    def.children = std::move(children);
    return def;
}

// Fills the same fields as Panel; only the class passed in makes the root a dialog.
inline WidgetDef Dialog(ClassID cls, WidgetID id, std::string title, PMRect frame, std::vector<WidgetDef> children)
{
    return Panel(cls, id, std::move(title), frame, std::move(children));
}

inline WidgetDef Group(WidgetID id, PMRect frame, std::vector<WidgetDef> children)
{
    return Panel(kPanelWidgetBoss, id, "", frame, std::move(children));
}

inline WidgetDef Button(WidgetID id, std::string label, PMRect frame)
{
    return WidgetDef{kButtonWidgetBoss, id, std::move(label), frame};
}

inline WidgetDef CheckBox(WidgetID id, std::string label, PMRect frame, bool on = false)
{
    WidgetDef def{kCheckBoxWidgetBoss, id, std::move(label), frame};
    def.state = on ? 1 : 0;
    return def;
}

inline WidgetDef RadioButton(WidgetID id, std::string label, PMRect frame, bool on = false)
{
    // Each button's state is set on its own; the other buttons of a group are not touched.
    WidgetDef def{kRadioButtonWidgetBoss, id, std::move(label), frame};
    def.state = on ? 1 : 0;
    return def;
}

inline WidgetDef TextEdit(WidgetID id, std::string text, PMRect frame)
{
    return WidgetDef{kTextEditBoxWidgetBoss, id, std::move(text), frame};
}

inline WidgetDef NumberEdit(WidgetID id, double value, double minimum, double maximum, PMRect frame)
{
    WidgetDef def{kNumberEditBoxWidgetBoss, id, "", frame};
    // The value is stored as given, not clamped: 5 with limits 0 and 3 stays 5.
    def.value = value;
    def.minimum = minimum;
    def.maximum = maximum;
    return def;
}

inline WidgetDef DropDown(WidgetID id, std::vector<std::string> items, int selected, PMRect frame)
{
    WidgetDef def{kDropDownListWidgetBoss, id, "", frame};
    def.items = std::move(items);
    // The selected index shares the field that holds a check box's on/off state; -1 passes through
    // unchanged.
    def.state = selected;
    return def;
}

inline WidgetDef StaticText(WidgetID id, std::string text, PMRect frame)
{
    return WidgetDef{kStaticTextWidgetBoss, id, std::move(text), frame};
}

inline WidgetDef Picture(ClassID cls, WidgetID id, PMRect frame)
{
    return WidgetDef{cls, id, "", frame};
}

inline WidgetDef TreeView(ClassID cls, WidgetID id, PMRect frame, std::vector<std::string> items = {})
{
    WidgetDef def{cls, id, "", frame};
    def.items = std::move(items);
    return def;
}

inline WidgetDef ScrollBar(WidgetID id, double value, double minimum, double maximum, PMRect frame)
{
    WidgetDef def{kScrollBarWidgetBoss, id, "", frame};
    def.value = value;
    def.minimum = minimum;
    def.maximum = maximum;
    return def;
}

}  // namespace host::rsrc
