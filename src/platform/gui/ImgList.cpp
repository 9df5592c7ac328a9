#include "platform/gui/ImgList.h"

#include <QImage>
#include <QPainter>

#include "platform/gui/GuiInternal.h"

struct TCustomImageList::TImpl {
    QImage Image; // ARGB: transparent pixels have alpha 0
};

TCustomImageList::TCustomImageList(TComponent* AOwner) : TComponent(AOwner) {}

TCustomImageList::TCustomImageList(TComponent* AOwner, int AWidth, int AHeight) : TComponent(AOwner)
{
    SetSize(AWidth, AHeight);
}

TCustomImageList::~TCustomImageList() = default;

void TCustomImageList::Changed()
{
    if (OnChange) OnChange(this);
}

void TCustomImageList::SetSize(int AWidth, int AHeight)
{
    if (AWidth == FWidth && AHeight == FHeight) return;
    FWidth = std::max(AWidth, 1);
    FHeight = std::max(AHeight, 1);
    Clear();
}

namespace {

QImage ImageOf(const TBitmap& b)
{
    b.Buffer().EndPaint();
    return b.Buffer().Image->convertToFormat(QImage::Format_ARGB32);
}

} // namespace

int TCustomImageList::Add(const TBitmap& Image, const TBitmap* Mask)
{
    const int first = Count();
    if (Image.GetEmpty()) return -1;
    QImage img = ImageOf(Image);
    QImage mask = Mask && !Mask->GetEmpty() ? ImageOf(*Mask) : QImage();
    const int n = std::max(1, img.width() / FWidth);
    for (int i = 0; i < n; ++i) {
        QImage part = img.copy(i * FWidth, 0, FWidth, FHeight);
        if (!mask.isNull()) {
            for (int y = 0; y < part.height() && y < mask.height(); ++y) {
                auto* l = reinterpret_cast<QRgb*>(part.scanLine(y));
                for (int x = 0; x < part.width() && i * FWidth + x < mask.width(); ++x)
                    if ((mask.pixel(i * FWidth + x, y) & 0xFFFFFF) == 0xFFFFFF) l[x] = 0;
            }
        }
        auto impl = std::make_unique<TImpl>();
        impl->Image = part;
        FImages.push_back(std::move(impl));
    }
    Changed();
    return first;
}

int TCustomImageList::AddMasked(const TBitmap& Image, TColor MaskColor)
{
    TBitmap mask;
    mask.Assign(Image);
    mask.Mask(MaskColor == clDefault ? Image.GetTransparentColor() : MaskColor);
    return Add(Image, &mask);
}

void TCustomImageList::Replace(int Index, const TBitmap& Image, const TBitmap* Mask)
{
    if (Index < 0 || Index >= Count()) throw EInvalidOperation("Invalid image list index");
    TCustomImageList tmp(nullptr, FWidth, FHeight);
    tmp.Add(Image, Mask);
    if (tmp.Count() == 0) return;
    FImages[static_cast<size_t>(Index)] = std::move(tmp.FImages.front());
    Changed();
}

void TCustomImageList::Delete(int Index)
{
    if (Index < 0 || Index >= Count()) return;
    FImages.erase(FImages.begin() + Index);
    Changed();
}

void TCustomImageList::Clear()
{
    FImages.clear();
    Changed();
}

void TCustomImageList::Move(int CurIndex, int NewIndex)
{
    if (CurIndex < 0 || CurIndex >= Count() || NewIndex < 0 || NewIndex >= Count()) return;
    auto item = std::move(FImages[static_cast<size_t>(CurIndex)]);
    FImages.erase(FImages.begin() + CurIndex);
    FImages.insert(FImages.begin() + NewIndex, std::move(item));
    Changed();
}

void TCustomImageList::Draw(TCanvas& Canvas, int X, int Y, int Index, bool Enabled) const
{
    if (Index < 0 || Index >= Count()) return;
    QImage img = FImages[static_cast<size_t>(Index)]->Image;
    if (!Masked) img = img.convertToFormat(QImage::Format_RGB32).convertToFormat(QImage::Format_ARGB32);
    if (!Enabled) {
        // Greyed: every visible pixel in a grey of its brightness, lightened.
        for (int y = 0; y < img.height(); ++y) {
            auto* l = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < img.width(); ++x) {
                if (qAlpha(l[x]) == 0) continue;
                const int g = 128 + qGray(l[x]) / 2;
                l[x] = qRgb(g, g, g);
            }
        }
    }
    CanvasDrawImage(Canvas, X, Y, img);
}

void TCustomImageList::GetBitmap(int Index, TBitmap& Image) const
{
    Image.SetSize(FWidth, FHeight);
    Image.GetCanvas()->Brush->SetColor(BkColor == clNone ? clBtnFace : BkColor);
    Image.GetCanvas()->FillRect(Rect(0, 0, FWidth, FHeight));
    Draw(*Image.GetCanvas(), 0, 0, Index, true);
    Image.Buffer().EndPaint();
}
