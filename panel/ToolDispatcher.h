#pragma once
// What a click on a tool-list cell does: the dispatcher's table, one row per tool (and one for the help
// button of the toolbox window), with what a plain click does and what a click with Alt held does.
#include <array>

#include "host/ui/IObserver.h"
#include "panel/DocumentFonts.h"
#include "panel/ToolWork.h"
#include "panel/ToolboxPages.h"
#include "common/ids/GalleywareID.h"

enum class ToolClick : uint8_t {
    kSequence,               // runs the tool's work in the named command sequence
    kSequenceAfterIdentity,  // the same, after the identity transform of the first spread
    kCall,                   // runs the tool's work without a sequence
    kModalDialog,            // opens dialog `resource`
    kPanel,                  // shows floating panel `resource` with panel widget `widget`
    kSelectableDialog,       // opens a selectable dialog: `service`, creator class, switcher `widget`, first panel
    kSelectableDialogWithoutSelection,  // the same after the active selection is dropped (the dialog works on
                                        // the whole document)
    kOneItemDialog,          // opens dialog `resource` when exactly one page item is selected, else an alert
    kStrokeFontDialog,       // opens dialog `resource` when the requirement registered under `work` (the six
                             // stroke-order fonts) finds nothing missing
    kDownloadPage,
    kIssuePage,
};

enum class ToolAltClick : uint8_t {
    kVideo,           // opens the row's help video
    kSameAsClick,
    kNothing,
    kSocialPage,      // the maker's page on a social site
    kVideoOrLabelled, // with Ctrl and Shift also held: the labelled-frames link in the row's sequence
};

struct ToolDispatch {
    int32 nodeID;
    const char* entry;
    ToolClick click;
    const char* sequence;  // the undo name of the sequence rows (and of the labelled-frames link)
    int32 resource;
    int32 widget;
    int32 service;
    int32 creatorClass;
    int32 firstPanel;
    ToolAltClick alt;
    PagePair video;
    const char* work = nullptr;     // the name the tool registers its work under (sequence and call rows)
    const char* altWork = nullptr;  // kVideoOrLabelled: the work run with Alt, Ctrl and Shift held
};

inline constexpr PagePair kBatchFindChangeVideo{"https://video.galleyware.example/zh/batch-find-change",
                                                "https://v.galleyware.example/batch-find-change"};
inline constexpr int32 kHelpPanelOpenerID = kGalleywarePrefix + 0x2B3;

inline constexpr int32 P(int32 offset) { return kGalleywarePrefix + offset; }

