// Editing an object from a drawing window: a double click (or F1) on the selection edits the part
// nearest to the pointer; labels ask the host through the picture, texts open the text editor and
// the texts table shows the result; the kinds a label may be glued to.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/FormSteps.h"
#include "app/TextEditor.h"
#include "common/TestUtil.h"
#include "datafw/JwDB.h"
#include "graph/DMGraph.h"
#include "graph/DrawToolState.h"
#include "graph/DrawWnd.h"
#include "graph/DrawWndConfig.h"
#include "graph/FSelectionTables.h"
#include "graph/GlobalDrawConfig.h"
#include "graph/LabelObjects.h"
#include "graph/Layer.h"
#include "graph/LevelMarkObjects.h"
#include "graph/LineObjects.h"
#include "graph/TextObjects.h"
#include "graph/VectPicture.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/InputEvents.h"
#include "platform/gui/Messages.h"
#include "printing/VectPicturesPlotData.h"
#include "tables/Tab.h"
#include "tables/TabData.h"

namespace {

struct ObjectEditInWindow : ::testing::Test {
    std::unique_ptr<TForm> Form = std::make_unique<TForm>(nullptr);
    TDrawWnd* Wnd = nullptr;
    std::unique_ptr<TVectPicture> Picture = std::make_unique<TVectPicture>(nullptr);
    std::unique_ptr<TDrawWndConfig> Config = std::make_unique<TDrawWndConfig>(nullptr);
    uint8_t SavedMode = GlobalDrawConfig->SelMode;
    std::vector<TCustomLabelObject*> Edited;

    void SetUp() override
    {
        GlobalDrawConfig->SelMode = 42;
        Form->SetBounds(0, 0, 640, 520);
        Wnd = new TDrawWnd(Form.get());
        Wnd->SetParent(Form.get());
        Wnd->SetBounds(0, 0, 500, 400);
        Wnd->SetDrawConfig(Config.get());
        Wnd->SetPicture(Picture.get());
        Picture->EnsureDefaultLayer();
        Picture->SetCurLayer(Picture->GetDefaultLayer());
        Picture->OnEditLabels = [this](TVectPicture*, TCustomLabelObject* Label, bool&) { Edited.push_back(Label); };
        Form->Show();
        Application->ProcessMessages();
        // Scale 1 with drawing point (0, 0) at client (250, 200).
        Wnd->SetView(-250, -200, 250, 200);
    }
    void TearDown() override
    {
        Picture->ClearSelection(nullptr, true);
        GlobalDrawConfig->SelMode = SavedMode;
    }
    TLayer* Layer() { return Picture->GetDefaultLayer(); }
    TPoint At(int32_t x, int32_t y) const { return Wnd->DrawingToClient({x, y}); }
    void Click(TPoint d)
    {
        SendMouseEvent(Wnd, WM_MOUSEMOVE, At(d.X, d.Y), 0);
        SendMouseEvent(Wnd, WM_LBUTTONDOWN, At(d.X, d.Y), ssLeft);
        SendMouseEvent(Wnd, WM_LBUTTONUP, At(d.X, d.Y), 0);
        Picture->SetHotSelector(nullptr);
    }
    void DoubleClick(TPoint d)
    {
        SetCursorPos(Wnd->ClientToScreen(At(d.X, d.Y)));
        SendMouseEvent(Wnd, WM_LBUTTONDBLCLK, At(d.X, d.Y), ssLeft);
        SendMouseEvent(Wnd, WM_LBUTTONUP, At(d.X, d.Y), 0);
    }
};

}  // namespace

TEST_F(ObjectEditInWindow, ADoubleClickEditsTheNearestPartOfTheSelection)
{
    // A line with a label of its own, which lies on no layer: the owner's picture edits it.
    auto* line = new TLineObject(0, 0, 100, 0);
    line->FlagWord |= gfHasOwnedLabels;
    Layer()->Add(line);
    auto* owned = new TLabelOwnedByGraphObject(0, 0, 60, -60);
    line->AddSubObject(owned);
    ASSERT_EQ(owned->GetLayer(), nullptr);
    Click({80, 0});
    ASSERT_TRUE(Picture->IsSelected(line));

    struct Case {
        TPoint At;
        size_t Edits;
        const char* Why;
    };
    for (const Case& c : {Case{{80, 0}, 0, "the line itself has no editor"},
                          Case{{60, -60}, 1, "the label's text point, far from the line"},
                          Case{{200, 150}, 0, "away from the selection"}}) {
        Edited.clear();
        DoubleClick(c.At);
        ASSERT_EQ(Edited.size(), c.Edits) << c.Why;
        if (c.Edits) EXPECT_EQ(Edited[0], owned) << c.Why;
    }

    // F1 edits the single selected object: an ordinary label on the layer.
    Picture->ClearSelection(nullptr, true);
    auto* label = new TLabelObject(-150, 100, -100, 120);
    Layer()->Add(label);
    Click({-125, 110});
    ASSERT_TRUE(Picture->IsSelected(label));
    Edited.clear();
    SendKeyEvent(Wnd, VK_F1);
    ASSERT_EQ(Edited.size(), 1u);
    EXPECT_EQ(Edited[0], label);
    EXPECT_EQ(label->GetDrawMode(), dmSelected);

    // Without a host's handler the picture's plot data is asked (the label format of its
    // drawings); a host's handler that takes the edit over keeps it out.
    TVectPicturesPlotData plot;
    Picture->SetPlotData(&plot);
    std::vector<TComponent*> asked;
    plot.OnEditLabels = [&](TObject*, TComponent* Drawing, bool&) { asked.push_back(Drawing); };
    Picture->OnEditLabels = nullptr;
    DoubleClick({-125, 110});
    EXPECT_EQ(asked, std::vector<TComponent*>{Picture.get()});
    Picture->OnEditLabels = [](TVectPicture*, TCustomLabelObject*, bool& UseDefaultProc) { UseDefaultProc = false; };
    DoubleClick({-125, 110});
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_TRUE(Picture->IsSelected(label));
    Picture->SetPlotData(nullptr);
}

