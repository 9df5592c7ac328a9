#include "calc/ErrorListPullDown.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "calc/DMErrors.h"
#include "calc/DiagLists.h"
#include "calc/ErrList.h"
#include "calc/FErrListExt.h"
#include "catalog/ItemChecks.h"
#include "foundation/MsgBox.h"
#include "platform/gui/Messages.h"

namespace {

class TErrorsItemChecks : public TItemChecks {
public:
    void CheckItem(TLinesItem* Item, bool ClearFirst, const std::function<void()>& Check) override
    {
        DM_Errors().ItemErrData.CheckItem(Item, ClearFirst, Check);
    }
    int ErrorCount() const override { return DM_Errors().ItemErrData.Count(); }
    void RefreshErrorLevel() override { DM_Errors().RefreshErrorLevel(); }
    void ShowDiagnosisWindow(TSpeedButton* Button) override { DM_Errors().ShowDiagnosisWindow(nullptr, Button); }
    void CloseDiagnosisWindow() override
    {
        if (TF_ErrListExt* window = DM_Errors().DiagnosisWindow()) window->ButtonReleased();
        DM_Errors().FreeDiagnosisWindow();
    }
    void ShowErrorListPullDown(TControl* Control) override
    {
        auto* popUp = new TF_ErrorListPullDown(Control);
        popUp->Show();
    }
};

}  // namespace

TItemChecks& ErrorsItemChecks()
{
    static TErrorsItemChecks& checks = *new TErrorsItemChecks;
    return checks;
}

TF_ErrorListPullDown::TF_ErrorListPullDown(TControl* Control) : TForm(Control), FMessagesEnabled(MessagesEnabled)
{
    MessagesEnabled = false;
    SetBorderStyle(bsNone);
    SetFormStyle(fsStayOnTop);
    KeyPreview = true;
    SetClientSize(549, 235);
    ErrList = new TErrList(this);
    ErrList->SetName("ErrList");
    ErrList->SetParent(this);
    ErrList->SetAlign(alClient);
    ErrList->SetColor(clInfoBk);
    ErrList->SetTracking(true);
    ErrList->SetccYMul(1.4);
    ErrList->SetErrListData(DM_Errors().ItemErrListData.get());
    ErrList->OnExit = [this](TObject*) { Close(); };
    if (!Control || !Screen) return;
    const TPoint topLeft = Control->ClientToScreen(TPoint{0, 0});
    const TPoint bottomRight = Control->ClientToScreen(TPoint{Control->GetWidth(), Control->GetHeight()});
    const int screenWidth = Screen->Width();
    const int screenHeight = Screen->Height();
    const int width = std::max(Control->GetWidth(), static_cast<int>(std::nearbyint(0.33 * screenWidth)));
    int left = topLeft.X;
    if (screenWidth < left + width) {
        left = bottomRight.X - width;
        if (left <= 0) left = static_cast<int>(std::nearbyint((screenWidth - width) / 2.0));
    }
    const int height = static_cast<int>(std::nearbyint(screenHeight / 3.0)) - Control->GetHeight();
    int top = bottomRight.Y;
    if (screenHeight < top + height) top = topLeft.Y - height;
    SetBounds(left, top, width, height);
}

TF_ErrorListPullDown::~TF_ErrorListPullDown()
{
    // Losing the focus while the form goes must not close it again.
    ErrList->OnExit = nullptr;
    MessagesEnabled = FMessagesEnabled;
}

void TF_ErrorListPullDown::Activate()
{
    TForm::Activate();
    MessagesEnabled = FMessagesEnabled;
}

void TF_ErrorListPullDown::KeyDown(uint16_t& Key, TShiftState Shift)
{
    if (Key == VK_RETURN || Key == VK_ESCAPE) {
        Close();
        return;
    }
    TForm::KeyDown(Key, Shift);
}

void TF_ErrorListPullDown::DoClose(TCloseAction& Action)
{
    TForm::DoClose(Action);
    Action = caFree;
}
