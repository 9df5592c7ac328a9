// The drawing tool bar: its buttons, pages and look-up actions as the main window makes them.
#include "app/DrawToolBar.h"

#include <cstdlib>
#include <cstring>

#include "foundation/FGlyphs.h"
#include "datafw/CatLookUp.h"
#include "catalogs/DMCatFlatStations.h"
#include "catalogs/DMCatLowLossHeaders.h"
#include "catalogs/DMCatPumpModules.h"
#include "datafw/JwTabsExt.h"
#include "tables/Pulldbtn16.h"
#include "datafw/PullDownActions.h"
#include "drawing16/DrawWnd.h"
#include "drawing16/FZoomPullDown.h"
#include "platform/gui/ActnList.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Notebooks.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/SvgGlyphs.h"

namespace {

using F = TDrawToolFamily;
using R = TValveSetRule;

// At 96 pixels per inch; the bar grows with the screen's glyph size.
constexpr int ToolButtonDesignSize = 25;

// Page captions of the tab set, in page order.
constexpr const char* PageCaptions[DrawToolPageCount] = {
    "Трубопроводы", "Отопительные приборы", "Арматура", "Система однотрубная", "Источники тепла",
    "Квартирные станции", "Устройства", "Конструкция", "Графика", "Размножение и блоки", "Планы"};

}  // namespace

// Reads a list of kind numbers and ranges into a set: "53 55-58" gives 53, 55, 56, 57 and 58. Null
// and the empty text both give the empty set, so a caller that must tell them apart has to look at
// the text itself.
TKindSet16 DrawToolKinds(const char* text)
{
    TKindSet16 kinds;
    if (!text) return kinds;
    const char* p = text;
    while (*p) {
        char* end = nullptr;
        const long first = std::strtol(p, &end, 10);
        // When strtol finds no number it leaves end at p. Stepping over one character then is what
        // keeps the loop from standing still on a stray sign or trailing blanks.
        if (end == p) {
            ++p;
            continue;
        }
        long last = first;
        p = end;
        // A range is recognised only when the dash follows its first number directly. In "5 -7"
        // the dash is read as a minus sign, and the resulting -7 is dropped by the loop below.
        if (*p == '-') {
            // With nothing after the dash, as in "55-", strtol answers 0 and p still moves past
            // the dash. The range 55 to 0 is then empty, so not even 55 is entered.
            last = std::strtol(p + 1, &end, 10);
            p = end;
        }
        // Both ends of a range are included, and only kinds 0 to 255 are kept. A range written
        // backwards, such as "58-55", adds nothing.
        for (long k = first; k <= last && k < 256; ++k)
            if (k >= 0) kinds.set(static_cast<size_t>(k));
    }
    return kinds;
}

