#pragma once
// The calculator of a flat station's exchanger coefficients A0 .. A6: measurement tables pasted
// in blocks become the station's characteristics, each fitted by least squares.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/gui/Forms.h"

class TButton;
class TLabel;
class TMemo;
class TNumEdit;
class TCatFlatStationItem;

// The highest degree of a characteristic's polynomial.
constexpr int32_t A0A6MaxDegree = 6;

// Replaces the item's characteristics with those of the text: a line beginning with "*" opens a
// characteristic, the next line gives its temperatures "TCW/THW/TS", the one after is skipped,
// then tab-separated lines TS, TCW, TR, THW, VDH (l/h), VHW (l/h), Q (kW) follow. The degree is
// capped at 6; the coefficients above it stay empty, and so do all of a characteristic whose
// points do not determine its polynomial.
void FitFlatStationCharacteristics(TCatFlatStationItem& item, const std::string& text, int32_t degree);

class TF_FFlatStationA0_A6Calculator : public TForm {
public:
    TF_FFlatStationA0_A6Calculator(TComponent* owner, TCatFlatStationItem& item);

    TMemo* Memo1;  // the format, with a sample
    TMemo* Memo2;  // the measurements
    TLabel* L_N;
    TNumEdit* PF_N;
    TButton* BitBtn2;
    // Tells the station's form to show the new characteristics.
    std::function<void()> OnCharacteristicsChanged;

    void BitBtn2Click(TObject* Sender);

private:
    TCatFlatStationItem& Item;
};

// Opens the calculator modally over the item; onChanged runs after each fit.
void ShowFlatStationA0_A6Calculator(TCatFlatStationItem& item, const std::function<void()>& onChanged);
