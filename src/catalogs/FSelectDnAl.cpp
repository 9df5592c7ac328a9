/*
 * Offers a connection type in one list and the sizes belonging to it in another, and hands the
 * choice back as text through OnSelect. SetPipe decides which types are listed, SetText then
 * selects the type matching the current text, and FillSizes rebuilds the sizes for the selected
 * row. SetPipe should come before SetText, which parses against the pipe and looks the type up in
 * the filtered list. Picking a size returns the type's caption with the size, while
 * double-clicking a type returns the caption alone; both end by releasing the form.
 */
#include "catalogs/FSelectDnAl.h"

#include <algorithm>
#include <array>

#include "catalogs/CatPipeItem.h"
#include "catalogs/Connections.h"
#include "catalogs/DMCatPipes.h"
#include "datafw/LookUp.h"
#include "datafw/LookUpCombo.h"
#include "datafw/LookUpGroup.h"
#include "datafw/LookUpList.h"
#include "foundation/EmptyValues.h"
#include "foundation/Formatting.h"
#include "foundation/TextToValue.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Entry i must name the same size as StandardDn(i), because FillSizes prints the two side by side.
constexpr std::array<const char*, StandardDnCount> kDnInchNames = {
    "3/8\"", "1/2", "3/4\"", "1\"", "1 1/4\"", "1 1/2\"", "2\"", "2 1/2\"", "3\"", "4\"",
    "5\"", "6\"", "8\"", "10\"", "12\"", "14\"", "16\"", "18\"", "20\""};

// Up to 12 sizes stand in one column.
constexpr int kSelectDnOneColumnLines = 13;
constexpr int kSelectDnListWidth = 120;
constexpr int kSelectDnLabelHeight = 16;

// The type row chosen last, shared by every pull-down.
int gSelectDnLastType = 0;

// These types take their sizes from the pipe itself. SetPipe therefore hides them when there is no
// pipe, and FillSizes reads the pipe's own list for them.
bool SelectDnPipeType(int32_t Type) { return Type == 0 || Type == 5 || Type == 10 || Type == 15; }

}  // namespace

// An index out of range gives an empty string, so callers need no check of their own.
std::string StandardDnInchName(int32_t Index)
{
    return Index >= 0 && Index < StandardDnCount ? kDnInchNames[static_cast<size_t>(Index)] : std::string();
}

TF_SelectDnAl::TF_SelectDnAl(TComponent* AOwner)
    : TPullDownForm(AOwner), FTypes(std::make_unique<TSubLookUp>()), FSizes(std::make_unique<TLookUp>())
{
    if (DM_CatPipes) FTypes->SetLookUp(DM_CatPipes->LUp_ConnTypes());
    Label1 = new TLabel(this);
    Label1->SetParent(this);
    Label1->SetCaption("Typ połączenia");
    Label1->SetBounds(4, 2, kSelectDnListWidth, kSelectDnLabelHeight);
    LB_ConnTypes = new TLookUpListBox(this);
    LB_ConnTypes->SetParent(this);
    LB_ConnTypes->SetDisplayStyle(dsCaptionGlyph);
    LB_ConnTypes->SetLookUp(FTypes.get());
    LB_ConnTypes->OnClick = [this](TObject* Sender) { TypeClick(Sender); };
    LB_ConnTypes->OnDblClick = [this](TObject* Sender) { TypeDblClick(Sender); };
    Label2 = new TLabel(this);
    Label2->SetParent(this);
    Label2->SetCaption("Dostępne średnice");
    LUpL_Dn = new TLookUpList(this);
    LUpL_Dn->Embedded = true;
    LUpL_Dn->SetParent(this);
    LUpL_Dn->SetLookUp(FSizes.get());
    LUpL_Dn->SetDisplayStyle(dsCaption);
    LUpL_Dn->OnSetText = [this](TObject* Sender, const std::string& Text, const std::string&) { SizeSetText(Sender, Text); };
    // Comes last because SetPipe reloads and resizes the type list made above. Without a pipe it
    // lists just the types that need none.
    SetPipe(nullptr);
}

// Left to their owner, the lists would be freed in the base destructor, after the look-up members
// had already been destroyed.
TF_SelectDnAl::~TF_SelectDnAl()
{
    // The lists go before the look-ups they show.
    delete LUpL_Dn;
    delete LB_ConnTypes;
}

void TF_SelectDnAl::SetPipe(TCatItem* Pipe)
{
    // An item that is not a pipe is treated as no pipe at all.
    FPipe = dynamic_cast<TCatPipeItem*>(Pipe) ? Pipe : nullptr;
    FTypes->Clear();
    if (DM_CatPipes) {
        const TLookUp& all = *DM_CatPipes->LUp_ConnTypes();
        for (int i = 0; i < all.Count(); ++i) {
            const int32_t id = all.GetItem(i)->GetId();
            // These two types are left out whether or not there is a pipe.
            if (id == 220 || id == 225) continue;
            if (SelectDnPipeType(id) && !FPipe) continue;
            FTypes->AddId(id);
        }
    }
    FTypes->UpdateItems();
    LB_ConnTypes->ReloadItems();
    // The height follows the number of rows, at no less than 18 pixels each: five rows of 18 give
    // 94 with the margin.
    const int rows = FTypes->Count();
    LB_ConnTypes->SetBounds(4, 2 + kSelectDnLabelHeight, kSelectDnListWidth,
                            rows * std::max(LB_ConnTypes->GetItemHeight(), 18) + 4);
}

