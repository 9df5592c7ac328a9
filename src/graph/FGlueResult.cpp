/*
 * A modal dialog for choosing print quality, scales and colour depth of a glued picture, with a
 * preview beside the controls. The values live in the picture manager: TakeValues writes the
 * controls into it, the manager computes or renders, and UpdateControls reads everything back, so
 * calls keep that order. A changed list only recomputes the resolution, while the button and
 * closing with OK also render. Closing ends the crop selection mode and turns OK into cancel when
 * there is no resulting picture.
 */
#include "graph/FGlueResult.h"

#include "graph/DrawWnd.h"
#include "foundation/GlobalDrawConfig.h"
#include "graph/PicManData.h"
#include "graph/PictureObject.h"
#include "graph/VectPicture.h"
#include "platform/gui/Edits.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Must keep the order and number of the scale texts in the constructor, since a list position is
// used directly as an index here.
const int32_t ScaleChoices[] = {10, 20, 50, 100, 200, 250, 500, 1000};

// The style allows only listed entries, so the selection is always a position in Items or none.
// Label and list are owned by the form, which frees them.
TComboBox* Combo(TForm* Form, TWinControl* Parent, int32_t Top, const char* Caption,
                 std::initializer_list<const char*> Items)
{
    auto* l = new TLabel(Form);
    l->SetParent(Parent);
    l->SetCaption(Caption);
    l->SetBounds(8, Top + 4, 190, 16);
    auto* c = new TComboBox(Form);
    c->SetParent(Parent);
    c->SetStyle(csDropDownList);
    c->SetBounds(200, Top, 200, 24);
    for (const char* i : Items) c->Items->Add(i);
    return c;
}

int32_t ScaleIndex(int32_t Scale)
{
    for (int32_t i = 0; i < 8; ++i)
        if (ScaleChoices[i] == Scale) return i;
    // A scale that is not listed shows as 1:50. With 300 stored, position 2 is selected, and the
    // next TakeValues stores 50 instead.
    return 2;
}

}  // namespace

TF_GlueResult::TF_GlueResult(TComponent* AOwner) : TForm(AOwner)
{
    SetName("F_GlueResult");
    SetCaption("Подбор разрешения и глубины цветов склеенных рисунков");
    SetBounds(0, 0, 900, 560);
    auto* side = new TPanel(this);
    side->SetParent(this);
    side->SetAlign(alRight);
    side->SetWidth(410);
    auto* g1 = new TLabel(this);
    g1->SetParent(side);
    g1->SetCaption("Подбор разрешения");
    g1->SetBounds(8, 8, 300, 16);
    // The position in the list is the value stored, so reordering the texts would change their
    // meaning. The same holds for the colour depths below.
    CB_DestinationQuality = Combo(this, side, 28, "Требуемое качество печати",
                                  {"Очень хорошее", "Хорошее (Рекомендуемое)", "Среднее", "Плохое"});
    const auto scales = {"1:10", "1:20", "1:50", "1:100", "1:200", "1:250", "1:500", "1:1000"};
    CB_DestinationScale = Combo(this, side, 56, "Масштаб печати    1:", scales);
    auto* yl = new TLabel(this);
    yl->SetParent(side);
    yl->SetCaption("Разрешение (DPI)");
    yl->SetBounds(8, 88, 190, 16);
    L_YRes = new TLabel(this);
    L_YRes->SetParent(side);
    L_YRes->SetBounds(200, 88, 100, 16);
    CB_OriginalScale = Combo(this, side, 108, "Масштаб ориг.   1:", scales);
    auto* g2 = new TLabel(this);
    g2->SetParent(side);
    g2->SetCaption("Подбор глубины цветов");
    g2->SetBounds(8, 148, 300, 16);
    CB_PixelType = Combo(this, side, 168, "Глубина цветов",
                         {"Черно-белый", "Оттенки серого", "Цветной RGB", "Палитра 8-битовая"});
    auto* tl = new TLabel(this);
    tl->SetParent(side);
    tl->SetCaption("Насыщенность ");
    tl->SetBounds(8, 204, 190, 16);
    ED_ThresholdLevel = new TEdit(this);
    ED_ThresholdLevel->SetParent(side);
    ED_ThresholdLevel->SetBounds(200, 200, 80, 24);
    auto* sl = new TLabel(this);
    sl->SetParent(side);
    sl->SetCaption("Размер");
    sl->SetBounds(8, 240, 190, 16);
    L_ImageSize = new TLabel(this);
    L_ImageSize->SetParent(side);
    L_ImageSize->SetBounds(200, 240, 200, 16);
    L_Warning = new TLabel(this);
    L_Warning->SetParent(side);
    L_Warning->SetWordWrap(true);
    L_Warning->SetCaption("Большой размер рисунка может привести к замедлению при его рисовании. Рекомендуется "
                          "уменьшить его разрешение или глубину цветов.");
    L_Warning->SetBounds(8, 262, 390, 48);
    Btn_Update = new TButton(this);
    Btn_Update->SetParent(side);
    Btn_Update->SetCaption("Обновить предпосмотр");
    Btn_Update->SetBounds(8, 320, 200, 25);
    // The values go in before rendering, and the controls are read back afterwards to show the new
    // size and whether another update is possible.
    Btn_Update->OnClick = [this](TObject*) {
        TakeValues();
        DM_GraphPictureManager()->RenderGlueResult();
        UpdateControls();
    };
    // The threshold box has no handler of its own: its text is taken along when one of these lists
    // changes, on an update or on OK.
    for (TComboBox* c : {CB_DestinationQuality, CB_DestinationScale, CB_OriginalScale, CB_PixelType})
        c->OnChange = [this](TObject*) {
            TakeValues();
            DM_GraphPictureManager()->ComputeResolution();
            UpdateControls();
        };
    Btn_Ok = new TButton(this);
    Btn_Ok->SetParent(side);
    Btn_Ok->SetCaption("OK");
    Btn_Ok->SetBounds(200, 500, 90, 25);
    Btn_Ok->ModalResult = mrOk;
    Btn_Cancel = new TButton(this);
    Btn_Cancel->SetParent(side);
    Btn_Cancel->SetCaption("Отмена");
    Btn_Cancel->SetBounds(300, 500, 90, 25);
    Btn_Cancel->ModalResult = mrCancel;
    PreviewPanel = new TPanel(this);
    PreviewPanel->SetParent(this);
    PreviewPanel->SetAlign(alClient);
    PreviewWnd = new TDrawWnd(this);
    PreviewWnd->SetParent(PreviewPanel);
    PreviewWnd->SetAlign(alClient);
    // The preview shows the manager's own config and picture, so what the manager renders into
    // that picture appears here without being passed over.
    PreviewWnd->SetDrawConfig(DM_GraphPictureManager()->PreviewDrawWndConfig);
    PreviewWnd->SetPicture(DM_GraphPictureManager()->PreviewVectPicture);
    OnShow = [this](TObject*) { PreviewWnd->RefreshView(0.02); };
    OnClose = [this](TObject*, TCloseAction& Action) { FormClose(Action); };
    // Last, because it writes to controls created throughout the constructor.
    UpdateControls();
}

