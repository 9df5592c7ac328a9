#include "foundation/Services.h"
#include "datafw/JwHint.h"

#include <algorithm>
#include <cmath>

#include "datafw/CatItems.h"
#include "foundation/EmptyValues.h"
#include "foundation/LiveObjects.h"
#include "foundation/MarkedText.h"
#include "foundation/PictureDrawing.h"
#include "foundation/SharedUtils.h"
#include "foundation/TextToValue.h"
#include "platform/rtl/RtlMath.h"
#include "platform/rtl/Utf8.h"

TCatItemJwHint* SharedCatItemHint = nullptr;

namespace {

std::string Resolved(const std::string& text)
{
    std::string r;
    TextServices().ResolveText(text, r);
    return r;
}

} // namespace

// ================================================================ TCustomJwHint

TCustomJwHint::TCustomJwHint(TComponent* AOwner) : TComponent(AOwner) {}

void TCustomJwHint::SetScale(double x)
{
    if (!(x >= 0)) x = 1;
    else if (x < 0.001) x = 0.001;
    else if (x > 1000) x = 1000;
    FScale = x;
}

int TCustomJwHint::PictureWidth() const { return RoundInt(FScale * 130); }
int TCustomJwHint::PictureHeight() const { return RoundInt(FScale * 130); }

// ================================================================ TCatItemJwHint

TCatItemJwHint::TCatItemJwHint(TComponent* AOwner) : TCustomJwHint(AOwner) {}
TCatItemJwHint::~TCatItemJwHint() = default;

void TCatItemJwHint::SetCatItem(TCatItem* Item) { FCatItem = Item; }

void TCatItemJwHint::SetPictureObject(TObject* Picture, std::unique_ptr<TGraphic> Owned)
{
    FOwnedPicture = std::move(Owned);
    FPicture = Picture;
}

std::string TCatItemJwHint::HintText(const std::string& Text) const { return ExpandLinkMarkup(Resolved(Text)); }

TPictureBlock* TCatItemJwHint::BlockItem() const
{
    if (!FCatItem) return nullptr;
    if (auto* b = dynamic_cast<TPictureBlock*>(FCatItem)) return b;
    return dynamic_cast<TPictureBlock*>(FCatItem->GetBlockItem());
}

TCustomVectPicture* TCatItemJwHint::VectPicture() const { return dynamic_cast<TCustomVectPicture*>(FPicture); }

TGraphic* TCatItemJwHint::Graphic() const { return dynamic_cast<TGraphic*>(FPicture); }

void TCatItemJwHint::SetTextWidthLimit(int MaxWidth) { FTextWidthLimit = RoundInt(MaxWidth * 0.5); }

int TCatItemJwHint::TextWidth() const
{
    return HasPicture() ? FTextWidthLimit - (PictureWidth() + 3) : FTextWidthLimit;
}

void TCatItemJwHint::CalcHintRect(TCanvas& c, int MaxWidth, TRect& Rect, const std::string& Text)
{
    SetTextWidthLimit(MaxWidth);
    const std::string shown = HintText(Text);
    int width = 0, height = 0;
    // The limit shrinks by a fifth a pass; it may stop shrinking (a limit of 1 stays 1), so the
    // passes are bounded.
    for (int pass = 0; pass < 64; ++pass) {
        int textW = 0, textH = 0;
        if (!shown.empty()) {
            TRect r = ::Rect(0, 0, TextWidth(), 0);
            DrawTextMarked(c, shown, -1, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX, r);
            textW = std::max(r.Width(), 0);
            textH = std::max(r.Height(), 0);
            c.Font->SetStyle(c.Font->GetStyle() & ~fsBold);
        }
        int picW = 0, picH = 0;
        TRect box = ::Rect(0, 0, PictureWidth(), PictureHeight());
        if (TPictureBlock* b = BlockItem()) {
            InflateRect(box, -10, -10);
            FitPictureRect(b->GetPicture(), c, box, 0);
            InflateRect(box, 10, 10);
            picW = box.Width();
            picH = box.Height();
        } else if (TCustomVectPicture* v = VectPicture()) {
            InflateRect(box, -10, -10);
            FitPictureRect(v, c, box, 0);
            InflateRect(box, 10, 10);
            picW = box.Width();
            picH = box.Height();
        } else if (Graphic()) {
            picW = box.Width();
            picH = box.Height();
        }
        width = picW + textW + 6;
        height = std::max(std::max(picH, textH), 5);
        if (width >= 4 * height && FTextWidthLimit >= PictureWidth()) {
            const int next = RoundInt(FTextWidthLimit * 0.8);
            if (next == FTextWidthLimit) break;
            FTextWidthLimit = next;
            continue;
        }
        break;
    }
    Rect = ::Rect(0, 0, width + 10, height + 6);
}

