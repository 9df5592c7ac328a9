// The main window's drawing windows, the error list's way to the drawings and the DXF export.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "app/DrawingsFrame.h"
#include "app/FDRozwin.h"
#include "app/DataCommands.h"
#include "app/FPicPropEdit.h"
#include "app/FRRozwin.h"
#include "app/Fdlabel.h"
#include "app/FileKindDialogs.h"
#include "app/Fmain.h"
#include "app/Fmainadd.h"
#include "app/MainCommands.h"
#include "datafw/JwTabsExt.h"
#include "controls/oxSplits.h"
#include "tables/Pulldbtn16.h"
#include "calc/ErrList16.h"
#include "calc/FListaBledow.h"
#include "drawing16/DrawUndo.h"
#include "drawing16/DrawWnd.h"
#include "drawing16/GraphClipBoard16.h"
#include "drawing16/GraphObject16.h"
#include "drawing16/Layer16.h"
#include "drawing16/VectPicture16.h"
#include "foundation/ErrorItem16.h"
#include "foundation/FileRoutines.h"
#include "foundation/MessageIds.h"
#include "foundation/MsgBox.h"
#include "model/Dane.h"
#include "platform/gui/Bars.h"
#include "results/DXFExport.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/StdCtrls.h"
#include "drawing16/LayerDlgs16.h"
#include "model/HvVectPicture.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"
#include "drawing16/DXFCanvas.h"
#include "results/DXFExport.h"
#include "printing/VectPlotData16.h"
#include "results/DMHv16_32Server.h"
#include "model/Wyniki.h"

namespace {

constexpr int32_t ErrorNumberBase = 100000000;

// The places whose elements are drawing objects.
bool IsDrawingPlace(uint8_t place)
{
    switch (place) {
    case 0: case 30: case 40: case 45: case 50: case 60: case 70: case 75: case 80: case 85: case 86: case 87:
    case 88: case 89:
        return true;
    default:
        return false;
    }
}

}  // namespace

void OpenDataDrawings()
{
    if (!F_MainForm || F_MainForm->BringChildToFront(DataDrawingsTag)) return;
    auto* form = new TF_DaneRozw(F_MainForm);
    form->Show();
}

void OpenResultDrawings()
{
    if (!F_MainForm) return;
    if (!LoadResults()) {
        ReportNoResultsFile();
        return;
    }
    if (F_MainForm->BringChildToFront(ResultDrawingsTag)) return;
    auto* form = new TF_WynikiRozw(F_MainForm);
    form->Show();
}

void OpenErrorList()
{
    if (!F_MainForm) return;
    auto* form = dynamic_cast<TFListaBledow*>(F_MainForm->FindChild(ErrListFormTag));
    if (!form) {
        form = new TFListaBledow(F_MainForm, true);
        auto* data = new TErrListData16(form);
        data->OnShowError = [](TObject*, TErrorItem16& item) { ShowErrorElement(item); };
        data->OnRowEnter = ErrorListRowEntered;
        form->EL_ListaBledow->SetErrListData(data);
    }
    form->EL_ListaBledow->GetErrListData()->SetFilename(ErrorsFileNameOf(OpenProjectFileName()));
    form->Show();
    F_MainForm->BringChildToFront(ErrListFormTag);
}

namespace {

// Entries of 100000000 and more name the element by the remainder while the guard lives; the
// entry's own number comes back however the locating ends.
struct TReducedErrorNumber {
    TErrorItem16& item;
    int32_t number;
    explicit TReducedErrorNumber(TErrorItem16& entry) : item(entry), number(entry.ObjectNo)
    {
        if (item.ObjectNo >= ErrorNumberBase) item.ObjectNo %= ErrorNumberBase;
    }
    ~TReducedErrorNumber() { item.ObjectNo = number; }
    TReducedErrorNumber(const TReducedErrorNumber&) = delete;
    TReducedErrorNumber& operator=(const TReducedErrorNumber&) = delete;
};

}  // namespace

void ShowErrorElement(TErrorItem16& item)
{
    ResetToSelectTool();
    // Entries of the project's data open the form that holds them, on the entry.
    if (F_MainForm) {
        switch (item.Place) {
        case 10: DatOglneCommand(*F_MainForm, &item); return;
        case 35: DatPomCommand(*F_MainForm, &item); return;
        case 46: case 47: case 200: DataGrzPodlKatCommand(*F_MainForm, &item); return;
        default: break;
        }
    }
    if (!IsDrawingPlace(item.Place)) return;
    const TReducedErrorNumber reduced(item);
    OpenDataDrawings();
    if (F_DaneRozw) F_DaneRozw->ShowErrorObject(item);
}

