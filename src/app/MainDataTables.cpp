#include "app/MainDataTables.h"

#include <cmath>

#include "catalog16/DKGrz.h"
#include "catalog16/DaneKat.h"
#include "tables/FPullKat.h"
#include "drawing16/BasgrobjText.h"
#include "drawing16/GraphObject16.h"
#include "drawing16/Layer16.h"
#include "drawing16/VectPicture16.h"
#include "app/Fmain.h"
#include "model/PullDownSBtnRes.h"
#include "foundation/EmptyValues.h"
#include "foundation/Expr16.h"
#include "foundation/Lines16.h"
#include "foundation/MsgBox16.h"
#include "foundation/Utils16.h"
#include "model/ArmAkces.h"
#include "model/Dane.h"
#include "model/GrzPodl.h"
#include "model/Grzejnik.h"
#include "model/HvVectPicture.h"
#include "model/OdbInny.h"
#include "model/Pom.h"
#include "model/Przew.h"
#include "model/Zmiesz.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"
#include "tables/Tab16.h"

TMainDataTables* MainDataTables = nullptr;

namespace mdt {

// The header lines as the tables show them (cells separated by "|").
// The rooms and fittings headers hold columns these tables do not show: they are cut at creation.
const char* const RoomsHeader = " Символ ¦ tвн ¦  Qo  ¦  Qn  ¦   A   ¦   qi  ¦ Qдоп ¦%G Описание                                 ";
const char* const RoomsHeaderCut = "  Qn  ¦   A   ¦   qi  ¦";
const char* const FittingsHeader = "   Символ   ¦%G  dn  ¦%GQr,ef";
const char* const FittingsHeaderCut = "¦%GQr,ef";
const char* const RadiatorsHeader = "  Тип отоп.пр.¦ n/L ¦  Q% ¦Расп¦Защ.¦ Lmax¦%GBeta¦%G  Пом.  ";
const char* const PipesHeader = "   ¦Тип¦%GСт. ¦%GУчаст¦ Из.¦ dn ¦%G   L   ¦%G  Пом.  ¦%GОтветв¦%GОтв/дуг";
const char* const OtherHeader = "   Q  ¦%G   G   ¦%G dt ¦  dP  ¦  V  ¦%G Символ             ¦%G Размер             "
                                "¦%G Описание                               ";
const char* const TextsHeader = "Текст                                   ¦ Равняй ";
const char* const FloorHeader =
    " Тип отоп.пр. ¦ Q%  ¦  Fо ¦%G  B  ¦%G  Fг ¦%G  Bг ¦%G dT ¦%G dn ¦%G Пом G  ¦%G Пом D  ¦%GКор F";
const char* const MixingHeader = " Tпс   ¦%GdPнасос";

constexpr int RoomHints[] = {55120, 55121, 55122, 55123, 55124};
constexpr int FittingHints[] = {55083, 55084};
constexpr int RadiatorHints[] = {55091, 55092, 55093, 55094, 55095, 55096, 55098, 55097};
constexpr int PipeHints[] = {55129, 55132, 55130, 55131, 55134, 55135, 55133, 55136, 55137, 55138};
constexpr int OtherHints[] = {55107, 55108, 55109, 55110, 55111, 55112, 55113, 55114};
constexpr int TextHints[] = {52023, 52007};
constexpr int FloorHints[] = {55003, 55004, 55005, 55007, 55006, 55008, 55009, 55010, 55011, 55012, 55013};
constexpr int MixingHints[] = {55023, 55024};

// Alignment letters: left, centre, right, each in two spellings.
constexpr int AlignLeftIds[] = {51008, 51011};
constexpr int AlignCentreIds[] = {51009, 51012};
constexpr int AlignRightIds[] = {51010, 51013};

} // namespace mdt

// A cell as a real: point or comma, blanks ignored, an empty text the empty real; false when
// the text is no number.
bool MainTableReal(const std::string& text, double& value)
{
    std::string s;
    for (char c : text)
        if (c != ' ') s += c == ',' ? '.' : c;
    value = EmptyReal;
    if (s.empty()) return true;
    return TryStrToReal(s, value);
}

int32_t MainTableRound(double value) { return static_cast<int32_t>(std::nearbyint(value)); }

namespace mdt {

THvVectPicture* PictureOf(TGraphObject16& obj)
{
    return obj.Layer ? dynamic_cast<THvVectPicture*>(obj.Layer->Picture) : nullptr;
}

bool ValuesDiffer(double a, double b) { return a != b; }

} // namespace mdt

