// Wide pieces, block insertions and block definitions of the DXF writer, and the file around
// the entities.
#include <algorithm>
#include <cmath>
#include <map>

#include "drawing16/Basgrobj.h"
#include "drawing16/DXFCanvas.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"

namespace {
std::map<std::string, TDXFBlockWriter>& DXFBlockWriters()
{
    static std::map<std::string, TDXFBlockWriter> writers;
    return writers;
}

void DXFWriteText(TStream& out, const std::string& text)
{
    if (!text.empty()) out.WriteBuffer(text.data(), static_cast<int32_t>(text.size()));
}

void DXFWriteGroups(TStream& out, std::initializer_list<std::pair<int, const char*>> groups)
{
    for (const auto& [code, value] : groups) DXFWriteText(out, std::to_string(code) + "\r\n" + value + "\r\n");
}
} // namespace

void RegisterDXFBlock(const std::string& name, TDXFBlockWriter writer) { DXFBlockWriters()[name] = std::move(writer); }

void TDXFCanvas::NoteBlock(const std::string& name)
{
    if (FInsertedSet.insert(name).second) FInsertedBlocks.push_back(name);
}

void WriteDXFBlockDefinitions(TStream& output, const TDXFCanvas& canvas)
{
    // A block may insert others: definitions are written until every name inserted has one.
    TDXFCanvas blocks(output);
    std::set<std::string> written;
    for (bool more = true; more;) {
        more = false;
        std::vector<std::string> names = canvas.InsertedBlocks();
        for (const std::string& n : blocks.InsertedBlocks()) names.push_back(n);
        for (const std::string& name : names) {
            if (!written.insert(name).second) continue;
            more = true;
            blocks.BeginBlock(name);
            auto it = DXFBlockWriters().find(name);
            if (it != DXFBlockWriters().end() && it->second) it->second(blocks);
            DXFWriteGroups(output, {{0, "ENDBLK"}, {8, "0"}});
        }
    }
}

void WriteDXFDrawing(TStream& output, const std::function<void(TDXFCanvas& canvas)>& entities)
{
    TMemoryStream body;
    TDXFCanvas canvas(body);
    if (entities) entities(canvas);
    DXFWriteGroups(output, {{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, "AC1009"}, {0, "ENDSEC"}});
    DXFWriteGroups(output, {{0, "SECTION"}, {2, "BLOCKS"}});
    WriteDXFBlockDefinitions(output, canvas);
    DXFWriteGroups(output, {{0, "ENDSEC"}, {0, "SECTION"}, {2, "ENTITIES"}});
    body.SetPosition(0);
    if (body.GetSize() > 0) output.CopyFrom(body, body.GetSize());
    DXFWriteGroups(output, {{0, "ENDSEC"}, {0, "EOF"}});
}

void TDXFCanvas::BeginBlock(const std::string& name)
{
    WriteGroup(0, "BLOCK");
    WriteGroup(8, "0");
    WriteGroup(2, name);
    WriteGroup(70, "0");
    WritePoint(10, 0, 0);
    WriteGroup(3, name);
}

void TDXFCanvas::WidePolyline(const std::string& layer, double x1, double y1, double x2, double y2, double width)
{
    const std::string name = DXFName(GetLayerDisplayName(layer));
    WriteGroup(0, "POLYLINE");
    WriteGroup(8, name);
    WriteGroup(66, "1");
    WritePoint(10, 0, 0);
    WriteGroup(70, "0");
    WriteReal(40, width);
    WriteReal(41, width);
    for (const auto& [x, y] : {std::pair{x1, y1}, std::pair{x2, y2}}) {
        WriteGroup(0, "VERTEX");
        WriteGroup(8, name);
        WritePoint(10, x, y);
    }
    WriteGroup(0, "SEQEND");
    WriteGroup(8, name);
}

void TDXFCanvas::InsertBlock(const std::string& layer, const std::string& block, double x, double y, double scale,
                             int angle)
{
    NoteBlock(block);
    BeginEntity("INSERT", layer);
    WriteGroup(2, block);
    WritePoint(10, x, y);
    WriteReal(41, scale);
    WriteReal(42, scale);
    WriteReal(43, scale);
    WriteReal(50, angle);
}

void TDXFCanvas::InsertPicture(const std::string& fileName, double x, double y, double dx, double dy,
                               const std::array<double, 4>& extents)
{
    const double width = extents[2] - extents[0], height = extents[3] - extents[1];
    if (!(width != 0 && height != 0 && std::isfinite(width) && std::isfinite(height))) return;
    const size_t slash = fileName.find_last_of("/\\");
    std::string block = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
    block = AnsiUpperCase(block);
    NoteBlock(block);
    const double sx = dx / width, sy = dy / height;
    WriteGroup(0, "INSERT");
    WriteGroup(8, "0");
    WriteGroup(2, block);
    WriteReal(10, x - extents[0] * sx);
    WriteReal(20, -y - extents[3] * sy);
    WriteGroup(30, "0.0");
    WriteReal(41, sx);
    WriteReal(42, sy);
}
