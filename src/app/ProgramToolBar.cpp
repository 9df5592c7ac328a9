/*
 * Builds a row of flat buttons that stand in for menu items and keeps them in step with the menu.
 * The constructor lays the buttons out from a table and records each with its command; Refresh and
 * the click handlers then look the item up by that command, so no menu item pointer is kept.
 * Refresh has to be called again after menu items change, as nothing here watches them.
 */
#include "app/ProgramToolBar.h"

#include "foundation/FGlyphs.h"
#include "app/Fmain.h"
#include "platform/gui/Bars.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/SvgGlyphs.h"
#include "platform/rtl/SysUtils.h"

namespace {

// The buttons with the menu item each runs; nullptr starts a new group.
constexpr const char* kButtons[][2] = {
    {"SpeedButton12", "File_New"}, {"SpeedButton16", "File_Open"}, {"SpeedButton17", "File_Save"}, {nullptr, nullptr},
    {"SpeedButton18", "File_Print"}, {"SpeedButton22", "File_PrintPreviev"}, {"SpeedButton23", "File_PrintFormat"},
    {nullptr, nullptr},
    {"SpeedButton8", "File_PlotPicture"}, {"SpeedButton9", "File_PlotPreview"}, {"SpeedButton10", "File_PlotFormat"},
    {nullptr, nullptr},
    {"SpeedButton1", "Edit_Cut"}, {"SpeedButton2", "Edit_Copy"}, {"SpeedButton3", "Edit_Paste"},
    {"SpeedButton4", "Edit_Undo"}, {nullptr, nullptr},
    {"SpeedButton6", "DatOglne"}, {"SpeedButton7", "DatPom"}, {"SpeedButton13", "DatRozw"}, {nullptr, nullptr},
    {"SpeedButton11", "Calc"}, {nullptr, nullptr},
    {"SpeedButton14", "ResRozw"}, {"Sbtn_ErrList", "ResErrorsList"}, {"SpeedButton28", "ResOglne"}, {nullptr, nullptr},
    {"SBtn_Group", "Edit_Group"}, {"Btn_UnGroup", "Edit_UnGroup"}, {"SBtn_MirorLeft", "Edit_MirrorL"},
    {"SBtn_MirorRight", "Edit_MirrorR"}};

// At 96 pixels per inch.
constexpr int kButtonDesignSize = 25;
constexpr int kGroupGap = 6;

}  // namespace

TProgramToolBar::TProgramToolBar(TF_MainForm& Form, TPanel* Bar) : FForm(Form)
{
    const int size = ScreenGlyphSize(kButtonDesignSize);
    Bar->SetHeight(size + ScreenGlyphSize(5));
    int x = 2;
    for (const auto& [name, command] : kButtons) {
        if (!name) {
            // At 96 pixels per inch, with sizes unscaled, the first three buttons stand at 2, 28
            // and 54; x is then 80 and the gap starts the next group at 86.
            x += ScreenGlyphSize(kGroupGap);
            continue;
        }
        auto* b = new TSpeedButton(&Form);
        b->SetName(name);
        b->SetParent(Bar);
        b->SetFlat(true);
        b->SetBounds(x, 2, size, size);
        x += size + 1;
        if (const TBitmap* glyph = GlyphsResGlyph(command)) b->SetGlyph(*glyph);
        // The caption's & marks the access key and has no place in a hint.
        if (TdxBarButton* item = Form.MenuItem(command)) b->Hint = StringReplace(item->Caption, "&", "", rfReplaceAll);
        const std::string cmd = command;
        // The item is tested again at the click, since it may have changed after the last Refresh.
        // The handler uses this, so the tool bar must exist as long as its buttons can be clicked.
        b->OnClick = [this, cmd](TObject*) {
            if (TdxBarButton* item = FForm.MenuItem(cmd); item && item->Enabled && FForm.MenuItemReachable(cmd)) item->Click();
        };
        FEntries.push_back({b, command});
    }
    Refresh();
}

void TProgramToolBar::Refresh()
{
    for (const TEntry& e : FEntries) {
        const TdxBarButton* item = FForm.MenuItem(e.Command);
        // An item without a click handler disables its button too.
        e.Button->SetEnabled(item && item->Enabled && item->OnClick && FForm.MenuItemReachable(e.Command));
    }
}

TSpeedButton* TProgramToolBar::Button(const std::string& Name) const
{
    for (const TEntry& e : FEntries)
        if (e.Button->GetName() == Name) return e.Button;
    return nullptr;
}