uint8_t TextAlignmentOf(const std::string& text)
{
    if (text.empty() || text[0] == ' ') return 0;
    auto startsWith = [&](int id) {
        const std::string letter = LoadResStr16(id);
        return !letter.empty() && text.compare(0, letter.size(), letter) == 0;
    };
    for (int id : mdt::AlignCentreIds)
        if (startsWith(id)) return 16;
    for (int id : mdt::AlignRightIds)
        if (startsWith(id)) return 32;
    return 0;
}

TMainDataTables::TMainDataTables(TComponent* AOwner) : TComponent(AOwner)
{
    SetName("MainDataTables");
    auto make = [this](int list, const char* header, const int* hints, int n) {
        auto* data = new TTabData16(this);
        BindSource(data, list, header, hints, n);
        return data;
    };
    auto cut = [](std::string header, const std::string& part) {
        const size_t at = header.find(part);
        if (at != std::string::npos) header.erase(at, part.size());
        return header;
    };
    const std::string rooms = cut(mdt::RoomsHeader, mdt::RoomsHeaderCut);
    const std::string fittings = cut(mdt::FittingsHeader, mdt::FittingsHeaderCut);
    TabData_Pomieszczenia = make(dlRooms, rooms.c_str(), mdt::RoomHints, 5);
    TabData_Armatura = make(dlFittings, fittings.c_str(), mdt::FittingHints, 2);
    TabData_Grzejniki = make(dlRadiators, mdt::RadiatorsHeader, mdt::RadiatorHints, 8);
    TabData_Przewody = make(dlPipes, mdt::PipesHeader, mdt::PipeHints, 10);
    TabData_InneOdb = make(dlOtherReceivers, mdt::OtherHeader, mdt::OtherHints, 8);
    TabData_Teksty = make(dlTexts, mdt::TextsHeader, mdt::TextHints, 2);
    TabData_GrzejnikiPodl = make(dlFloorHeating, mdt::FloorHeader, mdt::FloorHints, 11);
    TabData_Zmiesz = make(dlMixingSystems, mdt::MixingHeader, mdt::MixingHints, 2);

    auto check = [this](TTabData16* data, void (TMainDataTables::*fn)(int32_t, int32_t, const std::string&, bool&)) {
        data->OnCheckCell = [this, fn](TObject*, int32_t row, int32_t col, const std::string&, const std::string& typed,
                                       bool& ok) { (this->*fn)(row, col, typed, ok); };
    };
    check(TabData_Pomieszczenia, &TMainDataTables::TabData_PomieszczeniaCheckCell);
    check(TabData_Armatura, &TMainDataTables::TabData_ArmaturaCheckCell);
    check(TabData_Grzejniki, &TMainDataTables::TabData_GrzejnikiCheckCell);
    check(TabData_Przewody, &TMainDataTables::TabData_PrzewodyCheckCell);
    check(TabData_InneOdb, &TMainDataTables::TabData_InneOdbCheckCell);
    check(TabData_Teksty, &TMainDataTables::TabData_TekstyCheckCell);
    check(TabData_GrzejnikiPodl, &TMainDataTables::TabData_GrzejnikiPodlCheckCell);
    check(TabData_Zmiesz, &TMainDataTables::TabData_ZmieszCheckCell);

    // The cells that offer a list get the editor's button (the pipes' bend column too: its picker
    // opens from the button only).
    TabData_Grzejniki->OnGetCellTextEven = [](TObject*, int32_t, int32_t col, std::string&, int32_t&, uint16_t& style,
                                              TVarKat*&) {
        if (col >= 0 && col <= 5) style |= teoButtonOutside;
    };
    TabData_Przewody->OnGetCellTextEven = [](TObject*, int32_t, int32_t col, std::string&, int32_t&, uint16_t& style,
                                             TVarKat*&) {
        if (col == 1 || col == 4 || col == 5 || col == 8 || col == 9) style |= teoButtonOutside;
    };
    TabData_Armatura->OnGetCellTextEven = [](TObject*, int32_t, int32_t col, std::string&, int32_t&, uint16_t& style,
                                             TVarKat*&) {
        if (col == 0) style |= teoButtonOutside;
    };
    TabData_GrzejnikiPodl->OnGetCellTextEven = [](TObject*, int32_t, int32_t col, std::string&, int32_t&,
                                                  uint16_t& style, TVarKat*&) {
        if (col == 0 || col == 7) style |= teoButtonOutside;
    };
    BindListsAndHelp();
    MainDataTables = this;
}

