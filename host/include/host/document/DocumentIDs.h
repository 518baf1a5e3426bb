#pragma once
// Identifiers of the host's documents, text and commands. Numbers that plug-ins pass as host IDs are used
// as they are; the host's own additions take kHostPrefix + 0x100..0x3FF.
#include "host/core/HostIDs.h"

// ---- Interfaces ----
// Document objects.
inline constexpr PMIID IID_IDOCUMENT{kHostPrefix + 0x100};
inline constexpr PMIID IID_ISPREADLIST{769};        // the document's spreads
inline constexpr PMIID IID_ISTORYLIST{568};         // the document's stories
inline constexpr PMIID IID_ILAYERLIST{kHostPrefix + 0x101};
inline constexpr PMIID IID_IDOCUMENTLAYER{kHostPrefix + 0x102};
inline constexpr PMIID IID_IMASTERSPREADLIST{kHostPrefix + 0x103};
inline constexpr PMIID IID_ISPREAD{1282};
inline constexpr PMIID IID_ISPREADLAYER{771};
inline constexpr PMIID IID_IMASTERSPREAD{5122};
inline constexpr PMIID IID_IPAGE{kHostPrefix + 0x104};
inline constexpr PMIID IID_IHIERARCHY{11268};
inline constexpr PMIID IID_IGEOMETRY{5832};
inline constexpr PMIID IID_IPATHGEOMETRY{kHostPrefix + 0x105};
inline constexpr PMIID IID_IPAGEITEMNAME{11269};
inline constexpr PMIID IID_IGRAPHICSTYLE{kHostPrefix + 0x106};
inline constexpr PMIID IID_ILOCKPOSITION{kHostPrefix + 0x107};
inline constexpr PMIID IID_IKEYVALUEDATA{90908};
inline constexpr PMIID IID_IGRAPHICFRAMEDATA{5837};
inline constexpr PMIID IID_ITEXTFRAMECOLUMN{kHostPrefix + 0x108};
// Text.
inline constexpr PMIID IID_ITEXTMODEL{514};
inline constexpr PMIID IID_ITEXTPARAGRAPHS{563};
inline constexpr PMIID IID_ITEXTMODELCMDS{766};
inline constexpr PMIID IID_ICOMPOSEDLINES{583};
inline constexpr PMIID IID_IFRAMELIST{kHostPrefix + 0x109};
inline constexpr PMIID IID_ISTORYTHREADS{kHostPrefix + 0x10A};
// Commands and their data.
inline constexpr PMIID IID_ICOMMAND{kHostPrefix + 0x110};
inline constexpr PMIID IID_ICOPYCMDDATA{3841};
inline constexpr PMIID IID_IGROUPCMDDATA{1025};
inline constexpr PMIID IID_ITEXTRANGEDATA{4117};
inline constexpr PMIID IID_IUIDDATA{4100};
// Selection and views.
inline constexpr PMIID IID_IINTEGRATORTARGET{414};
inline constexpr PMIID IID_ILAYOUTTARGET{383};
inline constexpr PMIID IID_ITEXTTARGET{638};
inline constexpr PMIID IID_ITABLETARGET{46615};
inline constexpr PMIID IID_ILAYOUTVIEW{kHostPrefix + 0x113};
inline constexpr PMIID IID_IACTIVECONTEXT{kHostPrefix + 0x111};
inline constexpr PMIID IID_ISELECTIONMANAGER{kHostPrefix + 0x112};
// Utilities (all on the utilities boss).
inline constexpr PMIID IID_ILAYOUTUTILS{118846};
inline constexpr PMIID IID_ISELECTIONUTILS{90371};
inline constexpr PMIID IID_IPASTEBOARDUTILS{11323};
inline constexpr PMIID IID_ITRANSFORMUTILS{11353};
inline constexpr PMIID IID_IRESIZEUTILS{11354};
inline constexpr PMIID IID_IPAGEITEMTYPEUTILS{11320};
inline constexpr PMIID IID_IFRAMECONTENTUTILS{11350};
inline constexpr PMIID IID_ITEXTFRAMEUTILS{51734};
inline constexpr PMIID IID_ITEXTUTILS{650};

