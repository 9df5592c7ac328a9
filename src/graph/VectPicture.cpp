#include "graph/VectPicture.h"

#include <algorithm>
#include <cmath>

#include "catalog/CustomCat.h"
#include "controls/JwHint.h"
#include "foundation/EmptyValues.h"

bool HintDrawingFlag = false;

int FitPictureRect(const TVectPicture* Picture, TCanvas&, TRect& Rect, int Margin)
{
    if (!Picture || Rect.Width() < 2 || Rect.Height() < 2) return Rect.Bottom;
    const TSize e = Picture->Extent();
    if (e.cx <= 0 || e.cy <= 0) return Rect.Bottom;
    double ratio = std::max(static_cast<double>(e.cy) / Rect.Height(), static_cast<double>(e.cx) / Rect.Width());
    ratio = std::max(ratio * (100 + Margin) / 100.0, 0.2);
    Rect.Right = Rect.Left + static_cast<int>(std::nearbyint(e.cx / ratio));
    Rect.Bottom = Rect.Top + static_cast<int>(std::nearbyint(e.cy / ratio));
    return Rect.Bottom;
}

void TCatBlockItem::FitPictureRect(TCanvas& Canvas, TRect& Rect, int Margin) const
{
    ::FitPictureRect(Picture, Canvas, Rect, Margin);
}

TCatBlockItem* TCatBlockItem::GetMirrorVariant(bool Horizontally, bool Vertically)
{
    TCatBlockItem* variant = Horizontally && Vertically ? MirrorHV : Horizontally ? MirrorH : Vertically ? MirrorV : nullptr;
    return variant ? variant : this;
}

void TCatBlockItem::RemoveUser(TLinesItem* User)
{
    const bool had = HasUser(User);
    TCatItem::RemoveUser(User);
    if (!had || UserCount() > 0 || GetPredefinied() || !CatReleaseEnabled) return;
    if (TCustomCat* cat = GetCat()) cat->Delete(this);
    delete this;
}

void DrawCatBlockPicture(const TCatBlockItem* Item, TCanvas& Canvas, const TRect& Rect, int Margin)
{
    if (Item && Item->Picture) {
        Item->Picture->DrawInRect(Canvas, Rect, Margin);
        return;
    }
    Canvas.MoveTo(Rect.Left, Rect.Top);
    Canvas.LineTo(Rect.Right, Rect.Bottom);
}

void DrawCatItemPicture(TCanvas& Canvas, TCatItem* Item, const TRect& Rect, int)
{
    if (auto* block = dynamic_cast<TCatBlockItem*>(Item ? Item->GetBlockItem() : nullptr))
        DrawCatBlockPicture(block, Canvas, Rect, 0);
}

bool FindTextDrawing(const std::string&, TVectPicture*& Picture, double& Factor)
{
    Picture = nullptr;
    Factor = 1;
    return false;
}

bool ParseItemWithFactor(const std::string&, TCatItem*& Item, double& Factor)
{
    Item = nullptr;
    Factor = 1;
    return false;
}

bool ParsePictureWithFactor(const std::string& Text, std::unique_ptr<TGraphic>& Loaded, TObject*& Picture,
                            double& Factor)
{
    Picture = nullptr;
    std::string name;
    const bool isFile = ParseHintReference(Text, name, Factor);
    if (Factor == EmptyReal) Factor = 1;
    if (isFile) {
        try {
            auto pic = std::make_unique<TBitmap>();
            pic->LoadFromFile(name);
            Loaded = std::move(pic);
            Picture = Loaded.get();
            return true;
        } catch (const std::exception&) {
            return false;
        }
    }
    double f = 1;
    if (ParseHintPicture(Text, Picture, f)) return true;
    return false;
}
