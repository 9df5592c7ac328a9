// The results chosen by the last calculation taken back into the project's data: the sizes of
// pipes and radiators, the items and presets of fittings, the layout of floor heating.
#include <initializer_list>
#include <unordered_map>

#include "catalog16/Dzt0.h"
#include "drawing16/Layer16.h"
#include "foundation/EmptyValues.h"
#include "model/ArmAkces.h"
#include "model/Dane.h"
#include "model/GrzPodl.h"
#include "model/Grzejnik.h"
#include "model/HvVectPicture.h"
#include "model/Przew.h"
#include "model/WArm.h"
#include "model/WGrzPodl.h"
#include "model/WGrzejnik.h"
#include "model/Wyniki.h"

namespace {

// Fittings whose preset the transfer leaves alone: shaped parts, valve sets and regulators whose
// setting is no valve preset.
bool DrtKeepsPreset(uint8_t subtype)
{
    return (subtype >= 21 && subtype <= 39) || (subtype >= 44 && subtype <= 55) || (subtype >= 101 && subtype <= 107) ||
           (subtype >= 181 && subtype <= 183) || subtype == 188;
}

template <class Each>
void DrtWalk(THvVectPicture& picture, std::initializer_list<const char*> layers, Each each)
{
    for (const char* name : layers) {
        TLayer16* layer = picture.TypedLayer(name);
        if (!layer) continue;
        for (int32_t i = 0; i < layer->Count(); ++i) each(*layer->At(i));
    }
}

}  // namespace

void TDane::CopyResultsToData(bool pipes, bool radiators, bool fittings, bool floorHeating)
{
    THvVectPicture* picture = CurrentPicture;
    if (!picture || !Wyniki) return;
    const std::unordered_map<int32_t, TGraphObject16*> results = Wyniki->ObjectsById();
    const auto resultOf = [&](const TGraphObject16& data) -> TGraphObject16* {
        const auto it = results.find(data.ObjectNumber);
        return it == results.end() ? nullptr : it->second;
    };
    bool changed = false;
    if (pipes)
        DrtWalk(*picture, {hvlayer::SupplyPipes, hvlayer::ReturnPipes, hvlayer::OnePipePipes}, [&](TGraphObject16& o) {
            auto* pipe = dynamic_cast<TPrzewod*>(&o);
            auto* result = dynamic_cast<TPrzewod*>(resultOf(o));
            if (!pipe || !result || !result->IsResult) return;
            pipe->DiameterIndex = result->DiameterIndex;
            changed = true;
        });
    if (fittings)
        DrtWalk(*picture, {hvlayer::Fittings}, [&](TGraphObject16& o) {
            auto* fitting = dynamic_cast<TArmObject*>(&o);
            auto* result = dynamic_cast<TWArmObject*>(resultOf(o));
            if (!fitting || !result) return;
            if (result->AssignedItem) fitting->SetSymbol(result->AssignedItem->GetSymbol());
            // A result without a preset keeps the one the designer gave.
            if (!DrtKeepsPreset(fitting->ObjectSubtype) && result->AssignedItem &&
                result->AssignedItem->SettingResult() != EmptyReal)
                fitting->EntryValue1 = result->AssignedItem->SettingResult();
            changed = true;
        });
    if (radiators)
        DrtWalk(*picture, {hvlayer::Radiators}, [&](TGraphObject16& o) {
            auto* radiator = dynamic_cast<TGrzejnik*>(&o);
            auto* result = dynamic_cast<TWGrzejnik*>(resultOf(o));
            if (!radiator || !result) return;
            radiator->Symbol = result->CatalogSymbol;
            radiator->CatItem = nullptr;
            // A size the designer gave stays; else the one the calculation chose.
            const double size = result->Size != 0 ? result->Size : result->SizeValue;
            if (size != EmptyReal) radiator->Size = size;
            changed = true;
        });
    if (floorHeating)
        DrtWalk(*picture, {hvlayer::FloorHeating}, [&](TGraphObject16& o) {
            auto* heater = dynamic_cast<TGrzPodl*>(&o);
            auto* result = dynamic_cast<TWGrzPodl*>(resultOf(o));
            if (!heater || !result) return;
            heater->GivenSpacing = result->Spacing;
            heater->GivenBorderSpacing = result->BorderSpacing;
            heater->TotalArea = result->Area;
            heater->GivenBorderArea = result->BorderArea;
            heater->LoopDiameter = result->LoopDiameter;
            changed = true;
        });
    if (changed) {
        Modified = true;
        picture->Modified = true;
        RepaintPictures();
    }
}
