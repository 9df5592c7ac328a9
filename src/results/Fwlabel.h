#pragma once
// The dialog that chooses what the labels of the results drawings show for fittings, radiators,
// rooms and pipes (the project's four result-label bit sets), and edits the label layer of the
// kind on show.
#include <array>
#include <cstdint>

#include "platform/gui/Forms.h"

class TBitBtn;
class TButton;
class TCheckBoxGroup16;
class TDane;
class THvVectPicture;
class TLayerEditor16;
class TNotebook;
class TTabControl;

class TF_WLabel : public TForm {
public:
    // The results picture gives the label layers; nil when no results are loaded.
    TF_WLabel(TComponent* AOwner, TDane& Project, THvVectPicture* ResultsPicture);

    TTabControl* TabSet = nullptr;
    TNotebook* Notebook = nullptr;
    TCheckBoxGroup16* CBGr_Armatura = nullptr;
    TCheckBoxGroup16* CBGr_Grzejniki = nullptr;
    TCheckBoxGroup16* CBGr_Pomieszczenia = nullptr;
    TCheckBoxGroup16* CBGr_Przewody = nullptr;
    TButton* Btn_Ok = nullptr;
    TButton* Btn_Cancel = nullptr;
    TButton* Btn_Help = nullptr;
    TBitBtn* BitBtn1 = nullptr;
    // Made by the first BitBtn1 click; owned by the dialog.
    TLayerEditor16* LayerEditor = nullptr;

    void FormCreate();
    void Btn_OkClick();
    void BitBtn1Click();

private:
    std::array<TCheckBoxGroup16*, 4> Groups() const;

    TDane& FProject;
    THvVectPicture* FPicture;
};
