// The result windows (activation reported to the owner, freed when closed, opened once), the
// other receivers' table data and the result label dialog.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/TestUtil.h"
#include "controls/GroupBtn16.h"
#include "drawing16/LayerDlgs16.h"
#include "foundation/Tools.h"
#include "model/Dane.h"
#include "model/HvVectPicture.h"
#include "model/ResultWindows.h"
#include "platform/gui/BitBtn.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/InputEvents.h"
#include "platform/gui/Messages.h"
#include "platform/gui/Notebooks.h"
#include "platform/gui/StdCtrls.h"
#include "results/Fwlabel.h"
#include "tables/Flibres.h"
#include "tables/Tab16.h"
#include "tables/TabRecord.h"

namespace {

// Stands for the main window: keeps the activation messages it gets.
class TOwnerForm : public TForm {
public:
    TOwnerForm() : TForm(nullptr) {}
    void Dispatch(TMessage& Message) override
    {
        if (Message.Msg == ResultWindowActivatedMsg) Received.push_back({Message.WParam, Message.LParam});
        TForm::Dispatch(Message);
    }
    std::vector<std::pair<intptr_t, intptr_t>> Received;
};

TEST(ResultWindows, CaptionsTagsAndMenus)
{
    struct Case {
        TResultWindow kind;
        const char* caption;
        int tag;
        const char* table;
        bool materials;
    };
    const Case cases[] = {
        {TResultWindow::General, "Итоги - Общие", 1005, "Tab_Ogol", false},
        {TResultWindow::Presets, "Итоги - Настройки", 1010, "Tab_Ogol", false},
        {TResultWindow::FittingMaterials, "Материалы - Арматура", 1014, "Tab_Ogol", true},
        {TResultWindow::OtherReceivers, "Итоги - Другие потребители", 1017, "Tab_Ogol", false},
        {TResultWindow::FloorConstructions, "Итоги - Конструкция подпольных отопительных приборов", 1019, "Tab_Ogol",
         false},
        {TResultWindow::Pumps, "Итоги - Насосы", 1021, "Tab_Pompy", false},
        {TResultWindow::AddedMaterials, "Материалы - Другое оборудование", 1022, "Tab_Ogol", true},
        {TResultWindow::PumpModules, "Итоги - Насосные группы", 1027, "Tab_Ogol", false},
    };
    ASSERT_NE(F_LibRes, nullptr);
    TOwnerForm owner;
    for (const Case& c : cases) {
        TTabData16 data(nullptr);
        TFWResult* w = OpenResultWindow(c.kind, &owner, &data, false);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->GetCaption(), c.caption);
        EXPECT_EQ(w->Tag, c.tag) << c.caption;
        EXPECT_EQ(w->Tab_Ogol->GetName(), c.table) << c.caption;
        EXPECT_EQ(w->Tab_Ogol->GetTabData(), &data);
        EXPECT_EQ(w->Tab_Ogol->GetPopupMenu(), c.materials ? F_LibRes->PopUpMenu_WynMTab : F_LibRes->PopUpMenu_WynTab)
            << c.caption;
        EXPECT_EQ(ResultWindow(c.kind), w);
        w->Tab_Ogol->SetTabData(nullptr);
        delete w;
        EXPECT_EQ(ResultWindow(c.kind), nullptr) << "the window forgets itself";
    }
    EXPECT_EQ(ResultWindowInfo(TResultWindow::FittingMaterials).HelpContext, 2202);
    EXPECT_EQ(ResultWindowInfo(TResultWindow::FloorConstructions).HelpContext, 2113);
}

