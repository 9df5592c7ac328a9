#include "results/FPrintFormatHv.h"

#include <string>
#include <vector>

#include "controls/GroupBtn16.h"
#include "drawing16/Config.h"
#include "platform/gui/BitBtn.h"
#include "platform/rtl/StringList.h"
#include "tables/Tab16.h"

namespace {

constexpr int FmtRowHeight = 19;
constexpr int FmtGroupTop = 8;

const std::vector<std::string>& ResultItems()
{
    static const std::vector<std::string> items{
        "Общие итоги",
        "Помещения ............................",
        "Трубопроводы .....................",
        "Отопительные приборы .....",
        "Конструк. подпол. отоп. пр.",
        "Подпольные отопит. приб..",
        "Другие потребители ...........",
        "Квартирные станци и ..........",
        "Буферные накопители тепла",
        "Гидравлические стрелки …...",
        "Насосные группы ………",
        "Оборудование ........................",
        "Насосы ......................................",
        "Циркуляционные кольца ...",
        "Настройки ................................",
        "Список ошибок"};
    return items;
}

struct TFmtButtons {
    const char* Format;
    const char* Sort;
    // The item of the results group the buttons stand beside.
    int Row;
};

// In the order of TPrintFormatTable.
constexpr std::array<TFmtButtons, PrintFormatTableCount> FmtButtons{{
    {"BitBtn2", "BitBtn3", 1},
    {"Btn_FormatZestPrzeg", "BitBtn1", 2},
    {"BitBtn4", "BitBtn5", 3},
    {"BitBtn6", "BitBtn7", 6},
    {"BitBtn8", "BitBtn9", 13},
    {"BitBtn10", "BitBtn11", 14},
    {"BitBtn12", "BitBtn13", 4},
    {"BitBtn14", "BitBtn15", 5},
    {"BitBtn16", "BitBtn17", 12},
    {"BitBtn18", "BitBtn19", 7},
    {"BitBtn20", "BitBtn21", 8},
    {"BitBtn22", "BitBtn23", 9},
    {"BitBtn24", "BitBtn25", 10},
    {"BitBtn26", "BitBtn27", 11},
}};

TCheckBoxGroup16* NewGroup(TF_PrintFormatHv* page, const char* name, const char* caption, const char* hint,
                           const std::vector<std::string>& items)
{
    auto* g = new TCheckBoxGroup16(page);
    g->SetName(name);
    g->SetParent(page);
    g->SetCaption(caption);
    g->Hint = hint;
    TStringList list;
    for (const std::string& s : items) list.Add(s);
    g->SetItems(list);
    return g;
}

TBitBtn* NewButton(TF_PrintFormatHv* page, const char* name, const char* caption, const char* hint, int table,
                   uint8_t kind)
{
    auto* b = new TBitBtn(page);
    b->SetName(name);
    b->SetParent(page);
    b->SetCaption(caption);
    b->Hint = hint;
    b->OnClick = [table, kind](TObject*) {
        if (TTabFormat16* format = PrintFormatTableFormats()[static_cast<size_t>(table)]) format->DoEditFormat(kind);
    };
    return b;
}

}  // namespace

std::array<TTabFormat16*, PrintFormatTableCount>& PrintFormatTableFormats()
{
    static std::array<TTabFormat16*, PrintFormatTableCount> formats{};
    return formats;
}

TF_PrintFormatHv::TF_PrintFormatHv(TComponent* AOwner) : TForm(AOwner)
{
    SetName("F_PrintFormatHv");
    SetCaption("Format wydrukуw");
    HelpContext = 60004;
    SetBorderStyle(bsNone);
    SetClientSize(540, 400);
    CBGr_Wyniki = NewGroup(this, "CBGr_Wyniki", "Таблица с итогами расчетов",
                           "|Выбери таблицу с итогами расчетов, предназначенную для печати.", ResultItems());
    CBGr_Materialy = NewGroup(this, "CBGr_Materialy", "Ведомости материалов",
                              "|Выбери таблицу с ведомостью материалов, предназначенную для печати.",
                              {"Трубы", "Отопительные приборы", "Арматура", "Другое оборудование"});
    for (int t = 0; t < PrintFormatTableCount; ++t) {
        const TFmtButtons& b = FmtButtons[static_cast<size_t>(t)];
        FormatButtons[static_cast<size_t>(t)] = NewButton(this, b.Format, "Формат", "|Форматирование таблицы", t, 2);
        SortButtons[static_cast<size_t>(t)] = NewButton(this, b.Sort, "Сортируй", "|Сортировка таблицы.", t, 4);
    }
    PlaceButtons();
}

void TF_PrintFormatHv::PlaceButtons()
{
    const int rows = static_cast<int>(ResultItems().size());
    CBGr_Wyniki->SetBounds(8, FmtGroupTop, 250, rows * FmtRowHeight + 24);
    CBGr_Materialy->SetBounds(8, CBGr_Wyniki->GetTop() + CBGr_Wyniki->GetHeight() + 8, 250, 4 * FmtRowHeight + 24);
    for (int t = 0; t < PrintFormatTableCount; ++t) {
        const v16::TGroupCheckBox* item = CBGr_Wyniki->Item(FmtButtons[static_cast<size_t>(t)].Row);
        const int y = CBGr_Wyniki->GetTop() + item->GetTop();
        FormatButtons[static_cast<size_t>(t)]->SetBounds(266, y, 90, FmtRowHeight);
        SortButtons[static_cast<size_t>(t)]->SetBounds(360, y, 90, FmtRowHeight);
    }
}

void TF_PrintFormatHv::Resize()
{
    TForm::Resize();
    if (CBGr_Wyniki && SortButtons.back()) PlaceButtons();
}

void TF_PrintFormatHv::StoreSets()
{
    Config().Layout.PrintTables = CBGr_Wyniki->GetValue();
    Config().Layout.PrintFurtherTables = CBGr_Materialy->GetValue();
}

bool TF_PrintFormatHv::CloseQuery()
{
    StoreSets();
    TForm::CloseQuery();
    return true;
}

void TF_PrintFormatHv::DoClose(TCloseAction& Action)
{
    TForm::DoClose(Action);
    if (GetModalResult() == mrOk) StoreSets();
}