TMainDataTables::~TMainDataTables()
{
    if (MainDataTables == this) MainDataTables = nullptr;
}

TGraphObject16* TMainDataTables::RowObject(int list, int32_t row) const
{
    if (!ProjectDocument || row < 0) return nullptr;
    const auto& objects = ProjectDocument->Lists[static_cast<size_t>(list)].Objects;
    return static_cast<size_t>(row) < objects.size() ? objects[static_cast<size_t>(row)] : nullptr;
}

void TMainDataTables::BindSource(TTabData16* data, int list, const char* header, const int* hints, int hintCount)
{
    data->SetHeaderLines({header});
    data->LoadFromStrings();
    data->OnGetCount = [list](TObject*, int32_t& count) {
        count = ProjectDocument ? static_cast<int32_t>(ProjectDocument->Lists[static_cast<size_t>(list)].Objects.size())
                                : 0;
    };
    data->OnGetLine = [this, list](TObject*, int32_t row, std::string& line) {
        line.clear();
        TGraphObject16* obj = RowObject(list, row);
        if (!obj) return;
        switch (list) {
        case dlRooms:
            if (auto* zone = dynamic_cast<TPomObject*>(obj)) zone->GetTableLine(line);
            break;
        case dlFittings:
            if (auto* fitting = dynamic_cast<TArmObject*>(obj)) fitting->FormatTableLine(line);
            break;
        case dlRadiators:
            if (auto* radiator = dynamic_cast<TGrzejnik*>(obj)) radiator->TableLine(line);
            break;
        case dlPipes:
            if (auto* pipe = dynamic_cast<TPrzewod*>(obj)) PipeTableLine(*pipe, line);
            break;
        case dlOtherReceivers:
            if (auto* receiver = dynamic_cast<TOdbInny*>(obj)) receiver->GetDataTableLine(line);
            break;
        case dlTexts:
            if (auto* text = dynamic_cast<v16::TTextObject*>(obj)) v16::TextTableLine16(*text, line);
            break;
        case dlFloorHeating:
            if (auto* floor = dynamic_cast<TGrzPodl*>(obj)) floor->GetTableLine(line);
            break;
        case dlMixingSystems:
            if (auto* mixing = dynamic_cast<TZmieszObject*>(obj)) mixing->GetDataTableLine(line);
            break;
        default: break;
        }
    };
    // The row's object becomes the current one on the drawings.
    data->OnCellEnter = [this, list](TObject*, int32_t row, int32_t) {
        TF_MainForm::MarkCurrentObject(RowObject(list, row));
    };
    std::vector<int> hintIds(hints, hints + hintCount);
    data->OnGetHint = [hintIds](TObject*, int32_t, int32_t col, std::string& hint) {
        if (col >= 0 && static_cast<size_t>(col) < hintIds.size()) hint = LoadResStr16(hintIds[static_cast<size_t>(col)]);
    };
    // Rows come and go with the drawing only.
    data->OnInsRow = [](TObject*, int32_t, bool& ok) { ok = false; };
    if (list != dlFloorHeating) data->OnDelRow = [](TObject*, int32_t, bool& ok) { ok = false; };
    if (list == dlRooms || list == dlFittings || list == dlRadiators || list == dlPipes || list == dlMixingSystems)
        data->OnMultiLine = [this, data, list](TObject*, uint8_t kind) {
            if (kind != 0) BulkChangeEnded(data, list);
        };
}

void TMainDataTables::BulkChangeEnded(TTabData16* data, int list)
{
    TGraphObject16* first = RowObject(list, 0);
    if (!first) return;
    if (TTab16* window = data->GetWindow()) window->Invalidate();
    if (first->Layer && first->Layer->Picture) {
        first->Layer->Picture->RepaintAllWindows();
        ++PictureRepaints;
    }
}

void TMainDataTables::RedrawObject(TTabData16* data, TGraphObject16* obj)
{
    if (!obj || (data && data->BulkChange != 0)) return;
    auto redraw = [this](TGraphObject16* o) {
        const int16_t state = o->DrawState;
        o->Erase();
        o->DrawState = state;
        o->Redraw();
        ++ObjectRedraws;
    };
    redraw(obj);
    if (TGraphObject16* twin = obj->GetLinkedObject()) redraw(twin);
}

// ---------------------------------------------------------------- rooms

