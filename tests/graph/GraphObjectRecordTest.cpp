// The stream record of graph objects: the bytes written, what is read back, copies and
// damaged records.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "common/TestUtil.h"
#include "drawing16/GraphCon.h"
#include "foundation/EmptyValues.h"
#include "foundation/ObjStream.h"
#include "graph/GraphObject.h"
#include "graph/LabelObjects.h"
#include "graph/Layer.h"

namespace {

std::vector<uint8_t> Bytes(TObjectStream& s)
{
    std::vector<uint8_t> b(static_cast<size_t>(s.GetSize()));
    s.SetPosition(0);
    if (!b.empty()) s.Read(b.data(), static_cast<int32_t>(b.size()));
    s.SetPosition(0);
    return b;
}

void Append(std::vector<uint8_t>& b, const void* p, size_t n)
{
    auto* c = static_cast<const uint8_t*>(p);
    b.insert(b.end(), c, c + n);
}
template <class T>
void Append(std::vector<uint8_t>& b, T v)
{
    Append(b, &v, sizeof v);
}

TObjectStream& Fill(TObjectStream& s, const std::vector<uint8_t>& b)
{
    s.Write(b.data(), static_cast<int32_t>(b.size()));
    s.SetPosition(0);
    return s;
}

// An ordinary label: the kind of labels, but not one the object owns.
class TPlainLabel : public TGraphObject {
public:
    TPlainLabel() : TGraphObject(0, 0) { ObjClass = 22; }
};

}  // namespace

TEST(GraphObjectRecord, BareObjectWritesSeventeenBytes)
{
    TGraphObject o(10, -20);
    o.Id = 7;
    TObjectStream s;
    o.Store(s);
    std::vector<uint8_t> want;
    Append<int32_t>(want, 7);
    Append<uint16_t>(want, 0xFFFF);
    Append<int32_t>(want, 10);
    Append<int32_t>(want, -20);
    Append<uint16_t>(want, 0);
    Append<uint8_t>(want, 0);
    EXPECT_EQ(HexBytes(Bytes(s)), HexBytes(want));
}

TEST(GraphObjectRecord, PenFontBrushPresenceFollowsTheFields)
{
    TGraphObject o(0, 0);
    o.SetPenColor(255);
    ASSERT_NE(o.GetPenFontBrush(), nullptr);
    {
        TObjectStream s;
        o.Store(s);
        const auto b = Bytes(s);
        ASSERT_EQ(b.size(), 17u + 9 * 4 + 2);  // ten fields, the name empty
        EXPECT_EQ(b[16], 1);
        TGraphObject back(s);
        EXPECT_EQ(back.GetPenColor(), 255);
        EXPECT_EQ(back.GetFontSize(), -1);
    }
    o.SetPenColor(-1);
    EXPECT_EQ(o.GetPenFontBrush(), nullptr);
    TObjectStream s;
    o.Store(s);
    EXPECT_EQ(Bytes(s).size(), 17u);
    EXPECT_EQ(Bytes(s)[16], 0);
}