void TF_GlueResult::UpdateControls()
{
    TDM_GraphPictureManager* pm = DM_GraphPictureManager();
    CB_DestinationQuality->SetItemIndex(pm->DestinationQuality);
    CB_DestinationScale->SetItemIndex(ScaleIndex(pm->DestinationScale));
    CB_OriginalScale->SetItemIndex(ScaleIndex(pm->OriginalScale));
    CB_PixelType->SetItemIndex(pm->PixelType);
    // Also replaces text that TakeValues refused with the level still in force.
    ED_ThresholdLevel->SetCaption(IntToStr(pm->ThresholdLevel));
    L_YRes->SetCaption(IntToStr(pm->YRes));
    L_ImageSize->SetCaption(FloatToStrF(pm->ImageSize, ffFixed, 15, 1) + " MB");
    // Compares the exact size, not the rounded text: 5.04 reads as 5.0 MB and still shows the
    // warning.
    L_Warning->SetVisible(pm->ImageSize > 5.0);
    Btn_Update->SetEnabled(pm->PictureUpdateEnabled);
}

void TF_GlueResult::TakeValues()
{
    TDM_GraphPictureManager* pm = DM_GraphPictureManager();
    pm->DestinationQuality = CB_DestinationQuality->GetItemIndex();
    // With nothing selected the index is -1; it is raised to 0, which means 1:10, so the table is
    // not read before its start.
    pm->DestinationScale = ScaleChoices[std::max(CB_DestinationScale->GetItemIndex(), 0)];
    pm->OriginalScale = ScaleChoices[std::max(CB_OriginalScale->GetItemIndex(), 0)];
    pm->PixelType = CB_PixelType->GetItemIndex();
    int32_t level = 0;
    // Only whole numbers from 1 to 254 are accepted. Entries such as 0, 255 or letters leave the
    // previous level in place without a message.
    if (TryStrToInt(ED_ThresholdLevel->GetCaption(), level) && level >= 1 && level <= 254) pm->ThresholdLevel = level;
}

void TF_GlueResult::FormClose(TCloseAction&)
{
    TDM_GraphPictureManager* pm = DM_GraphPictureManager();
    // The threshold may have been edited since the last event, so the values are taken once more
    // and rendered, making the result match what the controls show.
    if (GetModalResult() == mrOk) {
        TakeValues();
        pm->RenderGlueResult();
    }
    // Done for OK and cancel alike, so the drawing windows do not stay in crop selection.
    if (GlobalDrawConfig) {
        GlobalDrawConfig->CropSelMode = false;
        GlobalDrawConfig->SetSelMode(42);
    }
    // Fetched after the render above, so the check sees its outcome.
    TPictureObject* result = pm->ResultPicture();
    // Without a graphic even OK is reported as cancel, so a caller that gets mrOk can count on a
    // picture. The conversion is made only for a raster result accepted with OK.
    if (!result || !result->GetGraphic()) SetModalResult(mrCancel);
    else if (GetModalResult() == mrOk && result->IsRasterImage()) result->ConvertToRasterFormat(5);
}