// ---- Classes ----
inline constexpr ClassID kDocBoss{kHostPrefix + 0x100};
inline constexpr ClassID kSpreadBoss{kHostPrefix + 0x101};
inline constexpr ClassID kMasterSpreadBoss{kHostPrefix + 0x102};
inline constexpr ClassID kPageBoss{kHostPrefix + 0x103};
inline constexpr ClassID kDocumentLayerBoss{kHostPrefix + 0x104};
inline constexpr ClassID kSpreadLayerBoss{kHostPrefix + 0x105};
inline constexpr ClassID kPageItemBoss{kHostPrefix + 0x106};       // base of every page item
inline constexpr ClassID kSplineItemBoss{kHostPrefix + 0x107};     // paths: rectangles, ellipses, polygons, frames
inline constexpr ClassID kGroupItemBoss{kHostPrefix + 0x108};
inline constexpr ClassID kMultiColumnItemBoss{kHostPrefix + 0x109}; // the text container inside a text frame
inline constexpr ClassID kGuideItemBoss{kHostPrefix + 0x10A};
inline constexpr ClassID kTextStoryBoss{kHostPrefix + 0x10B};
inline constexpr ClassID kLayoutSelectionBoss{kHostPrefix + 0x10D};
inline constexpr ClassID kTextSelectionBoss{kHostPrefix + 0x10E};
inline constexpr ClassID kTableSelectionBoss{kHostPrefix + 0x10F};
inline constexpr ClassID kLayoutViewBoss{kHostPrefix + 0x110};
inline constexpr ClassID kActiveContextBoss{kHostPrefix + 0x111};
inline constexpr ClassID kSelectionManagerBoss{kHostPrefix + 0x112};
// Change of the application's document list (protocol IID_IDOCUMENTLIST) when a document joins it, new or
// opened; a closed document is told with kCloseDocumentMessage. changedBy points to the same ClassID.
inline constexpr ClassID kOpenDocumentMessage{kHostPrefix + 0x113};
inline constexpr ClassID kFrameClass{551};  // the frame kind passed to text-frame creation
// Strands of a story (kept by class, as the text model's attribute hooks).
inline constexpr ClassID kCharAttrStrandBoss{565};
inline constexpr ClassID kParaAttrStrandBoss{566};
inline constexpr ClassID kComposedLineStrandBoss{552};
// Commands.
inline constexpr ClassID kCommandBoss{kHostPrefix + 0x120};  // base of every command
inline constexpr ClassID kDeleteCmdBoss{3843};
inline constexpr ClassID kCopyCmdBoss{3844};
inline constexpr ClassID kDuplicateCmdBoss{3845};
inline constexpr ClassID kGroupCmdBoss{1029};
inline constexpr ClassID kUngroupCmdBoss{1028};
inline constexpr ClassID kInsertTextCmdBoss{kHostPrefix + 0x121};
inline constexpr ClassID kDeleteTextCmdBoss{kHostPrefix + 0x122};
inline constexpr ClassID kApplyTextStyleCmdBoss{kHostPrefix + 0x123};
inline constexpr ClassID kTransformItemsCmdBoss{kHostPrefix + 0x124};
inline constexpr ClassID kResizeItemsCmdBoss{kHostPrefix + 0x125};
inline constexpr ClassID kFitFrameToContentCmdBoss{kHostPrefix + 0x126};
inline constexpr ClassID kCreateTextFrameCmdBoss{kHostPrefix + 0x127};
inline constexpr ClassID kThreadFramesCmdBoss{kHostPrefix + 0x128};
inline constexpr ClassID kMoveTextCmdBoss{kHostPrefix + 0x129};
inline constexpr ClassID kSetNameCmdBoss{kHostPrefix + 0x12A};