TEST_F(ObjectEditInWindow, AnEditedTextReachesTheTextsTable)
{
    ASSERT_NE(DM_Graph, nullptr);
    DM_Graph->ResetSelection();
    DM_Graph->BindSelectionTables(Picture.get());
    auto* text = new TTextObject(0, 0);
    text->SetText("old");
    Layer()->Add(text);
    TF_GraphTables tables(nullptr);
    tables.SetBounds(0, 0, 500, 240);
    tables.Show();
    Click({0, 0});
    ASSERT_TRUE(Picture->IsSelected(text));
    ASSERT_EQ(tables.T_Data->GetTabData(), DM_Graph->TD_TxtItems);
    TBitmap shot;
    tables.PaintTo(shot);
    ASSERT_EQ(DM_Graph->R_TextItem->GetLinkedObject(), text);
    ASSERT_FALSE(tables.T_Data->FFirstPaint);

    // Cancel changes nothing and leaves the table as painted.
    RunFormSteps<TF_TextEditor>({[](TF_TextEditor& f) { TypeOver(f.M_Text, "dropped"); },
                                 [](TF_TextEditor& f) { ClickControl(f.Btn_Cancel); }},
                                [](TF_TextEditor& f) { f.Close(); }, [&] { SendKeyEvent(Wnd, VK_F1); });
    EXPECT_EQ(text->GetText(), "old");
    EXPECT_FALSE(tables.T_Data->FFirstPaint);

    RunFormSteps<TF_TextEditor>({[](TF_TextEditor& f) {
                                     EXPECT_EQ(f.M_Text->GetText(), "old");
                                     TypeOver(f.M_Text, "new");
                                 },
                                 [](TF_TextEditor& f) { ClickControl(f.Btn_OK); }},
                                [](TF_TextEditor& f) { f.Close(); }, [&] { SendKeyEvent(Wnd, VK_F1); });
    EXPECT_EQ(text->GetText(), "new");
    // The table was refreshed: it lays itself out anew and shows the new text.
    EXPECT_TRUE(tables.T_Data->FFirstPaint);
    std::string line;
    DM_Graph->TD_TxtItems->GetLineText(0, line);
    EXPECT_NE(line.find("new"), std::string::npos) << line;

    Picture->ClearSelection(nullptr, true);
    DM_Graph->ResetSelection();
}

TEST_F(ObjectEditInWindow, LabelsGlueToElementKindsWhileACommandObjectFollowsThePointer)
{
    std::vector<size_t> elements = {63, 64};
    for (size_t k = 66; k <= 83; ++k) elements.push_back(k);
    for (size_t k = 85; k <= 98; ++k) elements.push_back(k);
    for (size_t k = 100; k <= 107; ++k) elements.push_back(k);
    for (size_t k : {109, 110, 111, 113, 114, 117, 119, 121, 122, 132}) elements.push_back(k);
    const auto list = [](const std::bitset<256>& Kinds) {
        std::vector<size_t> v;
        for (size_t k = 0; k < Kinds.size(); ++k)
            if (Kinds.test(k)) v.push_back(k);
        return v;
    };
    std::vector<size_t> withoutZones(elements.begin() + 1, elements.end());

    TLabelObject label(0, 0, 10, 10);
    TDrawWnd* savedActive = GlobalDrawConfig->ActiveWindow;
    GlobalDrawConfig->SetActiveWindow(Wnd);
    struct Case {
        uint8_t PictureKind;
        bool Command, Drawing;
        std::vector<size_t> Active;
    };
    for (const Case& c : {Case{1, false, false, {}}, Case{1, true, false, elements}, Case{1, true, true, {}},
                          Case{4, true, false, elements}, Case{0, true, false, withoutZones},
                          Case{2, true, false, withoutZones}}) {
        Picture->Kind = c.PictureKind;
        if (c.Command) SetCommandObject(new TLineObject(0, 0, 1, 1), false);
        TLineObject drawn(0, 0, 1, 1);
        if (c.Drawing) GlobalDrawConfig->SetConstructionObject(&drawn);
        EXPECT_EQ(list(label.ConnectKinds()), c.PictureKind == 1 || c.PictureKind == 4 ? elements : withoutZones);
        EXPECT_EQ(list(label.ActiveConnectKinds()), c.Active) << int(c.PictureKind) << c.Command << c.Drawing;
        GlobalDrawConfig->SetConstructionObject(nullptr);
        SetCommandObject(nullptr, false);
    }
    Picture->Kind = 0;
    GlobalDrawConfig->SetActiveWindow(savedActive);
    // A level mark glues to kind 63 at any time; other objects to nothing unless they say so.
    TOrdinateObject mark(0, 0);
    EXPECT_EQ(list(mark.ActiveConnectKinds()), std::vector<size_t>{63});
    TLineObject line(0, 0, 10, 0);
    EXPECT_TRUE(line.ActiveConnectKinds().none());
}
