#pragma once
// The dialogs that choose what the labels of the drawings show for fittings, radiators, rooms and
// pipes (four of the project's label bit sets), and edit the label layer of the kind on show: one
// build for the data drawings and the results drawings.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gui/Forms.h"

class TBitBtn;
class TButton;
class TCheckBoxGroup16;
class TDane;
class THvVectPicture;
class TLayerEditor16;
class TNotebook;
class TTabControl;

// One page: its tab, its group with the items (bit 0 first), the project's bit set it edits and
// the label layer of its kind.
struct TLabelFormatPage {
    const char* Tab;
    const char* Group;
    const char* GroupCaption;
    const char* GroupHint;
    std::vector<std::string> Items;
    int Mask;
    const char* Layer;
};

// What tells the dialogs of the data and of the results apart.
struct TLabelFormatKind {
    const char* Name;
    const char* Caption;
    int HelpContext;
    const char* LayerButtonHint;
    std::array<TLabelFormatPage, 4> Pages;
};

class TLabelFormatForm : public TForm {
public:
    // The picture gives the label layers; nil when there is none.
    TLabelFormatForm(TComponent* AOwner, TDane& Project, THvVectPicture* Picture, const TLabelFormatKind& Kind);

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
    const TLabelFormatKind& FKind;
};

// The results drawings' dialog: the project's result-label bit sets and the results picture's
// label layers.
class TF_WLabel : public TLabelFormatForm {
public:
    // The results picture gives the label layers; nil when no results are loaded.
    TF_WLabel(TComponent* AOwner, TDane& Project, THvVectPicture* ResultsPicture);
};