// ---- Implementations ----
inline constexpr ImplementationID kDocumentImpl{kHostPrefix + 0x100};
inline constexpr ImplementationID kSpreadListImpl{kHostPrefix + 0x101};
inline constexpr ImplementationID kStoryListImpl{kHostPrefix + 0x102};
inline constexpr ImplementationID kLayerListImpl{kHostPrefix + 0x103};
inline constexpr ImplementationID kDocumentLayerImpl{kHostPrefix + 0x104};
inline constexpr ImplementationID kMasterSpreadListImpl{kHostPrefix + 0x105};
inline constexpr ImplementationID kSpreadImpl{kHostPrefix + 0x106};
inline constexpr ImplementationID kSpreadLayerImpl{kHostPrefix + 0x107};
inline constexpr ImplementationID kMasterSpreadImpl{kHostPrefix + 0x108};
inline constexpr ImplementationID kPageImpl{kHostPrefix + 0x109};
inline constexpr ImplementationID kHierarchyImpl{kHostPrefix + 0x10A};
inline constexpr ImplementationID kGeometryImpl{kHostPrefix + 0x10B};
inline constexpr ImplementationID kPathGeometryImpl{kHostPrefix + 0x10C};
inline constexpr ImplementationID kPageItemNameImpl{kHostPrefix + 0x10D};
inline constexpr ImplementationID kGraphicStyleImpl{kHostPrefix + 0x10E};
inline constexpr ImplementationID kLockPositionImpl{kHostPrefix + 0x10F};
inline constexpr ImplementationID kKeyValueDataImpl{kHostPrefix + 0x110};
inline constexpr ImplementationID kGraphicFrameDataImpl{kHostPrefix + 0x111};
inline constexpr ImplementationID kTextFrameColumnImpl{kHostPrefix + 0x112};
inline constexpr ImplementationID kTextModelImpl{kHostPrefix + 0x113};
inline constexpr ImplementationID kTextParagraphsImpl{kHostPrefix + 0x114};
inline constexpr ImplementationID kTextModelCmdsImpl{kHostPrefix + 0x115};
inline constexpr ImplementationID kComposedLinesImpl{kHostPrefix + 0x116};
inline constexpr ImplementationID kFrameListImpl{kHostPrefix + 0x117};
inline constexpr ImplementationID kStoryThreadsImpl{kHostPrefix + 0x118};
inline constexpr ImplementationID kCommandImpl{kHostPrefix + 0x120};
inline constexpr ImplementationID kCopyCmdDataImpl{kHostPrefix + 0x121};
inline constexpr ImplementationID kGroupCmdDataImpl{kHostPrefix + 0x122};
inline constexpr ImplementationID kTextRangeDataImpl{kHostPrefix + 0x123};
inline constexpr ImplementationID kUIDDataImpl{kHostPrefix + 0x124};
inline constexpr ImplementationID kDeleteCmdImpl{kHostPrefix + 0x126};
inline constexpr ImplementationID kCopyCmdImpl{kHostPrefix + 0x127};
inline constexpr ImplementationID kDuplicateCmdImpl{kHostPrefix + 0x128};
inline constexpr ImplementationID kGroupCmdImpl{kHostPrefix + 0x129};
inline constexpr ImplementationID kUngroupCmdImpl{kHostPrefix + 0x12A};
inline constexpr ImplementationID kGenericCmdImpl{kHostPrefix + 0x12B};
inline constexpr ImplementationID kLayoutUtilsImpl{kHostPrefix + 0x130};
inline constexpr ImplementationID kSelectionUtilsImpl{kHostPrefix + 0x131};
inline constexpr ImplementationID kPasteboardUtilsImpl{kHostPrefix + 0x132};
inline constexpr ImplementationID kTransformUtilsImpl{kHostPrefix + 0x133};
inline constexpr ImplementationID kResizeUtilsImpl{kHostPrefix + 0x134};
inline constexpr ImplementationID kPageItemTypeUtilsImpl{kHostPrefix + 0x135};
inline constexpr ImplementationID kFrameContentUtilsImpl{kHostPrefix + 0x136};
inline constexpr ImplementationID kTextFrameUtilsImpl{kHostPrefix + 0x137};
inline constexpr ImplementationID kTextUtilsImpl{kHostPrefix + 0x138};
inline constexpr ImplementationID kIntegratorTargetImpl{kHostPrefix + 0x139};
inline constexpr ImplementationID kLayoutTargetImpl{kHostPrefix + 0x13A};
inline constexpr ImplementationID kTextTargetImpl{kHostPrefix + 0x13B};
inline constexpr ImplementationID kTableTargetImpl{kHostPrefix + 0x13C};
inline constexpr ImplementationID kLayoutViewImpl{kHostPrefix + 0x13D};
inline constexpr ImplementationID kActiveContextImpl{kHostPrefix + 0x13E};
inline constexpr ImplementationID kSelectionManagerImpl{kHostPrefix + 0x13F};

