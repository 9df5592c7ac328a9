#pragma once
// What the picture fuzz target does with one input, shared with the tests that replay the
// inputs it found: the input is read as a picture of the older drawing engine; a picture that
// reads is linked, painted through an isotropic mapping and stored twice, and the two stored
// forms must be the same bytes. Refusals are what a reader must do with a bad record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "drawing16/GraphCon.h"
#include "drawing16/GraphObject16.h"
#include "catalog16/Units.h"
#include "drawing16/Units.h"
#include "drawing16/VectPicture16.h"
#include "foundation/ObjStream16.h"
#include "model/Units.h"
#include "platform/gui/DeviceContext.h"
#include "../tests/drawing16/TestObjects16.h"

namespace fuzzpic16 {

inline std::vector<uint8_t> FuzzPictureBytes(TVectPicture16& p)
{
    NextObjectId = 0;
    TObjectStream16 out;
    p.Store(out);
    std::vector<uint8_t> bytes(static_cast<size_t>(out.GetSize()));
    out.SetPosition(0);
    if (!bytes.empty()) out.ReadBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    return bytes;
}

inline std::unique_ptr<TVectPicture16> FuzzReadPicture(const std::vector<uint8_t>& bytes)
{
    TObjectStream16 s;
    if (!bytes.empty()) s.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    s.SetPosition(0);
    return TVectPicture16::Load(nullptr, s);
}

// The whole drawing space painted into a small bitmap through an isotropic mapping.
inline void PaintSmall(TVectPicture16& picture)
{
    TBitmap b(48, 32);
    TCanvas& c = *b.GetCanvas();
    SetMapMode(c, MM_ISOTROPIC);
    SetWindowExtEx(c, 128000, 128000);
    SetViewportExtEx(c, 48, 32);
    SetViewportOrgEx(c, 24, 12);
    picture.Paint(c, {-64000, -64000, 64000, 64000}, 2000);
}

// The installation's units as the program starts them: the project's objects (networks,
// receivers, fittings, rooms) read in a picture as they do in a project; the test objects too.
inline void Setup(const std::string&)
{
    InitDrawing16Units();
    InitCatalog16Units();
    InitModelUnits();
    RegisterTestObjects16();
}

inline void RunInput(const uint8_t* data, size_t size)
{
    std::unique_ptr<TVectPicture16> picture;
    try {
        picture = FuzzReadPicture(std::vector<uint8_t>(data, data + size));
    } catch (const Exception&) {
        return;
    }
    picture->AfterLoad();
    PaintSmall(*picture);
    std::vector<uint8_t> first;
    try {
        first = FuzzPictureBytes(*picture);
    } catch (const Exception&) {
        // A picture read whole can be refused on writing (too many items for the record).
        return;
    }
    // Storing drops what lies outside the drawing space, and reading drops the groups that
    // lost their members so: from the second time on, a picture reads as it was written.
    auto again = FuzzReadPicture(first);
    const std::vector<uint8_t> second = FuzzPictureBytes(*again);
    auto third = FuzzReadPicture(second);
    if (FuzzPictureBytes(*third) != second) std::abort();
}

} // namespace fuzzpic16