// The table behind the tool pages, one row per button. Within a page the buttons stand from left
// to right in row order. It is a static object built once and never changed, so pointers to its
// rows stay valid for the whole run; the tool bar relies on that when it links buttons to rows. A
// button's name must be unique over all pages, because the bar also finds buttons by name. Page
// counts from 1 and has to stay within the captions of the tab set.
const std::vector<TDrawToolDef>& DrawToolDefs()
{
    // Targets of the families that share them.
    static const char* const PipeSupply = "53 55-58 60-62 67-69 72-76 79-81";
    // Differs from the supply list in one kind only: it holds 59, the return pipe, where the
    // supply list holds 58, the supply pipe. Each of the two pipes can thus target its own kind
    // but not the other's.
    static const char* const PipeReturn = "53 55-57 59-62 67-69 72-76 79-81";
    // Holds both 58 and 59 as well as 72, the kind of the one-pipe line itself, and the two bypass
    // kinds 75 and 76.
    static const char* const PipeOne = "55 56 58-60 72 75 76";
    // These are exactly the kinds that the rows of the Pipe family draw: 58 supply, 59 return, 72
    // one-pipe, and 75 and 76 the vertical and horizontal bypass. A new pipe kind needs an entry
    // here before shaped fittings can target it.
    static const char* const ShapedTargets = "58 59 72 75 76";
    // Used by the label buttons of both page 8 and page 11, so it covers schematic kinds as well
    // as the plan kinds 103 to 105 and 107. A change here affects both buttons.
    static const char* const LabelTargets = "51-53 55-62 69 72-76 79-81 103-105 107";
    static const std::vector<TDrawToolDef> defs = {
        // ---- 1 pipes
        {1, "PSBtn_RuryZas", 0, F::Pipe, 58, 54, PipeSupply, 0, 0, "gl_PrzewZas", "Трубопровод подающий Тип A", R::None},
        {1, "PSBtn_RuryPow", 0, F::Pipe, 59, 53, PipeReturn, 0, 1, "gl_PrzewPow", "Трубопровод обратный Тип A", R::None},
        {1, "Sbtn_Koloano90", 21, F::ShapedFitting, 52, -1, ShapedTargets, 0, -1, "gl_DztKolano90", "Отвод 90°", R::None},
        {1, "Sbtn_Luk90", 22, F::ShapedFitting, 52, -1, ShapedTargets, 0, -1, "gl_DztLuk90", "Дуга 90°", R::None},
        {1, "Sbtn_Kolano45", 23, F::ShapedFitting, 52, -1, ShapedTargets, 0, -1, "gl_DztKolano45", "Отвод 45°", R::None},
        {1, "Sbtn_Luk45", 24, F::ShapedFitting, 52, -1, ShapedTargets, 0, -1, "gl_DztLuk45", "Дуга 45°", R::None},
        {1, "Sbtn_KompU", 25, F::ShapedFitting, 52, -1, ShapedTargets, 0, -1, "gl_DztKompU", "Компенсатор U-образный", R::None},
        {1, "Sbtn_KompM", 26, F::ShapedFitting, 52, -1, ShapedTargets, 0, -1, "gl_DztKompM", "Компенсатор", R::None},
        {1, "Sbtn_Red", 27, F::ShapedFitting, 52, -1, ShapedTargets, 0, -1, "gl_DztRed", "Сужение", R::None},
        {1, "Sbtn_Roz", 28, F::ShapedFitting, 52, -1, ShapedTargets, 0, -1, "gl_DztRoz", "Расширение", R::None},
        {1, "Sbtn_Obejscie", 29, F::ShapedFitting, 52, -1, ShapedTargets, 0, -1, "gl_DztObejscie", "Обход", R::None},
        {1, "Sbtn_Odsadzka", 30, F::ShapedFitting, 52, -1, ShapedTargets, 0, -1, "gl_DztOdsadzka", "Утка", R::None},
        {1, "PSBtn_RuryCon", 0, F::Plain, 67, 56, "53 58 59 72", 0, -1, nullptr, "Соединение удаленных трубопроводов", R::None},
        {1, "PSBtn_Rury1Rur", 0, F::Pipe, 72, 55, PipeOne, 0, 2, "gl_Przew1Rur", "Трубопровод однотрубный Тип A", R::None},
        // ---- 2 receivers
        {2, "PSBtn_GrzCzlonowy", 1, F::Radiator, 60, -1, "55-59", 5, -1, "gl_GrzCzlonowy", "Радиатор секционный", R::None},
        {2, "PSBtn_GrzPlytowy", 2, F::Radiator, 60, -1, "55-59", 1, -1, "gl_GrzPlytowy", "Радиатор панельный", R::None},
        {2, "PSBtn_GrzPlytowyVk", 3, F::Radiator, 60, -1, "55-59", 2, -1, "gl_GrzPlytowyVK", "Радиатор панельный VK", R::None},
        {2, "PSBtn_GrzKonwektor", 4, F::Radiator, 60, -1, "55-59", 3, -1, "gl_GrzKonwektorowy", "Конвектор", R::None},
        {2, "PSBtn_GrzKonwektorVk", 5, F::Radiator, 60, -1, "55-59", 4, -1, "gl_GrzKonwektorowyVK", "Конвектор VK", R::None},
        {2, "PSBtn_GrzLazienkowy", 6, F::Radiator, 60, -1, "55-59", 6, -1, "gl_GrzKLazienkowy", "Радиатор для ванной", R::None},
        {2, "PSBtn_GrzRuraOzebr", 10, F::Radiator, 60, -1, "55-59", 8, -1, "gl_GrzRuraOzebr1", "Ребристая труба", R::None},
        {2, "PSBtn_GrzRuraGlad", 14, F::Radiator, 60, -1, "55-59", 7, -1, "gl_GrzRuraGlad1", "Гладкая труба", R::None},
        {2, "PSBtn_GrzUser1", 0, F::Radiator, 60, -1, "55-59", 10, -1, nullptr, "Отопительные приборы пользователя 1", R::None},
        {2, "PSBtn_GrzUser2", 0, F::Radiator, 60, -1, "55-59", 11, -1, nullptr, "Отопительные приборы пользователя 2", R::None},
        {2, "PSBtn_OdbNagrzew", 1, F::OtherReceiver, 61, -1, "58 59", 0, -1, nullptr, "Воздухонагреватель", R::None},
        {2, "PSBtn_OdbPogrzCWU", 2, F::OtherReceiver, 61, -1, "58 59", 0, -1, nullptr, "Подогреватель ГВС", R::None},
        {2, "PSBtn_OdbGrzPodl", 3, F::OtherReceiver, 61, -1, "58 59", 0, -1, nullptr, "Напольное отопление", R::None},
        {2, "PSBtn_OdbPetla1Rur", 0, F::OtherReceiver, 61, -1, "58 59", 0, -1, nullptr, "Петля однотрубная", R::None},
        {2, "PSBtn_GrzPodlP", 3, F::FloorHeating, 68, 226, "58 59", 0, -1, "GL_GrzPodl", "Подпольный отопительный прибор", R::None},
        // ---- 3 fittings
        {3, "PSBtn_DztZawTerm", 14, F::Fitting, 52, -1, nullptr, 12, -1, "gl_DztZaworTermost", "Термостатический клапан", R::None},
        {3, "PSBtn_DztZawOdc", 1, F::Fitting, 52, -1, nullptr, 16, -1, "gl_DztZawor", "Запорный клапан", R::None},
        {3, "PSBtn_DztRegdP", 7, F::Fitting, 52, -1, nullptr, 17, -1, "gl_DztRdP", "Регулятор перепада давления", R::None},
        {3, "PSBtn_DztRegG", 9, F::Fitting, 52, -1, nullptr, 18, -1, "gl_DztRG", "Регулятор расхода", R::None},
        {3, "PSBtn_DztLC", 11, F::Fitting, 52, -1, nullptr, 20, -1, "gl_DztPrzepluwom", "Счетчик", R::None},
        {3, "PSBtn_DztZawZwr", 12, F::Fitting, 52, -1, nullptr, 21, -1, "gl_DztZaworZwr", "Обратный клапан", R::None},
        {3, "PSBtn_DztFiltr", 19, F::Fitting, 52, -1, nullptr, 28, -1, "gl_DztFiltr", "Фильтр", R::None},
        {3, "PSBtn_DztOdmulacz", 20, F::Fitting, 52, -1, nullptr, 29, -1, "gl_DztOdmulacz", "Грязеуловитель", R::None},
        {3, "PSBtn_DztRegSil", 60, F::Fitting, 52, -1, nullptr, 19, -1, "gl_DztZawor3D", "Смесительный клапан с приводом", R::None},
        {3, "PSBtn_DztUser1", 0, F::Fitting, 52, -1, nullptr, 30, -1, nullptr, "Арматура пользователя 1", R::None},
        {3, "PSBtn_DztUser2", 0, F::Fitting, 52, -1, nullptr, 31, -1, nullptr, "Арматура пользователя 2", R::None},
        {3, "SBtn_DztKryza", 105, F::ShapedFitting, 52, -1, ShapedTargets, 0, -1, nullptr, "Дроссельная шайба", R::None},
        {3, "SBtn_DztSetKv", 106, F::ShapedFitting, 52, -1, ShapedTargets, 0, -1, nullptr, "Сопротивление Kv", R::None},
        {3, "SBtn_Sygcis", 39, F::ShapedFitting, 52, -1, ShapedTargets, 0, -1, nullptr, "Сигнализатор давления", R::None},
        {3, "PSBtn_DztZawZesp", 17, F::Fitting, 52, -1, nullptr, 13, -1, "gl_DztZaworTermZesp", "Гарнитура радиаторная", R::ValveSet},
        {3, "PSBtn_DztZawVK", 43, F::Fitting, 52, -1, nullptr, 42, -1, "gl_DZTZaworGrzVK", "Гарнитура VK", R::ValveSetWithValve},
        {3, "PSBtn_DztDys", 42, F::Fitting, 52, -1, nullptr, 44, -1, "gl_DztDystrGrzTerm", "Распределитель радиаторный", R::Orifice},
        {3, "PSBtn_DztZawTerm1Rur2", 62, F::Fitting, 52, -1, nullptr, 14, -1, "gl_DztZaworTermost1Rur", "Термостатический клапан однотрубный", R::None},
        {3, "PSBtn_DztZawZesp1Rur2", 65, F::Fitting, 52, -1, nullptr, 15, -1, "gl_DztZaworTermZesp1Rur", "Гарнитура однотрубная", R::ValveSetOnePipe},
        {3, "PSBtn_DztZawVK1Rur2", 70, F::Fitting, 52, -1, nullptr, 41, -1, "gl_DZTZaworGrzVK1Rur", "Гарнитура VK однотрубная", R::ValveSetWithValveOnePipe},
        {3, "PSBtn_DztDys1Rur2", 69, F::Fitting, 52, -1, nullptr, 45, -1, "gl_DztDystrGrzTerm1Rur", "Распределитель однотрубный", R::OrificeOnePipe},
        {3, "PSBtn_DztRozdz", 31, F::Manifold, 53, -1, "58 59 67", 22, -1, "gl_DztRozdz", "Распределитель", R::None},
        {3, "PSBtn_DztRozdzZaw", 32, F::Manifold, 53, -1, "58 59 67", 23, -1, "gl_DztRozdzZaw", "Распределитель с клапанами", R::None},
        {3, "PSBtn_DztRozdzRur", 33, F::PipeManifold, 54, 149, "58 59", 0, -1, "gl_DztRozdzRur", "Трубный распределитель", R::None},
        {3, "PSBtn_to_Rozdz2Boczny", 181, F::ManifoldGroup, 78, -1, "58 59", 24, -1, "gl_DztRozdz2Boczny", "Группа распределителей боковая", R::None},
        {3, "PSBtn_Rozdz2DolnyGora", 182, F::ManifoldGroup, 78, -1, "58 59", 25, -1, "gl_DztRozdz2DolnyGora", "Группа распределителей нижняя", R::None},
        {3, "PullDownSBtn161", 183, F::ManifoldGroup, 78, -1, "58 59", 26, -1, "gl_DztRozdz2DolnyGoraDol", "Группа распределителей", R::None},
        {3, "SBtn_ManifoldBox", DrawCommandTag, F::Command, 0, 0, nullptr, 0, -1, nullptr, "Шкафы распределителей", R::None},
        // ---- 4 one-pipe system
        {4, "PSBtn_Rury1RurA", 0, F::Pipe, 72, 55, PipeOne, 0, 2, "gl_Przew1Rur", "Трубопровод однотрубный Тип A", R::None},
        {4, "PSBtn_DztZawTerm1Rur", 62, F::Fitting, 52, -1, nullptr, 14, -1, "gl_DztZaworTermost1Rur", "Термостатический клапан однотрубный", R::None},
        {4, "PSBtn_DztZawZesp1Rur", 65, F::Fitting, 52, -1, nullptr, 15, -1, "gl_DztZaworTermZesp1Rur", "Гарнитура однотрубная", R::ValveSetOnePipe},
        {4, "PSBtn_DztZawVK1Rur", 70, F::Fitting, 52, -1, nullptr, 41, -1, "gl_DZTZaworGrzVK1Rur", "Гарнитура VK однотрубная", R::ValveSetWithValveOnePipe},
        {4, "PSBtn_DztDys1Rur", 69, F::Fitting, 52, -1, nullptr, 45, -1, "gl_DztDystrGrzTerm1Rur", "Распределитель однотрубный", R::OrificeOnePipe},
        {4, "SBtn_BypasV", 0, F::Pipe, 75, 238, "58 59 72", 0, 2, nullptr, "Замыкающий участок вертикальный Тип A", R::None},
        {4, "SBtn_BypasH", 0, F::Pipe, 76, 239, "58 59 72", 0, 2, nullptr, "Замыкающий участок горизонтальный Тип A", R::None},
        // ---- 5 heat sources
        {5, "SBtn_KociolStojacy", 0, F::HeatSource, 62, -1, "", 0, -1, nullptr, "Котел напольный", R::None},
        {5, "SBtn_KociolWiszacy", 1, F::HeatSource, 62, -1, "", 0, -1, nullptr, "Котел настенный", R::None},
        {5, "SBtn_Wymiennik", 2, F::HeatSource, 62, -1, "", 0, -1, nullptr, "Теплообменник", R::None},
        {5, "SBtn_WymiennikPlyt", 3, F::HeatSource, 62, -1, "", 0, -1, nullptr, "Теплообменник пластинчатый", R::None},
        {5, "SBtn_PunktZasilania", 4, F::HeatSource, 62, -1, "", 0, -1, nullptr, "Точка питания", R::None},
        {5, "Sbtn_Zmiesz2", 0, F::Mixing, 69, -1, "", 0, -1, nullptr, "Смесительный узел", R::None},
        {5, "Sbtn_Zmiesz1", 1, F::Mixing, 69, -1, "", 0, -1, nullptr, "Смесительный узел", R::None},
        {5, "Sbtn_Zmiesz4", 2, F::Mixing, 69, -1, "", 0, -1, nullptr, "Смесительный узел", R::None},
        {5, "Sbtn_Zmiesz6", 6, F::Mixing, 69, -1, "", 0, -1, nullptr, "Смесительный узел", R::None},
        {5, "Sbtn_Zmiesz7", 7, F::Mixing, 69, -1, "", 0, -1, nullptr, "Смесительный узел", R::None},
        {5, "Sbtn_Zmiesz8", 8, F::Mixing, 69, -1, "", 0, -1, nullptr, "Смесительный узел", R::None},
        {5, "Sbtn_Zmiesz9", 9, F::Mixing, 69, -1, "", 0, -1, nullptr, "Смесительный узел", R::None},
        {5, "Sbtn_Zmiesz10", 10, F::Mixing, 69, -1, "", 0, -1, nullptr, "Смесительный узел", R::None},
        {5, "Sbtn_Zmiesz11", 11, F::Mixing, 69, -1, "", 0, -1, nullptr, "Смесительный узел", R::None},
        {5, "Sbtn_LowLossHeader", 12, F::Equipment, 79, 16419, "", 0, -1, nullptr, "Гидравлическая стрелка", R::None},
        {5, "Sbtn_LowLossHeaderPump", 12, F::Equipment, 79, 16419, "", 0, -1, nullptr, "Гидравлическая стрелка с насосами", R::None},
        {5, "SBtn_PumpModuleMix", 1, F::Equipment, 81, 16419, "", 0, -1, "gl_DztModulPomp3D", "Насосная группа смесительная", R::None},
        {5, "SBtn_PumpModule", 1, F::Equipment, 81, 16419, "", 0, -1, "gl_DZTModulPomp", "Насосная группа", R::None},
        {5, "SBtn_PumpModuleMixTR", 1, F::Equipment, 81, 16419, "", 0, -1, "gl_DztModulPomp4D", "Насосная группа смесительная TR", R::None},
        // ---- 6 flat stations
        {6, "Sbtn_HeatBuffer", 13, F::Equipment, 80, 16419, "", 0, -1, nullptr, "Буферный накопитель тепла", R::None},
        {6, "Sbtn_HeatBufferPump", 13, F::Equipment, 80, 16419, "", 0, -1, nullptr, "Буферный накопитель тепла с насосом", R::None},
        {6, "PSbtn_FlatStation", 0, F::Equipment, 73, 35, "58 59", 0, -1, nullptr, "Квартирная станция", R::None},
        // ---- 7 devices
        {7, "SBtn_Pompa", 0, F::Accessory, 51, -1, "58 59", 0, -1, "gl_Pompa", "Насос", R::None},
        {7, "SBtn_PompaBliz", 1, F::Accessory, 51, -1, "58 59", 0, -1, "gl_PompaBliz", "Сдвоенный насос", R::None},
        {7, "SBtn_Odpow", 2, F::Accessory, 51, -1, "53 58 59", 0, -1, nullptr, "Воздухоотводчик", R::None},
        {7, "SBtn_Termom", 3, F::Accessory, 51, -1, "53 58 59", 0, -1, nullptr, "Термометр", R::None},
        {7, "SBtn_Manom", 4, F::Accessory, 51, -1, "53 58 59", 0, -1, nullptr, "Манометр", R::None},
        {7, "SBtn_ZawBezp", 7, F::Accessory, 51, -1, "53 58 59", 0, -1, nullptr, "Предохранительный клапан", R::None},
        {7, "SBtn_NWDol", 5, F::Accessory, 51, -1, "", 0, -1, nullptr, "Расширительный бак", R::None},
        {7, "SBtn_NWGora", 6, F::Accessory, 51, -1, "", 0, -1, nullptr, "Расширительный бак открытый", R::None},
        {7, "SBtn_RaiserCir", 8, F::Accessory, 51, 35, "", 0, -1, nullptr, "Термический циркуляционный мост", R::None},
        {7, "SBtn_RaiserCirTop", 9, F::Accessory, 51, 35, "", 0, -1, nullptr, "Термический циркуляционный мост верхний", R::None},
        // ---- 8 construction
        {8, "SBtn_Pomieszczenie", 0, F::Plain, 63, 52, "", 0, -1, nullptr, "Помещение", R::None},
        {8, "SBtn_Stropy", 0, F::Plain, 65, 51, "", 0, -1, nullptr, "Перекрытие между этажами", R::None},
        {8, "SBtn_Kota0", 0, F::Plain, 15, 28, "65", 0, -1, nullptr, "Нулевая отметка", R::None},
        {8, "SBtn_Kota", 0, F::Plain, 14, 29, "65", 0, -1, nullptr, "Отметка уровня", R::None},
        {8, "SBtn_ItemLabel", 0, F::Plain, 10, 24, LabelTargets, 0, -1, nullptr, "Этикетка элемента", R::None},
        {8, "SBtn_DimH", 0, F::Plain, 20, 31, "", 0, -1, nullptr, "Размер горизонтальный", R::None},
        {8, "SBtn_DimV", 0, F::Plain, 21, 30, "", 0, -1, nullptr, "Размер вертикальный", R::None},
        {8, "SBtn_WizFlors", DrawCommandTag, F::Command, 0, 0, nullptr, 0, -1, nullptr, "Мастер этажей", R::None},
        // ---- 9 graphics
        {9, "SBtn_Point", 0, F::Plain, 2, 19, "", 0, -1, nullptr, "Точка", R::None},
        {9, "SBtn_Line", 0, F::Plain, 3, 18, "", 0, -1, nullptr, "Линия", R::None},
        {9, "SBtn_FillRect", 0, F::Plain, 4, 21, "", 0, -1, nullptr, "Прямоугольник заполненный", R::None},
        {9, "SBtn_Rect", 0, F::Plain, 5, 20, "", 0, -1, nullptr, "Прямоугольник", R::None},
        {9, "SBtn_Circle1", 0, F::Plain, 6, 22, "", 0, -1, nullptr, "Окружность", R::None},
        {9, "SBtn_FillCircle", 0, F::Plain, 7, 23, "", 0, -1, nullptr, "Круг", R::None},
        {9, "SBtn_Arc", 0, F::Plain, 8, 33, "", 0, -1, nullptr, "Дуга", R::None},
        {9, "SBtn_TextLabel", 0, F::Plain, 11, 25, "", 0, -1, nullptr, "Надпись с выноской", R::None},
        {9, "Sbtn_Text", 0, F::Plain, 12, 26, "", 0, -1, nullptr, "Текст", R::None},
        {9, "Sbtn_TextRect", 0, F::Plain, 13, 27, "", 0, -1, nullptr, "Текст в рамке", R::None},
        {9, "SBtn_FillArc", 0, F::Plain, 24, 34, "", 0, -1, nullptr, "Сектор", R::None},
        {9, "SBtn_FillTriangle", 0, F::Plain, 25, 35, "", 0, -1, nullptr, "Треугольник", R::None},
        {9, "SBtn_WinPict", 0, F::Picture, 23, 12, "", 0, -1, nullptr, "Рисунок", R::None},
        {9, "SBtn_LayEdit", 0, F::Command, 0, 0, nullptr, 0, -1, nullptr, "Формат слоев рисунка", R::None},
        {9, "SpeedButton20", 0, F::Command, 0, 0, nullptr, 0, -1, nullptr, "Перенести на другой слой", R::None},
        // ---- 10 multiplication and blocks
        {10, "SBtn_WizNextFlor", DrawCommandTag, F::Command, 0, 0, nullptr, 0, -1, nullptr, "Следующий этаж", R::None},
        {10, "SBtn_WizNextRight", DrawCommandTag, F::Command, 0, 0, nullptr, 0, -1, nullptr, "Размножить вправо", R::None},
        {10, "SBtn_WizNextLeft", DrawCommandTag, F::Command, 0, 0, nullptr, 0, -1, nullptr, "Размножить влево", R::None},
        {10, "SBtn_WizPionoP", DrawCommandTag, F::Command, 0, 0, nullptr, 0, -1, nullptr, "Блоки стояков", R::None},
        {10, "SBtn_WizSysMieszk", DrawCommandTag, F::Command, 0, 0, nullptr, 0, -1, nullptr, "Блоки квартирных систем", R::None},
        {10, "SBtn_WizSysRozdz", DrawCommandTag, F::Command, 0, 0, nullptr, 0, -1, nullptr, "Блоки распределительных систем", R::None},
        {10, "SBtn_WizUser1", DrawCommandTag, F::Command, 0, 0, nullptr, 0, -1, nullptr, "Блоки пользователя 1", R::None},
        {10, "SBtn_WizUser2", DrawCommandTag, F::Command, 0, 0, nullptr, 0, -1, nullptr, "Блоки пользователя 2", R::None},
        {10, "SBtn_WizUser3", DrawCommandTag, F::Command, 0, 0, nullptr, 0, -1, nullptr, "Блоки пользователя 3", R::None},
        {10, "SBtn_WizUser4", DrawCommandTag, F::Command, 0, 0, nullptr, 0, -1, nullptr, "Блоки пользователя 4", R::None},
        {10, "SBtn_WizUser5", DrawCommandTag, F::Command, 0, 0, nullptr, 0, -1, nullptr, "Блоки пользователя 5", R::None},
        {10, "SBtn_WizUser6", DrawCommandTag, F::Command, 0, 0, nullptr, 0, -1, nullptr, "Блоки пользователя 6", R::None},
        {10, "SBtn_WizUser7", DrawCommandTag, F::Command, 0, 0, nullptr, 0, -1, nullptr, "Блоки пользователя 7", R::None},
        {10, "SBtn_NewBlock", DrawCommandTag, F::Command, 0, 0, nullptr, 0, -1, nullptr, "Создать блок", R::None},
        // ---- 11 plans
        {11, "Sbtn_Synchro", 0, F::Link, 27, 13, nullptr, 0, -1, nullptr, "Связь схемы с планами", R::None},
        {11, "SBtn_PrzewZasRzut", 0, F::Plain, 104, 54, "104", 0, -1, nullptr, "Трубопровод подающий на плане", R::None},
        {11, "SBtn_PrzewPowRzut", 0, F::Plain, 105, 53, "105", 0, -1, nullptr, "Трубопровод обратный на плане", R::None},
        {11, "SBtn_Przew1RurRzut", 0, F::Plain, 107, 55, "107", 0, -1, nullptr, "Трубопровод однотрубный на плане", R::None},
        {11, "SBtn_GrzRzut", 0, F::Plain, 101, 230, "", 0, -1, nullptr, "Отопительный прибор на плане", R::None},
        {11, "SBtn_PodlRzut", 0, F::Plain, 102, 227, "", 0, -1, nullptr, "Подпольный отопительный прибор на плане", R::None},
        {11, "SBtn_ArmRzut", 0, F::Plain, 103, 117, "", 0, -1, nullptr, "Арматура на плане", R::None},
        {11, "SBtn_UrzLabelRzut", 0, F::Plain, 100, 229, "", 0, -1, nullptr, "Описание элемента на плане", R::None},
        {11, "SBtn_PomLabelRzut", 0, F::Plain, 106, 228, "", 0, -1, nullptr, "Описание помещения на плане", R::None},
        {11, "SBtn_ItemLabelRzut", 0, F::Plain, 10, 24, LabelTargets, 0, -1, nullptr, "Этикетка элемента", R::None},
    };
    // Returned by reference on purpose: a copy would have rows at other addresses, and pointers
    // into it would not outlive the copy.
    return defs;
}

