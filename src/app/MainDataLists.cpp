// The main window's data tables: the lists a cell pulls down and the dialogs F1 opens on a cell.
// A list hands its choice to the cell, which takes it through the cell's check; a dialog puts
// its choice into the cell's editor.
#include <optional>
#include <vector>

#include "app/MainDataTables.h"
#include "catalog16/DKGrz.h"
#include "catalog16/DKGrzPodl.h"
#include "catalog16/DaneKat.h"
#include "catalog16/FKatalog16.h"
#include "catalog16/FResource.h"
#include "drawing16/BasgrobjText.h"
#include "drawing16/Layer16.h"
#include "foundation/IntSets.h"
#include "foundation/MsgBox16.h"
#include "model/ArmAkces.h"
#include "model/DOgol.h"
#include "model/Dane.h"
#include "model/EquipmentData.h"
#include "model/ShellServices.h"
#include "model/GrzPodl.h"
#include "model/Grzejnik.h"
#include "model/HvVectPicture.h"
#include "model/Pom.h"
#include "model/Przew.h"
#include "model/PullDownSBtnRes.h"
#include "model/Zmiesz.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"
#include "tables/FPullKat.h"
#include "tables/Katalog.h"
#include "tables/Tab16.h"
#include "tables/TabEdit16.h"

namespace {

constexpr int MsgPipeWithoutType = 55139;
constexpr int MsgPipeTypeWithoutSymbol = 55140;
constexpr int MsgFittingWithoutDn = 55089;

// Hands a chosen list line to the cell of the table that shows the data: the cell takes the
// trimmed text through its check.
TPullDownSBtnRes::TSelect CellChoice(TTabData16* data, int32_t row, int32_t col)
{
    return [data, row, col](TObject*, const char* chosen) {
        TTab16* window = data->GetWindow();
        if (!window) return;
        window->HideEditor();
        window->PutCellText(row, col, Utf8Decode(Trim(chosen ? chosen : "")));
        data->CellsChanged(col, row, col, row, false);
    };
}

TComponent* DialogOwner() { return Application ? Application->MainForm : nullptr; }

// The catalog symbol the general data give the pipe's type; empty (with its message) when the
// pipe has no type or the type has no symbol.
std::string PipeSeriesOf(const TPrzewod& pipe)
{
    if (pipe.TypeLetter < 'A' || pipe.TypeLetter > 'P') {
        ShowErrorFmtId(MsgPipeWithoutType);
        return {};
    }
    const std::string symbol = Trim(pipe.GetTypeName());
    if (symbol.empty()) ShowErrorFmtId(MsgPipeTypeWithoutSymbol, {std::string(1, pipe.TypeLetter)});
    return symbol;
}

// The pipe series of the floor heater's construction; empty when it has none.
std::string FloorPipeSeriesOf(const TGrzPodl& floor)
{
    if (!ProjectDocument || Trim(floor.ConstructionSymbol).empty()) return {};
    TDKGrzPodl* construction = ProjectDocument->FindFloorConstruction(floor.ConstructionSymbol);
    return construction ? Trim(construction->PipeSymbol) : std::string();
}

bool FittingHasNoDn(int kind)
{
    return (kind >= 45 && kind <= 52) || kind == 106 || (kind >= 181 && kind <= 183) || kind == 188;
}

// The radiator catalog's symbol choice opened on the cell's symbol.
std::optional<std::string> PickRadiatorSymbol(const std::string& current)
{
    if (!DaneKat || !DaneKat->RadiatorIndex) return std::nullopt;
    return ChooseKatalogSymbol(DialogOwner(), *DaneKat->RadiatorIndex,
                               FResource ? FResource->KatalogDlg_Grzejniki : nullptr, current);
}

// The size window of the radiator's type; reported when the radiator has no known type.
std::optional<std::string> PickRadiatorSize(const TGrzejnik& radiator)
{
    return DaneKat ? DaneKat->PickRadiatorSize(DialogOwner(), radiator.Symbol, true) : std::nullopt;
}

void Take(std::string& cell, const std::optional<std::string>& chosen)
{
    if (chosen) cell = *chosen;
}

} // namespace

int RadiatorPaletteList(int kind)
{
    switch (kind) {
    case 1: case 23: return 5;
    case 2: return 1;
    case 3: case 19: return 2;
    case 4: return 3;
    case 5: case 20: return 4;
    case 6: case 21: return 6;
    case 7: case 8: case 9: case 10: return 8;
    case 11: case 12: case 13: case 14: return 7;
    case 22: return 9;
    default: return 0;
    }
}

