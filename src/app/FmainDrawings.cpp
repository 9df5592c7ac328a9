// The main window's drawing windows and the error list's way to the drawings.
#include "app/FDRozwin.h"
#include "app/FRRozwin.h"
#include "app/Fmain.h"
#include "app/Fmainadd.h"
#include "calc/CalcCommand.h"
#include "calc/ErrList16.h"
#include "calc/FListaBledow.h"
#include "foundation/ErrorItem16.h"
#include "model/Dane.h"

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
        form->EL_ListaBledow->SetErrListData(data);
    }
    form->EL_ListaBledow->GetErrListData()->SetFilename(ErrorsFileNameOf(ProjectFileName));
    form->Show();
    F_MainForm->BringChildToFront(ErrListFormTag);
}

void ShowErrorElement(TErrorItem16& item)
{
    ResetToSelectTool();
    if (!IsDrawingPlace(item.Place)) return;
    // The entry's own number comes back however the locating ends.
    const int32_t number = item.ObjectNo;
    struct TRestore {
        TErrorItem16& item;
        int32_t number;
        ~TRestore() { item.ObjectNo = number; }
    } restore{item, number};
    if (item.ObjectNo >= ErrorNumberBase) item.ObjectNo %= ErrorNumberBase;
    OpenDataDrawings();
    if (F_DaneRozw) F_DaneRozw->ShowErrorObject(item);
}
