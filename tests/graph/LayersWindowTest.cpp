// The layers window over a picture's own layers, opened by the picture's layer command: what
// each mode offers, removing (refused for a fixed layer, asked for the others), adding after
// the cursor, moving, choosing, and the mode a system or results picture forces.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/FormSteps.h"
#include "common/TestUtil.h"
#include "controls/CommandMessages.h"
#include "datafw/JwDB.h"
#include "foundation/MsgBox.h"
#include "foundation/Settings.h"
#include "graph/DMGraph.h"
#include "graph/FLayers.h"
#include "graph/Layer.h"
#include "graph/VectPicture.h"
#include "platform/gui/ColorDialog.h"
#include "datafw/LookUpKinds.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Graphics.h"
#include "platform/rtl/IniFiles.h"
#include "platform/gui/Messages.h"
#include "platform/gui/StdCtrls.h"
#include "tables/Tab.h"
#include "tables/TabRecord.h"

namespace {

using TStep = TFormStep<TF_Layers>;

struct TPictureWithLayers {
    std::unique_ptr<TVectPicture> picture = std::make_unique<TVectPicture>(nullptr);
    TPictureWithLayers()
    {
        picture->EnsureDefaultLayer();
        for (auto [name, removable] : {std::pair{"Walls", true}, std::pair{"Fixed", false}, std::pair{"Pipes", true}}) {
            auto* l = new TLayer();
            l->SetName(name);
            l->SetCanRemove(removable);
            picture->AddLayer(l);
        }
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> out;
        for (TLayer* l : picture->Layers()) out.push_back(l->GetName());
        return out;
    }
    int Row(const std::string& name) const
    {
        const auto n = Names();
        return static_cast<int>(std::find(n.begin(), n.end(), name) - n.begin());
    }
};

void GoTo(TF_Layers& f, int row) { f.Tab1->SetRow(row); }

// The picture's layer command; a window still open after the steps is closed.
TLayer* RunLayers(TVectPicture& picture, const std::string& name, int mode, const std::vector<TStep>& steps,
                  std::vector<std::string>* messages = nullptr, int answer = mrYes)
{
    TLayer* chosen = nullptr;
    auto shown = AnswerMessageBoxes(answer, [&] {
        RunFormSteps<TF_Layers>(steps, [](TF_Layers& f) { ClickControl(f.Btn_Close); },
                                [&] { chosen = picture.EditLayers(name, mode); });
    });
    if (messages) *messages = shown;
    return chosen;
}

TEST(PictureLayersWindow, ModesOfferWhatTheyAllow)
{
    struct TCase {
        int mode;
        bool adding, select, close, okCancel, editors;
    };
    const TCase cases[] = {
        {0, true, true, true, false, true},  {1, true, true, true, false, true},
        {2, true, false, true, false, true}, {3, true, true, true, false, true},
        {4, false, false, true, false, true}, {5, false, false, true, false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.mode);
        TPictureWithLayers p;
        RunLayers(*p.picture, "Walls", c.mode, {[&](TF_Layers& f) {
                      EXPECT_EQ(f.Mode, c.mode);
                      // Mode 0 starts at the current layer, the others at the named one.
                      if (c.mode != 0) {
                          EXPECT_EQ(f.CurrentRow(), p.Row("Walls")) << "the cursor on the named layer";
                      }
                      for (TControl* b : std::initializer_list<TControl*>{f.Btn_Add, f.Btn_Remove, f.SBtn_Up, f.SBtn_Down})
                          EXPECT_EQ(b->GetVisible(), c.adding) << b->GetName();
                      EXPECT_EQ(f.Btn_Select->GetVisible(), c.select);
                      EXPECT_EQ(f.Btn_Close->GetVisible(), c.close);
                      EXPECT_EQ(f.Btn_Ok->GetVisible(), c.okCancel);
                      EXPECT_EQ(!f.Tab1->GetReadOnly(), c.editors);
                      if (c.mode == 1) {
                          TBitmap shot;
                          f.PaintTo(shot);
                          shot.SaveToFile(ScreenshotPath("layers_window_picture.png"));
                      }
                  }});
    }
}

TEST(PictureLayersWindow, FixedLayerIsNotRemovedOthersAfterTheQuestion)
{
    TPictureWithLayers p;
    std::vector<std::string> messages;
    RunLayers(*p.picture, "Fixed", 1, {[&](TF_Layers& f) {
                  EXPECT_FALSE(f.Btn_Remove->GetEnabled());
                  // The table's delete command reaches the check with the button off.
                  SendMessage(f.Tab1, CMD_DELETEROW, 0, 0);
              }},
              &messages, mrOk);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("Слой 'Fixed' нельзя удалить."), std::string::npos) << messages[0];
    EXPECT_EQ(p.Row("Fixed"), 2);

