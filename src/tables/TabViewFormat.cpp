#include "tables/TabViewFormat.h"

#include "tables/TabData.h"

TTabViewFormat::TTabViewFormat(TCustomTabData* AOwner, int32_t AIndex, int32_t ACaptionId, int32_t AHintId)
    : TCustomItemViewVisibilityFormat(AOwner, AIndex, ACaptionId, AHintId)
{
}

TCustomTabData* TTabViewFormat::GetTabData() const { return dynamic_cast<TCustomTabData*>(OwnerComponent); }
