#pragma once
// The host's style and swatch drop-downs: drop-down lists whose rows stand for styles or swatches of a
// workspace. A style-group drop-down also holds one row widget per row (its own IPanelControlData), each
// with a text and a UID data that say which style the row is.
#include "host/base/PMString.h"
#include "host/base/UIDRef.h"
#include "host/core/IPMUnknown.h"
#include "host/styles/StyleIDs.h"

inline constexpr PMIID IID_ISTYLELISTDATA{1706};
inline constexpr PMIID IID_ISWATCHLISTDATA{1690};

inline constexpr ClassID kStyleDropDownWidgetBoss{kHostPrefix + 0x740};
inline constexpr ClassID kStyleGroupDropDownWidgetBoss{kHostPrefix + 0x741};
inline constexpr ClassID kSwatchDropDownWidgetBoss{kHostPrefix + 0x742};
inline constexpr ClassID kStyleRowWidgetBoss{kHostPrefix + 0x743};
inline constexpr ImplementationID kStyleListDataImpl{kHostPrefix + 0x740};
inline constexpr ImplementationID kSwatchListDataImpl{kHostPrefix + 0x741};
inline constexpr ImplementationID kStyleDropDownControllerImpl{kHostPrefix + 0x744};
// What a style-group drop-down shows: the text of the selected row's widget (its rows' own texts are only
// what the caller added them with).
inline constexpr ImplementationID kStyleGroupDropDownTextImpl{kHostPrefix + 0x745};

// The rows of a style drop-down (interface 1706).
class IStyleListData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISTYLELISTDATA;
    // Empties the rows (and the row widgets of a style-group drop-down).
    virtual void Clear() = 0;
    virtual void SetWorkspace(const UIDRef& workspace) = 0;
    // The style group manager's interface on the workspace (kParaStyleGroupIID, ...).
    virtual void SetStyleGroupIID(PMIID groupIID) = 0;
    // The style the finishing call selects.
    virtual void SetStyleToSelect(UID style) = 0;
    // A row the caller makes itself (a style-group drop-down also gets a row widget for it).
    virtual void AddRow(const PMString& text, bool16 invalidate, bool16 notify, bool16 translate) = 0;
    // Without rows added: one row per style of the group in hierarchy order (group rows disabled); then
    // selects the style to select, if a row holds it.
    virtual void Finish(bool16 notify) = 0;
    virtual void SelectByUID(UID style, bool16 invalidate, bool16 notify) = 0;
    // The style of the selected row; 0 when none is selected.
    virtual UID GetSelectedUID() const = 0;
};

// The rows of a swatch drop-down (interface 1690).
class ISwatchListData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISWATCHLISTDATA;
    // One row per swatch of the workspace's swatch list (interface `swatchListIID`), in list order, leaving
    // out `given` when `leaveOutGiven`; selects the first row.
    virtual void Setup(const UIDRef& workspace, PMIID swatchListIID, bool16 leaveOutGiven, UID given) = 0;
    virtual void SelectByUID(UID swatch, bool16 invalidate, bool16 notify) = 0;
    virtual UID GetSelectedUID() const = 0;
};
