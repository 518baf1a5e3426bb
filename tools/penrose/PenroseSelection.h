#pragma once
// The Penrose generators as the geometry dialog runs them: each reads the first selected page item itself,
// covers that item's pasteboard bounds with tiles of the given edge length and returns every kept tile as a
// point list (first point not repeated). A kind list, when given, also receives each tile of its kind.
//
// With no page item selected the result is empty. A run the geometry core refuses (an edge length not above
// 1e-8, or more candidate tiles than it builds in one run) leaves every list untouched; `status`, when
// given, tells the caller why, so that it can say so to the user.
#include "host/base/K2Vector.h"
#include "host/base/PMPoint.h"
#include "tools/penrose/PenroseTilings.h"

using PenrosePointList = K2Vector<PMPoint>;
using PenrosePolygonList = K2Vector<PenrosePointList>;

// The pasteboard bounds of the first selected page item; false when nothing is selected.
bool GetPenroseBounds(penrose::Rect& bounds);

PenrosePolygonList GenerateRobinsonTrianglesOdd(const PMReal& s, PenrosePolygonList* list1,
                                                PenrosePolygonList* list2, penrose::TilingStatus* status = nullptr);
PenrosePolygonList GenerateRobinsonTrianglesEven(const PMReal& s, PenrosePolygonList* list1,
                                                 PenrosePolygonList* list2, penrose::TilingStatus* status = nullptr);
PenrosePolygonList GenerateKiteDartTilingEven(const PMReal& s, PenrosePolygonList* kites, PenrosePolygonList* darts,
                                              penrose::TilingStatus* status = nullptr);
PenrosePolygonList GenerateKiteDartTilingOdd(const PMReal& s, PenrosePolygonList* kites, PenrosePolygonList* darts,
                                             penrose::TilingStatus* status = nullptr);
PenrosePolygonList GenerateRhombTilingEven(const PMReal& s, PenrosePolygonList* thin, PenrosePolygonList* thick,
                                           penrose::TilingStatus* status = nullptr);
PenrosePolygonList GenerateRhombTilingOdd(const PMReal& s, PenrosePolygonList* thin, PenrosePolygonList* thick,
                                          penrose::TilingStatus* status = nullptr);
// Lists 1 to 4 take the pieces of golden triangles, lists 5 to 9 those of golden gnomons (null: not wanted).
using PenrosePieceLists = std::array<PenrosePolygonList*, 9>;
PenrosePolygonList GenerateDecorationPiecesEven(const PMReal& s, const PenrosePieceLists& lists,
                                                penrose::TilingStatus* status = nullptr);
PenrosePolygonList GenerateDecorationPiecesOdd(const PMReal& s, const PenrosePieceLists& lists,
                                               penrose::TilingStatus* status = nullptr);
PenrosePolygonList GenerateDecoratedTilingEven(const PMReal& s, PenrosePolygonList* stars,
                                               PenrosePolygonList* pentagons, PenrosePolygonList* boats,
                                               PenrosePolygonList* rhombi, penrose::TilingStatus* status = nullptr);
PenrosePolygonList GenerateDecoratedTilingOdd(const PMReal& s, PenrosePolygonList* stars,
                                              PenrosePolygonList* pentagons, PenrosePolygonList* boats,
                                              PenrosePolygonList* rhombi, penrose::TilingStatus* status = nullptr);
// Mode 1: the even tiling, mode 0: the odd one; the tiles come only through the six lists.
void GenerateDecoratedTilingColoured(int32 mode, const PMReal& s, PenrosePolygonList* stars,
                                     PenrosePolygonList* centrePentagons, PenrosePolygonList* pairAPentagons,
                                     PenrosePolygonList* pairBPentagons, PenrosePolygonList* boats,
                                     PenrosePolygonList* rhombi, penrose::TilingStatus* status = nullptr);
PenrosePolygonList GeneratePenroseP1FromStar(const PMReal& s, PenrosePolygonList* stars,
                                             PenrosePolygonList* pentagons, PenrosePolygonList* boats,
                                             PenrosePolygonList* rhombi, penrose::TilingStatus* status = nullptr);
PenrosePolygonList GeneratePenroseP1FromPentagon(const PMReal& s, PenrosePolygonList* stars,
                                                 PenrosePolygonList* pentagons, PenrosePolygonList* boats,
                                                 PenrosePolygonList* rhombi, penrose::TilingStatus* status = nullptr);