void ErrorListRowEntered(TObject* Sender, TErrorItem16& item)
{
    // The results drawings' own list is told by its tag; without data drawings the results serve.
    const auto* list = dynamic_cast<const TComponent*>(Sender);
    const bool inResults = (list && list->Tag == 2) || !F_DaneRozw;
    const TReducedErrorNumber reduced(item);
    TF_MainForm::MarkErrorElement(item, inResults);
}

// ---- the current object

namespace {

// The object's view in the other drawing (a radiator and its plan symbol): its linked object when
// that lies on another picture; a label on the same picture is no counterpart.
TGraphObject16* CounterpartOf(TGraphObject16* obj)
{
    TGraphObject16* linked = obj ? obj->GetLinkedObject() : nullptr;
    return linked && linked->GetPicture() && linked->GetPicture() != obj->GetPicture() ? linked : nullptr;
}

// The object that stands for this one on a results drawing.
TGraphObject16* ResultStandIn(TGraphObject16* obj) { return obj && obj->HostObject ? obj->HostObject : obj; }

void MarkCurrentIn(TDrawingsFrame* frame, TGraphObject16* obj)
{
    if (!frame || !frame->GetVisible() || !obj || !obj->GetPicture()) return;
    TGraphObject16* counterpart = CounterpartOf(obj);
    frame->ShowObjectInPanes(obj, counterpart);
    obj->GetPicture()->SetCurrentObject(obj);
    if (counterpart) counterpart->GetPicture()->SetCurrentObject(counterpart);
}

}  // namespace

void TF_MainForm::MarkCurrentObject(TGraphObject16* obj) { MarkCurrentIn(F_DaneRozw, obj); }

void TF_MainForm::MarkCurrentResultObject(TGraphObject16* obj) { MarkCurrentIn(F_WynikiRozw, ResultStandIn(obj)); }

void TF_MainForm::ShowObjectInDataDrawings(TGraphObject16* obj)
{
    if (F_DaneRozw) F_DaneRozw->ShowObjectInPanes(obj, CounterpartOf(obj));
}

void TF_MainForm::ShowObjectInResultDrawings(TGraphObject16* obj)
{
    obj = ResultStandIn(obj);
    if (F_WynikiRozw) F_WynikiRozw->ShowObjectInPanes(obj, CounterpartOf(obj));
}

bool TF_MainForm::MarkErrorElement(const TErrorItem16& item, bool inResults)
{
    const bool drawingsShown =
        (F_DaneRozw && F_DaneRozw->GetVisible()) || (F_WynikiRozw && F_WynikiRozw->GetVisible());
    if (!drawingsShown || !IsDrawingPlace(item.Place)) return false;
    if (inResults && LoadResults()) {
        if (item.Row == -100 || !Wyniki) return false;
        TGraphObject16* obj = Wyniki->FindObjectById(item.ObjectNo);
        if (obj) MarkCurrentResultObject(obj);
        return obj != nullptr;
    }
    if (!ProjectDocument) return false;
    const int32_t number = item.Row == -100 ? -item.ObjectNo : item.ObjectNo;
    for (int i = 0; i < ProjectDocument->PictureCount(); ++i)
        if (TGraphObject16* obj = ProjectDocument->Picture(i)->FindByElementNumber(number)) {
            MarkCurrentObject(obj);
            return true;
        }
    return false;
}

// ---- export of a drawing

namespace {

constexpr uint32_t ExportMsgNoDwg = 52090;
constexpr uint32_t LayerMsgFixed = 52050;

// The name the last export used, offered by the next one.
std::string DrawingExportName;

}  // namespace

bool WritePictureDxf(TVectPicture16& picture, const std::string& fileName)
{
    if (SameText(ExtractFileExt(fileName), ".dwg")) {
        ShowErrorById(ExportMsgNoDwg);
        return false;
    }
    if (FileExists(fileName) && ReportUnwritableFile(fileName, MsgCannotWrite)) return false;
    return ExportPictureToDXF(fileName, picture, false);
}