void TCatItemJwHint::Paint(TCanvas& c, const TRect& Rect, const std::string& Text)
{
    TRect r = Rect;
    InflateRect(r, -3, -3);
    const TRect box = ::Rect(3, 3, 3 + PictureWidth(), 3 + PictureHeight());
    auto frame = [&] {
        c.Brush->SetColor(clWindow);
        c.Pen->SetColor(clBtnShadow);
        c.Rectangle(box);
    };
    bool shown = true;
    if (TPictureBlock* b = BlockItem()) {
        TRect fit = box;
        InflateRect(fit, -10, -10);
        FitPictureRect(b->GetPicture(), c, fit, 0);
        frame();
        DrawCatBlockPicture(b, c, fit, 0);
    } else if (TCustomVectPicture* v = VectPicture()) {
        TRect fit = box;
        InflateRect(fit, -10, -10);
        FitPictureRect(v, c, fit, 0);
        frame();
        v->DrawInRect(c, fit, 0);
    } else if (TGraphic* g = Graphic()) {
        TRect fit = box;
        InflateRect(fit, -10, -10);
        if (auto* bmp = dynamic_cast<TBitmap*>(g)) {
            frame();
            TBitmap scaled(fit.Width(), fit.Height());
            scaled.GetCanvas()->StretchDraw(::Rect(0, 0, fit.Width(), fit.Height()), *bmp);
            c.DrawTransparent(fit.Left, fit.Top, scaled, bmp->GetPixel(0, bmp->GetHeight() - 1));
        } else {
            c.StretchDraw(fit, *g);
        }
    } else {
        shown = false;
    }
    c.Brush->SetColor(clInfoBk);
    c.Pen->SetColor(clWindowFrame);
    if (shown) r.Left = box.Right + 6;
    c.Brush->SetStyle(bsClear);
    DrawTextMarked(c, HintText(Text), -1, DT_WORDBREAK | DT_NOPREFIX, r);
}

// ================================================================ references

bool ParseHintReference(const std::string& Text, std::string& Name, double& Factor)
{
    Name.clear();
    Factor = EmptyReal;
    std::u32string t = Utf8Decode(Text);
    auto single = [&](size_t i) {
        return t[i] == U'\u00A4' && !(i + 1 < t.size() && t[i + 1] == U'\u00A4') && !(i > 0 && t[i - 1] == U'\u00A4');
    };
    std::u32string ref;
    if (!t.empty() && single(0)) {
        // A reference that opens the text runs to the next sign (the catalogs' item hints).
        size_t end = 1;
        while (end < t.size() && !single(end)) ++end;
        ref = t.substr(1, end - 1);
    } else {
        // Otherwise the reference ends the text: its closing sign, when there is one, goes
        // first; the opening sign is then the last single one.
        if (!t.empty() && single(t.size() - 1)) t.pop_back();
        size_t start = std::u32string::npos;
        for (size_t i = t.size(); i-- > 0;)
            if (single(i)) {
                start = i + 1;
                break;
            }
        if (start == std::u32string::npos) return false;
        ref = t.substr(start);
    }
    size_t s = std::u32string::npos;
    for (size_t i = 0; i + 1 < ref.size(); ++i)
        if (ref[i] == U'%' && (ref[i + 1] == U'S' || ref[i + 1] == U's')) {
            s = i;
            break;
        }
    if (s != std::u32string::npos) {
        const std::string factor = Utf8Encode(ref.substr(s + 2));
        double v = 0;
        if (!factor.empty() && TextToRealEx(factor, false, v) && v != EmptyReal) Factor = v;
        ref = ref.substr(0, s);
    }
    Name = Utf8Encode(ref);
    return Name.find('.') != std::string::npos;
}

bool ParseHintPicture(const std::string& Text, TObject*& Picture, double& Factor)
{
    Picture = nullptr;
    std::string name;
    ParseHintReference(Text, name, Factor);
    name.erase(std::remove(name.begin(), name.end(), '@'), name.end());
    // The name is the number of a live picture.
    if (name.empty() || name.size() > 10 || name.find_first_not_of("0123456789") != std::string::npos) return false;
    const uint64_t number = std::stoull(name);
    if (number == 0 || number > UINT32_MAX) return false;
    TObject* found = FindLiveObject(static_cast<uint32_t>(number));
    if (!dynamic_cast<TGraphic*>(found) && !dynamic_cast<TCustomVectPicture*>(found)) return false;
    Picture = found;
    return true;
}

TCatItem* TItemReferenceServices::FindReferencedItem(const std::string&) { return nullptr; }
TItemReferenceServices* SetItemReferenceServices(TItemReferenceServices* Services)
{
    return ServiceSlot<TItemReferenceServices>().Set(Services);
}
TItemReferenceServices& ItemReferenceServices() { return ServiceSlot<TItemReferenceServices>().Get(); }