    // "Pipes" with an answer No stays; with Yes it goes.
    for (int answer : {mrNo, mrYes}) {
        RunLayers(*p.picture, "Pipes", 1, {[&](TF_Layers& f) { ClickControl(f.Btn_Remove); }}, &messages, answer);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].find("объекты, то они будут удалены"), std::string::npos);
        EXPECT_NE(messages[0].find("'Pipes' находятся"), std::string::npos);
        EXPECT_NE(messages[0].find("удалить слой 'Pipes'?"), std::string::npos);
        EXPECT_EQ(p.picture->FindLayer("Pipes") != nullptr, answer == mrNo);
    }
}

TEST(PictureLayersWindow, AddingInsertsAtTheCursorAndMovingFollowsTheLayer)
{
    TPictureWithLayers p;
    const std::vector<std::string> before = p.Names();
    RunLayers(*p.picture, "Walls", 1, {[&](TF_Layers& f) {
                  ClickControl(f.Btn_Add);
                  EXPECT_EQ(f.Tab1->GetRowCount(), static_cast<int>(before.size()) + 1);
              }});
    std::vector<std::string> names = p.Names();
    const int walls = static_cast<int>(std::find(before.begin(), before.end(), "Walls") - before.begin());
    ASSERT_EQ(names.size(), before.size() + 1);
    const std::string added = names[static_cast<size_t>(walls)];
    EXPECT_EQ(added.rfind("Новый слой", 0), 0u) << added;
    EXPECT_EQ(names[static_cast<size_t>(walls) + 1], "Walls");
    ASSERT_NE(p.picture->FindLayer(added), nullptr);
    EXPECT_EQ(p.picture->FindLayer(added)->GetPicture(), p.picture.get());

    // Down twice, then up once: one place down in all; the cursor follows.
    RunLayers(*p.picture, added, 1, {[&](TF_Layers& f) {
                  ClickControl(f.SBtn_Down);
                  ClickControl(f.SBtn_Down);
                  ClickControl(f.SBtn_Up);
                  EXPECT_EQ(f.CurrentRow(), walls + 1);
              }});
    names = p.Names();
    EXPECT_EQ(names[static_cast<size_t>(walls)], "Walls");
    EXPECT_EQ(names[static_cast<size_t>(walls) + 1], added);
}

TEST(PictureLayersWindow, ChoosingAnswersTheLayerAndModeZeroMakesItCurrent)
{
    TPictureWithLayers p;
    TLayer* chosen = RunLayers(*p.picture, "", 0, {[&](TF_Layers& f) {
                                   GoTo(f, p.Row("Pipes"));
                                   ClickControl(f.Btn_Select);
                               }});
    EXPECT_EQ(chosen, p.picture->FindLayer("Pipes"));
    EXPECT_EQ(p.picture->GetCurLayer(), chosen);
    // Closed without choosing, the starting layer comes back; mode 1 leaves the current layer.
    chosen = RunLayers(*p.picture, "Walls", 1, {[&](TF_Layers& f) { GoTo(f, p.Row("Fixed")); }});
    EXPECT_EQ(chosen, p.picture->FindLayer("Walls"));
    EXPECT_EQ(p.picture->GetCurLayer(), p.picture->FindLayer("Pipes"));
}

TEST(PictureLayersWindow, SystemPictureChoosesOnly)
{
    TPictureWithLayers p;
    p.picture->SetSystemPicture(true);
    int mode = -1;
    RunLayers(*p.picture, "Walls", 1, {[&](TF_Layers& f) { mode = f.Mode; }});
    EXPECT_EQ(mode, 3);
}

