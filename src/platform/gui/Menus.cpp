#include "platform/gui/Menus.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QPixmap>

#include <algorithm>

#include "platform/gui/GuiInternal.h"
#include "platform/rtl/SysUtils.h"

namespace {

TPopupMenuHandler& Handler()
{
    static TPopupMenuHandler h;
    return h;
}

struct TKeyName {
    uint16_t Key;
    const char* Name;
};
const TKeyName KeyNames[] = {
    {VK_BACK, "BkSp"}, {VK_TAB, "Tab"}, {VK_RETURN, "Enter"}, {VK_ESCAPE, "Esc"}, {VK_SPACE, "Space"},
    {VK_PRIOR, "PgUp"}, {VK_NEXT, "PgDn"}, {VK_END, "End"}, {VK_HOME, "Home"}, {VK_LEFT, "Left"},
    {VK_UP, "Up"}, {VK_RIGHT, "Right"}, {VK_DOWN, "Down"}, {VK_INSERT, "Ins"}, {VK_DELETE, "Del"},
    {VK_ADD, "Num +"}, {VK_SUBTRACT, "Num -"}, {VK_MULTIPLY, "Num *"}, {VK_DIVIDE, "Num /"}};

std::string KeyName(uint16_t key)
{
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return std::string(1, static_cast<char>(key));
    if (key >= VK_F1 && key <= VK_F12) return "F" + std::to_string(key - VK_F1 + 1);
    for (const auto& k : KeyNames)
        if (k.Key == key) return k.Name;
    return {};
}

} // namespace

TShortCut ShortCut(uint16_t Key, TShiftState Shift)
{
    if (Key & 0xFF00) return scNone;
    TShortCut s = Key;
    if (Shift & ssShift) s |= scShift;
    if (Shift & ssCtrl) s |= scCtrl;
    if (Shift & ssAlt) s |= scAlt;
    return s;
}

void ShortCutToKey(TShortCut sc, uint16_t& Key, TShiftState& Shift)
{
    Key = sc & 0xFF;
    Shift = 0;
    if (sc & scShift) Shift |= ssShift;
    if (sc & scCtrl) Shift |= ssCtrl;
    if (sc & scAlt) Shift |= ssAlt;
}

std::string ShortCutToText(TShortCut sc)
{
    const std::string name = KeyName(sc & 0xFF);
    if (name.empty()) return {};
    std::string s;
    if (sc & scShift) s += "Shift+";
    if (sc & scCtrl) s += "Ctrl+";
    if (sc & scAlt) s += "Alt+";
    return s + name;
}

TShortCut TextToShortCut(const std::string& Text)
{
    std::string rest = Text;
    TShortCut mods = 0;
    for (bool again = true; again;) {
        again = false;
        for (auto [prefix, bit] : {std::pair<const char*, TShortCut>{"shift+", scShift}, {"ctrl+", scCtrl}, {"alt+", scAlt}}) {
            const size_t n = std::char_traits<char>::length(prefix);
            if (rest.size() > n && LowerCase(rest.substr(0, n)) == prefix) {
                mods |= bit;
                rest = rest.substr(n);
                again = true;
            }
        }
    }
    for (uint16_t k = 1; k < 0x100; ++k) {
        const std::string n = KeyName(k);
        if (!n.empty() && SameText(n, rest)) return static_cast<TShortCut>(k | mods);
    }
    return scNone;
}

// ---------------------------------------------------------------- TMenuItem

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner) {}

TMenuItem::~TMenuItem()
{
    Clear();
    if (FParent) FParent->Remove(this);
}

void TMenuItem::Add(TMenuItem* Item) { Insert(Count(), Item); }

void TMenuItem::Insert(int Index, TMenuItem* Item)
{
    if (!Item) return;
    if (Item->FParent) throw EInvalidOperation("Menu item already used");
    Index = std::clamp(Index, 0, Count());
    FItems.insert(FItems.begin() + Index, Item);
    Item->FParent = this;
}

void TMenuItem::Delete(int Index)
{
    TMenuItem* it = Items(Index);
    Remove(it);
    delete it;
}

