/*
 * Turns pasted measurement text into characteristics of a flat station, each holding three
 * temperatures and polynomial coefficients. The text is read line by line through a small state
 * machine, and one block object at a time gathers the points of the characteristic being read.
 * Coefficients are written only when a block is closed, which happens at the next opening line or
 * at the end of the text. The dialog supplies the text and the degree, writes straight into the
 * caller's item and then notifies the caller.
 */
#include "catalogs/FFlatStationA0_A6Calculator.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "catalogs/EquipmentItems.h"
#include "catalogs/Interpolation.h"
#include "datafw/NumEdit.h"
#include "foundation/EmptyValues.h"
#include "foundation/TextToValue.h"
#include "platform/gui/Edits.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Keeps empty parts so that column numbers do not shift: "a\t\tb" gives three parts, the middle
// one empty. Empty text gives a single empty part.
std::vector<std::string> A0A6Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

// The column (from 1) read as a real; a missing column is 0.
double A0A6Column(const std::vector<std::string>& columns, size_t column)
{
    return column <= columns.size() ? TextToRealValue(Trim(columns[column - 1])) : 0;
}

// One characteristic being read: its item and the fit of its points.
class TA0A6Block {
public:
    // Keeps a reference to the item, which must stay in place until Close() has written the
    // coefficients.
    TA0A6Block(THeatExchangerCharItem& item, int32_t degree) : Item(item), Degree(degree) { Fit.Degree = degree; }

    // Splits at the first two slashes: "5/45/50" gives TCW 5, THW 45 and TS 50. With "5/45" TS
    // stays empty, and with "5" THW does too.
    void Temperatures(const std::string& line)
    {
        const size_t first = line.find('/');
        const size_t second = first == std::string::npos ? std::string::npos : line.find('/', first + 1);
        Item.TCW = TextToRealValue(Trim(line.substr(0, first)));
        Item.THW = first == std::string::npos
                       ? EmptyReal
                       : TextToRealValue(Trim(line.substr(first + 1, second == std::string::npos ? second : second - first - 1)));
        Item.TS = second == std::string::npos ? EmptyReal : TextToRealValue(Trim(line.substr(second + 1)));
    }

    // Adds one point with column 6 as the argument and column 5 as the value. The first sample row
    // gives 80.7 / 60 = 1.345 against 89.72; the other columns are not used in the fit.
    void DataLine(const std::string& line)
    {
        const std::vector<std::string> columns = A0A6Split(line, '\t');
        // The draw-off of the table is in l/h, the characteristic's in l/min.
        Fit.AddPoint(static_cast<float>(A0A6Column(columns, 6) / 60), static_cast<float>(A0A6Column(columns, 5)));
    }

    // All coefficients are emptied first, so a failed fit leaves none behind. Degree 2 fills A[0]
    // to A[2] and leaves the rest empty.
    void Close()
    {
        Item.A.fill(EmptyReal);
        if (!Fit.Approximate()) return;
        for (int32_t k = 0; k <= Degree; ++k) Item.A[static_cast<size_t>(k)] = Fit.Coefficients[static_cast<size_t>(k)];
    }

private:
    THeatExchangerCharItem& Item;
    int32_t Degree;
    TInterpolation Fit;
};

const char* const A0A6Sample =
    "TS\tTCW\tTR\tTHW\tVDH\tVHW\tQ\n"
    "oC\toC\toC\toC\tl/h\tl/h\tkW\n"
    "\n"
    "********************\n"
    "5/45/50\n"
    "********************\n"
    "50\t5\t13.95\t45\t89.72\t80.7\t3.64\n"
    "50\t5\t17.75\t45\t327.8\t263.54\t11.89\n"
    "50\t5\t18.95\t45\t464.86\t359.73\t16.23";

} // namespace