std::optional<std::vector<int>> FittingCatalogKinds(int kind, int mixingVariant)
{
    using TKinds = std::vector<int>;
    if (mixingVariant >= 0) {
        switch (mixingVariant) {
        case 0: case 3: return TKinds{0, 1, 2, 3, 4, 5, 6, 12, 13, 14, 16, 60, 61, 106};
        case 1: case 9: return TKinds{56, 57, 74, 75};
        case 2: case 10: return TKinds{58, 59, 76, 77};
        case 6: case 11: return TKinds{56, 57};
        case 7: case 8: return TKinds{72, 73};
        default: return std::nullopt;
        }
    }
    switch (kind) {
    case 17: case 18: return TKinds{17, 18};
    case 31: case 32: return TKinds{31, 32};
    case 40: case 41: case 42: case 43: case 67: case 68: case 69: case 70: case 181: case 183: case 184:
        return TKinds{kind};
    case 56: case 57: return TKinds{56, 57};
    case 58: case 59: return TKinds{58, 59};
    case 65: case 66: return TKinds{65, 66};
    case 80: case 81: return TKinds{80, 81};
    case 182: case 188: return TKinds{182, 188};
    default: return TKinds{};
    }
}

void BindRoomCellLists(TTabData16& data)
{
    data.OnGetCellTextEven = [](TObject*, int32_t, int32_t col, std::string&, int32_t&, uint16_t& style, TVarKat*&) {
        if (col == 1) style |= teoButtonOutside;
        if (col == 4) style |= teoPullDown;
    };
    data.OnCellPullDown = [&data](TObject*, int32_t row, int32_t col, int32_t, int32_t, int32_t, int32_t,
                                  std::string&) {
        TTab16* window = data.GetWindow();
        if (!window) return;
        if (col == 1) TPullDownSBtnRes::ShowNumberList(window, CellChoice(&data, row, col));
        else if (col == 4) TPullDownSBtnRes::ShowRoomNames(window, CellChoice(&data, row, col));
    };
}

