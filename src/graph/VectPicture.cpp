#include "graph/VectPicture.h"

#include "datafw/CustomCat.h"

void TCatBlockItem::FitPictureRect(TCanvas& Canvas, TRect& Rect, int Margin) const
{
    ::FitPictureRect(Picture, Canvas, Rect, Margin);
}

bool TCatBlockItem::UsableInView(int32_t View) const
{
    const uint8_t bit = View == 1 ? bvPlan : View == 3 ? bvCross : bvDiagram;
    return (Views & bit) != 0;
}

std::unique_ptr<TCatBlockItem> TCatBlockItem::CopyBlock()
{
    auto copy = std::make_unique<TCatBlockItem>();
    copy->SetProdSymbol(GetProdSymbol());
    copy->SetTyp(GetTyp());
    copy->Picture = Picture;
    copy->Views = Views;
    copy->Width = Width;
    copy->LinkedItem = LinkedItem;
    return copy;
}

void TCatBlockItem::RemoveUser(TLinesItem* User)
{
    const bool had = HasUser(User);
    const bool release = had && !GetPredefinied() && CatReleaseEnabled && (!SourceItem || SourceItem->UserCount() <= 1);
    TCatItem::RemoveUser(User);
    if (!release || UserCount() > 0) return;
    if (TCatBlockItem* source = SourceItem) {
        // A variant leaves its source first: the source no longer holds or names it.
        source->DetachVariant(this);
        SourceItem = nullptr;
        delete this;
        return;
    }
    if (TCustomCat* cat = GetCat()) cat->Delete(this);
    delete this;
}