// The old characteristics are cleared before anything is read, so text without an opening line
// leaves the item with none.
void FitFlatStationCharacteristics(TCatFlatStationItem& item, const std::string& text, int32_t degree)
{
    degree = std::clamp(degree, 0, A0A6MaxDegree);
    item.ClearHeatExchangerCharItems();
    std::unique_ptr<TA0A6Block> block;
    enum { stData, stTemperatures, stSkip } state = stData;
    for (const std::string& raw : A0A6Split(text, '\n')) {
        const std::string line = Trim(raw);
        // Blank lines are dropped before the state is looked at, so they never use up the
        // temperature step or the skipped line.
        if (line.empty()) continue;
        // The temperatures follow the opening line and the line after them is skipped, even
        // when it is a line of asterisks as in the sample.
        if (block && state == stTemperatures) {
            block->Temperatures(line);
            state = stSkip;
        } else if (block && state == stSkip) {
            state = stData;
        } else if (line[0] == '*') {
            // The finished block is closed before a new item is inserted, so its reference is no
            // longer needed by then. Inserting at the current count keeps the characteristics in
            // text order.
            if (block) block->Close();
            block = std::make_unique<TA0A6Block>(
                *item.InsertHeatExchangerCharItem(item.HeatExchangerCharItemCount()), degree);
            state = stTemperatures;
        } else if (block) {
            block->DataLine(line);
        }
    }
    // The last block has no opening line after it to close it.
    if (block) block->Close();
}

TF_FFlatStationA0_A6Calculator::TF_FFlatStationA0_A6Calculator(TComponent* owner, TCatFlatStationItem& item)
    : TForm(owner), Item(item)
{
    SetName("F_FFlatStationA0_A6Calculator");
    SetCaption("Wyznaczanie wsp. A0 .. A6 charakterystyki cieplnej wymiennika");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientSize(560, 440);

    Memo1 = new TMemo(this);
    Memo1->SetName("Memo1");
    Memo1->SetParent(this);
    Memo1->SetBounds(8, 8, 544, 150);
    Memo1->WordWrap = false;
    Memo1->SetText(A0A6Sample);
    Memo1->SetReadOnly(true);

    Memo2 = new TMemo(this);
    Memo2->SetName("Memo2");
    Memo2->SetParent(this);
    Memo2->SetBounds(8, 166, 544, 230);
    Memo2->WordWrap = false;
    // Lets the Tab key type a tab into the memo, which is the column separator the parser expects.
    Memo2->WantTabs = true;

    L_N = new TLabel(this);
    L_N->SetParent(this);
    L_N->SetBounds(8, 409, 20, 16);
    L_N->SetCaption("n");
    PF_N = new TNumEdit(this);
    PF_N->SetName("PF_N");
    PF_N->SetParent(this);
    PF_N->SetBounds(30, 406, 60, 21);
    PF_N->Hint = "Stopień wielomianu.";
    PF_N->ValMin = 1;
    // The field accepts more than the fit uses: BitBtn2Click cuts an entry of 10 down to 6.
    PF_N->ValMax = 32;
    PF_N->Required = true;
    PF_N->SetNumFP(0);
    PF_N->SetBtnStyle(btnsSpin);
    PF_N->SetValue(1);

    BitBtn2 = new TButton(this);
    BitBtn2->SetName("BitBtn2");
    BitBtn2->SetParent(this);
    BitBtn2->SetBounds(432, 404, 120, 25);
    BitBtn2->SetCaption("Wyznaczaj");
    BitBtn2->OnClick = [this](TObject* s) { BitBtn2Click(s); };
}

// An empty field or a value below 1 counts as degree 1, and fractions are cut off, so 2.7 gives 2.
// The limit is applied before the cast, so a large entry cannot overflow the integer.
void TF_FFlatStationA0_A6Calculator::BitBtn2Click(TObject*)
{
    const double n = PF_N->GetValue();
    const int32_t degree = n == EmptyReal || n < 1 ? 1 : static_cast<int32_t>(std::min(n, double(A0A6MaxDegree)));
    FitFlatStationCharacteristics(Item, Memo2->GetText(), degree);
    if (OnCharacteristicsChanged) OnCharacteristicsChanged();
}

// The form lives on the stack without an owner and is destroyed on return. The modal call keeps
// the item reference valid for as long as the form is open.
void ShowFlatStationA0_A6Calculator(TCatFlatStationItem& item, const std::function<void()>& onChanged)
{
    TF_FFlatStationA0_A6Calculator form(nullptr, item);
    form.OnCharacteristicsChanged = onChanged;
    form.ShowModal();
}
