#include "results/Wyniki.h"

#include "drawing16/Layer16.h"
#include "model/HvVectPicture.h"

TGraphObject16* TWyniki::FindObjectById(int32_t number) const
{
    if (!Picture) return nullptr;
    for (const char* name : {hvlayer::HeatSources, hvlayer::Radiators, hvlayer::FloorHeating, hvlayer::OtherReceivers,
                             hvlayer::OnePipeInstallations, hvlayer::SupplyPipes, hvlayer::ReturnPipes,
                             hvlayer::OnePipePipes, hvlayer::Rooms, hvlayer::Fittings}) {
        const TLayer16* layer = Picture->TypedLayer(name);
        if (!layer) continue;
        for (int32_t i = 0; i < layer->Count(); ++i)
            if (layer->At(i)->ObjectNumber == number) return layer->At(i);
    }
    return nullptr;
}
