/*
 * Stores a pump module as two Kv values, one mixing valve and an owned list of pumps, and fills a
 * catalog with predefined module kinds. The pumps are kept as symbols, and their catalog items are
 * looked up afresh whenever one is searched, compared or selected. Reading and writing go through
 * the stream in one fixed order, base part first. The unit's init registers the module class and
 * creates the file signature, which lives until the matching done call.
 */
#include "catalogs/CatPumpModules.h"

#include <algorithm>

#include "catalogs/CatLowLossHeaders.h"
#include "catalogs/CatManifolds.h"
#include "catalogs/DMCatPumps.h"
#include "catalogs/EquipmentItems.h"
#include "catalogs/PumpSelection.h"
#include "datafw/CatLookUp.h"
#include "datafw/CustomCat.h"
#include "foundation/FileVerInfo.h"
#include "foundation/ObjStream.h"
#include "platform/gui/Controls.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/SysUtils.h"

// ---------------------------------------------------------------------------------------------
// TModulePumpSymbol

TModulePumpSymbol::TModulePumpSymbol(TObjectStream& S) : TPumpSymbolAndCatItem(S), ModulePumpCatSymbol(S.ReadStr()) {}

// The base part is read in its 16-bit form, while the module's own symbol uses the same string
// read as in the other constructor.
TModulePumpSymbol::TModulePumpSymbol(TObjectStream& S, TLoad16 t) : TPumpSymbolAndCatItem(S, t), ModulePumpCatSymbol(S.ReadStr()) {}

void TModulePumpSymbol::Store(TObjectStream& S)
{
    // The base part goes first because the stream constructor reads it before the symbol.
    TPumpSymbolAndCatItem::Store(S);
    S.WriteStr(ModulePumpCatSymbol);
}

void TModulePumpSymbol::GetCopy(TStreamableObject*& Target) const
{
    // Made before the base copy runs, so that the cast below meets a TModulePumpSymbol. A Target
    // passed in must already be of that type.
    if (!Target) Target = new TModulePumpSymbol;
    TPumpSymbolAndCatItem::GetCopy(Target);
    static_cast<TModulePumpSymbol&>(*Target).ModulePumpCatSymbol = ModulePumpCatSymbol;
}

bool TModulePumpSymbol::IsEmpty() const { return TPumpSymbolAndCatItem::IsEmpty() && Trim(ModulePumpCatSymbol).empty(); }

// Looked up at each call and never kept: the pump catalog may be reloaded under the module, and
// a kept item would then be gone.
TCatPumpItem* TModulePumpSymbol::PumpItem()
{
    FCatItem = nullptr;
    return FindCatPump(GetDisplaySymbol());
}

// ---------------------------------------------------------------------------------------------
// TCatPumpModuleItem

TCatPumpModuleItem::TCatPumpModuleItem() : FMixingValve(std::make_unique<TSymbolAndDztCatItem>()) {}

TCatPumpModuleItem::TCatPumpModuleItem(TObjectStream& S) : TCatDnConnDataItemCommon(S)
{
    KvBoiler = S.ReadDouble();
    KvInstallation = S.ReadDouble();
    FMixingValve = std::make_unique<TSymbolAndDztCatItem>(S);
    // The count is checked before memory is reserved, so a damaged file cannot ask for a huge
    // list. With 40 bytes left, at most 10 pumps are accepted; 11 or a negative count raises the
    // read error.
    const int32_t count = S.ReadInteger();
    // A pump takes at least its two string lengths.
    if (count < 0 || count > (S.GetSize() - S.GetPosition()) / 4) throw EReadError(LoadStr(SDataDamaged));
    FPumps.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) FPumps.push_back(std::make_unique<TModulePumpSymbol>(S));
}

TCatPumpModuleItem::~TCatPumpModuleItem() = default;

void TCatPumpModuleItem::Store(TObjectStream& S)
{
    TCatDnConnDataItemCommon::Store(S);
    S.WriteDouble(KvBoiler);
    S.WriteDouble(KvInstallation);
    FMixingValve->Store(S);
    S.WriteInteger(GetPumpCount());
    for (const auto& pump : FPumps) pump->Store(S);
}

