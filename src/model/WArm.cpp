#include "model/WArm.h"

#include <cmath>

#include "catalog16/Dzt0.h"
#include "catalog16/DztInfo.h"
#include "drawing16/VectPicture16.h"
#include "foundation/EmptyValues.h"
#include "foundation/Formatting.h"
#include "foundation/HvFileStream.h"
#include "foundation/MsgBox16.h"
#include "foundation/ObjStream16.h"
#include "foundation/StreamValues16.h"
#include "foundation/Symbols16.h"
#include "foundation/Utils16.h"
#include "model/Dzialka.h"
#include "model/Grzejnik.h"
#include "drawing16/Materialy.h"
#include "model/Przew.h"
#include "model/Zmiesz.h"
#include "model/WGrzejnik.h"
#include "model/WNast.h"
#include "model/Wyniki.h"

std::vector<TManifoldFamily> ManifoldFamilies;

namespace {

constexpr double kvNotShown = 100000;

bool OnMixingSystem(const TGraphObject16* owner)
{
    if (!owner) return false;
    const uint8_t k = owner->ObjectKind;
    return k == okMixing || k == okLowLossHeader || k == okHeatBuffer || k == okPumpModule;
}

// Kv in 7 characters: 3 decimals below 1000, none from there on.
std::string KvCell(double kv) { return FloatToStrWidth(7, IsEmptyReal(kv) || kv < 1000 ? 3 : 0, kv); }

std::string FittingLine(TArmObject& f, TDzialka* owner, const std::string& kvText, bool flatStation)
{
    std::string line = PipeKindMark(owner ? owner->ObjectKind : 0) + ValveLinePlace(owner, f.RoomName);
    return line + ValveLineTail(*f.AssignedItem, f.Dn, owner ? owner->Flow : EmptyReal, kvText, f.PressureLoss,
                                flatStation, owner);
}

} // namespace

void LoadFittingResults(TObjectStream16& s, TArmObject& fitting)
{
    fitting.StateFlags = 0;
    fitting.RoomName = ResultsFileTable16.VersionIndex > 2 ? IntToSymbol16(ReadValue16<int32_t>(s), 0) : s.ReadShortStr();
    fitting.Kv = ReadReal48Value16(s);
    fitting.PressureLoss = ReadReal48Value16(s);
    fitting.InResults = 1;
}

bool LinkFittingInfo(TArmObject& fitting, TWFittingResult& result, TDzialka& pipe, bool withCount)
{
    fitting.Section = &pipe;
    auto* pipeWithList = dynamic_cast<TPrzewod*>(&pipe);
    TDztInfo* list = pipeWithList && pipeWithList->FittingList ? &*pipeWithList->FittingList : nullptr;
    TDztInfoItem* entry = nullptr;
    for (int i = 0; list && i < list->Count(); ++i)
        if ((*list)[i].ObjectNumber == fitting.ObjectNumber) {
            entry = &(*list)[i];
            break;
        }
    if (!entry || !entry->Item) return false;
    TDKDzt0& data = *entry->Item;
    fitting.AssignedItem = &data;
    entry->PlacedObject = &fitting;
    int index = 0x8000;
    if (fitting.Dn != EmptySmallInt && fitting.Dn >= 1) {
        int found = NoSize;
        if (data.FindDnIndex(found, fitting.Dn) && found != NoSize) index = found;
    }
    if (index == 0x8000) index = pipe.FittingSizeFor(data);
    entry->EntrySize = static_cast<int16_t>(index);
    fitting.Dn = data.InletDn(index);
    result.DiameterIndex = index;
    if (withCount) result.Count = entry->Count;
    result.PipeTypeIndex = pipe.SeriesIndex;
    return true;
}

// ---- fittings

void TWArmObject::Load(TObjectStream16& s)
{
    TArmObject::Load(s);
    LoadFittingResults(s, *this);
}

void TWArmObject::ResolveLinks()
{
    TArmObject::ResolveLinks();
    AssignedItem = nullptr;
    if (OnMixingSystem(Owner)) {
        if (Wyniki) Wyniki->PendingFittings.push_back(this);
        return;
    }
    TDzialka* pipe = dynamic_cast<TDzialka*>(Owner);
    if (auto* set = dynamic_cast<TWZawZespObject*>(Owner); set && set->ObjectKind == okBottomValveSet) {
        if (!set->LinksResolved) set->ResolveLinks();
        pipe = dynamic_cast<TDzialka*>(set->GetPipe());
    }
    if (pipe && LinkFittingInfo(*this, Result, *pipe, true) && Wyniki) Wyniki->AddPresetFromFitting(*this);
}

void TWArmObject::FinishOnMixingSystem()
{
    auto* mixing = dynamic_cast<TZmieszObject*>(Owner);
    if (!mixing || !OnMixingSystem(Owner)) return;
    TDzialka* pipe = mixing->GetPrzewForAtmatAkces(this);
    if (!pipe) return;
    pipe->AttachObject(this);
    if (LinkFittingInfo(*this, Result, *pipe, true) && Wyniki) Wyniki->AddPresetFromFitting(*this);
}