// Builds the whole bar on the owner form, which owns the controls; the bar itself keeps plain
// pointers to them. The click handlers capture this object, so it has to live as long as the
// buttons can raise events. The pages must be built before the first tab and page are selected at
// the end.
TDrawToolBar::TDrawToolBar(TForm* owner, TComboBox* layersBox) : FOwner(owner), FLayersBox(layersBox)
{
    P_ToolB_Picture = new TPanel(owner);
    P_ToolB_Picture->SetName("P_ToolB_Picture");
    P_ToolB_Picture->SetParent(owner);
    P_ToolB_Picture->SetCaption("");
    // The design height is 80: 29 for the mode bar, 20 for the tabs, and 31 left over for the tool
    // buttons, which are 25 high and start at 1. Larger buttons or another row need more height
    // here.
    P_ToolB_Picture->SetHeight(ScreenGlyphSize(2 * ToolButtonDesignSize + 30));
    P_ToolB_Picture->SetAlign(alTop);
    // The bar starts hidden, and nothing in this constructor shows it again.
    P_ToolB_Picture->SetVisible(false);
    BuildModeBar();
    BuildActions();
    BuildPages();
    JwTabSetExt1->SetTabIndex(0);
    // The page is set along with the tab, so that the two agree from the start whether or not
    // setting the tab index raises its change event.
    NB_DrawButtons->SetPageIndex(0);
}

