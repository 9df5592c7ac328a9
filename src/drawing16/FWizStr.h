#pragma once
// The storeys wizard: a section through a building, one slab per storey with an optional level
// mark, edited by count, length and default height and thickness and storey by storey in a table,
// previewed in a drawing window; on OK the drawing goes to the drawing clipboard.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/gui/Forms.h"

class TButton;
class TCheckBox;
class TDrawWnd16;
class TLayer16;
class TNumEdit;
class TPanel;
class TPullDownSBtn16;
class TTab16;
class TTabData16;
class TVectPicture16;
class TWizStrData;

class TFWizStropy : public TForm {
public:
    // installation: the drawing whose zero-level mark makes every mark an ordinary one (or nil).
    TFWizStropy(TComponent* owner, TWizStrData& data, TVectPicture16* installation);
    ~TFWizStropy() override;

    TPanel* P_Rysunek;
    TPanel* P_Tabela;
    TDrawWnd16* DrawWnd1;
    TNumEdit* ED_NKond;
    TNumEdit* Ed_LStr;
    TNumEdit* ED_HKond;
    TNumEdit* ED_Hstr;
    TCheckBox* CB_AddKoty;
    TPullDownSBtn16* PullDownSBtnZoom;
    TCheckBox* CB_AutoScale;
    TTab16* Tab;
    TTabData16* TabData;
    TButton* Btn_OK;
    TButton* Btn_Cancel;
    TButton* Btn_Help;

    std::unique_ptr<TVectPicture16> Picture;
    TWizStrData& StrData;
    TLayer16* MarksLayer = nullptr;
    TLayer16* SlabsLayer = nullptr;
    bool Ready = false;

    void ToForm();
    void FromForm();
    bool ValidateEdits();
    void RebuildPreview();
    void FormShow(TObject* Sender);
    void FormCloseQuery(TObject* Sender, bool& CanClose);
    void EditExit(TNumEdit* edit);
    void TabDataCheckCell(int32_t row, int32_t col, const std::string& text, bool& ok);
    void TabDataGetLine(int32_t row, std::string& line);
    void TabDataGetHint(int32_t col, std::string& hint);

private:
    TVectPicture16* FInstallation;
};
