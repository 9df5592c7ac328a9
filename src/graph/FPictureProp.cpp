#include "graph/FPictureProp.h"

#include <algorithm>
#include <cmath>

#include "datafw/JwDB.h"
#include "datafw/JwDBCheck.h"
#include "datafw/JwDBCombo.h"
#include "datafw/JwDBEdit.h"
#include "datafw/JwDBLabels.h"
#include "foundation/Formatting.h"
#include "foundation/Settings.h"
#include "graph/DMGraph.h"
#include "graph/DrawWnd.h"
#include "graph/DrawWndConfig.h"
#include "graph/EllipseObjects.h"
#include "graph/Layer.h"
#include "graph/LineObjects.h"
#include "graph/PicturePropRecord.h"
#include "graph/PictureObject.h"
#include "graph/VIPImage.h"
#include "graph/VectPicture.h"
#include "platform/gui/Edits.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Menus.h"
#include "platform/gui/Metafile.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/StrTables.h"

namespace {

constexpr int PicturePropHelpContext = 62200;
constexpr int32_t PreviewLimit = 32000;
constexpr uint32_t msgPictureLayer = 2145;
// A drawing whose origin lies farther than this many centimetres from its extents is shown where
// it is, without the origin mark.
constexpr double OriginMarkReach = 5000;

TVIPImage* VipOf(const TPictureObject* Object)
{
    return Object ? dynamic_cast<TVIPImage*>(Object->GetGraphic()) : nullptr;
}

// Where the drawing's origin lies on the object, by the drawing's extents and the object's frame.
TPoint DrawingOriginOn(const TPictureObject& Object, const TVIPImage& Vip)
{
    const double w = Object.DX, h = Object.DY;
    const double x = Vip.XMax > Vip.XMin ? Object.X + -Vip.XMin / (Vip.XMax - Vip.XMin) * w : Object.X;
    const double y = Vip.YMax > Vip.YMin ? Object.Y + Vip.YMax / (Vip.YMax - Vip.YMin) * h : Object.Y;
    return {static_cast<int32_t>(std::lround(x)), static_cast<int32_t>(std::lround(y))};
}

}  // namespace

