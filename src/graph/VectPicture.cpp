#include "graph/VectPicture.h"

#include <algorithm>
#include <cmath>

#include "datafw/CustomCat.h"
#include "controls/JwHint.h"
#include "foundation/DrawRoutines.h"
#include "foundation/EmptyValues.h"

bool HintDrawingFlag = false;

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

void DrawCatItemPicture(TCanvas& Canvas, int Spacing, const TRect& Rect, TObject* Picture, const std::string& Text,
                        int Alignment, uint16_t State, int PictureWidth, uint32_t TextFlags)
{
    TRect pic = Rect;
    pic.Right = std::min(Rect.Right, Rect.Left + std::max(PictureWidth, 0));
    if (pic.Width() > 1 && pic.Height() > 1) {
        if (auto* block = dynamic_cast<TCatItem*>(Picture)) {
            DrawCatItemPicture(Canvas, block, pic, 32);
        } else if (auto* vect = dynamic_cast<TVectPicture*>(Picture)) {
            TRect fitted = pic;
            FitPictureRect(vect, Canvas, fitted, 0);
            vect->DrawInRect(Canvas, fitted, 0);
        } else if (auto* graphic = dynamic_cast<TGraphic*>(Picture)) {
            Canvas.StretchDraw(pic, *graphic);
        }
    }
    if (Text.empty()) return;
    TRect text = Rect;
    text.Left = pic.Right + (PictureWidth > 0 ? Spacing : 0);
    DrawGlyphAndCaption(Canvas, Spacing, text, TextFlags, 0, (State & 6) ? 2 : 0, Alignment, Text, nullptr);
}

bool FindTextDrawing(const std::string& Text, TVectPicture*& Picture, double& Factor)
{
    Picture = nullptr;
    TCatItem* item = nullptr;
    if (!ParseItemWithFactor(Text, item, Factor)) return false;
    if (auto* block = dynamic_cast<TCatBlockItem*>(item)) Picture = block->GetPicture();
    return Picture != nullptr;
}

std::function<TCatItem*(const std::string& Name)> ItemReferenceResolver;

bool ParseItemWithFactor(const std::string& Text, TCatItem*& Item, double& Factor)
{
    Item = nullptr;
    std::string name;
    ParseHintReference(Text, name, Factor);
    if (Factor == EmptyReal) Factor = 1;
    if (!ItemReferenceResolver || name.empty()) return false;
    Item = ItemReferenceResolver(name);
    return Item != nullptr;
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
