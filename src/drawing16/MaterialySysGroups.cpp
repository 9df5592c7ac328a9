#include "drawing16/Layer16.h"
#include "drawing16/Materialy.h"
#include "drawing16/PictureKatItems.h"
#include "drawing16/SysGroupObject.h"
#include "drawing16/VectPicture16.h"

void TMaterialy::AddSysGroups(TVectPicture16& picture)
{
    TLayer16& groups = *picture.GroupsLayer;
    for (int32_t i = 0; i < groups.Count(); ++i) {
        auto* group = dynamic_cast<v16::TSysGroupObject*>(groups.At(i));
        THvSysVectPictureKatItem* item = group ? group->GetKatItem() : nullptr;
        if (!item) continue;
        const int32_t circuits = group->CircuitCount();
        Lines.push_back({item->GetSymbol(), item->GetDescription(), item->CatNumberFor(circuits),
                         item->SizeFor(circuits), item->GetProducer()});
    }
}