TF_PictureProp::TF_PictureProp(TComponent* AOwner, TPictureObject* Object) : TdxBar_Form(AOwner), FObject(Object)
{
    SetName("F_PictureProp");
    SetCaption("Свойства рисунка");
    HelpContext = PicturePropHelpContext;
    SetPosition(poScreenCenter);
    SetClientWidth(840);
    SetClientHeight(480);
    GetConstraints()->SetMinWidth(840);
    GetConstraints()->SetMinHeight(480);

    auto label = [this](const char* Name, const std::string& Caption, int Left, int Top, int Width) {
        auto* l = new TLabel(this);
        l->SetName(Name);
        l->SetParent(this);
        l->SetCaption(Caption);
        l->SetBounds(Left, Top, Width, 16);
        l->SetAnchors(akRight | akTop);
        return l;
    };
    auto button = [this](const char* Name, const std::string& Caption, int Left, int Top, int Result = mrNone) {
        auto* b = new TButton(this);
        b->SetName(Name);
        b->SetParent(this);
        b->SetCaption(Caption);
        b->SetBounds(Left, Top, 228, 25);
        b->ModalResult = Result;
        b->SetAnchors(akRight | akTop);
        return b;
    };
    P_Draw = new TPanel(this);
    P_Draw->SetName("P_Draw");
    P_Draw->SetParent(this);
    P_Draw->SetBounds(4, 4, 592, 472);
    P_Draw->SetAnchors(akLeft | akTop | akRight | akBottom);
    VectPicture = std::make_unique<TVectPicture>(nullptr);
    VectPicture->SetXLimit(PreviewLimit);
    VectPicture->SetYLimit(PreviewLimit);
    DrawWndConfig = std::make_unique<TDrawWndConfig>(nullptr);
    DrawWndConfig->SetScale(80);
    DrawWndConfig->SetGrid_cm(10);
    DrawWndConfig->SetSnap_cm(5);
    DrawWndConfig->SetShowGrid(false);
    DrawWndConfig->SnapOn = false;
    DrawWndConfig->SetHRulerVisible(true);
    DrawWndConfig->SetVRulerVisible(true);
    DrawWndConfig->ShowCords = true;
    M_Scale = label("M_Scale", "100 %", 4, 4, 80);
    M_Scale->SetParent(P_Draw);
    M_Scale->SetAnchors(akLeft | akTop);
    Btn_Zoom = button("Btn_Zoom", "100", 90, 2);
    Btn_Zoom->SetParent(P_Draw);
    Btn_Zoom->SetBounds(90, 2, 60, 20);
    Btn_Zoom->SetAnchors(akLeft | akTop);
    DrawWnd = new TDrawWnd(this);
    DrawWnd->SetName("DrawWnd");
    DrawWnd->SetParent(P_Draw);
    DrawWnd->SetBounds(0, 24, 592, 448);
    DrawWnd->SetAnchors(akLeft | akTop | akRight | akBottom);
    DrawWnd->SetDrawConfig(DrawWndConfig.get());
    P_Converting = new TPanel(this);
    P_Converting->SetName("P_Converting");
    P_Converting->SetParent(P_Draw);
    P_Converting->SetCaption("Обновление рисунка. Ожидайте");
    P_Converting->SetBounds(160, 200, 300, 48);
    P_Converting->SetVisible(false);

    const int x = 604;
    CreateGraphDataModule();
    FRecord = PicturePropRecord();
    // Pointed at nothing until the copy is made.
    FRecord->LinkObjectQuiet(nullptr);
    auto text = [&](const char* Name, const char* Field, int Top) {
        auto* l = new TJwDBTextLabel(this);
        l->SetName(Name);
        l->SetParent(this);
        l->SetBounds(x, Top, 228, 16);
        l->SetAnchors(akRight | akTop);
        l->SetJwField(FRecord->FieldByName(Field));
        return l;
    };
    L_PictureFileName = text("L_PictureFileName", "PF_PictureFileName", 8);
    L_PicFormatName = text("L_PicFormatName", "PF_PicFormatName", 28);
    L_DateTime = text("L_DateTime", "PF_DateTime", 48);
    L_FormScaner = label("L_FormScaner", "(Сканированный)", x, 68, 228);
    Btn_Open = button("Btn_Open", "Открыть", x, 90);
    Btn_FromClipboard = button("Btn_FromClipboard", "Из буфера обмена", x, 118);
    Btn_Save = button("Btn_Save", "Сохранить", x, 146);
    Btn_Update = button("Btn_Update", "Обновить", x, 174);
    Btn_CropRotate = button("Btn_CropRotate", "Выравнивать/масштабировать...", x, 202);
    Btn_EditLayers = button("Btn_EditLayers", "Правка слоя", x, 230);
    Btn_Scan = button("Btn_Scan", "", x, 258);
    Btn_Corect = button("Btn_Corect", "", x, 258);
    CB_PctureFilled = new TJwDBCheckBox(this);
    CB_PctureFilled->SetName("CB_PctureFilled");
    CB_PctureFilled->SetParent(this);
    CB_PctureFilled->SetBounds(x, 290, 180, 18);
    CB_PctureFilled->SetJwField(FRecord->FieldByName("PF_PctureFilled"));
    auto combo = [&](const char* Name, const char* Field, int Top) {
        auto* c = new TJwDBLookUpComboBox(this);
        c->SetName(Name);
        c->SetParent(this);
        c->SetBounds(x, Top, 180, 22);
        c->SetJwField(FRecord->FieldByName(Field));
        return c;
    };
    CB_PictureColorMode = combo("CB_PictureColorMode", "PF_PictureColorMode", 312);
    ED_MonoColor = new TJwDBEdit(this);
    ED_MonoColor->SetName("ED_MonoColor");
    ED_MonoColor->SetParent(this);
    ED_MonoColor->SetBounds(x, 338, 180, 22);
    ED_MonoColor->SetJwField(FRecord->FieldByName("PF_MonoColor"));
    // Every change of the colour shows in the preview at once.
    ED_MonoColor->SetFieldDataOnChange = true;
    CB_RipPaintMode = combo("CB_RipPaintMode", "PF_RipPaintMode", 364);
    Btn_Ok = button("Btn_Ok", "OK", x, 420, mrOk);
    Btn_Ok->SetBounds(x, 420, 88, 25);
    Btn_Close = button("Btn_Close", "&Закрыть", x + 92, 420, mrCancel);
    Btn_Close->SetBounds(x + 92, 420, 88, 25);
    Btn_Close->Cancel = true;
    Btn_Help = button("Btn_Help", "Справка", x, 450);
    Btn_Help->SetBounds(x, 450, 88, 25);
    for (TButton* b : {Btn_Ok, Btn_Close, Btn_Help}) b->SetAnchors(akRight | akBottom);

    M_PictureFomClipbord = new TPopupMenu(this);
    M_PictureFomClipbord->SetName("M_PictureFomClipbord");
    auto item = [this](const char* Name, const char* Caption, int32_t Kind) {
        auto* m = new TMenuItem(this);
        m->SetName(Name);
        m->Caption = Caption;
        m->OnClick = [this, Kind](TObject*) { PasteFromClipboard(Kind); };
        M_PictureFomClipbord->Items->Add(m);
        return m;
    };
    M_DrawCipboardWMFPicture = item("M_DrawCipboardWMFPicture", "Ze schowka WMF", 2);
    M_DrawCipboardEMFPicture = item("M_DrawCipboardEMFPicture", "Ze schowka EMF", 1);
    M_DrawCipboardTIFPicture = item("M_DrawCipboardTIFPicture", "Ze schowka TIF", 3);
    M_PictureFomClipbord->OnPopup = [this](TObject*) { UpdateClipboardItems(); };

    Btn_Open->OnClick = [this](TObject*) { Btn_OpenClick(); };
    Btn_Update->OnClick = [this](TObject*) { Btn_UpdateClick(); };
    Btn_Save->OnClick = [this](TObject*) {
        if (FCopy) FCopy->SaveViaDialog();
    };
    Btn_FromClipboard->OnClick = [this](TObject*) {
        const TPoint p = Btn_FromClipboard->ClientToScreen({0, Btn_FromClipboard->GetHeight()});
        M_PictureFomClipbord->Popup(p.X, p.Y);
    };
    Btn_EditLayers->OnClick = [this](TObject*) { Btn_EditLayersClick(); };
    Btn_CropRotate->OnClick = [this](TObject*) {
        if (!FCopy) return;
        if (DM_Graph->ProcessWithPictureManager(FCopy.get())) ShowPictureObject(FCopy.get());
        ZoomToExtents();
    };
    Btn_Zoom->OnClick = [this](TObject*) { ZoomToExtents(); };
    CB_PctureFilled->OnChange = [this](TObject*, bool) { CopyChanged(); };
    CB_PictureColorMode->OnChange = [this](TObject*) { CopyChanged(); };
    CB_RipPaintMode->OnChange = [this](TObject*) { CopyChanged(); };
    ED_MonoColor->OnChange = [this](TObject*) { CopyChanged(); };

    auto* layer = new TLayer();
    layer->SetName(LoadStr(msgPictureLayer));
    VectPicture->AddLayer(layer);
    FLayer = layer;
    VectPicture->SetCurLayer(layer);
    // The working copy, held inside the drawing limits.
    if (FObject) {
        TGraphObject* copy = nullptr;
        FObject->CopyTo(nullptr, nullptr, copy);
        FCopy.reset(dynamic_cast<TPictureObject*>(copy));
        if (!FCopy) delete copy;
    }
    if (FCopy) FCopy->ClampPictureToLimits();
    ShowPictureObject(FCopy.get());
    DrawWnd->SetPicture(VectPicture.get());
    RestoreFormPosition(this, 1);
    Btn_Scan->SetVisible(false);
    Btn_Corect->SetVisible(false);
    OnClose = [this](TObject*, TCloseAction&) {
        FRecord->LinkObjectQuiet(nullptr);
        SaveFormPosition(this, 1);
        if (GetModalResult() == mrOk) ApplyToObject();
    };
    OnShow = [this](TObject*) { ZoomToExtents(); };
}

