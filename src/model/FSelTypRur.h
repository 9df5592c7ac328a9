#pragma once
// The window that lets the user pick one of the project's pipe types "A" to "R".
#include <cstdint>
#include <string>

#include "platform/gui/Forms.h"

class TButton;
class TDOgol;
class TTab16;
class TTabData16;

class TFSelTypRur : public TForm {
public:
    TFSelTypRur(TComponent* owner, const TDOgol& ogol);

    TTab16* Items;
    TTabData16* TabData1;
    TButton* Btn_Wybor;
    TButton* Btn_Cancel;
    const TDOgol& Ogol;
    // The row made current when the window is activated (-1: none).
    int32_t StartRow = -1;

    void TabData1GetCount(TObject* Sender, int32_t& count);
    void TabData1GetLine(TObject* Sender, int32_t row, std::string& line);
    void TabData1GetHint(TObject* Sender, int32_t row, int32_t col, std::string& hint);
    void FormActivate(TObject* Sender);
    void ItemsDblClick(TObject* Sender);
};
