#include "platform/gui/CheckLst.h"

#include <QListWidget>
#include <QSignalBlocker>

#include "platform/gui/GuiInternal.h"
#include "platform/gui/Messages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/SysUtils.h"

namespace {

class TCheckListBridge : public TWidgetBridge {
public:
    explicit TCheckListBridge(TCheckListBox* l) : TWidgetBridge(l), List(l) { OwnPainted = false; }
    QWidget* MakeWidget(QWidget* parent) override
    {
        auto* w = new QListWidget(parent);
        w->setFocusPolicy(Qt::StrongFocus);
        QObject::connect(w, &QListWidget::itemChanged, [this](QListWidgetItem* item) {
            QListWidget* view = View();
            const int row = view ? view->row(item) : -1;
            if (row >= 0) List->CheckChangedByUser(row, item->checkState() == Qt::Checked);
        });
        return w;
    }
    QListWidget* View() const { return static_cast<QListWidget*>(Widget); }
    void Rebuild()
    {
        QListWidget* w = View();
        if (!w) return;
        const QSignalBlocker block(w);
        w->clear();
        for (int i = 0; i < List->Count(); ++i) {
            auto* item = new QListWidgetItem(ToQString(List->GetCaption(i)), w);
            Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
            if (List->GetItemEnabled(i)) flags |= Qt::ItemIsEnabled;
            item->setFlags(flags);
            item->setCheckState(List->GetChecked(i) ? Qt::Checked : Qt::Unchecked);
        }
    }
    intptr_t DialogCode() const override { return DLGC_WANTARROWS | DLGC_WANTCHARS; }
    TCheckListBox* List;
};

} // namespace

TCheckListBox::TCheckListBox(TComponent* AOwner) : TWinControl(AOwner)
{
    FWidth = 121;
    FHeight = 97;
}

TCheckListBox::~TCheckListBox() { Destroying(); }

std::unique_ptr<TWidgetBridge> TCheckListBox::CreateBridge() { return std::make_unique<TCheckListBridge>(this); }

void TCheckListBox::CreateWnd() { Rebuild(); }

void TCheckListBox::Rebuild()
{
    if (auto* b = static_cast<TCheckListBridge*>(Bridge())) b->Rebuild();
}

const TCheckListBox::TEntry& TCheckListBox::Entry(int Index) const
{
    if (Index < 0 || Index >= Count()) throw EListError(FmtLoadStr(SListIndexError, {Index}));
    return FEntries[static_cast<size_t>(Index)];
}

void TCheckListBox::Clear()
{
    FEntries.clear();
    Rebuild();
}

int TCheckListBox::Add(const std::string& Caption, bool Checked, bool Enabled)
{
    FEntries.push_back({Caption, Checked, Enabled});
    Rebuild();
    return Count() - 1;
}

std::string TCheckListBox::GetCaption(int Index) const { return Entry(Index).Caption; }

bool TCheckListBox::GetChecked(int Index) const { return Entry(Index).Checked; }

void TCheckListBox::SetChecked(int Index, bool Value)
{
    Entry(Index);
    FEntries[static_cast<size_t>(Index)].Checked = Value;
    Rebuild();
}

bool TCheckListBox::GetItemEnabled(int Index) const { return Entry(Index).Enabled; }

void TCheckListBox::SetItemEnabled(int Index, bool Value)
{
    Entry(Index);
    FEntries[static_cast<size_t>(Index)].Enabled = Value;
    Rebuild();
}

void TCheckListBox::CheckChangedByUser(int Index, bool Checked)
{
    if (Index < 0 || Index >= Count()) return;
    FEntries[static_cast<size_t>(Index)].Checked = Checked;
    if (OnClickCheck) OnClickCheck(this, Index);
}