TF_PictureProp::~TF_PictureProp()
{
    if (FRecord && FRecord->GetLinkedObject() == FCopy.get()) FRecord->LinkObjectQuiet(nullptr);
    DrawWnd->SetFPicture(nullptr);
    // The copy is ours, not the preview layer's.
    if (FLayer && FCopy) FLayer->Remove(FCopy.get());
}

void TF_PictureProp::ShowPictureObject(TPictureObject* Object)
{
    if (FCopy && FLayer->Contains(FCopy.get())) FLayer->Remove(FCopy.get());
    FLayer->Clear();
    FOriginMark = false;
    if (Object != FCopy.get()) {
        TGraphObject* copy = nullptr;
        if (Object) Object->CopyTo(nullptr, nullptr, copy);
        FCopy.reset(dynamic_cast<TPictureObject*>(copy));
    }
    if (!FCopy) {
        BindControls();
        return;
    }
    FCopy->ClampPictureToLimits();
    const TVIPImage* vip = VipOf(FCopy.get());
    // Preview units per drawing unit, by the object's frame over the drawing's extents.
    const double s = !vip                      ? 0
                     : vip->XMax > vip->XMin ? FCopy->DX / (vip->XMax - vip->XMin)
                     : vip->YMax > vip->YMin ? FCopy->DY / (vip->YMax - vip->YMin)
                                             : 0;
    if (vip && s > 0) {
        const double dx = std::max({vip->XMin, 0.0 - vip->XMax, 0.0});
        const double dy = std::max({vip->YMin, 0.0 - vip->YMax, 0.0});
        if (std::hypot(dx, dy) < OriginMarkReach / s) {
            const int32_t ox = VectPicture->ZeroX, oy = VectPicture->ZeroY;
            FCopy->X = static_cast<int32_t>(std::lround(ox + vip->XMin * s));
            FCopy->Y = static_cast<int32_t>(std::lround(oy - vip->YMax * s));
            const int corners[4][2] = {{10, 10}, {-10, 10}, {10, -10}, {-10, -10}};
            for (const auto& c : corners) {
                auto* arc = new TArcObject(ox, oy, ox + c[0], oy + c[1]);
                arc->SetPenColor(clBlack);
                arc->SetPenWidth(0);
                if (c[0] == c[1]) {
                    arc->SetBrushColor(clLime);
                    arc->SetFilled(true);
                }
                FLayer->Add(arc);
            }
            for (const auto& l : {TRect{-20, 0, 20, 0}, TRect{0, 20, 0, -20}}) {
                auto* line = new TLineObject(ox + l.Left, oy + l.Top, ox + l.Right, oy + l.Bottom);
                line->SetPenColor(clBlack);
                line->SetPenWidth(0);
                FLayer->Add(line);
            }
            FOriginMark = true;
        }
    }
    FLayer->Add(FCopy.get());
    FLayer->SetFrozen(true);
    BindControls();
}

