#pragma once
// The DXF writer of the export, to which drawing objects write their entities. Coordinates
// are drawing units with Y downward; the file has Y upward, so every Y is negated on output.
// Entities go on the DXF name of the drawing layer's display name, filled ones on its fill
// layer. WriteDXFDrawing puts the sections around the entities, with a definition of every
// block they insert.
#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/rtl/System.h"

class TStream;
class TCanvas;

class TDXFCanvas : public TObject {
public:
    // Writes into the stream, which stays the caller's.
    explicit TDXFCanvas(TStream& output) : Output(output) {}

    int32_t ExtMinX = 0;
    int32_t ExtMinY = 0;
    int32_t ExtMaxX = 0;
    int32_t ExtMaxY = 0;
    TStream& Output;

    void LineRel(const std::string& layer, double x, double y, double dx, double dy);
    void Line(const std::string& layer, double x1, double y1, double x2, double y2);
    void Point(const std::string& layer, double x, double y);
    void Circle(const std::string& layer, double x, double y, double radius);
    // Four corners in DXF order, on the fill layer.
    void Solid(const std::string& layer, double x1, double y1, double x2, double y2, double x3, double y3, double x4,
               double y4);
    // Top, right, bottom and left edges.
    void RectangleRel(const std::string& layer, double x, double y, double w, double h);
    void FillRectangleRel(const std::string& layer, double x, double y, double w, double h);
    // A rectangle between two corners whose corners are quarter circles of the radius (a radius
    // of half a side or more becomes half that side less 1): four lines and four arcs.
    void RoundRect(const std::string& layer, double x1, double y1, double x2, double y2, double radius);
    // A text centred on (x, y), turned by the angle in whole degrees, oblique when italic; a style
    // name (a drawing layer's, mapped to its DXF name as layers are) names the text's style.
    void Text(const std::string& layer, int angle, const std::string& text, bool italic, double size, double x,
              double y, const std::string& style = {});
    // An ellipse of the semi-axes rx (along X) and ry: a circle when they are equal, else a
    // curve-fit polyline through its points every 5 degrees, quarter by quarter (76 vertices, the
    // last on the first). The filled form puts a fan of solids from the centre through the same
    // points on the fill layer first.
    void Ellipse(const std::string& layer, double cx, double cy, double rx, double ry);
    void FillEllipse(const std::string& layer, double cx, double cy, double rx, double ry);
    // The disc of a circle as a fan of solids on the fill layer, without its outline.
    void FillCircle(const std::string& layer, double x, double y, double radius);
    // The arc of the ellipse in the box (x1, y1)-(x2, y2), counter-clockwise as seen on screen
    // from the ray through (x3, y3) to the ray through (x4, y4).
    void Arc(const std::string& layer, double x1, double y1, double x2, double y2, double x3, double y3, double x4,
             double y4);
    void FillArc(const std::string& layer, double x1, double y1, double x2, double y2, double x3, double y3,
                 double x4, double y4);
    void FillTriangle(const std::string& layer, double x1, double y1, double x2, double y2, double x3, double y3);
    // An open polyline through the points.
    void OpenPolyline(const std::string& layer, const std::vector<std::pair<double, double>>& points);
    // Four lines between two corners.
    void Rectangle(const std::string& layer, double x1, double y1, double x2, double y2);
    // A polyline through the points and back to the first.
    void ClosedPolyline(const std::string& layer, const std::vector<std::pair<double, double>>& points);
    // One quarter of the ellipse in the box (x1, y1)-(x2, y2), 19 vertices at 5-degree steps: the
    // quarter on the side of x3 and of y4, or of x4 and y3 when x3 lies on the centre line.
    void QuarterArc(const std::string& layer, double x1, double y1, double x2, double y2, double x3, double y3,
                    double x4, double y4);
    // A straight piece of the given constant width (a two-vertex polyline).
    void WidePolyline(const std::string& layer, double x1, double y1, double x2, double y2, double width);
    // The block of that name at (x, y), scaled and turned by the angle in whole degrees.
    void InsertBlock(const std::string& layer, const std::string& block, double x, double y, double scale = 1,
                     int angle = 0);
    // A CAD drawing of extents (least x, least y, greatest x, greatest y) fitted into the
    // rectangle at (x, y) of size (dx, dy): an insert on layer "0" of the block named by the file
    // name without its folder, in upper case. Nothing for extents without width or height.
    void InsertPicture(const std::string& fileName, double x, double y, double dx, double dy,
                       const std::array<double, 4>& extents);
    // Opens the definition of a block in the blocks section; its entities follow, ENDBLK ends it.
    void BeginBlock(const std::string& name);
    // The file's parts around the entities: the header (code page and extents), the TABLE lines
    // of the style and layer tables, their entries, a template's lines but its last, the end.
    void WriteHeader();
    void WriteEnd();
    void BeginStyleTable(int32_t count);
    void BeginLayerTable(int32_t count);
    // The style named after a layer: its font's height in points, oblique when italic; an empty
    // font file name writes "TXT".
    void WriteStyle(const std::string& name, const std::string& fontFile, bool italic, int32_t height);
    // A layer of its DXF name, colour number (negative when the layer is off) and line type.
    void WriteLayer(const std::string& name, uint8_t color, bool on, const std::string& lineType);
    // Copies every line of the template file but its last one, as bytes. Raises EFOpenError
    // naming the file when it cannot be read.
    void CopyTemplate(const std::string& path);
    // Group code and value lines as they stand.
    void WriteGroups(std::initializer_list<std::pair<int, std::string>> groups);