namespace {

// A button showing the glyph of that name of the glyph resource form.
TSpeedButton* NewToolButton(TWinControl* parent, TComponent* owner, const std::string& name, const char* glyph,
                            bool pullDown)
{
    // The flag decides the class of the object, not just its look. Code that asked for a pull-down
    // button may therefore cast the result to TPullDownSBtn16.
    TSpeedButton* b = pullDown ? new TPullDownSBtn16(owner) : new TSpeedButton(owner);
    b->SetName(name);
    b->SetParent(parent);
    b->SetFlat(true);
    const int size = ScreenGlyphSize(ToolButtonDesignSize);
    // A pull-down button is wider by 8 design pixels, so it measures 33 by 25 where a plain one is
    // 25 by 25. The layout code adds up real widths and needs no knowledge of this.
    b->SetWidth(size + (pullDown ? ScreenGlyphSize(8) : 0));
    b->SetHeight(size);
    // When the glyph resources have no image of that name the button is still made, only without a
    // picture.
    if (const TBitmap* g = GlyphsResGlyph(glyph)) b->SetGlyph(*g);
    return b;
}

}  // namespace

// Makes the upper row: the two mode buttons, selection, scale, repaint and the view buttons, and
// then the layers box if there is one. The row is laid out from left to right with x as the
// running position, so the order of the statements is the order on the screen.
void TDrawToolBar::BuildModeBar()
{
    P_DrawBar1 = new TPanel(FOwner);
    P_DrawBar1->SetName("P_DrawBar1");
    P_DrawBar1->SetParent(P_ToolB_Picture);
    P_DrawBar1->SetCaption("");
    P_DrawBar1->SetHeight(ScreenGlyphSize(ToolButtonDesignSize + 4));
    P_DrawBar1->SetAlign(alTop);
    int x = 2;
    // Places a button at x, moves x past it with a gap of 1, and enters the button by name for
    // Button(). With 25-pixel buttons the first two stand at 2 and 28. It uses the width the
    // button has at that moment, so a later change of width has to be made up for by hand.
    const auto place = [&](TSpeedButton* b, const std::string& hint) {
        b->SetLeft(x);
        b->SetTop(2);
        b->Hint = hint;
        x += b->GetWidth() + 1;
        FButtons[b->GetName()] = b;
        return b;
    };
    SBtn_PicEdit = place(NewToolButton(P_DrawBar1, FOwner, "SBtn_PicEdit", "SBtn_PicEdit", false), "Режим рисования");
    // The two mode buttons share group 2 and do not allow all buttons up, so once one of them is
    // down, a click can only move the choice to the other.
    SBtn_PicEdit->SetGroupIndex(2);
    SBtn_PicEdit->OnClick = [this](TObject*) { PicEditClick(); };
    SBtn_TabEdit = place(NewToolButton(P_DrawBar1, FOwner, "SBtn_TabEdit", "SBtn_TabEdit", false), "Режим правки данных элементов");
    SBtn_TabEdit->SetGroupIndex(2);
    SBtn_TabEdit->OnClick = [this](TObject*) { TabEditClick(); };
    x += 6;
    SBtn_Select = place(NewToolButton(P_DrawBar1, FOwner, "SBtn_Select", "SBtn_Select", false), "Выбор объектов");
    // Selection belongs to the same group as panning and the drawing tools on the pages, so
    // pressing any one of them releases the others. Unlike in the mode group, all of them may be
    // up at once.
    SBtn_Select->SetGroupIndex(DrawToolGroup);
    SBtn_Select->SetAllowAllUp(true);
    SBtn_Select->OnClick = [this](TObject*) { SelectTool(); };
    // The cast is sound because the last argument of NewToolButton is true, which makes it create
    // this class.
    PullDBtn_ScaleR = static_cast<TPullDownSBtn16*>(
        place(NewToolButton(P_DrawBar1, FOwner, "PullDBtn_ScaleR", "PullDBtn_ScaleR", true), "Масштаб рисунка"));
    PullDBtn_ScaleR->SetWidth(ScreenGlyphSize(56));
    PullDBtn_ScaleR->OnPullDown = [this](TObject*, int, int, int, int) {
        // The drawing window is read when the list is opened, not when the button is made, so the
        // zoom list works on the window active at that time.
        ShowZoomPullDown(PullDBtn_ScaleR, ActiveDrawWnd16);
        // The caption is emptied after the pull-down, so the button goes on showing its glyph
        // alone.
        PullDBtn_ScaleR->SetCaption("");
    };
    // The button was placed with its original width and then widened to 56, so x is moved on by
    // the difference. At design size it stands at 86 and x was left at 120; adding 56 - 25 - 8 =
    // 23 gives 143, which is 86 + 56 + 1. Without this the repaint button would overlap it.
    x += ScreenGlyphSize(56) - ScreenGlyphSize(ToolButtonDesignSize) - ScreenGlyphSize(8);
    SBtn_Repaint = place(NewToolButton(P_DrawBar1, FOwner, "SBtn_Repaint", "SBtn_Repaint", false), "Подчистить рисунок");
    SBtn_Repaint->OnClick = [this](TObject*) { RepaintClick(); };
    Btn_Pan = place(NewToolButton(P_DrawBar1, FOwner, "Btn_Pan", "Btn_Pan", false), "Перемещение рисунка");
    Btn_Pan->SetGroupIndex(DrawToolGroup);
    Btn_Pan->SetAllowAllUp(true);
    Btn_Pan->OnClick = [this](TObject*) { PanClick(); };
    SB_ZoomPrev = place(NewToolButton(P_DrawBar1, FOwner, "SB_ZoomPrev", "SB_ZoomPrev", false), "Предыдущий масштаб");
    SB_ZoomPrev->OnClick = [this](TObject*) { ZoomPrevClick(); };
    SB_ZoomDynamic = place(NewToolButton(P_DrawBar1, FOwner, "SB_ZoomDynamic", "SB_ZoomDynamic", false), "Zoom плавно");
    SB_ZoomDynamic->OnClick = [this](TObject*) { ZoomDynamicClick(); };
    // The layers box comes from the caller and may be null. It is moved from its former parent
    // into this row, behind the last button; at design size x is 247 by then, so the box starts at
    // 255.
    if (FLayersBox) {
        FLayersBox->SetParent(P_DrawBar1);
        FLayersBox->SetBounds(x + 8, 3, ScreenGlyphSize(200), ScreenGlyphSize(22));
    }
}