void TCatPumpModuleItem::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TCatPumpModuleItem;
    TCatDnConnDataItemCommon::GetCopy(Target);
    auto& t = static_cast<TCatPumpModuleItem&>(*Target);
    t.KvBoiler = KvBoiler;
    t.KvInstallation = KvInstallation;
    // Starting from null makes the valve create a new object, which the target then owns in place
    // of its old valve. The pumps below are copied the same way, so source and target share none
    // of these objects.
    TStreamableObject* valve = nullptr;
    FMixingValve->GetCopy(valve);
    t.FMixingValve.reset(static_cast<TSymbolAndDztCatItem*>(valve));
    t.FPumps.clear();
    for (const auto& pump : FPumps) {
        TStreamableObject* copy = nullptr;
        pump->GetCopy(copy);
        t.FPumps.emplace_back(static_cast<TModulePumpSymbol*>(copy));
    }
}

// A module with no pumps, or with only empty ones, still counts as empty here, since the test over
// an empty list is true.
bool TCatPumpModuleItem::IsEmpty() const
{
    return TCatDnConnDataItemCommon::IsEmpty() && KvBoiler == EmptyReal && KvInstallation == EmptyReal &&
           FMixingValve->IsEmpty() &&
           std::all_of(FPumps.begin(), FPumps.end(), [](const auto& pump) { return pump->IsEmpty(); });
}

void TCatPumpModuleItem::Pack()
{
    TCatDnConnDataItemCommon::Pack();
    for (const auto& pump : FPumps) pump->Pack();
}

std::string TCatPumpModuleItem::GetMixingValveSymbol() const { return FMixingValve->GetProdSymbol(); }

void TCatPumpModuleItem::SetMixingValveSymbol(const std::string& Value) { FMixingValve->SetSymbol(Value); }

std::string TCatPumpModuleItem::GetMixingValveDisplaySymbol() const
{
    // The valve's catalog item is resolved first, so the display symbol is read after the look-up.
    FMixingValve->ResolveCatItem();
    return FMixingValve->GetDisplaySymbol();
}

TModulePumpSymbol* TCatPumpModuleItem::GetPump(int32_t Index) const
{
    return Index >= 0 && Index < GetPumpCount() ? FPumps[static_cast<size_t>(Index)].get() : nullptr;
}

// The module owns the new empty pump; the returned pointer stays good when other pumps are
// inserted, because the list holds pointers.
TModulePumpSymbol* TCatPumpModuleItem::InsertPump(int32_t Index)
{
    // Out-of-range positions are clamped: with 3 pumps, -1 inserts at the front and 7 appends at
    // position 3.
    const size_t at = Index < 0 ? 0 : std::min(static_cast<size_t>(Index), FPumps.size());
    return FPumps.insert(FPumps.begin() + static_cast<std::ptrdiff_t>(at), std::make_unique<TModulePumpSymbol>())->get();
}

void TCatPumpModuleItem::DeletePump(int32_t Index)
{
    if (Index >= 0 && Index < GetPumpCount()) FPumps.erase(FPumps.begin() + Index);
}

// Compares display symbols without regard to case. The first match decides, so the result is null
// if that pump's catalog look-up gives null.
TCatPumpItem* TCatPumpModuleItem::FindPump(const std::string& Text) const
{
    const std::string upper = AnsiUpperCase(Text);
    for (const auto& pump : FPumps)
        if (AnsiUpperCase(pump->GetDisplaySymbol()) == upper) return pump->PumpItem();
    return nullptr;
}

bool TCatPumpModuleItem::IsValidPump(const std::string& Text) const
{
    return IsAutoChoiceText(Text) || FindPump(Text);
}

TModulePumpSymbol* TCatPumpModuleItem::ContainsPump(const TCatPumpItem* Pump) const
{
    // Without this test a null Pump would equal the first pump whose look-up gives null.
    if (!Pump) return nullptr;
    for (const auto& pump : FPumps)
        if (pump->PumpItem() == Pump) return pump.get();
    return nullptr;
}