// ---- Ruby runs and the index (numbers the plug-ins name, and kHostPrefix + 0x380..0x3BF) ----
// Interfaces.
inline constexpr PMIID IID_IRUBYSTRAND{16907};
inline constexpr PMIID IID_IINDEXPRESENCE{77826};       // on the workspace: whether the document has an index
inline constexpr PMIID IID_ITOPICLIST{77828};           // on the index
inline constexpr PMIID IID_IPAGEENTRYOPTIONS{77832};    // on a page entry
inline constexpr PMIID IID_ICREATEINDEXCMDDATA{77837};
inline constexpr PMIID IID_IPAGEREFERENCECMDDATA{77841};
inline constexpr PMIID IID_ICREATETOPICCMDDATA{77842};
inline constexpr PMIID IID_IDELETETOPICCMDDATA{77843};
inline constexpr PMIID IID_ICREATEPAGEENTRYCMDDATA{77845};
inline constexpr PMIID IID_IINDEXUTILS{77854};          // on the session
// Classes. The ruby strand's class is also the class of the object it is reached through.
inline constexpr ClassID kAddStrandCmdBoss{658};
inline constexpr ClassID kRubyStrandBoss{16908};
inline constexpr ClassID kInsertPageReferenceCmdBoss{77840};
inline constexpr ClassID kCreateIndexCmdBoss{77835};
inline constexpr ClassID kCreateTopicCmdBoss{77842};
inline constexpr ClassID kDeleteTopicCmdBoss{77843};
inline constexpr ClassID kCreatePageEntryCmdBoss{77844};
inline constexpr ClassID kUpdatePageEntryCmdBoss{77852};
inline constexpr ClassID kIndexBoss{kHostPrefix + 0x380};
inline constexpr ClassID kIndexTopicBoss{kHostPrefix + 0x381};
inline constexpr ClassID kIndexPageEntryBoss{kHostPrefix + 0x382};
inline constexpr ClassID kIndexReferenceStrandBoss{kHostPrefix + 0x383};  // strand of the page references
inline constexpr ClassID kUpdateIndexCmdBoss{kHostPrefix + 0x384};
// Implementations.
inline constexpr ImplementationID kRubyStrandImpl{kHostPrefix + 0x380};
inline constexpr ImplementationID kAddStrandCmdImpl{kHostPrefix + 0x381};
inline constexpr ImplementationID kIndexPresenceImpl{kHostPrefix + 0x383};
inline constexpr ImplementationID kIndexUtilsImpl{kHostPrefix + 0x384};
inline constexpr ImplementationID kTopicListImpl{kHostPrefix + 0x385};
inline constexpr ImplementationID kPageEntryOptionsImpl{kHostPrefix + 0x386};
inline constexpr ImplementationID kCreateIndexCmdImpl{kHostPrefix + 0x387};
inline constexpr ImplementationID kCreateIndexCmdDataImpl{kHostPrefix + 0x388};
inline constexpr ImplementationID kTopicCmdDataImpl{kHostPrefix + 0x389};
inline constexpr ImplementationID kCreateTopicCmdImpl{kHostPrefix + 0x38A};
inline constexpr ImplementationID kCreatePageEntryCmdImpl{kHostPrefix + 0x38B};
inline constexpr ImplementationID kPageReferenceCmdDataImpl{kHostPrefix + 0x38C};
inline constexpr ImplementationID kInsertPageReferenceCmdImpl{kHostPrefix + 0x38D};
inline constexpr ImplementationID kUpdatePageEntryCmdImpl{kHostPrefix + 0x38E};
inline constexpr ImplementationID kDeleteTopicCmdImpl{kHostPrefix + 0x38F};
// ---- Frame, page and image additions (host offsets 0x300..0x3FF of this area) ----
inline constexpr PMIID IID_ISTOREDDATA{304};          // the bytes an object stores (embedded files)
inline constexpr PMIID IID_IBOOLDATA{4099};
inline constexpr PMIID IID_ISPREADPAGECMDDATA{1284};
inline constexpr PMIID IID_ICOORDINATESPACEDATA{2096};
inline constexpr PMIID IID_IRESIZECMDDATA{11287};
inline constexpr PMIID IID_IEMBEDDEDDATA{35859};      // on graphics whose file is stored in the document
inline constexpr PMIID IID_IANCHORCMDDATA{kHostPrefix + 0x300};
inline constexpr ClassID kThreadBreakCmdBoss{532};       // breaks a thread after the listed frame
inline constexpr ClassID kAnchorObjectCmdBoss{522};      // anchors a page item on a U+FFFC
inline constexpr ClassID kSplitSpreadCmdBoss{1288};      // moves pages of a spread onto a new spread
inline constexpr ClassID kSetSpreadShuffleCmdBoss{1289}; // whether the listed spreads' pages may shuffle
inline constexpr ClassID kImageItemBoss{5890};
inline constexpr ClassID kPDFItemBoss{9473};
inline constexpr ClassID kEPSItemBoss{26113};
inline constexpr ClassID kWMFItemBoss{26115};
inline constexpr ClassID kResizePageCmdBoss{11304};
inline constexpr ClassID kSetLockPositionCmdBoss{11297};
inline constexpr ClassID kFitFrameSizeCmdBoss{11305};    // fits text frames' width (option 2) or height (8)
inline constexpr ClassID kGraphicItemBoss{kHostPrefix + 0x300};  // base of placed and embedded graphics
inline constexpr ImplementationID kStoredDataImpl{kHostPrefix + 0x300};
inline constexpr ImplementationID kEmbeddedDataImpl{kHostPrefix + 0x301};
inline constexpr ImplementationID kBoolDataImpl{kHostPrefix + 0x302};
inline constexpr ImplementationID kSpreadPageCmdDataImpl{kHostPrefix + 0x303};
inline constexpr ImplementationID kCoordinateSpaceDataImpl{kHostPrefix + 0x304};
inline constexpr ImplementationID kResizeCmdDataImpl{kHostPrefix + 0x305};
inline constexpr ImplementationID kThreadBreakCmdImpl{kHostPrefix + 0x306};
inline constexpr ImplementationID kSplitSpreadCmdImpl{kHostPrefix + 0x307};
inline constexpr ImplementationID kSetSpreadShuffleCmdImpl{kHostPrefix + 0x308};
inline constexpr ImplementationID kResizePageCmdImpl{kHostPrefix + 0x309};
inline constexpr ImplementationID kSetLockPositionCmdImpl{kHostPrefix + 0x30A};
inline constexpr ImplementationID kFitFrameSizeCmdImpl{kHostPrefix + 0x30B};
inline constexpr ImplementationID kAnchorObjectCmdImpl{kHostPrefix + 0x30C};
inline constexpr ImplementationID kAnchorCmdDataImpl{kHostPrefix + 0x30D};