// clang-format off
inline constexpr std::array<ToolDispatch, 36> kToolDispatchTable{{
    {P(0x02), "Clear Space", ToolClick::kSequenceAfterIdentity, "Clear Space", 0, 0, 0, 0, 0, ToolAltClick::kVideo,
     {"https://video.galleyware.example/zh/clear-space", "https://v.galleyware.example/clear-space"}, "ClearSpaceInSelection"},
    // Fit TextFrame Width: a node the dispatcher runs although the tool list shows no entry for it.
    {P(0x03), "Fit TextFrame Width", ToolClick::kSequenceAfterIdentity, "Fit TextFrame Width", 0, 0, 0, 0, 0, ToolAltClick::kNothing,
     {nullptr, nullptr}, "FitFramesWidth"},
    {P(0x04), "Link TextFrames", ToolClick::kSequence, "Link TextFrames", 0, 0, 0, 0, 0, ToolAltClick::kVideoOrLabelled,
     {"https://video.galleyware.example/zh/link-text-frames", "https://v.galleyware.example/link-text-frames"}, "LinkSelectedTextFrames", "LinkAllLabelledFrames"},
    {P(0x05), "Split TextFrames", ToolClick::kSequence, "Split TextFrames", 0, 0, 0, 0, 0, ToolAltClick::kVideo,
     {"https://video.galleyware.example/zh/split-text-frames", "https://v.galleyware.example/split-text-frames"}, "SplitStoryFrames"},
    {P(0x06), "Break TextFrames", ToolClick::kSequence, "Break TextFrames", 0, 0, 0, 0, 0, ToolAltClick::kVideo,
     {"https://video.galleyware.example/zh/break-text-frames", "https://v.galleyware.example/break-text-frames"}, "BreakStoryAtFrame"},
    {P(0x07), "Single Page", ToolClick::kSequence, "Single Page", 0, 0, 0, 0, 0, ToolAltClick::kVideo,
     {"https://video.galleyware.example/zh/single-page", "https://v.galleyware.example/single-page"}, "MakeSinglePageSpreads"},
    {P(0x08), "Cut & Paste", ToolClick::kOneItemDialog, nullptr, 5400, 0, 0, 0, 0, ToolAltClick::kVideo,
     {"https://video.galleyware.example/zh/anchored-objects", "https://v.galleyware.example/anchored-objects"}},
    {P(0x09), "Remove Empty Frames", ToolClick::kSequence, "Remove empty", 0, 0, 0, 0, 0, ToolAltClick::kVideo,
     {"https://video.galleyware.example/zh/remove-empty-frames", "https://v.galleyware.example/remove-empty-frames"}, "RemoveEmptyFrames"},
    {P(0x0A), "Creat TextFrames From", ToolClick::kSequence, "creat frames", 0, 0, 0, 0, 0, ToolAltClick::kVideo,
     {"https://video.galleyware.example/zh/frames-on-later-pages", "https://v.galleyware.example/frames-on-later-pages"}, "CreateFramesOnLaterSpreads"},
    {P(0x0B), "Export Fonts", ToolClick::kCall, nullptr, 0, 0, 0, 0, 0, ToolAltClick::kVideo,
     {"https://video.galleyware.example/zh/export-fonts", "https://v.galleyware.example/export-fonts"},
     "ExportDocumentFontsWork"},
    {P(0x0C), "fit overflow", ToolClick::kSequence, "fit", 0, 0, 0, 0, 0, ToolAltClick::kVideo,
     {"https://video.galleyware.example/zh/fit-overflow", "https://v.galleyware.example/fit-overflow"}, "FitOversetFrames"},
    {P(0x0D), "remove all emptytframe", ToolClick::kModalDialog, nullptr, 5300, 0, 0, 0, 0, ToolAltClick::kVideo,
     {"https://video.galleyware.example/zh/frames-by-word-count", "https://v.galleyware.example/frames-by-word-count"}},
    {P(0x10), "move item", ToolClick::kModalDialog, nullptr, 5200, 0, 0, 0, 0, ToolAltClick::kVideo,
     {"https://video.galleyware.example/zh/move-items", "https://v.galleyware.example/move-items"}},
    {P(0x13), "clear override", ToolClick::kSelectableDialogWithoutSelection, nullptr, 0, P(0x2DF), P(0x04), P(0x80), P(0x2E0), ToolAltClick::kVideo,
     {"https://video.galleyware.example/zh/clear-override", "https://v.galleyware.example/clear-override"}},
    {P(0x56), "data merge", ToolClick::kPanel, nullptr, 5500, P(0x57), 0, 0, 0, ToolAltClick::kVideo,
     {"https://video.galleyware.example/zh/tag-objects", "https://v.galleyware.example/tag-objects"}},
    {P(0x6E), "add resource", ToolClick::kModalDialog, nullptr, 5600, 0, 0, 0, 0, ToolAltClick::kVideo,
     {"https://video.galleyware.example/zh/objects-by-tag", "https://v.galleyware.example/objects-by-tag"}},
    {P(0x78), "copytext", ToolClick::kSequence, "copy", 0, 0, 0, 0, 0, ToolAltClick::kVideo,
     {"https://video.galleyware.example/zh/separate-paragraphs", "https://v.galleyware.example/separate-paragraphs"}, "SplitParagraphsToFrames"},
    {P(0x79), "adjustitem", ToolClick::kModalDialog, nullptr, 5700, 0, 0, 0, 0, ToolAltClick::kVideo,
     {"https://video.galleyware.example/zh/transform-object", "https://v.galleyware.example/transform-object"}},
    {P(0xB9), "findtext", ToolClick::kModalDialog, nullptr, 5800, 0, 0, 0, 0, ToolAltClick::kVideo, kBatchFindChangeVideo},
    {P(0xD2), "oncefindtext", ToolClick::kModalDialog, nullptr, 5900, 0, 0, 0, 0, ToolAltClick::kVideo, kBatchFindChangeVideo},
    {P(0xE8), "Chineseindex", ToolClick::kSelectableDialog, nullptr, 0, P(0xE4), P(0x02), P(0x18), P(0xE5), ToolAltClick::kVideo,
     {"https://video.galleyware.example/zh/chinese-index", "https://v.galleyware.example/chinese-index"}},
    {P(0x124), "Chinese ruby", ToolClick::kPanel, nullptr, 6220, P(0x129), 0, 0, 0, ToolAltClick::kVideo,
     {"https://video.galleyware.example/zh/chinese-ruby", "https://v.galleyware.example/chinese-ruby"}},
    {P(0x139), "FootNotes", ToolClick::kSelectableDialog, nullptr, 0, P(0x13A), P(0x05), P(0x1F), P(0x2FD), ToolAltClick::kVideo,
     {"https://video.galleyware.example/zh/footnotes", "https://v.galleyware.example/footnotes"}},
    {P(0x16D), "Diruvavi", ToolClick::kModalDialog, nullptr, 9800, 0, 0, 0, 0, ToolAltClick::kSocialPage, {nullptr, nullptr}},
    {P(0x16E), "Table", ToolClick::kSelectableDialog, nullptr, 0, P(0x16F), P(0x03), P(0x20), P(0x170), ToolAltClick::kVideo,
     {"https://video.galleyware.example/zh/table-toolbox", "https://v.galleyware.example/table-toolbox"}},
    {P(0x265), "Exportpdf", ToolClick::kCall, nullptr, 0, 0, 0, 0, 0, ToolAltClick::kVideo,
     {"https://video.galleyware.example/zh/export-pdf", "https://v.galleyware.example/export-pdf"}, "ExportDocumentPdfFromToolList"},
    {P(0x266), "Strokes Tools", ToolClick::kStrokeFontDialog, nullptr, 6700, 0, 0, 0, 0, ToolAltClick::kVideo,
     {"https://video.galleyware.example/zh/stroke-order", "https://v.galleyware.example/stroke-order"}, "MissingStrokeFontsAlert"},
    {P(0x288), "Backgly Tools", ToolClick::kModalDialog, nullptr, 6800, 0, 0, 0, 0, ToolAltClick::kVideo,
     {"https://video.galleyware.example/zh/glyph-decoration", "https://v.galleyware.example/glyph-decoration"}},
    {P(0x302), "Pie", ToolClick::kPanel, nullptr, 8500, P(0x303), 0, 0, 0, ToolAltClick::kVideo,
     {"https://video.galleyware.example/zh/pie", "https://v.galleyware.example/pie"}},
    {P(0x318), "CharPattern", ToolClick::kModalDialog, nullptr, 8700, 0, 0, 0, 0, ToolAltClick::kVideo,
     {"https://video.galleyware.example/zh/char-pattern", "https://v.galleyware.example/char-pattern"}},
    {P(0x323), "Graph", ToolClick::kSelectableDialog, nullptr, 0, P(0x320), P(0x06), P(0x9B), P(0x324), ToolAltClick::kVideo,
     {"https://video.galleyware.example/zh/graph", "https://v.galleyware.example/graph"}},
    {P(0x397), "CreatFrames", ToolClick::kPanel, nullptr, 9400, P(0x38B), 0, 0, 0, ToolAltClick::kNothing, {nullptr, nullptr}},
    {P(0x3AE), "Export hiden links", ToolClick::kModalDialog, nullptr, 9500, 0, 0, 0, 0, ToolAltClick::kSameAsClick, {nullptr, nullptr}},
    {P(0x3B0), "Update", ToolClick::kDownloadPage, nullptr, 0, 0, 0, 0, 0, ToolAltClick::kSameAsClick, {nullptr, nullptr}},
    {P(0x3B2), "Feedback", ToolClick::kIssuePage, nullptr, 0, 0, 0, 0, 0, ToolAltClick::kSameAsClick, {nullptr, nullptr}},
    // The help button of the toolbox window, which no cell carries; only without Alt.
    {kHelpPanelOpenerID, "Help", ToolClick::kPanel, nullptr, 6900, P(0x2B4), 0, 0, 0, ToolAltClick::kNothing, {nullptr, nullptr}},
}};
// clang-format on

// The row of a widget ID, or null.
const ToolDispatch* FindToolDispatch(int32 widgetID);

// What a click on the cell (or button) with this widget ID does, with the keys and interface language read
// now. The text shown when "Cut & Paste" finds other than one page item selected:
inline constexpr const char* kSelectOneObjectAlert = "Select an object and try";
void DispatchToolClick(int32 widgetID);

// The observer of a tool-list row: a click on one of its cells starts that cell's tool.
class GLWRTreeNodeObserver : public CObserver {
public:
    explicit GLWRTreeNodeObserver(IPMUnknown* boss) : CObserver(boss, IID_IOBSERVER) {}
    void AutoAttach() override;
    void AutoDetach() override;
    void Update(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol, void* changedBy) override;
};