TEST(PictureLayersWindow, CellsEditTheRowsLayerAndTheSamplesFollow)
{
    TPictureWithLayers p;
    std::vector<std::string> messages;
    std::vector<std::string> columns;
    RunLayers(*p.picture, "Walls", 1, {[&](TF_Layers& f) {
                  TCustomJwDBRecord* record = f.TD_Layers->GetJwDBRecord();
                  for (int i = 0; i < record->GetViewFieldCount(); ++i)
                      if (f.TD_Layers->IsFieldColumnShown(i)) columns.push_back(record->GetViewField(i)->GetName());
                  const int row = p.Row("Walls");
                  // Width (column 2) and fill colour (column 4) typed into the walls' row.
                  EXPECT_TRUE(f.Tab1->PutCellText(row, 2, false, "3"));
                  EXPECT_TRUE(f.Tab1->PutCellText(row, 4, false, "255"));
                  EXPECT_EQ(f.S_SampleRect->Brush->GetColor(), 255) << "the sample takes the new fill";
                  EXPECT_EQ(f.S_SampleLine->Pen->GetWidth(), 3);
                  // Another layer's name is refused and the walls keep theirs.
                  EXPECT_FALSE(f.Tab1->PutCellText(row, 0, false, "Pipes"));
              }},
              &messages, mrOk);
    EXPECT_EQ(columns.size(), 13u) << "every column but the 3D visibility the record hides";
    EXPECT_EQ(std::find(columns.begin(), columns.end(), "PF_LGLVisible"), columns.end());
    TLayer* walls = p.picture->FindLayer("Walls");
    ASSERT_NE(walls, nullptr);
    EXPECT_EQ(walls->GetPenWidth(), 3);
    EXPECT_EQ(walls->GetBrushColor(), 255);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("уже есть слой с названием"), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find("Pipes"), std::string::npos) << messages[0];

    // Read-only in mode 5: nothing typed is taken.
    RunLayers(*p.picture, "Walls", 5, {[&](TF_Layers& f) {
                  f.Tab1->PutCellText(p.Row("Walls"), 2, false, "7");
              }});
    EXPECT_EQ(walls->GetPenWidth(), 3);
}

// The colour cells take a colour's name from their look-up, a number, or the colour dialog's
// choice through the look-up's edit entry.
TEST(PictureLayersWindow, ColourCellsTakeNamesNumbersAndTheColourDialog)
{
    TPictureWithLayers p;
    SetColorDialogRunner([](TColorDialog& d) {
        d.Color = 0x123456;
        return true;
    });
    std::string shownFill, shownLine;
    RunLayers(*p.picture, "Walls", 1, {[&](TF_Layers& f) {
                  const int row = p.Row("Walls");
                  EXPECT_TRUE(f.Tab1->PutCellText(row, 3, false, "Синий"));
                  EXPECT_TRUE(f.Tab1->PutCellText(row, 4, false, "Красный"));
                  f.Tab1->GetCellText(row, 3, shownLine);
                  f.Tab1->GetCellText(row, 4, shownFill);
                  EXPECT_EQ(f.S_SampleRect->Brush->GetColor(), 255) << "the sample takes the new fill";
              }},
              nullptr, mrOk);
    TLayer* walls = p.picture->FindLayer("Walls");
    ASSERT_NE(walls, nullptr);
    EXPECT_EQ(walls->GetPenColor(), 0xFF0000);
    EXPECT_EQ(walls->GetBrushColor(), 255);
    EXPECT_EQ(shownLine, "Синий");
    EXPECT_EQ(shownFill, "Красный");

    // A colour no entry has is kept as its number; a name no entry has is refused with the
    // number check's message (answered, so nothing waits), the colour unchanged.
    std::vector<std::string> messages;
    RunLayers(*p.picture, "Walls", 1, {[&](TF_Layers& f) {
                  const int row = p.Row("Walls");
                  EXPECT_TRUE(f.Tab1->PutCellText(row, 4, false, "1193046"));
                  f.Tab1->GetCellText(row, 4, shownFill);
                  EXPECT_FALSE(f.Tab1->PutCellText(row, 3, false, "Фиолетовый"));
              }},
              &messages, mrOk);
    EXPECT_EQ(shownFill, "1193046") << "not the look-up's last entry";
    EXPECT_EQ(walls->GetBrushColor(), 0x123456);
    EXPECT_EQ(walls->GetPenColor(), 0xFF0000);
    EXPECT_EQ(messages.size(), 1u);

    // The edit entry: the dialog's colour comes back as a number the cell takes.
    std::string handedBack;
    DM_Graph->LUp_Color2->EditItems(nullptr, "", "", [&](TObject*, const std::string& Text, const std::string&) {
        handedBack = Text;
    });
    EXPECT_EQ(handedBack, "1193046");
    SetColorDialogRunner([](TColorDialog&) { return false; });
    handedBack = "untouched";
    DM_Graph->LUp_LineColor2->EditItems(nullptr, "", "", [&](TObject*, const std::string& Text, const std::string&) {
        handedBack = Text;
    });
    EXPECT_EQ(handedBack, "untouched") << "a cancelled dialog hands nothing back";
    SetColorDialogRunner(nullptr);
}

