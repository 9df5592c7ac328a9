#include "tables/Katalog.h"

#include <cstring>

#include "datafw/CustomCat.h"
#include "tables/DKMenItemsDlg16.h"
#include "foundation/HvFileStream.h"
#include "foundation/IntSets.h"
#include "foundation/MessageIds.h"
#include "foundation/MsgBox16.h"
#include "foundation/StreamValues16.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/SysUtils.h"

namespace {
constexpr int32_t KatalogBlankCapacity = 20;
constexpr int32_t KatalogPullDownCapacity = 10;
}  // namespace

// --- TKatalog

bool TKatalog::StoreFlagged(const std::string& fileName, FileSignatureTable16& table, uint32_t mask)
{
    return WriteFileSafely(fileName, table, [&](TObjectStream16& s) { StoreFlaggedBody(s, mask); });
}

// --- TIndKatalog

TIndKatalog::TIndKatalog(const std::string& fileName, bool reportErrors, uint8_t itemType, TCompare16* tableData,
                         FileSignatureTable16* table)
    : TKatalog(KatalogBlankCapacity, itemType, tableData)
{
    SetDuplicates(false);
    if (Trim(fileName).empty() || !table) return;
    FileName = fileName;
    Signatures = table;
    try {
        BuildIndex(GetStream());
        CloseStream();
    } catch (const Exception& e) {
        CloseStream();
        FreeAll();
        LoadFailed = true;
        if (CatUsageDataMode) return;
        SetCapacity(KatalogBlankCapacity);
        if (reportErrors) ShowErrorCaption(MsgReadingCatalogs, FileMessage(fileName, e.Message));
    }
}

void TIndKatalog::BuildIndex(TObjectStream16& s)
{
    const int32_t count = ReadValue16<uint16_t>(s);
    const int32_t limit = ReadValue16<uint16_t>(s);
    ReadValue16<uint16_t>(s);
    // The capacity follows the file only as far as the file can hold entries.
    SetCapacity(static_cast<int32_t>(std::min<int64_t>(limit, s.Remaining() / 4)));
    for (int32_t i = 0; i < count; ++i) {
        const int64_t start = s.GetPosition();
        // A file cut short, or an end position before its record or past the file: the index
        // would lack the rest of the catalog, so the file is refused.
        if (s.Remaining() < 4) RaiseCatalogDamaged();
        const int64_t next = ReadValue16<int32_t>(s);
        if (next < start + 4 || next > s.GetSize()) RaiseCatalogDamaged();
        auto entry = std::make_unique<TIndKatItem>(this, s);
        if (Insert(entry.get())) entry.release();
        s.SetPosition(next);
    }
}

void TIndKatalog::AttachItems()
{
    for (int32_t i = 0; i < GetCount(); ++i) Entry(i)->SetCatalog(this);
}

// --- TPullDownKatalog

std::unique_ptr<TPullDownKatalog> SharedPullDownKatalog;

void FreeSharedPullDownKatalog() { SharedPullDownKatalog.reset(); }

TPullDownKatalog::TPullDownKatalog(TKat0* catalog, TIntSet* typeSet, TDKMenItemsDlg16* dialog)
    : TSortedCollection16(KatalogPullDownCapacity), Catalog(catalog), Dialog(dialog), FTypeSet(typeSet)
{
}

std::unique_ptr<TPullDownKatalog> TPullDownKatalog::CreateIndexed(TKat0* catalog, const uint8_t bits[32],
                                                                  TDKMenItemsDlg16* dialog)
{
    auto list = std::make_unique<TPullDownKatalog>(catalog, nullptr, dialog);
    std::memcpy(list->TypeSet().LowBits.data(), bits, 32);
    return list;
}

std::unique_ptr<TPullDownKatalog> TPullDownKatalog::LoadFrom(TObjectStream16& s, TDKMenItemsDlg16* dialog,
                                                             TKat0* catalog)
{
    auto list = std::make_unique<TPullDownKatalog>(catalog, nullptr, dialog);
    list->Load(s);
    return list;
}

TPullDownKatalog::~TPullDownKatalog()
{
    // The items belong to the catalog.
    DeleteAll();
}

int TPullDownKatalog::Compare(const void* key1, const void* key2) const
{
    const std::string a = static_cast<const TKatItem*>(static_cast<const TObject*>(key1))->GetSymbol();
    const std::string b = static_cast<const TKatItem*>(static_cast<const TObject*>(key2))->GetSymbol();
    return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

TIntSet& TPullDownKatalog::TypeSet()
{
    if (!FTypeSet) {
        FOwnedTypeSet = std::make_unique<TIntSet>();
        FTypeSet = FOwnedTypeSet.get();
    }
    return *FTypeSet;
}

void TPullDownKatalog::Load(TObjectStream16& s)
{
    DeleteAll();
    Selected = nullptr;
    const int32_t count = ReadValue16<int16_t>(s);
    ReadValue16<int16_t>(s);
    TypeSet().Clear();
    s.ReadBuffer(TypeSet().LowBits.data(), 32);
    // The item chosen last comes back when the catalog still has it; otherwise its symbol stays
    // as text, written back unchanged.
    SelectedText = s.ReadStr();
    // Every symbol takes at least its length word.
    if (count < 0 || int64_t(count) * 2 > s.Remaining()) s.RaiseCorrupt();
    for (int32_t i = 0; i < count; ++i) {
        const std::string symbol = s.ReadStr();
        if (!Catalog) continue;
        if (TKatItem* item = Catalog->FindBySymbol(symbol)) Insert(item);
    }
    if (Catalog && !SelectedText.empty()) Selected = Catalog->FindBySymbol(SelectedText);
}

void TPullDownKatalog::Store(TObjectStream16& s)
{
    WriteValue16<int16_t>(s, static_cast<int16_t>(GetCount()));
    WriteValue16<int16_t>(s, static_cast<int16_t>(std::min(GetCapacity(), 32767)));
    s.WriteBuffer(TypeSet().LowBits.data(), 32);
    s.WriteStr(SelectedSymbol());
    for (int32_t i = 0; i < GetCount(); ++i) s.WriteStr(Item(i)->GetSymbol());
}

void TPullDownKatalog::EditItems()
{
    if (!Dialog) return;
    Dialog->Items.clear();
    for (int32_t i = 0; i < GetCount(); ++i) Dialog->Items.push_back(Item(i));
    Dialog->TypeSet = &TypeSet();
    if (!Dialog->Execute()) return;
    DeleteAll();
    for (TKatItem* item : Dialog->Items) Insert(item);
}

std::string TPullDownKatalog::SelectedSymbol() const { return Selected ? Selected->GetSymbol() : SelectedText; }
