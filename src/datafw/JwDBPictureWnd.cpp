// The picture window bound to a record field.
#include "datafw/JwDBPictureWnd.h"

#include "datafw/CatItems.h"
#include "datafw/CustomCat.h"
#include "datafw/JwDBEdit.h"
#include "datafw/JwDBLabels.h"
#include "datafw/JwHint.h"
#include "foundation/PictureDrawing.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Passes whatever field it gets, null included, because the argument is never read. The
// constructor hands it to the choice binding as the field test.
bool PictureWndAnyField(const TCustomJwField*) { return true; }

// The hint without what stands before a "¤¤" mark, cut before its first line break.
std::string PictureWndHint(const std::string& Hint)
{
    std::string h = Hint;
    const size_t first = h.find("¤¤");
    if (first != std::string::npos) h.erase(0, first + std::string("¤").size());
    const size_t cr = h.find('\r');
    if (cr != std::string::npos) h.erase(cr);
    return h;
}

} // namespace

TJwDBPictureWnd::TJwDBPictureWnd(TComponent* AOwner)
    : TPictureWnd(AOwner), TJwDBChoiceBinding(this, PictureWndAnyField, std::string())
{
}

TJwDBPictureWnd::~TJwDBPictureWnd() = default;

void TJwDBPictureWnd::SetJwField(TJwField0* Value)
{
    // Rebind decides whether a refresh follows: when it returns false, the picture, hint and
    // visibility stay as they are.
    if (Rebind(Value)) UpdateValue();
}

void TJwDBPictureWnd::UpdateFromField(bool State)
{
    if (State) UpdateState();
    else UpdateValue();
}

void TJwDBPictureWnd::UpdateValue()
{
    TCustomJwField* f = GetField();
    if (f) {
        ApplyVisibility(f);
        Hint = PictureWndHint(f->GetHint());
    } else if (HasState(csDesigning)) {
        SetVisible(true);
        SetEnabled(true);
    } else {
        SetVisible(false);
    }
    // Has to follow the settings above: LookUpPicture may replace or clear the Hint just assigned,
    // and it makes the final SetVisible call of the refresh.
    LookUpPicture();
    Invalidate();
}

void TJwDBPictureWnd::UpdateState()
{
    TCustomJwField* f = GetField();
    if (VisibleAsField) SetVisible(f ? f->GetVisible() : true);
    SetEnabled(f ? f->GetEnabled() : true);
    Invalidate();
}

void TJwDBPictureWnd::SetPictureSymbolSource(TPictureSymbolSource Value)
{
    if (Value == FPictureSymbolSource) return;
    FPictureSymbolSource = Value;
    LookUpPicture();
}

// Finds a catalog item through the chosen source, takes a picture from it, then settles hint and
// visibility. Without a field item stays null, which ends in a null picture and a cleared Hint.
void TJwDBPictureWnd::LookUpPicture()
{
    TCustomJwField* f = GetField();
    TCatItem* item = nullptr;
    if (f) {
        TCustomCat* cat = f->GetPictureCat();
        switch (FPictureSymbolSource) {
        case pss_Hint: {
            // Needed only as an output argument of the parser; the factor is not used for the
            // picture.
            double factor = 1;
            // The hint as the window shows it: the value the field appends is no part of the name.
            ParseItemWithFactor(PictureWndHint(f->GetHint()), item, factor);
            break;
        }
        case pss_Name:
            if (cat) item = cat->FindBySymbol(f->GetName(), false);
            break;
        case pss_Text:
            // A field that displays nothing but blanks is not looked up at all. Otherwise the
            // field's text goes first, and its displayed text is tried only when that finds no
            // item.
            if (cat && !Trim(f->GetDisplayText()).empty()) {
                item = cat->FindBySymbol(f->GetText(), false);
                if (!item) item = cat->FindBySymbol(f->GetDisplayText(), false);
            }
            break;
        }
    }
    TCustomVectPicture* picture = nullptr;
    // The picture comes either from the item itself, when it is a picture block, or from the block
    // item it links to. A null item fails both branches, since dynamic_cast of null gives null.
    if (auto* block = dynamic_cast<TPictureBlock*>(item)) {
        picture = block->GetPicture();
    } else if (item) {
        Hint = item->GetDescription();
        SetShowHint(true);
        if (auto* linked = dynamic_cast<TPictureBlock*>(item->GetBlockItem())) picture = linked->GetPicture();
    }
    SetPicture(picture);
    if (!picture) Hint.clear();
    // Unbound, the window stays as the refresh left it: shown only while designing.
    if (HideIfEmpty && !picture) SetVisible(false);
    else if (!f) SetVisible(HasState(csDesigning));
    else SetVisible(VisibleAsField ? f->GetVisible() : true);
}
