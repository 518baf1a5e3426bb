/*
 * Holds the data behind the hover tips and the interface that serves them. GetTipText takes the
 * widget ID of its view and hands it to ToolTipText, which searches kToolTips and joins the
 * description found with the shared suffix. The data is constant, so a lookup needs no set-up.
 */
#pragma once
// Tips of the tool-list cells, keyed by the cell's widget ID (its tool's node ID).
#include <array>

#include "host/ui/AbstractTip.h"
#include "common/ids/GalleywareID.h"

// One row of the table. nodeID is compared with the whole widget ID, so it must include
// kGalleywarePrefix.
struct ToolTip {
    int32 nodeID;
    const char* description;
};

// Appended directly to a description, hence the leading space.
inline constexpr const char* kVideoTipSuffix = " (Hold down the Alt key and click the button to view the help video.)";
inline constexpr const char* kDonationTip = "Donate (Hold down the Alt key and click the button to fellow me on Twitter.)";

// The search stops at the first match, so a second row with the same nodeID would never be shown.
// The size must follow the rows: too small does not compile, too large leaves zeroed rows with a
// null description.
inline constexpr std::array<ToolTip, 29> kToolTips{{
    {kGalleywarePrefix + 0x02, "Clear leading/trailing whitespace of paragraph"},
    {kGalleywarePrefix + 0x04, "Connect selected text frames"},
    {kGalleywarePrefix + 0x05, "Split story by text frames"},
    {kGalleywarePrefix + 0x06, "Break story from selected text frames"},
    {kGalleywarePrefix + 0x07, "Single page view"},
    {kGalleywarePrefix + 0x08, "Batch insert anchor objects"},
    {kGalleywarePrefix + 0x09, "Delete empty text frames in flow story"},
    {kGalleywarePrefix + 0x0A, "Create flow text frames"},
    {kGalleywarePrefix + 0x0B, "Export fonts"},
    {kGalleywarePrefix + 0x0C, "Batch adjust flow text"},
    {kGalleywarePrefix + 0x0D, "Delete text frames by word count"},
    {kGalleywarePrefix + 0x10, "Move page objects"},
    {kGalleywarePrefix + 0x13, "Clear style override"},
    {kGalleywarePrefix + 0x56, "Add tag to object"},
    {kGalleywarePrefix + 0x6E, "Process object by tag"},
    {kGalleywarePrefix + 0x78, "Separate text by paragraph"},
    {kGalleywarePrefix + 0x79, "Transform selected object"},
    {kGalleywarePrefix + 0xB9, "Batch find and replace"},
    {kGalleywarePrefix + 0xD2, "Batch find and replace (first only)"},
    {kGalleywarePrefix + 0xE8, "Chinese index"},
    {kGalleywarePrefix + 0x124, "Chinese ruby plugin"},
    {kGalleywarePrefix + 0x139, "Footnote conversion tool"},
    {kGalleywarePrefix + 0x16E, "Table toolbox"},
    {kGalleywarePrefix + 0x265, "Export PDF"},
    {kGalleywarePrefix + 0x266, "Chinese stroke tool"},
    {kGalleywarePrefix + 0x288, "Background/foreground glyph tool"},
    {kGalleywarePrefix + 0x2DB, "Word cloud tool"},
    {kGalleywarePrefix + 0x302, "Pie tool"},
    {kGalleywarePrefix + 0x318, "Char Pattern tool"},
}};

// The tip of a widget ID; empty for IDs without one.
PMString ToolTipText(int32 widgetID);

class mytips : public AbstractTip {
public:
    using AbstractTip::AbstractTip;
    // The mouse location is ignored: the tip depends on the widget alone.
    PMString GetTipText(const PMPoint& mouseLocation) override;
};
