// Lists whose items come from a file take only records of their own class: a record of another
// registered class is damage, refused where the list is read, so nothing later takes it for one
// of its own.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "calc/Obieg.h"
#include "catalog16/DKGrzPodl.h"
#include "catalog16/KatMat.h"
#include "catalog16/Warstwa.h"
#include "foundation/Lines16.h"
#include "foundation/ObjStream16.h"
#include "model/HvVectPicture.h"
#include "tables/VarKat.h"

namespace {

// Runs the writer on a fresh stream and returns what it wrote. Writing leaves the position at the
// end, so the stream is rewound before the bytes are read back; a writer that puts nothing gives
// an empty vector and no read.
std::vector<uint8_t> ListClassBytes(const std::function<void(TObjectStream16&)>& write)
{
    TObjectStream16 s;
    write(s);
    std::vector<uint8_t> bytes(static_cast<size_t>(s.GetSize()));
    s.SetPosition(0);
    if (!bytes.empty()) s.ReadBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    return bytes;
}

// A picture's record with the given room list in place of its own (empty) one.
void ListClassPicture(TObjectStream16& s, TLinesColl16& rooms)
{
    // The splice relies on the picture storing its room list first: the empty list is stored once
    // more on its own just to learn how many leading bytes to skip. If the whole record took 50
    // bytes and the list 6, the given rooms would be followed by the 44 bytes from offset 6.
    // Should Store put anything ahead of the rooms, the cut would fall in the wrong place.
    THvVectPicture picture(nullptr);
    const std::vector<uint8_t> whole = ListClassBytes([&](TObjectStream16& w) { picture.Store(w); });
    const std::vector<uint8_t> ownRooms = ListClassBytes([&](TObjectStream16& w) { picture.RoomList->Store(w); });
    rooms.Store(s);
    s.WriteBuffer(whole.data() + ownRooms.size(), static_cast<int32_t>(whole.size() - ownRooms.size()));
}

// The caller owns the material until it calls release() to hand the bare pointer to a list.
std::unique_ptr<TMatLam> ListClassMaterial()
{
    auto material = std::make_unique<TMatLam>();
    material->SetSymbol("BETON");
    return material;
}

}  // namespace

// Each case runs twice through the same writer and reader, differing only in the class of the one
// item. The run with the list's own class must load, which shows that the refusal in the other run
// comes from the item and not from a badly built record.
TEST(ListItemClass, ARecordOfAnotherClassIsRefusedWhereTheListIsRead)
{
    struct Case {
        const char* Name;
        // Writes the list holding one item of its own class, or one of another class.
        std::function<void(TObjectStream16&, bool foreign)> Write;
        std::function<void(TObjectStream16&)> Read;
    };
    const Case cases[] = {
        {"picture's rooms",
         [](TObjectStream16& s, bool foreign) {
             TLinesColl16 rooms(10, nullptr);
             if (foreign)
                 rooms.Insert(new TObieg);
             else
                 rooms.Insert(new TPom);
             ListClassPicture(s, rooms);
         },
         [](TObjectStream16& s) { THvVectPicture::Load(nullptr, s); }},
        {"construction's layers",
         [](TObjectStream16& s, bool foreign) {
             // This case and the next swap their layer classes: the item that is foreign here is
             // the proper one there.
             TDKGrzPodl construction;
             if (foreign)
                 construction.LayersBelow->Insert(new TWWarstwa);
             else
                 construction.LayersBelow->Insert(new TWarstwa);
             construction.Store(s);
         },
         [](TObjectStream16& s) { TDKGrzPodl().Load(s); }},
        {"results construction's layers",
         [](TObjectStream16& s, bool foreign) {
             TWDKGrzPodl construction;
             if (foreign)
                 construction.LayersAbove->Insert(new TWarstwa);
             else
                 construction.LayersAbove->Insert(new TWWarstwa);
             construction.Store(s);
         },
         [](TObjectStream16& s) { TWDKGrzPodl().Load(s); }},
        {"circuits",
         [](TObjectStream16& s, bool foreign) {
             // The mirror of the rooms case, with TPom now the foreign item.
             TObiegi circuits;
             if (foreign)
                 circuits.Insert(new TPom);
             else
                 circuits.Insert(new TObieg);
             circuits.Store(s);
         },
         [](TObjectStream16& s) { TObiegi().Load(s); }},
        {"variables",
         [](TObjectStream16& s, bool foreign) {
             TVarKat variables("V");
             if (foreign)
                 variables.Insert(ListClassMaterial().release());
             else
                 variables.Add("A", 1);
             variables.Store(s);
         },
         [](TObjectStream16& s) { TVarKat().Load(s); }},
    };
    for (const Case& c : cases)
        for (const bool foreign : {false, true}) {
            SCOPED_TRACE(std::string(c.Name) + (foreign ? ", another class" : ", own class"));
            TObjectStream16 s;
            c.Write(s, foreign);
            // Reading has to start at the record's first byte, not at the end where writing
            // stopped.
            s.SetPosition(0);
            if (foreign)
                EXPECT_THROW(c.Read(s), EReadError);
            else
                EXPECT_NO_THROW(c.Read(s));
        }
}