// Makes the lower part: a tab set at the bottom, a notebook above it, and one button for each row
// of DrawToolDefs. It also fills the two maps through which buttons are later found by name and
// rows by button.
void TDrawToolBar::BuildPages()
{
    P_DrawBar2 = new TPanel(FOwner);
    P_DrawBar2->SetName("P_DrawBar2");
    P_DrawBar2->SetParent(P_ToolB_Picture);
    P_DrawBar2->SetCaption("");
    P_DrawBar2->SetAlign(alClient);
    JwTabSetExt1 = new TJwTabSetExt(FOwner);
    JwTabSetExt1->SetName("JwTabSetExt1");
    JwTabSetExt1->SetParent(P_DrawBar2);
    JwTabSetExt1->SetHeight(ScreenGlyphSize(20));
    JwTabSetExt1->SetAlign(alBottom);
    NB_DrawButtons = new TNotebook(FOwner);
    NB_DrawButtons->SetName("NB_DrawButtons");
    NB_DrawButtons->SetParent(P_DrawBar2);
    NB_DrawButtons->SetAlign(alClient);
    // Keeps a separate running position for each page, so rows of different pages could be mixed
    // in the table without disturbing the layout. Each page starts at 2.
    std::vector<int> nextLeft(DrawToolPageCount, 2);
    // A page and its tab are added in the same step, so tab n belongs to page n. ShowPageOfTab
    // uses the tab's index as the page index and depends on this.
    for (const char* caption : PageCaptions) {
        NB_DrawButtons->AddPage(caption);
        JwTabSetExt1->GetTabs()->Add(caption);
    }
    for (const TDrawToolDef& def : DrawToolDefs()) {
        // The table counts pages from 1 and the notebook from 0. The same shift is used for
        // nextLeft, which has no range check, so a row's page must lie between 1 and
        // DrawToolPageCount.
        TPage* page = NB_DrawButtons->Pages(def.Page - 1);
        // A button gets a pull-down part if its row names a list or a pipe kind, or if its family
        // always has one. The sectional radiator with list 5 and the supply pipe with pipe kind 0
        // qualify; the 90° bend, with list 0 and pipe kind -1, stays a plain button. Pipe kind 0
        // is a real value, which is why the test is >= 0, whereas list 0 means none.
        const bool pullDown = def.List > 0 || def.PipeKind >= 0 || def.Family == F::FloorHeating ||
                              def.Family == F::Equipment || def.Family == F::Picture;
        // A row without a glyph name uses the button's own name to find its image.
        TSpeedButton* b = NewToolButton(page, FOwner, def.Name, def.Glyph ? def.Glyph : def.Name, pullDown);
        int& left = nextLeft[static_cast<size_t>(def.Page - 1)];
        b->SetLeft(left);
        b->SetTop(1);
        // On the first page the two pipe buttons are 33 wide and the bends 25, so at design size
        // the first four buttons stand at 2, 36, 70 and 96.
        left += b->GetWidth() + 1;
        b->Tag = def.Tag;
        b->Hint = def.Hint;
        // Commands act at once and are not tools that stay chosen. They are left out of the group,
        // so clicking one does not release the tool that is down.
        if (def.Family != F::Command) {
            b->SetGroupIndex(DrawToolGroup);
            b->SetAllowAllUp(true);
        }
        // The handler captures b by value, so each button passes itself to ToolClick, where DefOf
        // can find its row.
        b->OnClick = [this, b](TObject*) { ToolClick(b); };
        // The cast succeeds only for buttons made with the pull-down class; plain ones get no
        // pull-down handler.
        if (auto* pd = dynamic_cast<TPullDownSBtn16*>(b))
            pd->OnPullDown = [this, b](TObject*, int, int, int, int) { ToolPullDown(b); };
        // Shares the map with the mode bar, so a tool named like a button of the upper row, or
        // like another tool, would take over its entry.
        FButtons[def.Name] = b;
        // Stores the address of the table row itself. This is valid because def is a reference
        // into the static table and not a copy.
        FDefs[b] = &def;
    }
    // Attached last, when the tabs, pages and buttons are complete, so filling the tab set cannot
    // switch pages halfway through.
    JwTabSetExt1->OnChange = [this](TObject*, int tab) { ShowPageOfTab(tab); };
}

