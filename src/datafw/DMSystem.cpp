#include "datafw/DMSystem.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>

#include "foundation/SystemGlyphs.h"
#include "foundation/SearchReplace.h"
#include "controls/ApplProgress.h"
#include "datafw/JwDB.h"
#include "datafw/JwDBBoolean.h"
#include "datafw/JwDBGroups.h"
#include "datafw/JwDBInteger.h"
#include "datafw/JwDBLookUp.h"
#include "datafw/JwDBString.h"
#include "datafw/LookUp.h"
#include "datafw/LookUpGroup.h"
#include "datafw/LookUpKinds.h"
#include "datafw/RecordField.h"
#include "foundation/SharedUtils.h"
#include "foundation/Settings.h"
#include "foundation/TextToValue.h"
#include "foundation/Services.h"
#include "foundation/Tools.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/rtl/Utf8.h"
#include "platform/gui/ImgList.h"
#include "platform/gui/Messages.h"

TDM_System* DM_System = nullptr;

namespace {

std::unique_ptr<TDM_System> TheSystemModule;

}  // namespace

void TSystemModuleServices::MakeParts(TDM_System&) {}
void TSystemModuleServices::ResetPartFonts() {}
TSystemModuleServices* SetSystemModuleServices(TSystemModuleServices* Services) { return ServiceSlot<TSystemModuleServices>().Set(Services); }
TSystemModuleServices& SystemModuleServices() { return ServiceSlot<TSystemModuleServices>().Get(); }