// Gives EmptyInt when no row is selected.
int32_t TF_SelectDnAl::SelectedType() const
{
    const int row = LB_ConnTypes->GetItemIndex();
    return row >= 0 && row < FTypes->Count() ? FTypes->GetItem(row)->GetId() : EmptyInt;
}

void TF_SelectDnAl::SetText(const std::string& Text)
{
    // Repeated text is ignored, but empty text always goes on, so a first call with an empty
    // string still fills the sizes.
    if (Text == FText && !Text.empty()) return;
    FText = Trim(Text);
    int32_t code = EmptyInt;
    {
        // The inner braces end the message switch as soon as the parse is over.
        TMessagesSwitch quiet(false);
        ParseConnectionEx(FText, FPipe, code);
    }
    const int32_t type = ConnectionTypeOf(code);
    const int row = FTypes->IndexOfId(type);
    LB_ConnTypes->SetItemIndex(row);
    // Row 0 is treated like no match: with row 3 remembered, both end at row 3, while a match at
    // row 2 stays. The count is tested because the remembered row may come from a pull-down with
    // more types.
    if (LB_ConnTypes->GetItemIndex() <= 0 && gSelectDnLastType < FTypes->Count())
        LB_ConnTypes->SetItemIndex(gSelectDnLastType);
    FillSizes();
}

void TF_SelectDnAl::FillSizes()
{
    FSizes->Clear();
    // The blank first line allows a choice without a size.
    FSizes->Add("");
    const int32_t type = SelectedType();
    std::string text;
    if (SelectDnPipeType(type)) {
        if (auto* pipe = dynamic_cast<TCatPipeItem*>(FPipe))
            for (int32_t i = 0; i < pipe->DnCount(); ++i) {
                pipe->DnText(i, true, text);
                FSizes->Add(text);
            }
    } else if (type == 100 || type == 105 || type == 120 || type == 125 || type == 130) {
        // SizeSetText relies on this form and cuts the line at the dash.
        for (int32_t i = 0; i < StandardDnCount; ++i)
            FSizes->Add(IntToShortText(StandardDn(i)) + " - " + StandardDnInchName(i));
    } else if (type == 200 || type == 205) {
        for (int32_t i = 0; i < MetricThreadCount; ++i) FSizes->Add(IntToShortText(MetricThreadSize(i)));
    } else if (type == 220 || type == 225) {
        for (int32_t i = 0; i < CopperPipeOdCount; ++i) {
            CopperPipeOdText(i, true, text);
            FSizes->Add(text);
        }
    }
    FSizes->UpdateItems();
    // The blank line is counted as well: 12 entries stay in one column, 13 take two.
    LUpL_Dn->SetColumns(FSizes->Count() < kSelectDnOneColumnLines ? 1 : 2);
    // The layout is worked out after the column count is set, and DoShow later takes the list's
    // width and height from it.
    LUpL_Dn->CalcLayout();
    const int left = LB_ConnTypes->GetLeft() + LB_ConnTypes->GetWidth() + 4;
    Label2->SetBounds(left, 2, kSelectDnListWidth, kSelectDnLabelHeight);
    LUpL_Dn->SetLeft(left);
    LUpL_Dn->SetTop(2 + kSelectDnLabelHeight);
    LUpL_Dn->Invalidate();
}

// Fits the form to the taller of the two lists, so the sizes must have been filled before it is
// shown.
void TF_SelectDnAl::DoShow()
{
    TPullDownForm::DoShow();
    const int bottom = std::max(LB_ConnTypes->GetTop() + LB_ConnTypes->GetHeight(), LUpL_Dn->GetTop() + LUpL_Dn->GetHeight());
    SetClientWidth(LUpL_Dn->GetLeft() + LUpL_Dn->GetWidth() + 2);
    SetClientHeight(bottom + 2);
}

void TF_SelectDnAl::TypeClick(TObject*) { FillSizes(); }

void TF_SelectDnAl::TypeDblClick(TObject*)
{
    const int row = LB_ConnTypes->GetItemIndex();
    if (row < 0 || row >= FTypes->Count()) return;
    // The row is remembered, not the type's id, and a double-click is the only action that changes
    // it.
    gSelectDnLastType = row;
    Choose(FTypes->GetItem(row)->Caption);
}

void TF_SelectDnAl::SizeSetText(TObject*, const std::string& Text)
{
    const int row = LB_ConnTypes->GetItemIndex();
    if (row < 0 || row >= FTypes->Count()) return;
    // A line "15 - 1/2" stands for its DN: the text before the first "-".
    const size_t dash = Text.find('-');
    // "15 - 1/2" is cut to "15 " with its space and joined to the type's caption. Text without a
    // dash is used whole.
    Choose(FTypes->GetItem(row)->Caption + " " + (dash == std::string::npos ? Text : Text.substr(0, dash)));
}

// OnSelect runs while the form still exists. Release puts off the destruction until the current
// event is done, which matters because the call comes from a handler of one of the form's own
// lists.
void TF_SelectDnAl::Choose(const std::string& Text)
{
    if (OnSelect) OnSelect(this, Text, 0);
    Release();
}