TEST(ResultWindows, ActivationIsPostedEachTimeAndCloseFrees)
{
    TOwnerForm owner;
    TTabData16 data(nullptr);
    const int savedSize = TableFont->GetSize();
    TableFont->SetSize(13);
    TFWResult* w = OpenResultWindow(TResultWindow::Presets, &owner, &data, false);
    TableFont->SetSize(savedSize);
    EXPECT_EQ(w->Font->GetSize(), 13) << "the table font on activation";
    int activations = 1;
    w->OnActivate = [&activations](TObject*) { ++activations; };
    EXPECT_EQ(OpenResultWindow(TResultWindow::Presets, &owner, &data, false), w) << "opened once";
    TForm other(nullptr);
    other.Show();
    EXPECT_FALSE(w->GetActive());
    w->SetFocus();
    // Each activation posts its message; a loaded machine may take a while to deliver them.
    EXPECT_TRUE(WaitFor([&] { return activations >= 2 && owner.Received.size() >= static_cast<size_t>(activations); },
                        2000));
    Pause(30);
    ASSERT_EQ(owner.Received.size(), static_cast<size_t>(activations)) << "one message per activation";
    for (const auto& [tag, sender] : owner.Received) {
        EXPECT_EQ(tag, 1010);
        EXPECT_EQ(sender, reinterpret_cast<intptr_t>(w));
    }
    w->Tab_Ogol->SetTabData(nullptr);
    w->Close();
    EXPECT_TRUE(WaitFor([] { return ResultWindow(TResultWindow::Presets) == nullptr; }, 2000)) << "closing frees it";
}

TEST(ResultWindows, OtherReceiversTableWithoutResultsHasNoRows)
{
    TDM_ResOtherReceivers dm(nullptr);
    EXPECT_EQ(dm.TD_ResItems->GetCount(), 0);
    TForm a(nullptr), b(nullptr);
    dm.Items = {&a, &b};
    EXPECT_EQ(dm.TD_ResItems->GetCount(), 2);
    EXPECT_EQ(dm.TD_ResItems->GetRowObject(1), &b);
}

TEST(ResultWindows, Pictures)
{
    struct Shot {
        TResultWindow kind;
        const char* file;
        std::string header;
        std::vector<std::string> lines;
    };
    const Shot shots[] = {
        {TResultWindow::General, "result_general_window.png", "%H Общие итоги",
         {" Тепловая нагрузка установки          ¦   12450 ¦ Вт ", " Объем воды в установке               ¦  184.20 ¦ л  "}},
        {TResultWindow::Radiators, "result_radiators_window.png",
         "%H Стояк ¦ Участок ¦ Помещ. ¦ Тип           ¦   n ¦     L ¦  Qрас ",
         {"  1  ¦    12 ¦     101¦ C22-600-1000  ¦     ¦  1.00 ¦   1250", "  1  ¦    14 ¦     102¦ C11-500-600   ¦     ¦  0.60 ¦    480"}},
        {TResultWindow::Circuits, "result_circuits_window.png", "%H Кольцо ¦ Участок ¦      dP ",
         {"  1     ¦    12   ¦   14500", "%E Избыток давления в кольце 2 ¦         ¦         ", "  2     ¦    14   ¦    9800"}},
        {TResultWindow::Presets, "result_presets_window.png", "%H Тип ¦ Стояк ¦ Участок ¦ Помещ. ¦ Символ     ¦ Наст. ",
         {"%R П ¦ 1   ¦ 12    ¦     101¦ V-ТЕРМ    ¦ 3.5  ", "%X О ¦ 1   ¦ 12    ¦     101¦ ЗАП-15    ¦ 2    "}},
        {TResultWindow::FittingMaterials, "result_fittings_window.png", "%H Символ       ¦ Кол. ",
         {" V-ТЕРМ-15     ¦    4 ", " ЗАП-15        ¦    4 "}},
    };
    TOwnerForm owner;
    for (const Shot& s : shots) {
        TTabData16 data(nullptr);
        data.SetHeaderLines({s.header});
        data.OnGetCount = [&s](TObject*, int32_t& n) { n = static_cast<int32_t>(s.lines.size()); };
        data.OnGetLine = [&s](TObject*, int32_t row, std::string& line) { line = s.lines.at(static_cast<size_t>(row)); };
        data.LoadFromStrings();
        TFWResult* w = OpenResultWindow(s.kind, &owner, &data, false);
        w->SetBounds(0, 0, 560, 180);
        TBitmap shot(1, 1);
        w->GetFormImage(shot);
        shot.SaveToFile(ScreenshotPath(s.file));
        EXPECT_GT(shot.GetWidth(), 100) << s.file;
        w->Tab_Ogol->SetTabData(nullptr);
        delete w;
    }
}

// Runs Act; each step runs once the form of type T is up, one a tick.
template <class T>
void WithShownForm(const std::vector<std::function<void(T&)>>& Steps, const std::function<void()>& Act)
{
    size_t next = 0;
    TTimer timer(nullptr);
    timer.SetInterval(5);
    timer.OnTimer = [&](TObject*) {
        for (int i = 0; i < Screen->FormCount(); ++i) {
            auto* f = dynamic_cast<T*>(Screen->Forms(i));
            if (!f || !f->GetVisible()) continue;
            if (next < Steps.size()) Steps[next++](*f);
            else f->SetModalResult(mrCancel);
            return;
        }
    };
    Act();
}

