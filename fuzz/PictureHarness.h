#pragma once
// What the picture fuzz target does with one input, shared with the tests that replay the
// inputs it found: the first byte picks the layout (current, results, older), the rest is read
// as a picture with its layers and objects and finished as its owner does; a picture that reads
// is selected whole and cleared, stored, read again and stored again, read and stored a third
// time, and the last two stored forms must be the same bytes (the first may still carry room
// that objects dropped on reading left in a list). Refusals are what a reader must do with a
// bad record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ObjStream.h"
#include "graph/PictureUndo.h"
#include "graph/Units.h"
#include "graph/VectPicture.h"
#include "platform/rtl/Exceptions.h"

namespace fuzzpicture {

inline std::vector<uint8_t> PictureBytes(TVectPicture& p)
{
    TObjectStream out;
    p.Store(out);
    std::vector<uint8_t> bytes(static_cast<size_t>(out.GetSize()));
    out.SetPosition(0);
    if (!bytes.empty()) out.Read(bytes.data(), static_cast<int32_t>(bytes.size()));
    return bytes;
}

inline std::unique_ptr<TVectPicture> ReadPicture(const uint8_t* data, size_t size, uint8_t form)
{
    TObjectStream s;
    if (size) s.Write(data, static_cast<int32_t>(size));
    s.SetPosition(0);
    std::unique_ptr<TVectPicture> p = form == 2   ? TVectPicture::Load16(nullptr, s)
                                      : form == 1 ? TVectPicture::LoadForResults(nullptr, s)
                                                  : TVectPicture::Load(nullptr, s);
    p->AfterLoadFirst();
    p->AfterLoadSecond();
    return p;
}

inline void Setup(const std::string&) { InitGraphUnits(); }

// The edits of a user on what was read: copy, delete, paste, group, ungroup, each undone and
// redone; no step may touch an object that is gone.
inline void Edit(TVectPicture& p)
{
    try {
        p.SetUndoEnabled(true);
        p.SetRedoEnabled(true);
        p.SelectAll(false);
        p.Copy();
        p.DeleteSelection();
        p.GetUndo()->Undo();
        p.GetRedo()->Redo();
        p.GetUndo()->Undo();
        p.PlacePaste(static_cast<int32_t>(0x80000001), static_cast<int32_t>(0x80000001));
        p.SelectAll(false);
        p.Group();
        p.Ungroup();
        p.GetUndo()->Undo();
        p.GetUndo()->Undo();
        p.GetRedo()->Redo();
        p.SelectAll(false);
        p.Cut();
        while (p.CanUndo()) p.GetUndo()->Undo();
        while (p.CanRedo()) p.GetRedo()->Redo();
    } catch (const Exception&) {
    }
}

inline void RunInput(const uint8_t* data, size_t size)
{
    if (size == 0) return;
    std::unique_ptr<TVectPicture> picture;
    try {
        picture = ReadPicture(data + 1, size - 1, data[0] % 3);
    } catch (const Exception&) {
        return;
    }
    std::vector<uint8_t> first;
    try {
        picture->SelectAll(false);
        picture->CreateSelectorsForSingle();
        picture->ClearSelection(nullptr, true);
        first = PictureBytes(*picture);
    } catch (const Exception&) {
        // Objects read through the older record may hold what the current one cannot write.
        return;
    }
    auto again = ReadPicture(first.data(), first.size(), 0);
    const std::vector<uint8_t> second = PictureBytes(*again);
    auto third = ReadPicture(second.data(), second.size(), 0);
    if (PictureBytes(*third) != second) std::abort();
    Edit(*third);
}

}  // namespace fuzzpicture