TDM_System::TDM_System()
    : LUp_Units(std::make_unique<TCustomLookUp>()),
      LUp_StandartBtn(std::make_unique<TCustomLookUp>()),
      LUp_Countries(std::make_unique<TCustomLookUp>()),
      LUp_CatSearchFields(std::make_unique<TCustomLookUp>()),
      LUp_ErrMsgLevels(std::make_unique<TCustomLookUp>()),
      SLUp_DefErrMsgLevels(std::make_unique<TSubLookUp>()),
      ImageList(std::make_unique<TImageList>(nullptr, 16, 16)),
      ProdGlyphs(std::make_unique<TImageList>(nullptr, 16, 16)),
      ImgCountries(std::make_unique<TImageList>(nullptr, 16, 16)),
      DefaultCatalogGlyph(std::make_unique<TBitmap>()),
      R_CatTreeListColumns(MakeCatTreeListColumns()),
      R_CatLookTreeListColumns(MakeCatLookTreeListColumns()),
      JwFieldsGroup1(std::make_unique<TJwFieldsGroup>(nullptr))
{
    AddSystemGlyphs(*ImageList);
    AddProductGlyphs(*ProdGlyphs);
    AddCountryGlyphs(*ImgCountries);
    DefaultCatalogGlyph->SetSize(ImageList->GetWidth(), ImageList->GetHeight());
    DefaultCatalogGlyph->GetCanvas()->Brush->SetColor(clFuchsia);
    DefaultCatalogGlyph->GetCanvas()->FillRect(Rect(0, 0, ImageList->GetWidth(), ImageList->GetHeight()));
    ImageList->Draw(*DefaultCatalogGlyph->GetCanvas(), 0, 0, 4);
    DefaultCatalogGlyph->SetTransparentColor(clFuchsia);
    DefaultCatalogGlyph->SetTransparent(true);
    MakeUnits();
    MakeFonts();
    MakeConfig();
    SetConfigDefaults();
    ConfigField("PF_CompressDataFiles")->SetVisible(false);
    ConfigField("PF_CompressResFiles")->SetVisible(false);
    LUp_CatSearchFields->SetName("LUp_CatSearchFields");
    // Each id is the bit of the field in the items' text search.
    for (const auto& [caption, id] :
         {std::pair<const char*, int32_t>{"Символ", 0}, {"Описание", 1}, {"Производитель", 2}, {"Numer Katalogowy", 3},
          {"Inne języki", 4}, {"Doc - Opis", 5}, {"Doc - Plik", 6}, {"Katalog armatury", 10},
          {"Katalog kształtek", 11}, {"Katalog połączeń", 12}, {"Katalog zestawów", 13},
          {"Symbol wbudowanego zaworu", 20}, {"Адрес", 30}, {"Telefon", 31}, {"Fax", 32}, {"Strona WWW", 33},
          {"E-mail", 34}, {"NIP", 35}, {"Kraj", 36}, {"Widoczny symbol", 37}, {"Widoczny symbol 16", 38}})
        LUp_CatSearchFields->Add(std::make_unique<TCustomLookUpItem>(caption, id));

    LUp_ErrMsgLevels->SetName("LUp_ErrMsgLevels");
    LUp_ErrMsgLevels->Add(std::make_unique<TCustomLookUpItem>("Brak błędów", EmptyInt));
    for (const auto& [caption, id] :
         {std::pair<const char*, int32_t>{"Другие", 0}, {"Program", 1}, {"Program Pomoc", 2}, {"Program ostrzeżenie", 3},
          {"Program Błąd", 4}, {"Pomoc", 5}, {"Ostrzeżenie", 6}, {"Błąd", 7}, {"Fatalny błąd", 8}})
        LUp_ErrMsgLevels->Add(std::make_unique<TCustomLookUpItem>(caption, id));
    SLUp_DefErrMsgLevels->SetName("SLUp_DefErrMsgLevels");
    SLUp_DefErrMsgLevels->SetLookUp(LUp_ErrMsgLevels.get());
    for (int32_t id = 5; id <= 8; ++id) SLUp_DefErrMsgLevels->AddId(id);

    LUp_StandartBtn->SetName("LUp_StandartBtn");
    struct {
        int Id;
        const char* Caption;
        const char* Hint;
        int Glyph;
    } buttons[] = {
        {1, "OK", "", 18}, {2, "&Закрыть", "&Закрыть", 19}, {3, "П&рервать", "", 23}, {4, "&Повторить", "", 24},
        {5, "&Игнорировать", "", 22}, {6, "&Да", "", 18}, {7, "&Нет", "", 19}, {8, "&Закрыть", "", 17},
        {9, "Справк&а", "Справк&а", 20}, {10, "Пр&опустить", "", 22}, {11, "Пропустить все", "", 22},
        {12, "Игнорировать все", "", 22}, {13, "Нет - для всех", "", 19}, {14, "Да - для всех", "", 21}};
    for (const auto& b : buttons)
        LUp_StandartBtn->Add(std::make_unique<TCustomLookUpItem>(b.Caption, b.Id, b.Hint)).SetImageIndex(b.Glyph);

    LUp_Countries->SetName("LUp_Countries");
    for (const auto& [id, caption] : std::initializer_list<std::pair<int32_t, const char*>>{
             {1, "Польша"}, {2, "Германия"}, {3, "Россия"}, {4, "Чехия"}, {5, "Италия"}, {6, "Дания"}})
        LUp_Countries->Add(std::make_unique<TCustomLookUpItem>(caption, id));

    MakeListLookUps();
    // The glyph numbers of the items are places in the module's image list.
    for (TCustomLookUp* l : {LUp_StandartBtn.get(), LUp_CheckExtGreen.get(), LUp_CheckExtGreenShort.get(),
                             LUp_Check.get(), LUp_CheckRed.get(), LUp_OKError.get(), LUp_CatEditItemState.get(),
                             LUp_Info.get(), LUp_HiLo.get(), LUp_HiLo2.get(), LUp_DataEnterSource.get()})
        l->SetImages(ImageList.get());
    JwFieldsGroup1->SetName("JwFieldsGroup1");
    JwFieldsGroup1->SetColumnVisible(false);
    SystemModuleServices().MakeParts(*this);

    ReadSettings();
}

TDM_System::~TDM_System() = default;

// ---- list look-ups

