#pragma once
// A reader of text DXF drawings of any release: the layer, line type and style tables, blocks
// (nested, external references through a callback) and the common entities, flattened into
// points, polylines, filled polygons and texts in the drawing's own units with y upward.
// Drawings come from outside: every count is bounded by the bytes present, nesting is bounded,
// a block that inserts itself is refused, numbers are read strictly. A bad file raises
// EDxfError with a text saying what is wrong; a file that ends early is read
// up to where it ends.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/Exceptions.h"

HV_DECLARE_EXCEPTION(EDxfError, Exception)

struct TDxfLayer {
    std::string Name;
    // The colour index 1..255; a negative value in the file switches the layer off.
    int32_t Color = 7;
    bool On = true;
    bool Frozen = false;
    bool Plot = true;
    // Hundredths of a millimetre; -3 default, -2 by block, -1 by layer.
    int32_t LineWeight = -3;
    std::string LineType = "CONTINUOUS";
};

struct TDxfPoint {
    double X = 0, Y = 0;
};

struct TDxfPrimitive {
    enum TKind : uint8_t { pkPoint, pkPolyline, pkPolygon, pkText };
    TKind Kind = pkPolyline;
    // The layer it draws with (an entity of a block on layer "0" takes its insert's layer).
    std::string Layer;
    // 1..255 an index, 256 the layer's colour, 257 + RGB a true colour.
    int32_t Color = 256;
    bool Closed = false;
    std::vector<TDxfPoint> Points;
    // Texts: the insertion point is Points[0]; the height and angle (radians) in drawing units.
    std::string Text;
    double Height = 0, Angle = 0;
};

struct TDxfDrawing {
    // $ACADVER: "AC1009" for release 12, "AC1015" for 2000 and so on; empty when not given.
    std::string Version;
    std::vector<TDxfLayer> Layers;
    std::vector<std::string> LineTypes;
    std::vector<std::string> Styles;
    std::vector<std::string> BlockNames;
    // The paths of the external references, as written in the file.
    std::vector<std::string> XRefs;
    std::vector<TDxfPrimitive> Primitives;
    // How many entities of the model space were read.
    int32_t EntityCount = 0;
    // The file ends before its EOF record: what it holds up to its last whole record was read.
    bool CutShort = false;
    // Of all primitives; Empty when there are none.
    double XMin = 0, YMin = 0, XMax = 0, YMax = 0;
    bool Empty = true;
    const TDxfLayer* FindLayer(const std::string& Name) const;
};

// The bytes of an external reference by its path; false when there is none.
using TDxfXRefReader = std::function<bool(const std::string& Path, std::vector<uint8_t>& Bytes)>;

// Raises EDxfError for binary DXF, a damaged file or one beyond the bounds; its message says
// why, in the program's language. A file cut short is read up to the cut (CutShort).
TDxfDrawing ReadDxf(const std::vector<uint8_t>& Bytes, const TDxfXRefReader& XRefs = {});

// The drawing's $ACADVER ("AC1009" ...) as its header gives it, found also in a file that does
// not read; empty when the header has none.
std::string DxfVersionOf(const std::vector<uint8_t>& Bytes);

// The same bytes with the LAYER table's colour (62), line weight (370) and plot flag (290) of the
// layers given replaced or added; everything else is kept byte for byte.
std::vector<uint8_t> RewriteDxfLayers(const std::vector<uint8_t>& Bytes, const std::vector<TDxfLayer>& Layers);

// Whether the bytes are a drawing of the binary CAD format ("AC1" first).
bool IsDwgBytes(const std::vector<uint8_t>& Bytes);