TCatPumpItem* TCatPumpModuleItem::SelectPump(const std::string& Text, double Qd, double Hd) const
{
    // The module's pumps as looked up now.
    std::vector<TCatPumpItem*> listed;
    for (const auto& pump : FPumps) listed.push_back(pump->PumpItem());
    // Empty text passes no choice at all, whereas other text passes a choice that holds null when
    // no listed pump matches.
    return SelectListedPump(listed, Text.empty() ? std::nullopt : std::optional(FindPump(Text)), Qd, Hd);
}

const std::vector<TPumpModuleKind>& PumpModuleKinds()
{
    // The ids have gaps, so an id is not a position in the list: id 6 stands at index 5 and id 16
    // at index 11.
    static const std::vector<TPumpModuleKind> kinds = {
        {0, "С двумя клапанами насос на подаче", true},
        {1, "3-ходовой клапан, насос на подаче", true},
        {2, "4-ходовой клапан насос на подаче", true},
        {3, "Podmieszanie pompowe dwa zawory pompa na podmieszaniu", false},
        {4, "Podmieszanie pompowe Zawór 3 drogowy pompa na podmieszaniu", false},
        {6, "3-ходовой клапан на обратке, насос на обратке", true},
        {7, "Нерегулируемый контур (без смесителя)", true},
        {8, "Нерегулируемый контур с байпасом (без смесителя)", true},
        {9, "3-ходовой клапан, байпас и насос на подаче", true},
        {10, "4-ходовой клапан с байпасом насос на подаче", true},
        {11, "3-ходовой клапан на обратке, насос на подаче", true},
        {16, "3-ходовой клапан на обратке, насос на обратке – контроль температуры обратной линии", true},
    };
    return kinds;
}

void TCatPumpModuleItem::ShowPumpPullDown(TControl* Control, int X, int Y, const std::string& Text,
                                          const TSetTextEvent& OnSetText) const
{
    if (!DM_CatPumps) return;
    TCatLookUp* list = DM_CatPumps->CatLUp_Pumps;
    // The look-up list belongs to the data module and is reused, so symbols from an earlier call
    // are removed first.
    list->Clear();
    for (const auto& pump : FPumps) {
        const std::string symbol = pump->GetDisplaySymbol();
        if (!Trim(symbol).empty()) list->AddChosenSymbol(symbol);
    }
    list->PullDownAt(X, Y, Control ? Control->GetWidth() : 0, 0, rsCaption, OnSetText, Text);
}

void AddPumpModuleKindItems(TCustomCat& Catalog)
{
    for (const TPumpModuleKind& kind : PumpModuleKinds()) {
        if (!kind.Heating) continue;
        const std::string symbol = AnsiUpperCase(kind.Caption);
        // A symbol already in the catalog is left alone, so a repeated call adds no duplicates.
        if (Catalog.FindBySymbol(symbol, false)) continue;
        auto item = std::make_unique<TCatPumpModuleItem>();
        item->SetSymbol(symbol);
        item->SetDescription(kind.Caption);
        item->SetTyp(kind.Id);
        item->SetPredefinied(true);
        item->SetVisible(false);
        Catalog.AddItem(item.release(), true);
    }
}

namespace {
std::unique_ptr<TFileVerInfo> gModulesSignature;
}  // namespace

void InitCatPumpModulesUnit()
{
    RegisterStreamClass<TCatPumpModuleItem>();
    // A repeated init keeps the existing signature, so pointers already handed out stay valid.
    if (!gModulesSignature) gModulesSignature = std::make_unique<TFileVerInfo>(true, "TDQCDPMO1.61", "TDQCDPMO1.60");
}

void DoneCatPumpModulesUnit() { gModulesSignature.reset(); }

// Null before init and after done; the caller does not own the result.
TFileVerInfo* PumpModulesFileVerInfo() { return gModulesSignature.get(); }