bool TWArmObject::IsEditable() const
{
    return TGraphObject16::IsEditable() || (IsLockedFlag() && ObjectSubtype == 11);
}

std::string TWArmObject::GetLine()
{
    if (!AssignedItem) return {};
    const std::string kv = Kv > kvNotShown ? std::string(7, ' ') : KvCell(Kv);
    return FittingLine(*this, dynamic_cast<TDzialka*>(Owner), kv, InFlatStation != 0);
}

void TWArmObject::AddToMaterials(TMaterialy& materials)
{
    if (!AssignedItem) return;
    uint8_t row = static_cast<uint8_t>(Result.DiameterIndex);
    materials.AddFitting(Result.PipeTypeIndex, row, AssignedItem, Result.Count, EmptyReal);
}

// ---- valve sets

void TWZawZespObject::Load(TObjectStream16& s)
{
    TZawZespObject::Load(s);
    LoadFittingResults(s, *this);
}

void TWZawZespObject::ResolveLinks()
{
    if (LinksResolved) return;
    LinksResolved = true;
    TZawZespObject::ResolveLinks();
    AssignedItem = nullptr;
    if (dynamic_cast<TWGrzejnik*>(Owner)) Flags |= 4;
    auto* pipe = dynamic_cast<TDzialka*>(GetPipe());
    if (pipe && LinkFittingInfo(*this, Result, *pipe, false) && Wyniki) Wyniki->AddPresetFromFitting(*this);
}

std::string TWZawZespObject::GetLine()
{
    if (!AssignedItem) return {};
    return FittingLine(*this, dynamic_cast<TDzialka*>(Owner), KvCell(Kv), false);
}

void TWZawZespObject::AddToMaterials(TMaterialy& materials)
{
    if (!AssignedItem) return;
    uint8_t row = static_cast<uint8_t>(Result.DiameterIndex);
    materials.AddFitting(Result.PipeTypeIndex, row, AssignedItem, 1, EmptyReal);
}

void TWZawZespDolObject::Load(TObjectStream16& s)
{
    TWZawZespObject::Load(s);
    ObjectKind = okBottomValveSet;
}

// ---- manifolds

void TWRozdzielaczObject::Load(TObjectStream16& s)
{
    TRozdzielaczObject::Load(s);
    LoadFittingResults(s, *this);
    StoredPipeId = ReadValue16<int32_t>(s);
}

void TWRozdzielaczObject::ResolveLinks()
{
    TRozdzielaczObject::ResolveLinks();
    AssignedItem = nullptr;
    TVectPicture16* picture = GetPicture();
    auto* pipe = picture && StoredPipeId != -1 ? dynamic_cast<TDzialka*>(picture->FindObjectById(StoredPipeId)) : nullptr;
    if (pipe) LinkFittingInfo(*this, Result, *pipe, false);
    if (ObjectSubtype == 33) Dn = EmptySmallInt;
}

std::string TWRozdzielaczObject::GetLine()
{
    if (!AssignedItem) return {};
    TDzialka* owner = Section;
    return PipeKindMark(owner ? owner->ObjectKind : 0) + ValveLinePlace(owner, RoomName) + StrPadRight(Symbol, 12) +
           "¦         ¦    ¦" + SmallIntToStrWidth(Dn, 4) + " ¦       ¦       ¦        ¦                         ";
}

void TWRozdzielaczObject::AddToMaterials(TMaterialy& materials)
{
    if (!AssignedItem) return;
    uint8_t row = static_cast<uint8_t>(Result.DiameterIndex);
    const int kind = AssignedItem->GetTypeCode();
    const bool modular = kind == 181 || kind == 182 || kind == 183 || kind == 188;
    if (!modular || !Section || Section->ObjectKind != okSupplyPipe) {
        materials.AddFitting(Result.PipeTypeIndex, row, AssignedItem, 1, OutletCount);
        return;
    }
    const TManifoldFamily* family = nullptr;
    for (const TManifoldFamily& f : ManifoldFamilies)
        if (!f.Prefix.empty() && Symbol.compare(0, f.Prefix.size(), f.Prefix) == 0) {
            family = &f;
            break;
        }
    int q = OutletCount / 2;
    while (q > 0) {
        int s = q;
        std::string article;
        if (family) {
            s = q < 3 ? 2 : (family->Letter == 'C' && q >= 4 ? 4 : 3);
            article = s == 2 ? family->Module2 : s == 3 ? family->Module3 : family->Module4;
            if (!family->BySymbol.empty()) {
                article.clear();
                for (const auto& m : family->BySymbol)
                    if (m.Symbol == Symbol) article = s == 2 ? m.Module2 : m.Module3;
            }
        }
        materials.AddFitting(Result.PipeTypeIndex, row, AssignedItem, 1, s, article);
        q -= s;
    }
}
