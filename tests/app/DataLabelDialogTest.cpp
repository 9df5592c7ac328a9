// The label format dialog of the data drawings on a new project.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/Fdlabel.h"
#include "common/TestUtil.h"
#include "controls/GroupBtn16.h"
#include "drawing16/Layer16.h"
#include "drawing16/LayerDlgs16.h"
#include "model/Dane.h"
#include "model/HvVectPicture.h"
#include "platform/gui/BitBtn.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/InputEvents.h"
#include "platform/gui/Notebooks.h"
#include "platform/gui/StdCtrls.h"

namespace {

// Runs Act; each step runs on its own tick once a visible form of type T is up; a form still up
// after the steps is cancelled.
template <class T>
void DataLabelSteps(const std::vector<std::function<void(T&)>>& steps, const std::function<void()>& act)
{
    size_t next = 0;
    TTimer timer(nullptr);
    timer.SetInterval(10);
    timer.OnTimer = [&](TObject*) {
        for (int i = 0; i < Screen->FormCount(); ++i) {
            auto* f = dynamic_cast<T*>(Screen->Forms(i));
            if (!f || !f->GetVisible()) continue;
            if (next < steps.size()) steps[next++](*f);
            else f->SetModalResult(mrCancel);
            return;
        }
    };
    act();
}

void DataLabelClick(TWinControl* control)
{
    const TPoint p{control->GetWidth() / 2, control->GetHeight() / 2};
    SendMouseEvent(control, WM_LBUTTONDOWN, p, ssLeft);
    SendMouseEvent(control, WM_LBUTTONUP, p);
}

void DataLabelToggle(TCheckBoxGroup16* group, int item)
{
    group->Item(item)->SetFocus();
    SendKeyEvent(group->Item(item), VK_SPACE);
}

void DataLabelShowTab(TLabelFormatForm& d, int tab)
{
    const TRect r = d.TabSet->TabRect(tab);
    SendMouseEvent(d.TabSet, WM_LBUTTONDOWN, {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}, ssLeft);
    SendMouseEvent(d.TabSet, WM_LBUTTONUP, {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
}

}  // namespace

TEST(DataLabelDialog, CancelKeepsTheSetsAndOkKeepsBitsWithoutABox)
{
    TDane project;
    const auto before = project.LabelMasks;
    {
        TF_DLabel dialog(nullptr, project);
        EXPECT_EQ(dialog.GetCaption(), "Данные - Формат этикеток на рисунке");
        EXPECT_EQ(dialog.CBGr_Armatura->ItemCount(), 2);
        EXPECT_EQ(dialog.CBGr_Grzejniki->ItemCount(), 6);
        EXPECT_EQ(dialog.CBGr_Przewody->GetCaption(), "Показать информацию ");
        DataLabelSteps<TF_DLabel>({[](TF_DLabel& d) {
                                      for (int page = 3; page >= 0; --page) {
                                          DataLabelShowTab(d, page);
                                          TBitmap shot(d.ClientWidth(), d.ClientHeight());
                                          d.PaintTo(shot);
                                          shot.SaveToFile(ScreenshotPath("app-data-labels-" + std::to_string(page) +
                                                                         ".png"));
                                      }
                                      DataLabelToggle(d.CBGr_Armatura, 0);
                                      DataLabelShowTab(d, 2);
                                      DataLabelToggle(d.CBGr_Pomieszczenia, 4);
                                      DataLabelClick(d.Btn_Cancel);
                                  }},
                                  [&] { EXPECT_EQ(dialog.ShowModal(), mrCancel); });
    }
    EXPECT_EQ(project.LabelMasks, before);

    // A new project shows fittings with bits 0 to 2; bit 2 has no box and stays.
    TF_DLabel dialog(nullptr, project);
    DataLabelSteps<TF_DLabel>({[](TF_DLabel& d) {
                                  DataLabelToggle(d.CBGr_Armatura, 1);
                                  DataLabelClick(d.Btn_Ok);
                              }},
                              [&] { EXPECT_EQ(dialog.ShowModal(), mrOk); });
    EXPECT_EQ(project.LabelMasks[3], 5);
    EXPECT_EQ(project.LabelMasks[9], before[9]) << "the results drawings' sets stay";
}

TEST(DataLabelDialog, TheLayerEditorEditsTheInstallationPicturesLabelLayer)
{
    TDane project;
    TLayer16* rooms = project.CurrentPicture->TypedLayer("Etykiety pomieszczeń");
    ASSERT_NE(rooms, nullptr);
    ASSERT_TRUE(rooms->GetVisible());
    TF_DLabel dialog(nullptr, project);
    TLayer16* edited = nullptr;
    DataLabelSteps<TF_DLabel>({[&](TF_DLabel& d) {
                                  DataLabelShowTab(d, 2);
                                  DataLabelSteps<TFLayerEdit>({[](TFLayerEdit& e) {
                                                                  e.ShowPage(2);
                                                                  e.ChB_Visible->SetFocus();
                                                                  SendKeyEvent(e.ChB_Visible, VK_SPACE);
                                                                  DataLabelClick(e.Btn_Ok);
                                                              }},
                                                              [&] { DataLabelClick(d.BitBtn1); });
                                  edited = d.LayerEditor ? d.LayerEditor->Layer : nullptr;
                                  DataLabelClick(d.Btn_Cancel);
                              }},
                              [&] { EXPECT_EQ(dialog.ShowModal(), mrCancel); });
    EXPECT_EQ(edited, rooms);
    EXPECT_FALSE(rooms->GetVisible()) << "the layer keeps what its editor changed";
}
