/*
 * Turns the DXF output of one drawing object into something a test can query. The object is
 * exported into a memory stream, the text is split at its line ends, and the lines are then taken
 * in pairs of group code and value. A code of 0 opens a new entity and later pairs are filed under
 * it, so the pairing must start on a code line.
 */
#pragma once
// Reads back what a drawing object writes to DXF: the file's lines, or its entities with their
// group codes and values.
#include <map>
#include <string>
#include <vector>

#include "drawing16/DXFCanvas.h"
#include "drawing16/GraphObject16.h"
#include "platform/rtl/Streams.h"

inline std::vector<std::string> DxfSplit16(TMemoryStream& out)
{
    std::string text(static_cast<size_t>(out.GetSize()), '\0');
    out.SetPosition(0);
    if (!text.empty()) out.ReadBuffer(text.data(), static_cast<int32_t>(text.size()));
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find("\r\n", at);
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

inline std::vector<std::string> DxfLines16(TGraphObject16& obj, TCanvas* target)
{
    TMemoryStream out;
    TDXFCanvas dxf(out);
    obj.ExportDXF(dxf, target);
    return DxfSplit16(out);
}

struct TDxfEntity16 {
    std::string Kind;
    std::map<int, std::string> Groups;
    bool Has(int code) const { return Groups.count(code) != 0; }
    // Throws std::out_of_range when the entity lacks the code, so ask Has first where a group is
    // optional.
    const std::string& Text(int code) const { return Groups.at(code); }
    double Real(int code) const { return std::stod(Groups.at(code)); }
};

inline std::vector<TDxfEntity16> DxfEntitiesOf16(const std::vector<std::string>& lines)
{
    std::vector<TDxfEntity16> entities;
    for (size_t i = 0; i + 1 < lines.size(); i += 2) {
        const int code = std::stoi(lines[i]);
        // Pairs before the first code 0 are dropped, and a code repeated within an entity keeps
        // its last value.
        if (code == 0) entities.push_back({lines[i + 1], {}});
        else if (!entities.empty()) entities.back().Groups[code] = lines[i + 1];
    }
    return entities;
}

inline std::vector<TDxfEntity16> DxfEntities16(TGraphObject16& obj, TCanvas* target)
{
    return DxfEntitiesOf16(DxfLines16(obj, target));
}

inline std::vector<TDxfEntity16> DxfOfKind16(const std::vector<TDxfEntity16>& all, const std::string& kind)
{
    std::vector<TDxfEntity16> out;
    for (const TDxfEntity16& e : all)
        if (e.Kind == kind) out.push_back(e);
    return out;
}