namespace {

struct TListRow {
    int32_t Id;
    const char* Caption;
    const char* IdStr = "";
    int Glyph = -1;
    const char* Hint = "";
    bool Visible = true;
};

std::unique_ptr<TCustomLookUp> MakeListLookUp(const char* Name, std::initializer_list<TListRow> Rows)
{
    auto lookUp = std::make_unique<TCustomLookUp>();
    lookUp->SetName(Name);
    for (const TListRow& row : Rows) {
        TCustomLookUpItem& item =
            lookUp->Add(std::make_unique<TCustomLookUpItem>(row.Caption, row.Id, row.Hint, row.IdStr));
        item.Visible = row.Visible;
        if (row.Glyph >= 0) item.SetImageIndex(row.Glyph);
    }
    return lookUp;
}

std::unique_ptr<TSubLookUp> MakeSubLookUp(const char* Name, TCustomLookUp* Of, std::initializer_list<int32_t> Ids)
{
    auto sub = std::make_unique<TSubLookUp>();
    sub->SetName(Name);
    sub->SetLookUp(Of);
    for (int32_t id : Ids) sub->AddId(id);
    return sub;
}

// The extended check states; the short form shows the yes and no taken from the default.
std::unique_ptr<TCustomLookUp> MakeCheckExt(const char* Name, bool ShowDefaulted)
{
    return MakeListLookUp(Name, {{EmptyInt, "По умолчанию", "", 27, "Значение по умолчанию"},
                                 {1, "Да", "Д", 1},
                                 {0, "Нет", "Н", 0},
                                 {2, "Да", "Д", 29, "Да - По умолчанию", ShowDefaulted},
                                 {-2, "Нет", "Н", 28, "Нет - По умолчанию", ShowDefaulted}});
}

std::unique_ptr<TCustomLookUp> MakeHiLo(const char* Name, int HighGlyph)
{
    return MakeListLookUp(Name, {{0, "OK", "OK", 4, "Wartość odpowiednia"},
                                 {1, "Za nisko", "Low", 25},
                                 {2, "Za wysoko", "High", HighGlyph},
                                 {255, "", "Empty", 4}});
}

} // namespace