    // The names of the blocks inserted so far, each once.
    const std::vector<std::string>& InsertedBlocks() const { return FInsertedBlocks; }

private:
    std::vector<std::string> FInsertedBlocks;
    std::set<std::string> FInsertedSet;
    void NoteBlock(const std::string& name);
    void Polyline(const std::string& layer, const std::vector<std::pair<double, double>>& points, bool closed);
    void Fan(const std::string& layer, double cx, double cy, const std::vector<std::pair<double, double>>& points);
    void WriteLine(const std::string& text);
    void WriteGroup(int code, const std::string& value);
    void WriteReal(int code, double value);
    // The entity's kind and its layer's DXF name.
    void BeginEntity(const char* kind, const std::string& layer);
    // A point's X, negated Y and zero Z under the code and the two after it (10, 20, 30 ...).
    void WritePoint(int code, double x, double y);
    // Counter-clockwise from start to end, in degrees, around a centre in drawing units.
    void Arc(const std::string& layer, double cx, double cy, double r, int startAngle, int endAngle);
};

// What a block holds, written relative to its base point (0, 0).
using TDXFBlockWriter = std::function<void(TDXFCanvas& canvas)>;
// Registers the definition written for the block of that name (replacing one registered before).
void RegisterDXFBlock(const std::string& name, TDXFBlockWriter writer);
// The definitions of the blocks the entities insert (and of those these insert), each once: the
// registered content, or an empty block for a name nobody registered.
void WriteDXFBlockDefinitions(TStream& output, const TDXFCanvas& entities);
// What the routine paints on a canvas (drawing units, black pen, no brush to begin with) as
// entities on the layer: lines, polylines, polygons, rectangles, ellipses and points; shapes filled
// with a colour other than white also as solids on the fill layer. Texts and pictures are left out.
void WritePaintedDXF(TDXFCanvas& canvas, const std::string& layer, const std::function<void(TCanvas& dc)>& paint);
// Registers a block whose definition is what the routine paints round the base point (0, 0), on
// layer "0" (so that the insert's layer shows it).
void RegisterPaintedDXFBlock(const std::string& name, std::function<void(TCanvas& dc)> paint);
// A whole DXF file: the header, a definition of every block the entities insert (the registered
// content, or an empty block for a name nobody registered, so that no insert names a missing
// block), the entities that `entities` writes, and the end of file.
void WriteDXFDrawing(TStream& output, const std::function<void(TDXFCanvas& canvas)>& entities);

// A name as DXF R12 takes it: letters, digits and underscores, at most 39, upper case.
std::string DXFName(const std::string& name);
// A real as the writer puts it: 23 characters, sign place, 15 significant digits, E and a
// signed four-digit exponent.
std::string DXFReal(double value);

// The DXF colour number of a colour (red in the low byte): the sixteen standard colours, 7 for
// any other.
uint8_t ColorToACI(uint32_t color);
// The line type of a drawing layer from its pen style (0 solid ... 4 dash-dot-dot); the layer of
// return pipes is dashed whatever its style.
std::string DXFLineType(int penStyle, const std::string& layerName);