// A larger window gives the table the room: the samples and the list's buttons keep to the right
// edge, the closing buttons to the bottom. The size is kept, and the next window lays its
// controls out the same way at it.
TEST(PictureLayersWindow, ALargerWindowGivesTheTableTheRoom)
{
    SettingsStore(1)->EraseSection("ControlSize\\F_Layers");
    TPictureWithLayers p;
    struct TPlaces {
        int TableWidth, TableHeight, AddLeft, SampleLeft, CloseTop, CloseLeft;
        int TableRight, TableBottom, AddRight;  // distances from the client edges
    };
    auto places = [](TF_Layers& f) {
        const int w = f.ClientWidth(), h = f.ClientHeight();
        return TPlaces{f.Tab1->GetWidth(),
                       f.Tab1->GetHeight(),
                       f.Btn_Add->GetLeft(),
                       f.S_SampleRect->GetLeft(),
                       f.Btn_Close->GetTop(),
                       f.Btn_Close->GetLeft(),
                       w - f.Tab1->GetLeft() - f.Tab1->GetWidth(),
                       h - f.Tab1->GetTop() - f.Tab1->GetHeight(),
                       w - f.Btn_Add->GetLeft()};
    };
    TPlaces before{}, after{}, next{};
    RunLayers(*p.picture, "Walls", 1, {[&](TF_Layers& f) {
                  before = places(f);
                  f.SetBounds(f.GetLeft(), f.GetTop(), f.GetWidth() + 200, f.GetHeight() + 100);
                  Pause(10);
                  after = places(f);
                  TBitmap shot;
                  f.PaintTo(shot);
                  shot.SaveToFile(ScreenshotPath("layers_window_larger.png"));
                  ClickControl(f.Btn_Close);
              }});
    EXPECT_EQ(after.TableWidth, before.TableWidth + 200);
    EXPECT_EQ(after.TableHeight, before.TableHeight + 100);
    EXPECT_EQ(after.AddLeft, before.AddLeft + 200);
    EXPECT_EQ(after.SampleLeft, before.SampleLeft + 200);
    EXPECT_EQ(after.CloseTop, before.CloseTop + 100);
    EXPECT_EQ(after.CloseLeft, before.CloseLeft);
    RunLayers(*p.picture, "Walls", 1, {[&](TF_Layers& f) {
                  next = places(f);
                  ClickControl(f.Btn_Close);
              }});
    // The window opens at the kept size; its controls keep the distances to its edges.
    EXPECT_GT(next.TableWidth, before.TableWidth);
    EXPECT_EQ(next.TableRight, before.TableRight);
    EXPECT_EQ(next.TableBottom, before.TableBottom);
    EXPECT_EQ(next.AddRight, before.AddRight);
    SettingsStore(1)->EraseSection("ControlSize\\F_Layers");
}

}  // namespace