void TF_PictureProp::BindControls()
{
    FBinding = true;
    RefreshValues();
    FBinding = false;
    const bool fromFile = FCopy && !FCopy->GetFileName().empty();
    Btn_Update->SetEnabled(fromFile);
    L_FormScaner->SetVisible(!fromFile);
    Btn_EditLayers->SetEnabled(VipOf(FCopy.get()) != nullptr);
    Btn_Corect->SetEnabled(FCopy && FCopy->IsRasterImage());
    Btn_CropRotate->SetEnabled(FCopy != nullptr);
}

void TF_PictureProp::RefreshValues()
{
    const bool keep = FBinding;
    FBinding = true;
    FRecord->LinkObjectAndUpdate(FCopy.get());
    FBinding = keep;
}

void TF_PictureProp::CopyChanged()
{
    if (FBinding || !FCopy) return;
    VectPicture->Modified = true;
    DrawWnd->Repaint();
}

void TF_PictureProp::UpdateClipboardItems()
{
    const bool metafile = ClipboardHasMetafile();
    M_DrawCipboardWMFPicture->Enabled = metafile;
    M_DrawCipboardEMFPicture->Enabled = metafile;
    M_DrawCipboardTIFPicture->Enabled = ClipboardHasBitmap();
}

void TF_PictureProp::PasteFromClipboard(int32_t Kind)
{
    if (!FCopy) return;
    if (FCopy->PasteFromClipboard(Kind)) ShowPictureObject(FCopy.get());
    ZoomToExtents();
    RefreshValues();
    DrawWnd->Repaint();
}

