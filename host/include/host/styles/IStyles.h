#pragma once
// Styles of five kinds (paragraph, character, table, cell, object), each kind with its own hierarchy of
// nested style groups under a root node, one root style (the first row of the hierarchy, based on nothing)
// and based-on chains that end at the root style. Styles and groups are objects of the document's
// database; the hierarchy managers live on the workspace (the document object).
#include "host/base/K2Vector.h"
#include "host/base/PMString.h"
#include "host/base/UIDRef.h"
#include "host/core/IPMUnknown.h"
#include "host/styles/StyleIDs.h"

class ICommand;
class IDataBase;
class ITextAttribute;

enum StyleKind : int32 { kParagraphStyle = 0, kCharacterStyle = 1, kTableStyle = 2, kCellStyle = 3, kObjectStyle = 4 };

// A strand of a story (interface 522, reached through ITextModel::QueryStrand): runs of an applied style
// with local overrides. Paragraph runs cover whole paragraphs.
class IAttributeStrand : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IATTRIBUTESTRAND;
    // The style applied at `index` (the kind's root style where the text has none) and in `count` the number
    // of characters from `index` to the end of its run; kInvalidUID and count 0 outside the text.
    virtual UID GetStyleUID(int32 index, int32* count) const = 0;
    // The attribute classes overridden locally in the run at `index`.
    virtual K2Vector<ClassID> GetOverrideClasses(int32 index) const = 0;
    virtual ClassID GetStrandClass() const = 0;
};

// A style (interface 536).
class IStyleInfo : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISTYLEINFO;
    // A root style's name is one of the host's built-in names, a translatable key; any other style's name is
    // the user's and not translatable.
    virtual PMString GetName() const = 0;
    virtual StyleKind GetStyleKind() const = 0;
    // The style it is based on; kInvalidUID for the root style.
    virtual UID GetBasedOn() const = 0;
    virtual bool16 IsRootStyle() const = 0;
    // The group that holds it (the hierarchy's root node for top-level styles).
    virtual UID GetGroupUID() const = 0;
};

// A style's own attribute list (interface 539): what the style itself sets, not what it inherits.
// Changes are processed as commands.
class IStyleAttrList : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISTYLEATTRLIST;
    // The style's own attribute of the class as a new attribute object's `valueIID` (one reference); null when
    // the style does not set the class itself.
    virtual IPMUnknown* QueryByClassID(ClassID attrClass, PMIID valueIID) const = 0;
    // Sets the attribute object's value in place of any the style has for its class. `reserved`: 0.
    // kInvalidParameterError for an object that is no attribute or a root style of a kind that takes none.
    virtual ErrorCode ApplyAttribute(const ITextAttribute* attribute, int32 reserved = 0) = 0;
    // Takes the class out of the style's own list (the style then inherits it).
    virtual ErrorCode RemoveAttribute(ClassID attrClass) = 0;
    virtual int32 CountAttributes() const = 0;
    virtual ClassID GetNthAttributeClass(int32 n) const = 0;
};

// A node of a style hierarchy (interface 51723), on styles, groups and the root node.
class IStyleGroupHierarchy : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISTYLEGROUPHIERARCHY;
    enum NodeType : int32 { kRootNode = 1, kStyleNode = 2, kGroupNode = 3 };
    virtual NodeType GetHierarchyType() const = 0;
    virtual UID GetUID() const = 0;
    virtual PMString GetName(bool16 translate = kFalse) const = 0;
    virtual int32 GetChildCount() const = 0;
    virtual UID GetChildUID(int32 n) const = 0;  // kInvalidUID out of range
    virtual UID GetParentUID() const = 0;       // kInvalidUID for the root node
    // The group a node sits in when that is not the root node, else the node itself; and its name (a group's
    // path: the names of the groups from the outermost down, joined by U+E00B).
    virtual UID GetSecondaryUID() const = 0;
    virtual PMString GetSecondaryName(bool16 translate = kFalse) const = 0;
};

// The hierarchy of one kind of style on the workspace (interfaces 51724, 51725, 46696, 46697, 112932).
class IStyleGroupManager : public IPMUnknown {
public:
    virtual StyleKind GetStyleKind() const = 0;
    // The root node, borrowed (no reference added; valid while the document is open).
    virtual IStyleGroupHierarchy* GetRootHierarchy() const = 0;
    virtual UID GetRootStyleUID() const = 0;
    // True for a live style of this kind in this workspace.
    virtual bool16 IsValidStyle(UID style) const = 0;
    // The style of that name; kInvalidUID when none.
    virtual UID FindByName(const PMString& name) const = 0;
};

// The workspace (interface 8705): the document object in this host.
class IWorkspace : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IWORKSPACE;
    virtual IDataBase* GetWorkspaceDataBase() const = 0;
    // The root group and the root style of a kind.
    virtual UID GetRootGroupUID(StyleKind kind) const = 0;
    virtual UID GetRootStyleUID(StyleKind kind) const = 0;
};

// The style utilities (interface 574 on the utilities boss).
class IStyleUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISTYLEUTILS;
    // A command (one reference, not processed) that checks the style's attributes and makes the text that
    // uses the style take them; null for a style that is gone. The two reserved values: nil and 0.
    virtual ICommand* CreateEditStyleCmd(const IStyleInfo* style, const void* reserved1, int32 reserved2) const = 0;
};

// Object styles: the categories of item attributes an object style controls (interface 112911).
enum ObjectStyleCategory : int32 { kObjectStyleFill = 1, kObjectStyleStroke = 2, kObjectStyleStrokeWeight = 3 };

class IObjectStyleInfo : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IOBJECTSTYLEINFO;
    virtual K2Vector<int32> GetEnabledCategories() const = 0;
};

// The object style applied to a page item (interface 112904).
class IObjectStyleRef : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IOBJECTSTYLEREF;
    // The item's object style; the workspace's root object style when none was applied.
    virtual UID GetObjectStyleUID() const = 0;
};

// The object-style utilities (interface 112908 on the utilities boss).
class IObjectStyleUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IOBJECTSTYLEUTILS;
    // One command: each item takes the style, and the values of the listed categories that the style (along
    // its chain) sets replace the item's own; with `keepOverrides` the item's own values stay. Errors
    // (nothing changes): kInvalidParameterError for an empty list, an item that is no page item or lies in
    // another database, or a style that is no object style of the workspace.
    virtual ErrorCode ApplyObjectStyle(const UIDList& items, const IWorkspace* workspace, UID style,
                                       const K2Vector<int32>& categories, bool16 keepOverrides) const = 0;
};