// Creates the look-up actions through which equipment is chosen, enters them by name in FActions
// and then connects their look-ups. It runs before the pages are built and needs nothing from
// them.
void TDrawToolBar::BuildActions()
{
    ActionList1 = new TActionList(FOwner);
    ActionList1->SetName("ActionList1");
    const struct {
        const char* name;
        const char* category;
        int32_t defaultType;
    } actions[] = {
        {"act_FlatStation", "Recivers", 0},          {"act_HotWaterTank", "Recivers", 0},
        {"act_LowLossHeader", "MixingModules", 5},   {"act_LowLossHeaderPump", "MixingModules", 12},
        {"act_HeatBuffer", "MixingModules", 14},     {"act_HeatBufferPump", "MixingModules", 13},
        {"act_PumpModuleMix", "MixingModules", 1},   {"act_PumpModule", "MixingModules", 7},
        {"act_PumpModuleMixTr", "MixingModules", 16},
    };
    for (const auto& a : actions) {
        auto* action = new TLookUpAction(FOwner);
        action->SetName(a.name);
        action->Category = a.category;
        // The type is set before the action gets its look-up, and it differs between related
        // actions: the low-loss header has 5 without a pump and 12 with one, the heat buffer 14
        // and 13.
        action->DefaultItemType = a.defaultType;
        action->LookUpReturnStr = rsCaption;
        action->SetActionList(ActionList1);
        // All the actions share one handler, which is given the action itself and can tell from it
        // what is to be drawn. Both pointers are captured by value, as the loop variable does not
        // outlast its pass.
        action->OnExecute = [this, action](TObject*) { EquipmentTool(action); };
        FActions[a.name] = action;
    }
    // Has to come after the loop, because the binding finds the actions through FActions.
    BindEquipmentLookUps();
}