void TF_PictureProp::Btn_OpenClick()
{
    if (!FCopy) return;
    if (FCopy->ReloadFile(false)) ShowPictureObject(FCopy.get());
    ZoomToExtents();
    RefreshValues();
    DrawWnd->Repaint();
}

void TF_PictureProp::Btn_UpdateClick()
{
    if (!FCopy) return;
    P_Converting->SetVisible(true);
    P_Converting->Repaint();
    FCopy->UpdateFromFile();
    ShowPictureObject(FCopy.get());
    ZoomToExtents();
    P_Converting->SetVisible(false);
    DrawWnd->Repaint();
}

void TF_PictureProp::Btn_EditLayersClick()
{
    TVIPImage* vip = VipOf(FCopy.get());
    if (!vip) return;
    P_Converting->SetLeft((P_Draw->GetWidth() - P_Converting->GetWidth()) / 2);
    P_Converting->SetTop((P_Draw->GetHeight() - P_Converting->GetHeight()) / 2);
    const double gw = std::max(1, vip->GetWidth()) * vip->Scale, gh = std::max(1, vip->GetHeight()) * vip->Scale;
    const double fx = FCopy->DX / gw, fy = FCopy->DY / gh;
    if (!vip->EditLayers()) return;
    FCopy->DX = std::max(1, static_cast<int32_t>(std::lround(vip->GetWidth() * vip->Scale * fx)));
    FCopy->DY = std::max(1, static_cast<int32_t>(std::lround(vip->GetHeight() * vip->Scale * fy)));
    FCopy->SetDrawMode(dmNormal);
    ShowPictureObject(FCopy.get());
    DrawWnd->Repaint();
}

void TF_PictureProp::ApplyToObject()
{
    if (!FObject || !FCopy) return;
    FLayer->Remove(FCopy.get());
    FCopy->X = FObject->X;
    FCopy->Y = FObject->Y;
    TVIPImage* newVip = VipOf(FCopy.get());
    if (newVip) newVip->DropUnchangedLayers();
    const TVIPImage* oldVip = VipOf(FObject);
    const bool keepOrigin = newVip && oldVip;
    const TPoint origin = keepOrigin ? DrawingOriginOn(*FObject, *oldVip) : TPoint{0, 0};
    TGraphObject* target = FObject;
    FCopy->CopyTo(nullptr, nullptr, target);
    if (keepOrigin) {
        const TVIPImage* vip = VipOf(FObject);
        const TPoint now = DrawingOriginOn(*FObject, *vip);
        FObject->X += origin.X - now.X;
        FObject->Y += origin.Y - now.Y;
    }
    FObject->Changed();
}

void TF_PictureProp::ZoomToExtents()
{
    DrawWnd->RefreshView(0.02);
    UpdateScale();
    if (DrawWnd->CanFocus()) DrawWnd->SetFocus();
}

void TF_PictureProp::UpdateScale()
{
    const std::string text = RealToText(0, 0, 100 / DrawWnd->Scale);
    Btn_Zoom->SetCaption(text);
    M_Scale->SetCaption(text + " %");
}

bool EditPictureObjectProperties(TPictureObject* Object)
{
    if (!Object) return false;
    TF_PictureProp form(nullptr, Object);
    return form.ShowModal() == mrOk;
}
