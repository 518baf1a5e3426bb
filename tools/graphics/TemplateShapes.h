#pragma once
// The shapes of the Penrose template tools (containers, rhomb and triangle templates, the two template
// documents with their guides) and how a template is turned and moved onto a tile.
#include "tools/graphics/GraphicsGeometry.h"

namespace graphics {

// Kite of short side s with its 144° vertex at p (point 3), its axis pointing up the page: the 72° side
// vertices, the apex φ·s above p, p.
PointList KitePoints(const Point& p, double s);
// Dart of short side s with its reflex vertex at p (point 1): the 36° corners either side, the tip s below p.
PointList DartPoints(const Point& p, double s);
// (a − b)/φ + b: the point 1/φ of the way from b to a.
Point GoldenSplit(const Point& a, const Point& b);
// The apex from which the chord p1→p2 is seen under `angle` degrees, on the side of (dy, −dx).
Point ArcCentre(const Point& p1, const Point& p2, double angle);
void TranslatePoints(PointList& points, const Point& from, const Point& to);

// The short side of the containers on a page of this size: a sixth of the smaller side (the width only when
// it is smaller than the height by more than 1e-8).
double ContainerSide(double pageWidth, double pageHeight);

enum class TemplateShape { ThinRhomb, ThickRhomb, GoldenTriangle, GoldenGnomon };
// The template drawn at c on a spread of width w: sides or legs w/6.
PointList TemplateShapePoints(TemplateShape shape, const Point& c, double spreadWidth);

// A ruler guide of a template document: through `at`, horizontal or vertical, with a colour index.
struct GuideSpec {
    Point at;
    bool horizontal = false;
    int colour = 6;
};
struct TemplateDocument {
    double width = 0.0;
    double height = 0.0;
};
// The two template documents' page sizes and the edge of their shapes.
TemplateDocument KiteTemplateDocument();
TemplateDocument DartTemplateDocument();
double TemplateDocumentEdge();
// The shape on the page (pasteboard bounds of the page) and its seven guides, in the order they are made.
PointList KiteTemplateShape(const Box& page);
PointList DartTemplateShape(const Box& page);
std::vector<GuideSpec> KiteTemplateGuides(const PointList& kite);
std::vector<GuideSpec> DartTemplateGuides(const PointList& dart);

// The lists of the template tilings: thin and thick rhombs, golden triangles and gnomons.
enum class TemplateList { ThinRhomb, ThickRhomb, GoldenTriangle, GoldenGnomon };
// The factor that makes the template's B→C the tile's long diagonal or base for tiles of edge `size`.
double TemplateScale(TemplateList list, double size, const Point& b, const Point& c);
// How one tile takes its template copy: the rotation handed to the host (degrees) about the copy's B point,
// and the tile vertex that B lands on. `recordedAngle` is AngleDegrees(B, C) of the pick.
struct TilePlacement {
    double rotation = 0.0;
    Point target;
};
TilePlacement PlaceTemplateOnTile(TemplateList list, double recordedAngle, const PointList& tile);
// The containers: the rotation given to SetPageItemRotation and the tile vertex the container's point 1
// lands on (kite: T3 along T1→T3; dart: T0 along T2→T0).
TilePlacement PlaceKiteOnTile(const PointList& tile);
TilePlacement PlaceDartOnTile(const PointList& tile);

}  // namespace graphics
