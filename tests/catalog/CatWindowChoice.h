#pragma once
// Choosing in a catalog window as a user does: F1 in a symbol edit opens the window, a row is
// made current and "Выбрать" pressed (or the window is cancelled).
#include <functional>
#include <string>
#include <vector>

#include "datafw/CatDlg.h"
#include "catalog/CatListBoxes.h"
#include "catalog/FCatBrowser.h"
#include "common/TestUtil.h"
#include "platform/gui/BitBtn.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/InputEvents.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/StringList.h"

struct TCatWindowVisit {
    bool Opened = false;
    std::vector<std::string> Rows;
};

// Runs Open. A catalog window that opens lists its rows; the row Pick is chosen, and the window is
// cancelled when Pick is empty or not listed. With Shot the window is saved as that PNG.
inline TCatWindowVisit ChooseInCatWindow(const std::function<void()>& Open, const std::string& Pick,
                                         const std::string& Shot = {})
{
    TCatWindowVisit visit;
    // The catalog windows the program registers at start.
    RegisterCatWindows();
    struct TForget {
        ~TForget() { SetCatWindowFactory(nullptr); }
    } forget;
    TTimer timer(nullptr);
    timer.SetInterval(10);
    timer.OnTimer = [&](TObject*) {
        auto* w = dynamic_cast<TF_CatEx*>(Screen->ActiveForm());
        if (visit.Opened || !w) return;
        visit.Opened = true;
        int pick = -1;
        for (int i = 0; i < w->LB_Items->Items->Count(); ++i) {
            visit.Rows.push_back(w->LB_Items->Items->Get(i));
            if (!Pick.empty() && visit.Rows.back() == Pick) pick = i;
        }
        if (!Shot.empty()) {
            TBitmap bitmap;
            w->PaintTo(bitmap);
            bitmap.SaveToFile(ScreenshotPath(Shot));
        }
        if (pick < 0) {
            w->Btn_Cancel->Click();
            return;
        }
        w->LB_Items->SetItemIndex(pick);
        w->Btn_Select->Click();
    };
    timer.SetEnabled(true);
    Open();
    return visit;
}

// Presses F1 in Edit and chooses as above.
inline TCatWindowVisit ChooseWithF1(TWinControl* Edit, const std::string& Pick, const std::string& Shot = {})
{
    return ChooseInCatWindow(
        [Edit] {
            Edit->SetFocus();
            SendKeyEvent(Edit, VK_F1);
        },
        Pick, Shot);
}