// Connects each action to the look-up of its catalog module. A module that does not exist is
// passed over, and its actions keep the look-up they had, so this can be called again once more
// modules have been created. The hot water tank action is not given a look-up here.
void TDrawToolBar::BindEquipmentLookUps()
{
    const auto bind = [this](const char* name, TCustomLookUp* lookUp) {
        // Binds only if both the action and the look-up exist. A misspelled name is therefore
        // passed over in silence and leaves its action without a look-up.
        if (TLookUpAction* action = Action(name); action && lookUp) action->SetLookUp(lookUp);
    };
    if (DM_CatFlatStations) bind("act_FlatStation", DM_CatFlatStations->CatLUp_Standard);
    // One module serves two actions: the plain equipment and the variant with a pump each have a
    // look-up of their own.
    if (DM_CatLowLossHeaders) {
        bind("act_LowLossHeader", DM_CatLowLossHeaders->CatLUp_Standard);
        bind("act_LowLossHeaderPump", DM_CatLowLossHeaders->CatLUp_Pump);
    }
    if (DM_CatHeatBuffers) {
        bind("act_HeatBuffer", DM_CatHeatBuffers->CatLUp_Standard);
        bind("act_HeatBufferPump", DM_CatHeatBuffers->CatLUp_Pump);
    }
    if (DM_CatPumpModules) {
        bind("act_PumpModuleMix", DM_CatPumpModules->CatLUp_PumpModuleMix3D);
        bind("act_PumpModule", DM_CatPumpModules->CatLUp_PumpModuleNoMix);
        bind("act_PumpModuleMixTr", DM_CatPumpModules->CatLUp_PumpModuleMix3DTR);
    }
}