void TMainDataTables::RoomRedraw(int32_t row)
{
    if (TabData_Pomieszczenia->BulkChange != 0) return;
    auto* zone = dynamic_cast<TPomObject*>(RowObject(dlRooms, row));
    if (!zone) return;
    auto redrawLabel = [this](TPomObject* z) {
        if (z->Label) RedrawObject(nullptr, z->Label);
    };
    if (zone->Room && !zone->Room->Symbol.empty()) {
        const std::string symbol = zone->Room->Symbol;
        const auto& zones = ProjectDocument->Lists[dlRooms].Objects;
        for (size_t i = 0; i < zones.size(); ++i) {
            auto* other = dynamic_cast<TPomObject*>(zones[i]);
            if (!other || !other->Room || other->Room->Symbol != symbol) continue;
            TabData_Pomieszczenia->CellsChanged(0, static_cast<int32_t>(i), 4, static_cast<int32_t>(i), false);
            redrawLabel(other);
        }
    } else {
        redrawLabel(zone);
    }
    if (TGraphObject16* twin = zone->GetLinkedObject()) RedrawObject(nullptr, twin);
}

void TMainDataTables::TabData_PomieszczeniaCheckCell(int32_t row, int32_t col, const std::string& text, bool& ok)
{
    auto* zone = dynamic_cast<TPomObject*>(RowObject(dlRooms, row));
    if (!zone) return;
    double value = EmptyReal;
    if (col >= 1 && col <= 3 && !MainTableReal(text, value)) {
        ok = false;
        return;
    }
    switch (col) {
    case 0: {
        const std::string symbol = Trim(AnsiUpperCase(text));
        THvVectPicture* picture = mdt::PictureOf(*zone);
        if (!picture || !picture->RoomList) return;
        TPom* old = zone->Room;
        TPom* found = picture->FindRoom(symbol);
        if (found && found == old) return;
        TPom* target = found;
        if (!target) {
            auto room = std::make_unique<TPom>();
            room->Symbol = symbol;
            if (old) {
                room->DesignTemperature = old->DesignTemperature;
                room->HeatLoss = old->HeatLoss;
                room->HeatGains = old->HeatGains;
                room->Description = old->Description;
            }
            target = room.get();
            picture->RoomList->Insert(room.release());
        }
        if (old) {
            old->RemoveRoomObject(zone);
            if (old->Rectangles.empty() && !old->Imported) {
                const int32_t index = picture->RoomList->IndexOf(old);
                if (index >= 0) picture->RoomList->AtFree(index);
            }
        }
        target->AddRoomObject(zone);
        RoomRedraw(row);
        return;
    }
    case 1: {
        if (value != EmptyReal && (value < -60 || value > 55)) {
            ShowErrorFmtId(55126, {-60, 55});
            ok = false;
            return;
        }
        if (!zone->Room) return;
        // An emptied cell stores the empty temperature, as the rooms form does.
        const int16_t t = value == EmptyReal ? EmptySmallInt : static_cast<int16_t>(MainTableRound(value));
        if (t != zone->Room->DesignTemperature) {
            zone->Room->DesignTemperature = t;
            RoomRedraw(row);
        }
        return;
    }
    case 2:
    case 3: {
        if (!RealInRange(value, 0, 999999)) {
            ShowErrorFmtId(col == 2 ? 55127 : 55128, {0, 999999});
            ok = false;
            return;
        }
        if (!zone->Room) return;
        const int32_t v = value == EmptyReal ? EmptyInt : MainTableRound(value);
        int32_t& field = col == 2 ? zone->Room->HeatLoss : zone->Room->HeatGains;
        if (v != field) {
            field = v;
            RoomRedraw(row);
        }
        return;
    }
    case 4:
        if (zone->Room && CompareStrLocale16(text, zone->Room->Description) != 0) {
            zone->Room->Description = text;
            RoomRedraw(row);
        }
        return;
    default: return;
    }
}

// ---------------------------------------------------------------- radiators

