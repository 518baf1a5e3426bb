#pragma once
// The declarative form of a plug-in's resources: which implementations make up which bosses, which
// interfaces a plug-in adds to bosses of others. Each plug-in writes its declarations in C++ with the same
// ID constants its code uses and hands them to the host through its plug-in object. Later areas (dialogs,
// panels, menus, string tables) extend this table.
#include <string>
#include <vector>

#include "host/core/IDs.h"

namespace host::rsrc {

struct InterfaceBinding {
    PMIID interfaceID;
    ImplementationID implementation;
};

// A boss class: its own interfaces plus those of its parent class.
struct ClassDef {
    ClassID id;
    ClassID parent = kInvalidClass;
    std::string name;
    std::vector<InterfaceBinding> interfaces;
};

// Interfaces a plug-in adds to a boss class declared elsewhere (for example the session).
struct AddInDef {
    ClassID target;
    std::vector<InterfaceBinding> interfaces;
};

struct ResourceTable {
    PluginID pluginID;
    std::string pluginName;
    std::vector<ClassDef> classes;
    std::vector<AddInDef> addIns;
};

}  // namespace host::rsrc