void TMainDataTables::BindListsAndHelp()
{
    BindRoomCellLists(*TabData_Pomieszczenia);
    // F1 on a zone's room symbol lists the rooms of its picture: the one chosen takes the zone.
    // Without a room to offer, F1 shows the cell's hint.
    TabData_Pomieszczenia->OnHelp = [this](TObject*, int32_t row, int32_t col, std::string&, bool& contextHelp) {
        auto* zone = dynamic_cast<TPomObject*>(RowObject(dlRooms, row));
        auto* picture = zone && zone->Layer ? dynamic_cast<THvVectPicture*>(zone->Layer->Picture) : nullptr;
        TTab16* window = TabData_Pomieszczenia->GetWindow();
        if (col != 0 || !picture || !window) return;
        if (TPullDownSBtnRes::ShowRoomSymbols(window, *picture, CellChoice(TabData_Pomieszczenia, row, col)))
            contextHelp = false;
    };

    // Radiators: the tool palette of the radiator's kind, its type's sizes, the placement and
    // cover factors.
    TabData_Grzejniki->OnCellPullDown = [this](TObject*, int32_t row, int32_t col, int32_t, int32_t, int32_t, int32_t,
                                               std::string& cell) {
        auto* radiator = dynamic_cast<TGrzejnik*>(RowObject(dlRadiators, row));
        TTab16* window = TabData_Grzejniki->GetWindow();
        if (!radiator || !window) return;
        switch (col) {
        case 0: {
            const int list = RadiatorPaletteList(radiator->ObjectSubtype);
            if (list != 0 && ProjectDocument->Palettes)
                ProjectDocument->Palettes->ShowCatalogPullDown(window, list, CellChoice(TabData_Grzejniki, row, col));
            else
                Take(cell, PickRadiatorSymbol(Trim(cell)));
            return;
        }
        case 1:
            TPullDownSBtnRes::ShowRadiatorSizeList(window, radiator->Symbol, CellChoice(TabData_Grzejniki, row, col));
            return;
        case 3: if (DaneKat) Take(cell, DaneKat->PickRadiatorPlacement(DialogOwner())); return;
        case 4: if (DaneKat) Take(cell, DaneKat->PickRadiatorCover(DialogOwner())); return;
        default: return;
        }
    };
    TabData_Grzejniki->OnHelp = [this](TObject*, int32_t row, int32_t col, std::string& cell, bool& contextHelp) {
        auto* radiator = dynamic_cast<TGrzejnik*>(RowObject(dlRadiators, row));
        if (!radiator || col < 0 || col == 2 || col > 4) return;
        contextHelp = false;
        if (col == 0) Take(cell, PickRadiatorSymbol(Trim(cell)));
        else if (col == 1) Take(cell, PickRadiatorSize(*radiator));
        else if (DaneKat) Take(cell, col == 3 ? DaneKat->PickRadiatorPlacement(DialogOwner())
                                              : DaneKat->PickRadiatorCover(DialogOwner()));
    };

    // Pipes: the pipe types, the sizes of the type's catalog pipe, branches and bends.
    TabData_Przewody->OnCellPullDown = [this](TObject*, int32_t row, int32_t col, int32_t, int32_t, int32_t, int32_t,
                                              std::string&) {
        auto* pipe = dynamic_cast<TPrzewod*>(RowObject(dlPipes, row));
        TTab16* window = TabData_Przewody->GetWindow();
        if (!pipe || !window) return;
        TPullDownSBtnRes* palettes = ProjectDocument->Palettes.get();
        switch (col) {
        case 1:
            if (palettes)
                palettes->ShowPipeTypesFor(window, CellChoice(TabData_Przewody, row, col),
                                           pipe->ObjectKind - okSupplyPipe);
            return;
        case 5: {
            const std::string series = PipeSeriesOf(*pipe);
            if (!series.empty())
                TPullDownSBtnRes::ShowDiameterList(window, true, CellChoice(TabData_Przewody, row, col), series);
            return;
        }
        case 8: if (palettes) palettes->ShowBranchKinds(window, CellChoice(TabData_Przewody, row, col)); return;
        case 9: if (palettes) palettes->ShowBendKinds(window, CellChoice(TabData_Przewody, row, col)); return;
        default: return;
        }
    };
    TabData_Przewody->OnHelp = [this](TObject*, int32_t row, int32_t col, std::string& cell, bool& contextHelp) {
        auto* pipe = dynamic_cast<TPrzewod*>(RowObject(dlPipes, row));
        if (!pipe || (col != 1 && col != 5)) return;
        contextHelp = false;
        if (col == 1) {
            if (ProjectDocument->General)
                Take(cell, ProjectDocument->General->SelectPipeType(DialogOwner(), Trim(cell)));
            return;
        }
        const std::string series = PipeSeriesOf(*pipe);
        if (!series.empty() && DaneKat) Take(cell, DaneKat->PickPipeSize(DialogOwner(), series, true, Trim(cell)));
    };

    // Texts: the alignments.
    TabData_Teksty->OnCellPullDown = [this](TObject*, int32_t row, int32_t col, int32_t, int32_t, int32_t,
                                                    int32_t, std::string&) {
        TTab16* window = TabData_Teksty->GetWindow();
        if (col == 1 && window && RowObject(dlTexts, row) && ProjectDocument->Palettes)
            ProjectDocument->Palettes->ShowAlignments(window, CellChoice(TabData_Teksty, row, col));
    };

    // The text cell is edited in the text's own font.
    TabData_Teksty->OnGetCellFont = [this](TObject*, int32_t row, int32_t col, std::string& fontName) {
        TGraphObject16* text = RowObject(dlTexts, row);
        if (col == 0 && text && text->Layer) fontName = text->Layer->GetFont().GetName();
    };

    // Floor heating: the project's constructions, the sizes of the construction's pipe, yes or no.
    TabData_GrzejnikiPodl->OnCellPullDown = [this](TObject*, int32_t row, int32_t col, int32_t, int32_t,
                                                           int32_t, int32_t, std::string&) {
        auto* floor = dynamic_cast<TGrzPodl*>(RowObject(dlFloorHeating, row));
        TTab16* window = TabData_GrzejnikiPodl->GetWindow();
        if (!floor || !window) return;
        if (col == 0 && ProjectDocument->Palettes) {
            ProjectDocument->Palettes->ShowFloorHeatingConstructions(window,
                                                                     CellChoice(TabData_GrzejnikiPodl, row, col));
        } else if (col == 7) {
            const std::string series = FloorPipeSeriesOf(*floor);
            if (!series.empty())
                TPullDownSBtnRes::ShowDiameterList(window, true, CellChoice(TabData_GrzejnikiPodl, row, col), series);
        } else if (col == 10) {
            TPullDownSBtnRes::ShowYesNo(window, CellChoice(TabData_GrzejnikiPodl, row, col));
        }
    };
    // F1 on the construction picks from the project's constructions form; on the dn from the
    // construction pipe's size window.
    TabData_GrzejnikiPodl->OnHelp = [this](TObject*, int32_t row, int32_t col, std::string& cell, bool& contextHelp) {
        auto* floor = dynamic_cast<TGrzPodl*>(RowObject(dlFloorHeating, row));
        if (!floor || (col != 0 && col != 7)) return;
        contextHelp = false;
        if (col == 0) {
            ProjectDocument->PickFloorConstructionCell(
                DialogOwner(), [&cell](const std::string& symbol) { cell = symbol; }, Trim(cell));
            return;
        }
        const std::string series = FloorPipeSeriesOf(*floor);
        if (!series.empty() && DaneKat) Take(cell, DaneKat->PickPipeSize(DialogOwner(), series, true, Trim(cell)));
    };

    // Fittings: the palette of the fitting's kind (of its mixing system's variant) or, without
    // one, the catalog window; the nominal sizes of its catalog item.
    const auto fittingSizes = [this](TArmObject& fitting, int32_t row, std::string& cell) {
        if (FittingHasNoDn(fitting.ObjectSubtype)) {
            ShowErrorFmtId(MsgFittingWithoutDn, {fitting.GetCatSymbol()});
            // The editor takes no empty answer from the list: it is emptied here.
            cell.clear();
            if (TTab16* window = TabData_Armatura->GetWindow(); window && window->GetEditor())
                window->GetEditor()->SetText("");
            return;
        }
        if (TTab16* window = TabData_Armatura->GetWindow())
            TPullDownSBtnRes::ShowFittingSizeList(window, true, CellChoice(TabData_Armatura, row, 1),
                                                  fitting.GetCatSymbol());
    };
    const auto fittingCatalog = [](TArmObject& fitting, std::string& cell) {
        auto* mixing = dynamic_cast<TZmieszObject*>(fitting.Owner);
        const std::optional<std::vector<int>> kinds =
            FittingCatalogKinds(fitting.ObjectSubtype, mixing ? mixing->ObjectSubtype : -1);
        if (!kinds || !DaneKat || !DaneKat->FittingIndex) return;
        TIntSet set;
        for (int k : *kinds) set.Include(k);
        Take(cell, ChooseKatalogSymbol(DialogOwner(), *DaneKat->FittingIndex,
                                       FResource ? FResource->KatalogDlg_Armatura : nullptr, Trim(cell),
                                       kinds->empty() ? nullptr : &set));
    };
    TabData_Armatura->OnCellPullDown = [this, fittingSizes, fittingCatalog](
                                           TObject*, int32_t row, int32_t col, int32_t, int32_t, int32_t, int32_t,
                                           std::string& cell) {
        auto* fitting = dynamic_cast<TArmObject*>(RowObject(dlFittings, row));
        TTab16* window = TabData_Armatura->GetWindow();
        if (!fitting || !window) return;
        if (col == 1) {
            fittingSizes(*fitting, row, cell);
            return;
        }
        if (col != 0) return;
        auto* mixing = dynamic_cast<TZmieszObject*>(fitting->Owner);
        const int list = FittingPaletteList(fitting->ObjectSubtype, mixing ? mixing->ObjectSubtype : -1);
        if (list != 0 && ProjectDocument->Palettes)
            ShowPullDownKatalog(window, &ProjectDocument->Palettes->List(list), {},
                                CellChoice(TabData_Armatura, row, col));
        else
            fittingCatalog(*fitting, cell);
    };
    TabData_Armatura->OnHelp = [this, fittingSizes, fittingCatalog](TObject*, int32_t row, int32_t col,
                                                                    std::string& cell, bool& contextHelp) {
        auto* fitting = dynamic_cast<TArmObject*>(RowObject(dlFittings, row));
        if (!fitting || col > 1) return;
        contextHelp = false;
        if (col == 1) fittingSizes(*fitting, row, cell);
        else fittingCatalog(*fitting, cell);
    };

    // Other receivers: pulling a cell down makes the row's object the current one.
    TabData_InneOdb->OnCellPullDown = [this](TObject*, int32_t row, int32_t, int32_t, int32_t, int32_t, int32_t,
                                             std::string&) {
        if (TGraphObject16* obj = RowObject(dlOtherReceivers, row)) ShellServices().MarkCurrentObject(obj);
    };
}
