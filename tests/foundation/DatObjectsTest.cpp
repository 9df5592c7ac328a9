#include <gtest/gtest.h>

#include <memory>

#include "foundation/DatObjects.h"
#include "foundation/MessageTexts.h"
#include "foundation/SortedColl.h"

namespace {

// Restores the program-wide counter after each test.
class DatObjects : public ::testing::Test {
protected:
    void TearDown() override { CatalogChangeCounter = 0; }
};

class TCountingDat : public TDatObject {
public:
    int Calculations = 0;
    int RootNotices = 0;
    bool Calculate() override
    {
        ++Calculations;
        return true;
    }
    void NotifyRootChanged() override { ++RootNotices; }
    std::string GetValueText(int32_t Index) override { return "A" + std::to_string(Index); }
};

// A data object whose record holds a symbol and a value; kept in collections by its symbol.
class TStoredDat : public TDatObject {
public:
    static int32_t GetRegistrationCode() { return 0x7D11; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }

    TStoredDat(std::string sym, int32_t value) : Sym(std::move(sym)), Value(value) {}
    explicit TStoredDat(TObjectStream& S) : TDatObject(S) { ReadOwnFields(S); }
    void LoadFields(TObjectStream& S) override
    {
        TDatObject::LoadFields(S);
        ReadOwnFields(S);
    }
    void Store(TObjectStream& S) override
    {
        TDatObject::Store(S);
        S.WriteStr(Sym);
        S.WriteInteger(Value);
    }
    void GetCopy(TStreamableObject*& Target) const override
    {
        if (!Target) Target = new TStoredDat({}, 0);
        TDatObject::GetCopy(Target);
        auto& t = static_cast<TStoredDat&>(*Target);
        t.Sym = Sym;
        t.Value = Value;
    }
    std::string GetProdSymbol() override { return Sym; }
    bool Calculate() override
    {
        ++Calculations;
        return true;
    }

    std::string Sym;
    int32_t Value;
    int Calculations = 0;

private:
    void ReadOwnFields(TObjectStream& S)
    {
        Sym = S.ReadStr();
        Value = S.ReadInteger();
    }
};

TEST_F(DatObjects, StampAgainstTheCatalogCounter)
{
    TCountingDat d;
    EXPECT_EQ(d.Stamp, 0u);
    EXPECT_FALSE(d.NeedsUpdate());
    CatalogChangeCounter = 1;
    EXPECT_TRUE(d.NeedsUpdate());
    d.UpdateIfNeeded();
    EXPECT_EQ(d.Calculations, 1);

    CatalogChangeCounter = 5;
    d.Stamp = 9;
    d.Update();  // up to date at the greater of the two
    EXPECT_EQ(d.Stamp, 9u);
    EXPECT_EQ(d.RootNotices, 1);
    EXPECT_EQ(d.Calculations, 2);
    d.Stamp = 2;
    d.Update();
    EXPECT_EQ(d.Stamp, 5u);
    EXPECT_FALSE(d.NeedsUpdate());
    d.UpdateIfNeeded();
    EXPECT_EQ(d.Calculations, 3);  // Update recalculated; UpdateIfNeeded did not

    d.Flags = uint64_t{1} << 17;  // keeps Update from telling the root
    d.Update();
    EXPECT_EQ(d.RootNotices, 2);

    d.Changed();  // any change: out of date, flags cleared
    EXPECT_EQ(d.Stamp, 0u);
    EXPECT_EQ(d.Flags, 0u);
    d.PinUpToDate(true);
    CatalogChangeCounter = 0xFFFFFFF0u;
    EXPECT_FALSE(d.NeedsUpdate());
    d.Clear();
    EXPECT_TRUE(d.NeedsUpdate());
}

TEST_F(DatObjects, CopyIsOutOfDate)
{
    TDatObject d;
    d.Stamp = 40;
    TStreamableObject* target = nullptr;
    d.GetCopy(target);
    std::unique_ptr<TStreamableObject> owned(target);
    auto& copy = dynamic_cast<TDatObject&>(*target);
    EXPECT_EQ(copy.Stamp, 0u);
    CatalogChangeCounter = 1;
    EXPECT_TRUE(copy.NeedsUpdate());
    EXPECT_FALSE(d.NeedsUpdate());
}

TEST_F(DatObjects, RecursionLock)
{
    TDatObject d;
    d.Flags = 6;
    EXPECT_EQ(d.LockRecursion(), 6u);
    EXPECT_TRUE(d.IsRecursionLocked());
    try {
        d.LockRecursion();
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "Allready RecursiveCallLocked");
    }
    d.UnlockRecursion();
    EXPECT_FALSE(d.IsRecursionLocked());
    EXPECT_EQ(d.Flags, 6u);
    d.Flags |= uint64_t{1} << 27;
    d.ClearFlag27();
    EXPECT_EQ(d.Flags, 6u);
}

TEST_F(DatObjects, ResultsAlwaysNeedAnUpdateAndTextsHaveDefaults)
{
    TResObject r;
    EXPECT_EQ(r.IsResult, 1);
    EXPECT_TRUE(r.NeedsUpdate());
    TCountingDat d;
    EXPECT_EQ(d.GetSectionViewText(3), LoadMessage(2522) + ": A3");
    EXPECT_EQ(d.GetSectionViewText(3), "Вид в разрезе: A3");
    EXPECT_EQ(d.GetValueText2(1), "A1");
    TObject owner;
    d.SetOwner(&owner);
    EXPECT_EQ(d.GetOwnerObject(), &owner);
    EXPECT_TRUE(d.IsEmpty());
}

TEST_F(DatObjects, ReloadingReadsTheRecordAndKeepsWhatItDoesNotHold)
{
    RegisterStreamClass<TStoredDat>();
    TCustomSortedBySymbolCollection stored(0, nullptr, false);
    stored.Insert(new TStoredDat("PUMP", 7));
    TObjectStream s;
    stored.StoreIndexed(s);

    TCustomSortedBySymbolCollection held(0, nullptr, false);
    auto* pump = new TStoredDat("PUMP", 1);
    held.Insert(pump);
    pump->PinUpToDate(true);
    pump->Owner = &held;
    pump->Flags = uint64_t{1} << 17;
    s.SetPosition(0);
    held.ReloadItems(s, false);

    EXPECT_EQ(held.Get(0), pump);
    EXPECT_EQ(pump->Value, 7);
    EXPECT_EQ(pump->Owner, &held);
    EXPECT_EQ(pump->Flags, uint64_t{1} << 17);
    // Still pinned up to date: a change of the catalogs does not make it calculate again.
    CatalogChangeCounter = 3;
    pump->UpdateIfNeeded();
    EXPECT_EQ(pump->Calculations, 0);
}

} // namespace
