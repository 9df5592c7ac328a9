#pragma once
// The window in which a font name is picked for the font fields of text items and layers: the
// installed fonts after a "by layer" entry, with a sample of the chosen font.
#include <string>

#include "controls/dxBarForm.h"

class TButton;
class TFontLookUp;
class TLookUpListBox;
class TMemo;

class TF_SelectFontName : public TdxBar_Form {
public:
    explicit TF_SelectFontName(TComponent* AOwner);
    ~TF_SelectFontName() override;
    TLookUpListBox* LB_FontNames = nullptr;
    TMemo* Mem_FontPreview = nullptr;
    TButton* Btn_Ok = nullptr;
    TButton* Btn_Cancel = nullptr;
    TFontLookUp* FontLookUp = nullptr;
    // Set before showing, read after OK.
    std::string FontName;
    // The entry's text becomes the name; the sample shows it, hidden for the by-layer entry.
    void SelectEntry(int Index);

protected:
    void Activate() override;
};

// Lets the user pick a font name starting from Name (the by-layer entry offered): true after OK,
// with Name the choice.
bool SelectFontName(std::string& Name);
