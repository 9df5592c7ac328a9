#pragma once
// The block type dialog: into which of the ten editable block catalogs a new block goes.
#include <array>
#include <cstdint>

#include "platform/gui/Forms.h"

class TButton;
class TLabel;
class TRadioButton;
class TSpeedButton;

class TFSelBlockType : public TForm {
public:
    explicit TFSelBlockType(TComponent* owner);

    TLabel* Label1;
    std::array<TRadioButton*, 10> RB{};
    std::array<TSpeedButton*, 10> Btn{};
    TButton* Btn_OK;
    TButton* Btn_Cancel;
    TButton* Btn_Help;
    // The chosen catalog index.
    int Choice = 0;

    void FormCreate(TObject* Sender);
    void RB_1Click(TObject* Sender);
    // A speed button or a radio button's double click chooses and closes.
    void Btn_1Click(TObject* Sender);
};