TEST(ResultLabelDialog, OkWritesTheFourSetsCancelKeepsThem)
{
    TDane project;
    project.LabelMasks[9] = 0x1;
    project.LabelMasks[8] = 0x3;
    project.LabelMasks[6] = 0x5;
    project.LabelMasks[7] = 0x7;
    project.LabelMasks[3] = 0xF;
    {
        TF_WLabel dlg(nullptr, project, nullptr);
        EXPECT_EQ(dlg.CBGr_Armatura->GetValue(), 0x1u);
        EXPECT_EQ(dlg.CBGr_Przewody->GetValue(), 0x7u);
        WithShownForm<TF_WLabel>({[](TF_WLabel& d) {
                                     d.CBGr_Armatura->SetValue(0xF);
                                     d.CBGr_Pomieszczenia->SetValue(0x1F);
                                     d.Btn_Cancel->Click();
                                 }},
                                 [&] { EXPECT_EQ(dlg.ShowModal(), mrCancel); });
    }
    EXPECT_EQ(project.LabelMasks[9], 0x1);
    EXPECT_EQ(project.LabelMasks[6], 0x5);

    TF_WLabel dlg(nullptr, project, nullptr);
    WithShownForm<TF_WLabel>({[](TF_WLabel& d) {
                                 d.CBGr_Armatura->SetValue(0xC);
                                 d.CBGr_Grzejniki->SetValue(0x4);
                                 d.CBGr_Pomieszczenia->SetValue(0x1F);
                                 d.CBGr_Przewody->SetValue(0x18);
                                 d.Btn_Ok->Click();
                             }},
                             [&] { EXPECT_EQ(dlg.ShowModal(), mrOk); });
    EXPECT_EQ(project.LabelMasks[9], 0xC) << "fittings";
    EXPECT_EQ(project.LabelMasks[8], 0x4) << "radiators";
    EXPECT_EQ(project.LabelMasks[6], 0x1F) << "rooms";
    EXPECT_EQ(project.LabelMasks[7], 0x18) << "pipes";
    EXPECT_EQ(project.LabelMasks[3], 0xF) << "the data drawings' sets stay";
}

TEST(ResultLabelDialog, LayerEditorTakesTheResultsPicturesLayerOfThePage)
{
    TDane project;
    THvVectPicture projectPicture(nullptr), resultsPicture(nullptr);
    TF_WLabel dlg(nullptr, project, &resultsPicture);
    dlg.Show();
    TBitmap shot(1, 1);
    dlg.GetFormImage(shot);
    shot.SaveToFile(ScreenshotPath("result_label_dialog.png"));

    auto clickTab = [&dlg](int tab) {
        const TRect r = dlg.TabSet->TabRect(tab);
        SendMouseEvent(dlg.TabSet, WM_LBUTTONDOWN, {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}, ssLeft);
        SendMouseEvent(dlg.TabSet, WM_LBUTTONUP, {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}, 0);
    };
    clickTab(3);
    EXPECT_EQ(dlg.Notebook->GetPageIndex(), 3);
    bool editorShown = false;
    WithShownForm<TFLayerEdit>({[&](TFLayerEdit& e) {
                                   editorShown = true;
                                   e.SetModalResult(mrCancel);
                               }},
                               [&] { dlg.BitBtn1->Click(); });
    EXPECT_TRUE(editorShown);
    ASSERT_NE(dlg.LayerEditor, nullptr);
    TLayer16* pipes = resultsPicture.TypedLayer("Etykiety przewodów");
    ASSERT_NE(pipes, nullptr);
    EXPECT_EQ(dlg.LayerEditor->Layer, pipes);
    EXPECT_NE(dlg.LayerEditor->Layer, projectPicture.TypedLayer("Etykiety przewodów"));

    clickTab(2);
    WithShownForm<TFLayerEdit>({}, [&] { dlg.BitBtn1->Click(); });
    EXPECT_EQ(dlg.LayerEditor->Layer, resultsPicture.TypedLayer("Etykiety pomieszczeń"));
}

} // namespace
