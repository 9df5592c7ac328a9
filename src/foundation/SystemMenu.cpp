#include "foundation/SystemMenu.h"

#include <memory>

#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"

TObject* MainBarManager = nullptr;
TSystemMenuPopup* SystemMenuPopup = nullptr;

void TSystemMenuPopup::PopupAt(TPoint p)
{
    TPopupMenu menu(nullptr);
    for (const TItem& it : Items) {
        if (it.BeginGroup && menu.Items->Count() > 0) {
            auto* line = new TMenuItem(nullptr);
            line->Caption = "-";
            menu.Items->Add(line);
        }
        auto* item = new TMenuItem(nullptr);
        item->Caption = it.Caption;
        item->ShortCut = TextToShortCut(it.ShortCut);
        item->Checked = it.Checked;
        item->Enabled = it.Enabled;
        item->Tag = it.Tag;
        item->OnClick = [this](TObject* s) {
            if (Window) PostMessage(Window, WM_SYSCOMMAND, static_cast<TMenuItem*>(s)->Tag, 0);
        };
        menu.Items->Add(item);
    }
    menu.Popup(p.X, p.Y);
}

void BuildSystemMenuPopup(TCustomForm* Form, TWinControl* WindowHandle)
{
    if (!SystemMenuPopup) return;
    SystemMenuPopup->Items.clear();
    SystemMenuPopup->Window = WindowHandle;
    bool group = false;
    for (const TSystemMenuItem& e : GetSystemMenu(Form)) {
        if (e.Separator) {
            group = true;
            continue;
        }
        if (e.Command == SC_MINIMIZE && !(Form->GetBorderIcons() & biMinimize)) continue;
        if (e.Command == SC_MAXIMIZE && !(Form->GetBorderIcons() & biMaximize)) continue;
        TSystemMenuPopup::TItem it;
        const std::string text = e.Text.substr(0, 1024);
        const size_t tab = text.find('\t');
        it.Caption = text.substr(0, tab);
        if (tab != std::string::npos) it.ShortCut = text.substr(tab + 1);
        it.Tag = e.Command;
        it.Checked = e.Checked;
        it.Enabled = e.Enabled;
        it.BeginGroup = group;
        group = false;
        SystemMenuPopup->Items.push_back(it);
    }
}