bool ParseItemWithFactor(const std::string& Text, TCatItem*& Item, double& Factor)
{
    Item = nullptr;
    std::string name;
    ParseHintReference(Text, name, Factor);
    if (Factor == EmptyReal) Factor = 1;
    if (name.empty()) return false;
    Item = ItemReferenceServices().FindReferencedItem(name);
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

bool FindTextDrawing(const std::string& Text, TCustomVectPicture*& Picture, double& Factor)
{
    Picture = nullptr;
    TCatItem* item = nullptr;
    if (!ParseItemWithFactor(Text, item, Factor)) return false;
    if (auto* block = dynamic_cast<TPictureBlock*>(item)) Picture = block->GetPicture();
    return Picture != nullptr;
}

TCustomJwHint* HintObjectForText(const std::string& Text)
{
    if (!SharedCatItemHint) return nullptr;
    const std::string text = Resolved(Text);
    TCatItem* item = nullptr;
    double factor = 1;
    if (ParseItemWithFactor(text, item, factor)) {
        SharedCatItemHint->SetCatItem(item);
        SharedCatItemHint->SetPictureObject(nullptr);
        SharedCatItemHint->SetScale(std::min(factor, 3.0));
        return SharedCatItemHint;
    }
    std::unique_ptr<TGraphic> loaded;
    TObject* picture = nullptr;
    if (ParsePictureWithFactor(text, loaded, picture, factor)) {
        SharedCatItemHint->SetCatItem(nullptr);
        SharedCatItemHint->SetPictureObject(picture, std::move(loaded));
        SharedCatItemHint->SetScale(std::min(factor, 3.0));
        return SharedCatItemHint;
    }
    return nullptr;
}

TCustomJwHint* RichHintForText(const std::string& Text) { return HintObjectForText(Text); }

void InitJwHintUnit()
{
    if (!SharedCatItemHint) SharedCatItemHint = new TCatItemJwHint(nullptr);
}

void DoneJwHintUnit()
{
    delete SharedCatItemHint;
    SharedCatItemHint = nullptr;
}

// ================================================================ TJwHintWindow

TJwHintWindow::TJwHintWindow(TComponent* AOwner) : THintWindow(AOwner) {}

TRect TJwHintWindow::CalcHintRect(int MaxWidth, const std::string& AHint, void* AData)
{
    const std::string hint = Resolved(AHint);
    FHintObject = dynamic_cast<TCustomJwHint*>(static_cast<TObject*>(AData));
    if (!FHintObject) FHintObject = HintObjectForText(hint);
    TCanvas& c = *Canvas();
    c.Font->Assign(*Font);
    if (FHintObject) {
        TRect r;
        FHintObject->CalcHintRect(c, MaxWidth, r, ExpandLinkMarkup(hint));
        return r;
    }
    if (hint.find('!') != std::string::npos) {
        const std::string shown = ExpandLinkMarkup(hint);
        TRect r = Rect(0, 0, INT32_MAX / 2, 0);
        DrawMarkedText(c, shown, r, 0, DT_CALCRECT | DT_NOPREFIX, 1);
        const int half = static_cast<int>(std::nearbyint(MaxWidth * 0.5));
        if (r.Width() > half) {
            r = Rect(0, 0, half, 0);
            DrawMarkedText(c, shown, r, 0, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX, 1);
        }
        return Rect(0, 0, r.Width() + 6, r.Height() + 2);
    }
    return THintWindow::CalcHintRect(MaxWidth, hint, AData);
}

void TJwHintWindow::Paint()
{
    std::string text = Resolved(GetCaption());
    SetCaption(text);
    TCanvas& c = *Canvas();
    TRect r = GetClientRect();
    r.Left += 2;
    r.Top += 2;
    c.Brush->SetStyle(bsClear);
    c.Font->Assign(*Font);
    c.Font->SetColor(clInfoText);
    if (FHintObject) {
        FHintObject->Paint(c, r, text);
        return;
    }
    DrawMarkedText(c, ExpandLinkMarkup(text), r, 0, DT_WORDBREAK | DT_NOPREFIX, 1);
}

void TJwHintWindow::Dispatch(TMessage& m)
{
    THintWindow::Dispatch(m);
    if (m.Msg == WM_KEYDOWN && m.WParam == VK_F1) {
        if (auto* h = dynamic_cast<TCatItemJwHint*>(FHintObject); h && h->GetCatItem()) h->GetCatItem()->ShowInfo(this);
    }
}

THintWindow* CreateJwHintWindow(TComponent* owner) { return new TJwHintWindow(owner); }