void TDM_System::MakeListLookUps()
{
    LUp_CheckExtGreen = MakeCheckExt("LUp_CheckExtGreen", false);
    LUp_CheckExtGreenShort = MakeCheckExt("LUp_CheckExtGreenShort", true);
    SLUp_CheckExt = MakeSubLookUp("SLUp_CheckExt", LUp_CheckExtGreen.get(), {0, 1});
    LUp_Check = MakeListLookUp("LUp_Check", {{1, "Да", "Д", 1}, {0, "Нет", "Н", 0}});
    LUp_CheckRed = MakeListLookUp("LUp_CheckRed", {{1, "Да", "T", 3}, {0, "Нет", "N", 2}});
    LUp_OKError = MakeListLookUp("LUp_OKError", {{1, "Да", "T", 18}, {0, "Нет", "N", 19}});
    LUp_Ti = MakeListLookUp("LUp_Ti", {{5, "5 °C"}, {8, "8 °C"}, {12, "12 °C"}, {16, "16 °C"}, {18, "18 °C"},
                                       {20, "20 °C"}, {24, "24 °C"}, {32, "32 °C"}});
    SLUp_L = MakeSubLookUp("SLUp_L", LUp_Units.get(), {2, 4, 6});
    SLUp_DefCatSearchFields =
        MakeSubLookUp("SLUp_DefCatSearchFields", LUp_CatSearchFields.get(), {0, 1, 2, 3, 4, 5, 6});
    LUp_CatEditItemState = MakeListLookUp(
        "LUp_CatEditItemState", {{0, "ОК", "", 14, "Element wprowadzony poprawnie"},
                                 {1, "Do sprawdzenia", "", 10},
                                 {2, "Wymaga uzupełnienia", "", 13},
                                 {3, "Błędy w danych", "", 11},
                                 {4, "Brak danych", "", 12},
                                 {5, "Usunięty z katalogu", "", 15}});
    LUp_Info = MakeListLookUp("LUp_Info", {{0, "Informacja", "", 16}});
    LUp_HiLo = MakeHiLo("LUp_HiLo", 26);
    LUp_HiLo2 = MakeHiLo("LUp_HiLo2", 32);
    LUp_Month = MakeListLookUp(
        "LUp_Month", {{EmptyInt, "По умолчанию"}, {1, "январь", "31"}, {2, "февраль", "28|29"}, {3, "март", "31"},
                      {4, "апрель", "30"}, {5, "май", "31"}, {6, "июнь", "30"}, {7, "июль", "31"},
                      {8, "Sierpień", "31"}, {9, "сентябрь", "30"}, {10, "октябрь", "31"}, {11, "ноябрь", "30"},
                      {12, "декабрь", "31"}});
    LUp_Month->Caption = "Miesiące";
    SLUp_Month = MakeSubLookUp("SLUp_Month", LUp_Month.get(), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    LUp_Currency = MakeListLookUp(
        "LUp_Currency",
        {{0, "złoty polski", "PLN"}, {1, "bat tajlandzki", "THB"}, {2, "dolar amerykański", "USD"},
         {3, "dolar australijski", "AUD"}, {4, "dolar Hongkongu", "HKD"}, {5, "dolar kanadyjski", "CAD"},
         {6, "dolar nowozelandzki", "NZD"}, {7, "dolar singapurski", "SGD"}, {8, "euro", "EUR"},
         {9, "forint węgierski", "HUF"}, {10, "frank szwajcarski", "CHF"}, {11, "funt szterling", "GBP"},
         {12, "hrywna ukraińska", "UAH"}, {13, "jen japoński", "JPY"}, {14, "korona czeska", "CZK"},
         {15, "korona duńska", "DKK"}, {16, "korona islandzka", "ISK"}, {17, "korona norweska", "NOK"},
         {18, "korona szwedzka", "SEK"}, {19, "kuna chorwacka", "HRK"}, {20, "lej rumuński", "RON"},
         {21, "lew bułgarski", "BGN"}, {22, "lira turecka", "TRY"}, {23, "lit litewski", "LTL"},
         {24, "łat łotewski", "LVL"}, {25, "szekel izraelski", "ILS"}, {26, "peso chilijskie", "CLP"},
         {27, "peso filipińskie", "PHP"}, {28, "peso meksykańskie", "MXN"}, {29, "rand południowoafrykański", "ZAR"},
         {30, "real brazylijski", "BRL"}, {31, "ringgit malezyjski", "MYR"}, {32, "rubel rosyjski", "RUB"},
         {33, "rupia indonezyjska", "IDR"}, {34, "rupia indyjska", "INR"}, {35, "won południowokoreański", "KRW"},
         {36, "yuan renminbi", "CNY"}, {37, "SDR (MFW)", "XDR"}});
    LUp_UseUnits = MakeListLookUp(
        "LUp_UseUnits",
        {{1, "szt."}, {2, "szt./m"}, {3, "szt./m2"}, {4, "m/m2"}, {5, "kg/m3"}, {6, "kg/m2"}, {7, "l/m3"},
         {8, "l/m2"}, {9, "m2/m2"}, {10, "m/m"}, {19, "m3/m3"}, {20, "m/mb rury"}, {11, "szt./mb rury"},
         {12, "szt./mb obwodu pomieszczenia"}, {13, "szt./mb dylatacji"}, {14, "szt./rozdzielacz"},
         {21, "m2/rozdzielacz"}, {15, "szt./pętlę grzewczą"}, {16, "szt./pomieszczenie"},
         {17, "szt./pomieszczenie z termostatem"}, {18, "szt./pomieszczenie bez termostatu"}});
    LUp_Regions = MakeListLookUp(
        "LUp_Regions", {{1, "dolnośląskie"}, {2, "kujawsko-pomorskie"}, {3, "lubelskie"}, {4, "lubuskie"},
                        {5, "łódzkie"}, {6, "małopolskie"}, {7, "mazowieckie"}, {8, "opolskie"},
                        {9, "podkarpackie"}, {10, "podlaskie"}, {11, "pomorskie"}, {12, "śląskie"},
                        {13, "świętokrzyskie"}, {14, "warmińsko-mazurskie"}, {15, "wielkopolskie"},
                        {16, "zachodniopomorskie"}});
    for (int i = 0; i < LUp_Regions->Count(); ++i)
        LUp_Regions->GetItem(i)->SetIdStr(LUp_Regions->GetItem(i)->Caption);

    LUp_Year = std::make_unique<TNumLookUp>();
    LUp_Year->SetName("LUp_Year");
    LUp_Year->Caption = "Rok";
    LUp_Year->SetMinValue(1900);
    LUp_Year->SetMaxValue(2020);
    LUp_Year->SetIncrement(1);
    LUp_Year->SetDisplayLength(4);
    LUp_Year->SetNumFp(0);
    LUp_Year->SetHintMask("Rok %S");
    // Ids 4 to 6 name three further programs, this one first; their captions are our own.
    LUp_DataEnterSource = MakeListLookUp("LUp_DataEnterSource",
                                         {{0, "Wpisane przez użytkownika", "U", 33},
                                          {1, "Wczytane z TQV", "TQV", 34},
                                          {2, "Wczytane z IFC", "IFC"},
                                          {3, "Wczytane z GBXML", "GBXML"},
                                          {4, "Wczytane z H.V.", "HV"},
                                          {5, "Wczytane z programu zewnętrznego 1", "EXT1"},
                                          {6, "Wczytane z programu zewnętrznego 2", "EXT2"}});

    LUp_NonStandardChar = std::make_unique<TStringsLookUp>();
    LUp_NonStandardChar->SetName("LUp_NonStandardChar");
    LUp_NonStandardChar->Columns = 24;
    std::vector<std::string> chars;
    for (const char* row : {"ΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩ", "αβγδεζηθικλμνξοπρστυφχψω", "€§°±÷×‹›“”…‰©®¤†‡•¹²³¼½¾"})
        for (const char32_t c : Utf8Decode(row)) chars.push_back(Utf8Encode(std::u32string(1, c)));
    LUp_NonStandardChar->SetItemsStr(chars);
}

// ---- fonts and working options

namespace {

// The style set of each look-up id.
constexpr TFontStyles kStyleOfId[8] = {0, fsItalic, fsBold, fsBold | fsItalic, fsUnderline, fsItalic | fsUnderline,
                                       fsBold | fsUnderline, fsBold | fsItalic | fsUnderline};

} // namespace

int32_t FontStyleLookUpId(TFontStyles Style)
{
    for (int32_t i = 0; i < 8; ++i)
        if (kStyleOfId[i] == Style) return i;
    return 0;
}

TFontStyles FontStyleOfLookUpId(int32_t Id) { return Id < 0 || Id > 7 ? TFontStyles(0) : kStyleOfId[Id]; }

void TDM_System::MakeFonts()
{
    LUp_FontStyle = std::make_unique<TCustomLookUp>();
    LUp_FontStyle->SetName("LUp_FontStyle");
    const char* styles[8] = {"Обычный", "Курсив", "Жирный", "Жирный курсив", "Подчеркнутый", "Курсив подчеркнутый",
                             "Жирный подчеркнутый", "Жирный курсив подчеркнутый"};
    for (int32_t i = 0; i < 8; ++i) LUp_FontStyle->Add(std::make_unique<TCustomLookUpItem>(styles[i], i));

    R_Fonts = std::make_unique<TJwDBRecord>(nullptr);
    TJwDBRecord* r = R_Fonts.get();
    r->SetName("R_Fonts");
    auto font = [r]() { return dynamic_cast<TFont*>(r->GetLinkedObject()); };
    auto* name = NewRecordField<TEventStringField>(r, "PF_Name", "Шри&фт");
    name->OnGetText = [font](TCustomJwField*, std::string& v, bool, bool&) {
        if (TFont* f = font()) v = f->GetName();
    };
    name->OnSetText = [font](TCustomJwField*, const std::string& v, bool&) {
        if (TFont* f = font(); f && !v.empty()) f->SetName(v);
    };
    auto* style = NewRecordField<TEventLookUpField>(r, "PF_Style", "&Стиль шрифта");
    style->SetLookUp(LUp_FontStyle.get());
    style->OnGetValue = [font](TCustomJwField*, int32_t& v) {
        const TFont* f = font();
        v = f ? FontStyleLookUpId(f->GetStyle()) : EmptyInt;
    };
    style->OnSetValue = [font](TCustomJwField*, int32_t v) {
        if (TFont* f = font()) f->SetStyle(FontStyleOfLookUpId(v));
    };
    auto* size = NewRecordField<TEventIntegerField>(r, "PF_Size", "&Размер");
    size->SetMinValue(2);
    size->SetMaxValue(73);
    size->Increment = 1;
    size->OnGetValue = [font](TCustomJwField*, int32_t& v) {
        const TFont* f = font();
        v = f ? f->GetSize() : EmptyInt;
    };
    size->OnSetValue = [font](TCustomJwField*, int32_t v) {
        if (TFont* f = font(); f && v != EmptyInt) f->SetSize(v);
    };
}

void TDM_System::MakeConfig()
{
    R_Config = std::make_unique<TJwDBRecord>(nullptr);
    TJwDBRecord* r = R_Config.get();
    r->SetName("R_Config");
    struct {
        const char* Name;
        const char* Caption;
    } switches[] = {{"PF_DataAutoSave", "Сохранить файл данных"},
                    {"PF_CompressDataFiles", "Сжать файл с данными для расчетов"},
                    {"PF_CompressResFiles", "Сжать файл с итогами расчетов"},
                    {"PF_ConfigAutoSave", "Сохранить параметры программы"},
                    {"PF_DeskTopAutoSave", "Сохранить расположение окон"},
                    {"PF_BackUpData", "Создать запасную копию "},
                    {"PF_TimerDataAutoSave", "Сохранение данных каждые"},
                    {"PF_SaveDataBeforeCalc", "Сохранить данные перед началом расчетов"},
                    {"PF_StatusLine", "Панель состояния"},
                    {"PF_StatusLineHint", "Подсказки на панели состояния"}};
    for (const auto& sw : switches) NewRecordField<TDataBooleanField>(r, sw.Name, sw.Caption);
    ConfigField("PF_StatusLine")->OnChange = [](TCustomJwField* f) {
        if (TControl* panel = ApplProgress ? ApplProgress->Container() : nullptr) panel->SetVisible(f->GetAsBoolean());
    };

    auto* hints = NewRecordField<TEventBooleanField>(r, "PF_ShowHints", "Подсказки для элементов, указанных курсором");
    hints->OnGetValue = [](TCustomJwField*, bool& v) { v = Application && Application->ShowHint; };
    hints->OnSetValue = [](TCustomJwField*, bool v) {
        if (Application) Application->ShowHint = v;
    };
    auto* speed = NewRecordField<TEventIntegerField>(r, "PF_ReadHintCharPS", "Liczba zanków czytanych na sekundę");
    speed->SetMinValue(10);
    speed->SetMaxValue(80);
    speed->OnGetValue = [](TCustomJwField*, int32_t& v) { v = HintReadSpeed; };
    speed->OnSetValue = [](TCustomJwField*, int32_t v) { HintReadSpeed = v == EmptyInt ? 40 : v; };
    auto* label = NewRecordField<TLabelField>(r, "PL_Hints", "Время отображения подсказки");
    hints->OnChange = [label](TCustomJwField* f) { label->SetVisible(f->GetAsBoolean()); };
    auto* pause = NewRecordField<TEventIntegerField>(r, "PF_MinHintHidePause", "Минимальное время отображения подсказки");
    pause->SetUnits("с");
    pause->SetMinValue(1);
    pause->SetMaxValue(60);
    pause->Increment = 1;
    pause->OnGetValue = [](TCustomJwField*, int32_t& v) {
        v = static_cast<int32_t>(std::lround(HintMinHidePause / 1000.0));
    };
    pause->OnSetValue = [](TCustomJwField*, int32_t v) { HintMinHidePause = (v == EmptyInt ? 5 : v) * 1000; };
    NewRecordField<TDataBooleanField>(r, "PF_ResDataSynchro", "Синхронизация данных и итогов");
    auto* every = NewRecordField<TEventIntegerField>(r, "PF_AutoSaveTime", "Периодичность автоматического сохранения ");
    every->SetUnits("мин");
    every->SetMinValue(1);
    every->SetMaxValue(120);
    every->Increment = 1;
    every->OnGetValue = [this](TCustomJwField*, int32_t& v) { v = FAutoSaveTime; };
    every->OnSetValue = [this](TCustomJwField*, int32_t v) { FAutoSaveTime = v; };
    auto* pdf = NewRecordField<TEventBooleanField>(r, "PF_FormPDFModeEnabled", "");
    pdf->OnGetValue = [this](TCustomJwField*, bool& v) { v = PF_FormPDFModeEnabled; };
    pdf->OnSetValue = [this](TCustomJwField*, bool v) { PF_FormPDFModeEnabled = v; };
}

TCustomJwField* TDM_System::ConfigField(const char* Name) const { return R_Config->FindField(Name); }
TCustomJwField* TDM_System::FontField(const char* Name) const { return R_Fonts->FindField(Name); }

void TDM_System::ResetSettings()
{
    ResetFonts();
    SetConfigDefaults();
}

void TDM_System::ResetFonts()
{
    if (TableFont) AssignDefaultFont(*TableFont);
    SystemModuleServices().ResetPartFonts();
}

void TDM_System::SetConfigDefaults()
{
    const std::pair<const char*, bool> switches[] = {
        {"PF_DataAutoSave", false},   {"PF_ConfigAutoSave", true}, {"PF_DeskTopAutoSave", true},
        {"PF_BackUpData", true},      {"PF_TimerDataAutoSave", true}, {"PF_SaveDataBeforeCalc", true},
        {"PF_StatusLine", true},      {"PF_StatusLineHint", true}, {"PF_ShowHints", true},
        {"PF_ResDataSynchro", false}, {"PF_CompressDataFiles", false}, {"PF_CompressResFiles", false}};
    for (const auto& [name, on] : switches) ConfigField(name)->SetAsBoolean(on);
    ConfigField("PF_AutoSaveTime")->SetAsInteger(15);
}

void TDM_System::ReadSettings()
{
    TSearchReplaceEngin& e = SearchReplaceEngin();
    const std::pair<const char*, bool TSearchEngineState::*> options[] = {
        {"CaseSens", &TSearchEngineState::CASESens},   {"WordsOnly", &TSearchEngineState::WordsOnly},
        {"Global", &TSearchEngineState::Global},       {"Selection", &TSearchEngineState::Selection},
        {"Column", &TSearchEngineState::Column},       {"SearchUp", &TSearchEngineState::SearchUp},
        {"SearchDown", &TSearchEngineState::SearchDown}, {"FromCaret", &TSearchEngineState::FromCaret},
        {"FromStart", &TSearchEngineState::FromStart}, {"Question", &TSearchEngineState::Question},
        {"ReplaceAll", &TSearchEngineState::ReplaceAll}, {"Replace", &TSearchEngineState::ReplaceMode}};
    const TSearchReplaceEngin defaults;
    for (const auto& [key, field] : options)
        e.*field = SettingsReadBool("SearchReplace", key, ssUserVersion, defaults.*field);
    // A stored number outside its field's range counts as damage like a value that cannot
    // be read at all.
    auto inRange = [](TCustomJwField* f) {
        const int32_t v = f->GetAsInteger();
        return v == EmptyInt || (v >= f->GetMinValue() && v <= f->GetMaxValue());
    };
    // The stores give a number's default for a text that is none; such a text is damage too.
    auto numbersStored = [](TJwDBRecord& record, const std::string& path) {
        for (int i = 0; i < record.GetFieldCount(); ++i) {
            TCustomJwField* f = record.GetField(i);
            const uint8_t kind = f->GetKind();
            if (kind != fkInteger && kind != fkWord && kind != fkByte && kind != fkBoolean && kind != fkLookUp) continue;
            const std::string text =
                SettingsReadString(path + "\\" + record.GetName() + "\\" + f->GetName(), "V", ssUserVersion, "");
            int32_t value = 0;
            if (!text.empty() && !TextToInt(text, value)) return false;
        }
        return true;
    };
    bool read = numbersStored(*R_Config, "Config") && numbersStored(*R_Fonts, "TabFont");
    try {
        R_Config->LoadFromRegistry("Config", ssUserVersion);
        R_Fonts->SetLinkedObject(TableFont);
        R_Fonts->LoadFromRegistry("TabFont", ssUserVersion);
        for (const char* name : {"PF_ReadHintCharPS", "PF_MinHintHidePause", "PF_AutoSaveTime"})
            read = read && inRange(ConfigField(name));
        read = read && (!TableFont || (inRange(FontField("PF_Size")) && !TableFont->GetName().empty()));
    } catch (...) {
        read = false;
    }
    if (!read) {
        HintReadSpeed = 40;
        HintMinHidePause = 5000;
        ResetSettings();
    }
}

void TDM_System::MakeUnits()
{
    LUp_Units->SetName("LUp_Units");
    struct {
        int32_t Id;
        const char* Caption;
        const char* PerBase;
    } items[] = {{2, "м", "1"},         {4, "cm", "100"},          {6, "mm", "1000"},         {10, "м2", "1"},
                 {12, "cm2", "10000"},  {14, "mm3", "1000000"},    {20, "m3", "1"},           {22, "dm3 (l)", "1000"},
                 {24, "cm3 (ml)", "1000000"}, {30, "kg", "1"},     {32, "g", "1000"},         {34, "mg", "1000000"},
                 {35, "szt.", "1"}};
    for (const auto& u : items) LUp_Units->Add(std::make_unique<TCustomLookUpItem>(u.Caption, u.Id, "", u.PerBase));
    for (int i = 0; i < 5; ++i) LUp_Units->Add(std::make_unique<TCustomLookUpItem>("szt.", EmptyInt, "", "1"));
    UnitFactors.assign(LUp_Units->Count(), 0.0);
    for (int i = 0; i < LUp_Units->Count(); ++i) {
        TCustomLookUpItem* item = LUp_Units->GetItem(i);
        item->Caption = StripTextMarkup(item->Caption);
        UnitFactors[i] = TextToRealValue(item->GetIdStr());
    }
}

void CreateSystemDataModule()
{
    if (!TheSystemModule) TheSystemModule = std::make_unique<TDM_System>();
    DM_System = TheSystemModule.get();
}

void FreeSystemDataModule()
{
    DM_System = nullptr;
    TheSystemModule.reset();
}

// The system module's columns record of the catalog tree lists.

namespace {

struct TSysCatColumn {
    const char* Name;
    const char* Caption;
    const char* Property;
    const char* Hint;
    int MaxLength; // 0: the field's own
    int Table;
    int Tree;
};

std::unique_ptr<TJwDBRecord> MakeColumnsRecord(const char* Name, std::initializer_list<TSysCatColumn> Columns)
{
    auto record = std::make_unique<TJwDBRecord>(nullptr);
    record->SetName(Name);
    for (const TSysCatColumn& c : Columns) {
        auto* f = new TPropertyStringField(record.get());
        f->SetName(c.Name);
        f->SetCaption(c.Caption);
        f->SetRecord(record.get());
        f->ValueProperty = c.Property;
        if (*c.Hint) f->SetHint(c.Hint);
        if (c.MaxLength) f->SetMaxLength(c.MaxLength);
        f->SetTabDisplayLength(c.Table);
        f->SetTreeDisplayLength(c.Tree);
    }
    return record;
}

} // namespace

std::unique_ptr<TJwDBRecord> MakeCatTreeListColumns()
{
    return MakeColumnsRecord(
        "R_CatTreeListColumns",
        {{"PF_Symbol", "Символ", "DisplaySymbol",
          "В этом поле следует указать !LTerm_CatSymbol¤symbol katalogowy!l элемента каталога. Каждый элемент "
          "каталога должен иметь уникальный символ.",
          20, 20, 15},
         {"PF_Description", "Описание", "Description", "", 0, 50, 20}});
}

std::unique_ptr<TJwDBRecord> MakeCatLookTreeListColumns()
{
    return MakeColumnsRecord("R_CatLookTreeListColumns", {{"PF_Caption", "Символ", "Caption", "", 20, 20, 15}});
}
