#include "tables/Tab.h"

#include "tables/TabData.h"

TTab::~TTab()
{
    if (FTabData) FTabData->DetachWindow(this);
}

void TTab::SetTabData(TCustomTabData* Value)
{
    if (Value == FTabData) return;
    if (FTabData) FTabData->DetachWindow(this);
    if (Value) Value->AttachWindow(this);
}

int32_t TTab::GetCellCount() const { return FTabData ? FTabData->GetShownColumnCount() : 0; }

void TTab::CollapseSelection()
{
    FAnchor = FCursor;
    FSel = {FCursor.X, FCursor.Y, FCursor.X, FCursor.Y};
}