void ExportDxfDwg()
{
    std::string name = DrawingExportName.empty() ? ChangeFileExt(OpenProjectFileName(), ".dxf") : DrawingExportName;
    if (!SaveDwgFileDialog(name)) return;
    DrawingExportName = name;
    TVectPicture16* picture = ActiveDrawWnd16 ? ActiveDrawWnd16->GetPicture() : nullptr;
    if (!picture && LoadResults() && Wyniki) picture = Wyniki->Picture;
    if (!picture && ProjectDocument) picture = ProjectDocument->CurrentPicture;
    if (picture) WritePictureDxf(*picture, name);
}

// ---- layers

void LayersDialog()
{
    if (!ProjectDocument || !ProjectDocument->CurrentPicture) return;
    THvVectPicture* picture = ProjectDocument->CurrentPicture;
    picture->SetUpdating(true);
    TLayerManagerDlg16 manager(nullptr);
    manager.Picture = picture;
    manager.Execute(F_MainForm ? F_MainForm->CBx_Layers->GetText() : std::string());
    picture->SetUpdating(false);
    picture->RepaintAllWindows();
    if (F_MainForm) F_MainForm->RefillLayersBox();
}

bool ChangeLayerOfSelection()
{
    if (!F_DaneRozw) return false;
    TVectPicture16* picture = ActiveDataDrawWnd ? ActiveDataDrawWnd->GetPicture() : F_DaneRozw->L.DrawWnd->GetPicture();
    if (!picture || picture->Selection.empty()) return false;
    const std::vector<TGraphObject16*> selected = picture->Selection;
    if (std::none_of(selected.begin(), selected.end(), [](TGraphObject16* o) { return o->CanChangeLayer(); })) {
        ShowErrorById(LayerMsgFixed);
        return false;
    }
    picture->SetUpdating(true);
    TLayerManagerDlg16 manager(nullptr);
    manager.Picture = picture;
    TLayer16* chosen = manager.SelectLayer(F_MainForm ? F_MainForm->CBx_Layers->GetText() : std::string());
    bool moved = false;
    if (chosen && (chosen->GetCanRemove() || chosen->GetNameStr() != "0"))
        for (TGraphObject16* obj : selected) {
            if (!obj->CanChangeLayer() || obj->Layer == chosen) continue;
            TLayer16* old = obj->Layer;
            old->RemoveObject(obj);
            if (!chosen->AddObject(obj)) old->AddObject(obj);
            else moved = true;
        }
    if (moved) picture->Modified = true;
    picture->SetUpdating(false);
    picture->RepaintAllWindows();
    return moved;
}

// ---- tool buttons

void CopyPullDownButton(const TPullDownSBtn16& source, TPullDownSBtn16& target)
{
    target.SetCaption(source.GetCaption());
    target.Hint = source.Hint;
    target.Tag = source.Tag;
}

// ---- menu commands

void EditFocusedPictureProperties()
{
    TDrawWnd16* wnd = LastEnteredDrawWnd;
    for (TDrawWnd16* w : {ActiveDataDrawWnd, ActiveResDrawWnd, LastEnteredDrawWnd})
        if (w && w->Focused()) wnd = w;
    if (wnd) EditPictureProperties(wnd, wnd == ActiveResDrawWnd);
}

// "Поворот в окне": the drawings window of the drawing window last entered turns its panes: the
// right drawing at full height beside the left drawing over the tables, or both drawings side by
// side over the tables at full width.
void RotateFocusedDrawingViews()
{
    TControl* c = LastEnteredDrawWnd;
    while (c && !dynamic_cast<TDrawingsFrame*>(c)) c = c->GetParent();
    auto* frame = dynamic_cast<TDrawingsFrame*>(c);
    if (!frame || !frame->oxSplit1) return;
    frame->oxSplit1->SetOrientation(frame->oxSplit1->GetOrientation() == oxsBottom ? oxsRight : oxsBottom);
    frame->PlaceSplitter();
}