TEST(GraphObjectRecord, DataObjectIsStoredOnlyByItsPrimaryGraphic)
{
    // An object whose move/scale key made its own data object writes it after the flag word.
    TGraphObject own(0, 0);
    own.SetMoveScaleIdStr("  key ");
    EXPECT_EQ(own.GetMoveScaleIdStr(), "KEY");
    TObjectStream s;
    own.Store(s);
    const auto b = Bytes(s);
    EXPECT_EQ(b[14] | b[15] << 8, 0x8000);
    int32_t code;
    std::memcpy(&code, &b[16], 4);
    EXPECT_EQ(code, TDatMoveScaleObject::GetRegistrationCode());
    TGraphObject back(s);
    EXPECT_EQ(back.GetMoveScaleIdStr(), "KEY");

    // The second graphic of a project item stores no data object, whatever its word held.
    auto* item = new TDatProjectGraphItem();
    auto first = std::make_unique<TGraphObject>(0, 0);
    auto second = std::make_unique<TGraphObject>(0, 0);
    item->Graphic[0] = first.get();
    item->Graphic[1] = second.get();
    first->SetDataObject(item);
    second->SetDataObject(item);
    second->FlagWord = 0x8000 | gfLocked;
    TObjectStream s2;
    second->Store(s2);
    const auto b2 = Bytes(s2);
    EXPECT_EQ(b2.size(), 17u);
    EXPECT_EQ(b2[14] | b2[15] << 8, gfLocked);
    second.reset();
    EXPECT_EQ(item->Graphic[1], nullptr);
    first.reset();  // the primary graphic frees the item (the sanitizer sees a leak otherwise)

    // Emptying the key frees the object's own data object.
    own.SetMoveScaleIdStr("");
    EXPECT_EQ(own.GetDataObject(), nullptr);
}

TEST(GraphObjectRecord, OlderRecord)
{
    std::vector<uint8_t> b;
    Append<int32_t>(b, 3);
    Append<int16_t>(b, -32768);
    Append<uint8_t>(b, 255);
    Append<int32_t>(b, 100);
    Append<int32_t>(b, 200);
    Append<uint16_t>(b, 0xFFFF);
    TObjectStream s;
    TGraphObject o(Fill(s, b), TLoad16{});
    EXPECT_EQ(o.Id, 3);
    EXPECT_EQ(o.GroupId16, EmptyInt);
    EXPECT_EQ(o.GetTyp(), EmptyInt);
    EXPECT_EQ(o.GetTypWord(), 0xFFFF);
    EXPECT_EQ(o.X, 100);
    EXPECT_EQ(o.Y, 200);
    EXPECT_EQ(o.FlagWord, 0);
    EXPECT_EQ(o.GetDrawMode(), dmNormal);
    EXPECT_EQ(s.GetPosition(), s.GetSize());
}

TEST(GraphObjectRecord, OwnedLabelsKeepTheirOrderAndStayInFront)
{
    TGraphObject o(0, 0);
    o.FlagWord |= gfHasOwnedLabels;
    // An ordinary label attached first must not hide the owned labels from the record.
    auto plain = std::make_unique<TPlainLabel>();
    o.AddSubObject(plain.get());
    for (int i = 1; i <= 3; ++i) {
        auto* l = new TLabelOwnedByGraphObject(i, 0, i, 0);
        l->Id = 10 * i;
        o.AddSubObject(l);
    }
    ASSERT_EQ(o.OwnedLabelCount(), 3);
    EXPECT_EQ(o.SubObjects().back(), plain.get());
    TObjectStream s;
    o.Store(s);
    s.SetPosition(0);
    TGraphObject back(s);
    EXPECT_EQ(s.GetPosition(), s.GetSize());
    ASSERT_EQ(back.OwnedLabelCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(back.SubObjects()[i]->Id, 10 * (i + 1));
        EXPECT_EQ(back.SubObjects()[i]->GetOwner(), &back);
    }
    // Writing did not leave the labels without their owner.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(o.SubObjects()[i]->GetOwner(), &o);
}