void TMenuItem::Remove(TMenuItem* Item)
{
    auto it = std::find(FItems.begin(), FItems.end(), Item);
    if (it == FItems.end()) return;
    FItems.erase(it);
    Item->FParent = nullptr;
}

void TMenuItem::Clear()
{
    while (!FItems.empty()) Delete(Count() - 1);
}

int TMenuItem::IndexOf(const TMenuItem* Item) const
{
    auto it = std::find(FItems.begin(), FItems.end(), Item);
    return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

TMenuItem* TMenuItem::Find(const std::string& ACaption) const
{
    auto plain = [](const std::string& s) {
        std::string r;
        for (char c : s)
            if (c != '&') r += c;
        return r;
    };
    for (TMenuItem* i : FItems)
        if (AnsiSameText(plain(i->Caption), plain(ACaption))) return i;
    return nullptr;
}

TMenuItem* TMenuItem::FindShortCut(TShortCut sc)
{
    if (sc == scNone) return nullptr;
    for (TMenuItem* i : FItems) {
        if ((!i->Visible && !i->ShortCutWhenHidden) || !i->Enabled) continue;
        if (i->ShortCut == sc) return i;
        if (TMenuItem* sub = i->FindShortCut(sc)) return sub;
    }
    return nullptr;
}

void TMenuItem::Click()
{
    if (Enabled && OnClick) OnClick(this);
}

// ---------------------------------------------------------------- TPopupMenu

TPopupMenu::TPopupMenu(TComponent* AOwner)
    : TComponent(AOwner), Items(new TMenuItem(nullptr)), FItems(Items)
{
}

TPopupMenu::~TPopupMenu() = default;

namespace {

void FillMenu(QMenu& menu, TMenuItem* parent, std::vector<std::pair<QAction*, TMenuItem*>>& map)
{
    for (int i = 0; i < parent->Count(); ++i) {
        TMenuItem* it = parent->Items(i);
        if (!it->Visible) continue;
        if (it->IsLine()) {
            menu.addSeparator();
            continue;
        }
        if (it->Count() > 0) {
            QMenu* sub = menu.addMenu(ToQString(it->Caption));
            sub->setEnabled(it->Enabled);
            FillMenu(*sub, it, map);
            continue;
        }
        QString text = ToQString(it->Caption);
        if (it->ShortCut) text += QLatin1Char('\t') + ToQString(ShortCutToText(it->ShortCut));
        QAction* a = menu.addAction(text);
        a->setEnabled(it->Enabled);
        a->setCheckable(it->Checked);
        a->setChecked(it->Checked);
        if (it->Default) {
            QFont f = a->font();
            f.setBold(true);
            a->setFont(f);
        }
        map.emplace_back(a, it);
    }
}

} // namespace

void TPopupMenu::Popup(int X, int Y)
{
    if (OnPopup) OnPopup(this);
    TMenuItem* chosen = nullptr;
    if (Handler()) {
        chosen = Handler()(this, {X, Y});
    } else {
        EnsureQtApplication();
        QMenu menu;
        std::vector<std::pair<QAction*, TMenuItem*>> map;
        FillMenu(menu, Items, map);
        if (map.empty() && menu.actions().isEmpty()) return;
        QAction* a = menu.exec(QPoint(X, Y));
        for (auto& [action, item] : map)
            if (action == a) chosen = item;
    }
    if (chosen) chosen->Click();
}

bool TPopupMenu::IsShortCut(uint16_t Key, TShiftState Shift)
{
    TMenuItem* it = Items->FindShortCut(ShortCut(Key, Shift));
    if (!it) return false;
    it->Click();
    return true;
}

void SetPopupMenuHandler(TPopupMenuHandler handler) { Handler() = std::move(handler); }

void EndMenu()
{
    if (!QCoreApplication::instance()) return;
    if (QWidget* w = QApplication::activePopupWidget()) w->close();
}

bool PaintOpenMenuTo(TBitmap& Bitmap)
{
    if (!QCoreApplication::instance()) return false;
    QWidget* w = QApplication::activePopupWidget();
    if (!w) return false;
    const QImage image = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    Bitmap.SetSize(image.width(), image.height());
    TPaintBuffer& buffer = Bitmap.Buffer();
    buffer.EndPaint();
    *buffer.Image = image;
    return true;
}