void TMainDataTables::TabData_GrzejnikiCheckCell(int32_t row, int32_t col, const std::string& text, bool& ok)
{
    auto* radiator = dynamic_cast<TGrzejnik*>(RowObject(dlRadiators, row));
    if (!radiator) return;
    double value = EmptyReal;
    if (col >= 1 && col <= 6 && !MainTableReal(text, value)) {
        ok = false;
        return;
    }
    const bool bulk = TabData_Grzejniki->BulkChange != 0;
    switch (col) {
    case 0: {
        const std::string symbol = Trim(text);
        TKatItem* item = symbol.empty() || !DaneKat ? nullptr : DaneKat->FindRadiator(symbol);
        if (!symbol.empty() && !item) {
            radiator->CatItem = nullptr;
            ShowErrorFmtId(54177, {text});
            ok = false;
            return;
        }
        // A type chosen here (typed, from the catalog with F1 or from the list) joins the
        // project's list of its kind, which this cell and the tool button pull down.
        if (item && ProjectDocument && ProjectDocument->Palettes) ProjectDocument->Palettes->ListRadiatorType(symbol);
        if (symbol == radiator->Symbol) return;
        if (!bulk) radiator->Erase();
        radiator->SetCatSymbol(symbol);
        if (!radiator->CatItem && radiator->ObjectSubtype == 0) radiator->ObjectSubtype = 2;
        if (radiator->CatItem) radiator->ObjectSubtype = static_cast<uint8_t>(radiator->CatItem->GetTypeCode());
        radiator->DrawState = 4;
        if (!bulk) {
            radiator->Redraw();
            ++ObjectRedraws;
        }
        return;
    }
    case 1: {
        if (!IsBlankStr(text) && value != 0 &&
            !(DaneKat && DaneKat->CheckRadiatorSize(radiator->Symbol, MainTableRound(value)))) {
            ShowErrorFmtId(55104, {text});
            ok = false;
            return;
        }
        if (value != radiator->Size) {
            radiator->Size = value == EmptyReal ? 0 : value;
            RedrawObject(TabData_Grzejniki, radiator);
        }
        return;
    }
    case 2:
    case 3:
    case 4:
    case 5: {
        struct TRange {
            double Min, Max;
            int Message;
        };
        static const TRange ranges[] = {{1, 100, 55099}, {1.0, 1.1, 55101}, {1.0, 1.4, 55102}, {0, 99.99, 55105}};
        const TRange& r = ranges[col - 2];
        if (!RealInRange(value, r.Min, r.Max)) {
            if (col == 2)
                ShowErrorFmtId(r.Message, {static_cast<int>(r.Min), static_cast<int>(r.Max)});
            else
                ShowErrorFmtId(r.Message, {r.Min, r.Max});
            ok = false;
            return;
        }
        double& field = col == 2 ? radiator->SharePercent
                        : col == 3 ? radiator->PlacementCoef
                        : col == 4 ? radiator->ShieldingCoef
                                   : radiator->MaxLength;
        if (mdt::ValuesDiffer(value, field)) {
            field = value;
            RedrawObject(TabData_Grzejniki, radiator);
        }
        return;
    }
    case 6:
        if (!RealInRange(value, 0.05, 0.95)) {
            ShowErrorFmtId(55106, {0.05, 0.95});
            ok = false;
            return;
        }
        radiator->Beta = value;
        return;
    case 7: radiator->RoomSymbol = Trim(AnsiUpperCase(text)); return;
    default: return;
    }
}

// ---------------------------------------------------------------- texts and mixing systems

void TMainDataTables::TabData_TekstyCheckCell(int32_t row, int32_t col, const std::string& text, bool&)
{
    auto* obj = dynamic_cast<v16::TTextObject*>(RowObject(dlTexts, row));
    if (!obj) return;
    const bool bulk = TabData_Teksty->BulkChange != 0;
    if (!bulk) obj->Erase();
    if (col == 0) obj->Text = text;
    else if (col == 1) obj->SetAlignment(TextAlignmentOf(text));
    if (!bulk) {
        obj->Redraw();
        ++ObjectRedraws;
    }
}

void TMainDataTables::TabData_ZmieszCheckCell(int32_t row, int32_t col, const std::string& text, bool& ok)
{
    auto* mixing = dynamic_cast<TZmieszObject*>(RowObject(dlMixingSystems, row));
    if (!mixing) return;
    double value = EmptyReal;
    if (!MainTableReal(text, value)) {
        ok = false;
        return;
    }
    if (col == 0) {
        if (!RealInRange(value, 25, 150)) {
            ShowErrorFmtId(55025, {25, 150});
            ok = false;
            return;
        }
        mixing->SetTZmieszDane(value);
    } else if (col == 1) {
        if (!RealInRange(value, 1000, 900000)) {
            ShowErrorFmtId(55026, {1000, 900000});
            ok = false;
            return;
        }
        mixing->D_dPpump = value;
    }
}