TEST(GraphObjectRecord, DamagedRecordsRaiseAndFreeWhatWasRead)
{
    auto header = [](uint16_t flags) {
        std::vector<uint8_t> b;
        Append<int32_t>(b, 1);
        Append<uint16_t>(b, 0xFFFF);
        Append<int32_t>(b, 0);
        Append<int32_t>(b, 0);
        Append<uint16_t>(b, flags);
        return b;
    };
    {
        // A data object of a code nobody registered.
        auto b = header(0x8000);
        Append<int32_t>(b, 99999);
        TObjectStream s;
        try {
            TGraphObject o(Fill(s, b));
            FAIL() << "read a record of an unknown class";
        } catch (const EObjectStream& e) {
            EXPECT_EQ(e.ErrorCode, -6);
        }
    }
    {
        // One owned label read, the second of an unknown class: the first is freed (ASan).
        auto b = header(0x0800);
        Append<int32_t>(b, 2);
        Append<int32_t>(b, TLabelOwnedByGraphObject::GetRegistrationCode());
        const auto bare = header(0);
        Append(b, bare.data(), bare.size());
        Append<uint8_t>(b, 0);
        Append<int32_t>(b, 10);  // the leader line
        Append<int32_t>(b, 0);
        Append<int8_t>(b, 2);  // placement, frame, style
        Append<int32_t>(b, 20);
        Append<int32_t>(b, 3);
        Append<int32_t>(b, 0);
        Append<int8_t>(b, -1);
        Append<int32_t>(b, -1);  // no owner id
        Append<int32_t>(b, 7);   // tag and angle
        Append<double>(b, 0.5);
        Append<int32_t>(b, 12345);
        Append(b, bare.data(), bare.size());
        Append<uint8_t>(b, 0);
        // Room for a second label record, so the count passes.
        for (int i = 0; i < 40; ++i) Append<uint8_t>(b, 0);
        TObjectStream s;
        EXPECT_THROW(TGraphObject o(Fill(s, b)), EObjectStream);
    }
    {
        // A label count no stream of that size can hold.
        auto b = header(0x0800);
        Append<int32_t>(b, 0x7FFFFFFF);
        TObjectStream s;
        EXPECT_THROW(TGraphObject o(Fill(s, b)), EReadError);
    }
}

TEST(GraphObjectCopy, FlagsAndLayers)
{
    TLayer source;
    source.SetName("Walls");
    source.SetFrozen(false);
    auto* o = new TGraphObject(5, 6);
    ASSERT_TRUE(source.Add(o));
    o->FlagWord = gfLocked | gfBlockOption;
    o->SetDataEnterSource(5);
    o->SetFontSize(12);
    o->AssignTyp(9);
    source.SetFrozen(true);

    // Off any picture the copy keeps the flags but the data source.
    TGraphObject* plain = nullptr;
    ASSERT_NE(o->CopyTo(nullptr, nullptr, plain), nullptr);
    std::unique_ptr<TGraphObject> keep(plain);
    EXPECT_EQ(plain->GetDataEnterSource(), 0);
    EXPECT_EQ(plain->FlagWord, gfLocked | gfBlockOption);
    EXPECT_EQ(plain->GetFontSize(), 12);
    EXPECT_EQ(plain->GetTyp(), 9);
    EXPECT_EQ(plain->X, 5);
    EXPECT_EQ(plain->GetLayer(), nullptr);

    // Onto layers without one of that name: an unfrozen copy of the source layer is added.
    TLayer other;
    other.SetName("Other");
    std::vector<TLayer*> layers{&other};
    TGraphObject* onto = nullptr;
    ASSERT_NE(o->CopyTo(&layers, nullptr, onto), nullptr);
    ASSERT_EQ(layers.size(), 2u);
    std::unique_ptr<TLayer> added(layers[1]);
    EXPECT_EQ(added->GetName(), "Walls");
    EXPECT_FALSE(added->GetFrozen());
    EXPECT_EQ(onto->GetLayer(), added.get());
    EXPECT_TRUE(added->Contains(onto));
    EXPECT_EQ(other.Count(), 0);
}

TEST(GraphObjectCopy, DataEnterSourceOutOfRangeRaises)
{
    TGraphObject o(0, 0);
    o.FlagWord = 0x0123;
    EXPECT_THROW(o.SetDataEnterSource(16), EGraphError);
    EXPECT_THROW(o.SetDataEnterSource(-1), EGraphError);
    EXPECT_EQ(o.FlagWord, 0x0123);
    o.SetDataEnterSource(15);
    EXPECT_EQ(o.FlagWord, 0x012F);
}
