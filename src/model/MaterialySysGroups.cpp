#include "model/MaterialySysGroups.h"

#include "drawing16/Layer16.h"
#include "drawing16/Materialy.h"
#include "drawing16/VectPicture16.h"
#include "model/PictureKatItems.h"
#include "model/SysGroupObject.h"

void AddSysGroups(TMaterialy& Materials, TVectPicture16& Picture)
{
    TLayer16& groups = *Picture.GroupsLayer;
    for (int32_t i = 0; i < groups.Count(); ++i) {
        auto* group = dynamic_cast<v16::TSysGroupObject*>(groups.At(i));
        THvSysVectPictureKatItem* item = group ? group->GetKatItem() : nullptr;
        if (!item) continue;
        const int32_t circuits = group->CircuitCount();
        Materials.Lines.push_back({item->GetSymbol(), item->GetDescription(), item->CatNumberFor(circuits),
                                   item->SizeFor(circuits), item->GetProducer()});
    }
}