// Finds buttons of the mode bar as well as of the pages, since both are entered in the same map.
// An unknown name gives null, so the result must be tested.
TSpeedButton* TDrawToolBar::Button(const std::string& name) const
{
    const auto it = FButtons.find(name);
    return it == FButtons.end() ? nullptr : it->second;
}

// Uses find and not the index operator, which would add an empty entry for an unknown name and
// could not be used in a const method.
TLookUpAction* TDrawToolBar::Action(const std::string& name) const
{
    const auto it = FActions.find(name);
    return it == FActions.end() ? nullptr : it->second;
}

// Only page buttons have a row. For a button of the mode bar, such as selection or panning, the
// answer is null, and so it is for a null button.
const TDrawToolDef* TDrawToolBar::DefOf(const TSpeedButton* button) const
{
    const auto it = FDefs.find(button);
    return it == FDefs.end() ? nullptr : it->second;
}

// Returns a new vector with the mode bar's buttons among the tools. The order is that of the map
// and not the one on the screen, and the pointers remain owned by the form.
std::vector<TSpeedButton*> TDrawToolBar::Buttons() const
{
    std::vector<TSpeedButton*> all;
    for (const auto& [name, b] : FButtons) all.push_back(b);
    return all;
}

// The tab's index is used directly as the page index. A value outside the pages, such as -1 for no
// tab, leaves the current page showing.
void TDrawToolBar::ShowPageOfTab(int oryginalIndex)
{
    if (oryginalIndex >= 0 && oryginalIndex < NB_DrawButtons->PageCount()) NB_DrawButtons->SetPageIndex(oryginalIndex);
}