void BindDrawingCommands(TF_MainForm& form)
{
    const std::pair<const char*, void (*)()> commands[] = {
        {"DatRozw", OpenDataDrawings},
        {"ResRozw", OpenResultDrawings},
        {"ResErrorsList", OpenErrorList},
        {"Calc", [] { RunCalculation(); }},
        {"DatWarstwy", LayersDialog},
        {"PicProp", EditFocusedPictureProperties},
        {"RotateViews", RotateFocusedDrawingViews},
        {"File_SaveDXF", ExportDxfDwg},
        {"Edit_ChangeLayer", [] { ChangeLayerOfSelection(); }},
    };
    for (const auto& [name, command] : commands)
        if (TdxBarButton* item = form.MenuItem(name)) {
            item->Enabled = true;
            item->OnClick = [command = command](TObject*) { command(); };
        }
    // The layer and label formats that the plot preview offers for the data and the results
    // drawings are the main window's commands.
    const auto layers = [](void (*command)()) {
        return [command](TObject*, const std::string&, int32_t, bool& UseDefaultProc, TLayer*&) {
            UseDefaultProc = false;
            command();
        };
    };
    const auto labels = [](void (*command)()) {
        return [command](TObject*, TComponent*, bool& UseDefaultProc) {
            UseDefaultProc = false;
            command();
        };
    };
    TDM_Hv16_32Server& server = DM_Hv16_32Server();
    server.PicturesPlotData->OnEditLayers = layers(LayersDialog);
    server.PicturesPlotData->OnEditLabels = labels([] {
        if (F_MainForm) DatFormEtykCommand(*F_MainForm);
    });
    server.PicturesPlotRes->OnEditLayers = layers(EditResultLayers);
    server.PicturesPlotRes->OnEditLabels = labels(ResultLabelFormat);
}

void TF_MainForm::RefreshEditMenu()
{
    RefreshMagnifierItem();
    // Items without a command of their own stay as they are.
    const auto set = [this](const char* name, bool on) {
        if (TdxBarButton* item = MenuItem(name); item && item->OnClick) item->Enabled = on;
    };
    const auto has = [](int tag, std::initializer_list<int> tags) {
        return std::find(tags.begin(), tags.end(), tag) != tags.end();
    };
    const TDrawWnd16* focusedWnd = nullptr;
    for (TDrawWnd16* w : {ActiveDataDrawWnd, ActiveResDrawWnd, LastEnteredDrawWnd})
        if (w && w->Focused()) focusedWnd = w;
    set("PicProp", focusedWnd != nullptr);
    for (const char* name : {"Edit_Undo", "Edit_Cut", "Edit_Copy", "Edit_Paste", "Edit_Delete", "Edit_UnGroup",
                             "Edit_Group", "Edit_ChangeLayer", "Edit_MakeBlock", "Edit_NextFlor", "Edit_NextLeft",
                             "Edit_NextRight", "Edit_MirrorL", "Edit_MirrorR", "ResFormat", "ResSort"})
        set(name, false);
    TCustomForm* child = ActiveChild();
    if (!child) return;
    const int tag = static_cast<int>(child->Tag);
    bool tables = has(tag, {1007, 1008, 1009, 1010, 1011, 1017, 1019, 1020, 1021});
    if (tag == 1001 && F_DaneRozw) {
        const TDrawWnd16* wnd = ActiveDataDrawWnd ? ActiveDataDrawWnd : F_DaneRozw->R.DrawWnd;
        const TVectPicture16* picture = wnd ? wnd->GetPicture() : nullptr;
        const bool selection = picture && !picture->Selection.empty();
        const bool editable = picture && !picture->ViewOnly;
        set("Edit_MakeBlock", selection);
        if (F_DaneRozw->FocusKind == 110) {
            // A drawing pane has the focus: the commands of its picture.
            for (const char* name : {"Edit_ChangeLayer", "Edit_NextFlor", "Edit_NextLeft", "Edit_NextRight",
                                     "Edit_MirrorL", "Edit_MirrorR", "Edit_Group", "Edit_UnGroup"})
                set(name, selection && editable);
            set("Edit_Undo", editable && picture->Undo && picture->Undo->CanUndo());
            set("Edit_Copy", selection);
            set("Edit_Cut", selection && editable);
            set("Edit_Delete", selection && editable);
            set("Edit_Paste", editable && GraphClipBoard16 && !GraphClipBoard16->IsEmpty());
        } else {
            // A table has the focus: its own clipboard and undo.
            for (const char* name : {"Edit_Undo", "Edit_Cut", "Edit_Copy", "Edit_Paste", "Edit_Delete"}) set(name, true);
        }
    }
    if (tag == 1002 && F_WynikiRozw)
        tables = has(TF_WynikiRozw::FocusKindOfTab(F_WynikiRozw->TabSet->GetTabIndex()),
                     {30, 40, 45, 50, 70, 80, 90, 100, 105});
    set("ResSort", tables);
    set("ResFormat", tables);
    if (tables || has(tag, {1005, 1012, 1013, 1014, 1019, 1022})) set("Edit_Copy", true);
}

