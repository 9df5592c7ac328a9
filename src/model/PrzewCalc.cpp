// A pipe's own work in the calculation: data preparation, the connection and room check, the
// diameter choice, pressure loss, heat gain and water content, its result and data lines and
// its share of the bill of materials.
#include <algorithm>
#include <cmath>
#include <iterator>

#include "calc/CalcWalks.h"
#include "foundation/Errors16.h"
#include "foundation/HeatCarrier.h"
#include "catalog16/DKRur.h"
#include "catalog16/DaneKat.h"
#include "catalog16/DztInfo.h"
#include "drawing16/Basgrobj.h"
#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "foundation/EmptyValues.h"
#include "foundation/MsgBox16.h"
#include "foundation/Symbols.h"
#include "foundation/Utils16.h"
#include "model/DOgol.h"
#include "model/Dane.h"
#include "model/HvVectPicture.h"
#include "drawing16/Materialy.h"
#include "model/Pom.h"
#include "model/PrzewCalc.h"
#include "model/Przew.h"
#include "model/Wyniki.h"
#include "foundation/CachedCast.h"

bool PipeResultsHideFittings = false;

namespace {

constexpr uint8_t CalcLevel = 70;
constexpr int CalcMsgNoType = 59134, CalcMsgBadType = 59175, CalcMsgTypeNotChosen = 57032, CalcMsgNoInsulation = 59136;
constexpr int CalcMsgBadDn = 59139, CalcMsgDnRequired = 59138, CalcMsgNotJoined = 60147, CalcMsgNoRoom = 59150;
constexpr int CalcMsgManyRooms = 59186, CalcMsgOutsideRooms = 59185, CalcMsgNoDiameter = 59171;
constexpr int CalcMsgSlow = 57023, CalcMsgFast = 59178, CalcMsgSteep = 59180;
constexpr int16_t CalcNoDn = static_cast<int16_t>(0x8000);

TDKRur* CalcSeries(uint8_t series) { return DaneKat && series < 37 ? DaneKat->SlotSeries(series) : nullptr; }

uint32_t CalcRowsUpTo(int count) { return count >= 32 ? 0xFFFFFFFFu : count <= 0 ? 0u : (1u << count) - 1; }

// The rows from the series' smallest to its largest allowed row.
uint32_t CalcRowWindow(uint8_t series, int rowCount)
{
    const int low = DaneKat->SlotLowestRow(series);
    int high = DaneKat->SlotHighestRow(series);
    if (high >= rowCount) high = rowCount - 1;
    return CalcRowsUpTo(high + 1) & ~CalcRowsUpTo(low);
}

// The room of the first rectangle holding the point, or null.
TPom* CalcRoomAt(TLayer16* rooms, int32_t x, int32_t y)
{
    TPomObject* rect = rooms ? TPomObject::FirstAt(*rooms, x, y, true) : nullptr;
    return rect ? rect->Room : nullptr;
}

void CalcRegister(TPrzewod& pipe, TPom* room)
{
    pipe.Room = room;
    // A room holds a few pipes: its list is made once at a size for them rather than grown.
    if (room->Pipes.capacity() == 0) room->Pipes.reserve(8);
    room->Pipes.push_back(&pipe);
}

std::string CalcTrim(const std::string& s)
{
    const size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

bool CalcNodeKind(uint8_t kind)
{
    return kind == okSupplyPipe || kind == okReturnPipe || kind == okOnePipe || kind == okBypassV ||
           kind == okBypassH;
}

// The end of the section that the node holds.
bool CalcEndAt(const TDzialka& section, const v16::TConnector* node, int32_t& x, int32_t& y)
{
    if (section.StartNode == node) {
        x = section.X, y = section.Y;
        return true;
    }
    if (section.EndNode == node) {
        x = AddCoord16(section.X, section.DX), y = AddCoord16(section.Y, section.DY);
        return true;
    }
    return false;
}

// Whether the node holds an end of the section and lies elsewhere than that end.
inline bool CalcNodeMisplaced(const TDzialka& section, const v16::TConnector* node)
{
    int32_t x, y;
    return node && CalcEndAt(section, node, x, y) && (node->X != x || node->Y != y);
}

// A misplaced node: the section and every other pipe there whose end is elsewhere let it go; a
// node left joining less than two objects goes as well.
void CalcLetMisplacedNodeGo(TDzialka& section, v16::TConnector* node)
{
    std::vector<TDzialka*> leaving{&section};
    for (TGraphObject16* obj : node->Attached) {
        auto* other = CachedCast<TDzialka>(obj);
        if (other && other != &section && CalcNodeKind(other->ObjectKind) && CalcNodeMisplaced(*other, node))
            leaving.push_back(other);
    }
    for (TDzialka* s : leaving) {
        if (s->StartNode == node) s->StartNode = nullptr;
        if (s->EndNode == node) s->EndNode = nullptr;
        node->DetachObject(s);
        if (s->Owner == node) s->Owner = nullptr;
    }
    if (node->Attached.size() > 1) return;
    if (TVectPicture16* picture = node->GetPicture())
        picture->FreeGraphObject(node);
    else
        delete node;
}

// The question is asked inline: nearly every node is in its place.
inline void CalcDropMisplacedNode(TDzialka& section, v16::TConnector* node)
{
    if (CalcNodeMisplaced(section, node)) CalcLetMisplacedNodeGo(section, node);
}

bool CalcSameSeries(const TDzialka& a, const TDzialka& b) { return DaneKat && DaneKat->SameSeries(a.SeriesIndex, b.SeriesIndex); }

} // namespace

bool CheckPipeSeries(TPrzewod& pipe)
{
    const char letter = pipe.EffectiveTypeLetter();
    pipe.SeriesIndex = 255;
    if (letter == ' ') {
        Errors16().AddErrorNameObject(PipeCheckContext(pipe, CalcLevel, pipe.ObjectNumber, 3), CalcMsgNoType, {});
        return false;
    }
    if (letter < 'A' || letter - 'A' >= TDOgol::PipeTypeCount) {
        Errors16().AddErrorNameObject(PipeCheckContext(pipe, CalcLevel, pipe.ObjectNumber, 3), CalcMsgBadType,
                                      std::string(1, letter));
        return false;
    }
    pipe.SeriesIndex = static_cast<uint8_t>(letter - 'A');
    if (CalcSeries(pipe.SeriesIndex)) return true;
    Errors16().AddErrorNameObject(PipeCheckContext(pipe, CalcLevel, pipe.ObjectNumber, 1), CalcMsgTypeNotChosen,
                                  std::string(1, letter));
    return false;
}

void TPrzewod::PrepareForCalculation()
{
    CheckPipeSeries(*this);
    const double drawn = std::hypot(double(DX), double(DY)) / 100.0;
    CalculatedLength = (EnteredLength != EmptyReal ? EnteredLength : drawn) + ExtraLength;
    if (GetInsulationSoundness() == CalcNoDn && !CoolingRunOf(*this))
        Errors16().AddErrorNameObject(PipeCheckContext(*this, CalcLevel, ObjectNumber, 4), CalcMsgNoInsulation, {});
    if (Dn != 0 && Dn != CalcNoDn) {
        uint8_t row = PipeRowNotFound;
        if (CalcSeries(SeriesIndex)) {
            if (DaneKat->PipeRowOfDn(SeriesIndex, Dn, row))
                DiameterIndex = row;
            else
                Errors16().AddErrorNameObject(PipeCheckContext(*this, CalcLevel, ObjectNumber, 5), CalcMsgBadDn, {});
        }
        StateFlags |= MarkDnFixed;
    } else {
        Dn = 0;
        const TDOgol* general = GeneralDataOf(*this);
        if (general && general->Variant == 1)
            Errors16().AddErrorNameObject(PipeCheckContext(*this, CalcLevel, ObjectNumber, 5), CalcMsgDnRequired, {});
        else
            DiameterIndex = PipeNoRow;
    }
    FillFittingList();
    CalcSectionMarks |= StateFlags;
    PreparationMark = 255;
}

void TPrzewod::CheckConnections(const THvVectPicture* roomsOf, TLayer16* roomsLayer)
{
    if (StateFlags & 0x8000000) return;
    if ((!StartNode || !EndNode) && GetPicture() && !ConnectWithOthers()) return;
    if (!StartNode || !EndNode)
        Errors16().AddErrorNameObject(PipeCheckContext(*this, CalcLevel, ObjectNumber), CalcMsgNotJoined, {});
    CalcDropMisplacedNode(*this, StartNode);
    CalcDropMisplacedNode(*this, EndNode);
    if (StartNode && EndNode) {
        X = StartNode->X;
        Y = StartNode->Y;
        DX = SubCoord16(EndNode->X, StartNode->X);
        DY = SubCoord16(EndNode->Y, StartNode->Y);
    }
    auto* picture = CachedCast<THvVectPicture>(GetPicture());
    if (!picture) return;
    const std::string symbol = CalcTrim(RoomSymbol);
    if (!symbol.empty()) {
        TPom* room = picture->FindRoom(symbol);
        if (!room) {
            Errors16().AddErrorNameObject(PipeCheckContext(*this, CalcLevel, ObjectNumber, 7), CalcMsgNoRoom, symbol);
            return;
        }
        CalcRegister(*this, room);
        RoomName = RoomSymbol;
        return;
    }
    if (CoolingRunOf(*this)) return;
    TLayer16* rooms = picture == roomsOf ? roomsLayer : picture->TypedLayer(hvlayer::Rooms);
    const auto midX = static_cast<int32_t>(std::nearbyint(X + DX / 2.0));
    const auto midY = static_cast<int32_t>(std::nearbyint(Y + DY / 2.0));
    TPom* const mid = CalcRoomAt(rooms, midX, midY);
    if (!mid) {
        Errors16().AddErrorNameObject(PipeCheckContext(*this, CalcLevel, ObjectNumber), CalcMsgOutsideRooms, {});
        RoomName.clear();
        return;
    }
    // The ends are looked up only as far as they decide: a start in the middle's room settles it.
    TPom* const start = CalcRoomAt(rooms, X, Y);
    const auto endAgrees = [&] {
        TPom* const end = CalcRoomAt(rooms, AddCoord16(X, DX), AddCoord16(Y, DY));
        return end == start || end == mid;
    };
    if (start == mid || endAgrees()) {
        RoomName = mid->Symbol;
        CalcRegister(*this, mid);
    } else {
        Errors16().AddErrorNameObject(PipeCheckContext(*this, CalcLevel, ObjectNumber), CalcMsgManyRooms, {});
    }
}

void TPrzewod::SelectDiameter()
{
    TDKRur* series = CalcSeries(SeriesIndex);
    if (!series) return;
    const uint32_t own = AdmissibleSizes();
    uint32_t m = own;
    bool stop = false;
    if (IsLocked()) {
        if (Dn > 32) {
            Dn = 20;
            DiameterIndex = 2;
        }
    } else {
        m = RunDiameterMask(own, Parent, stop);
        // Supply and return of one run keep to sizes both of them allow.
        const TDzialka* first = FirstSectionOfRun();
        TDzialka* counterpart = first->Partner;
        if (!stop && counterpart && !first->PartnerMismatch && CalcSameSeries(*counterpart, *this))
            m &= counterpart->RunDiameterMaskDown(counterpart->AllowedDiameters(),
                                                  counterpart->ChildCount() > 0 ? counterpart->GetChild(0) : nullptr, stop);
        if (ObjectKind == okBypassV || ObjectKind == okBypassH) {
            const uint32_t b = own & CalcRowWindow(SeriesIndex, series->RowCount());
            if (!(m & b)) m = b;
        }
        if (!m) m = RunDiameterMask(own, Parent, stop);
        if (!m) m = own;
    }
    if (!m) {
        Errors16().AddErrorNameObject(PipeCheckContext(*this, CalcLevel, ObjectNumber), CalcMsgNoDiameter, {});
        return;
    }
    if (StateFlags & MarkDnFixed) return;
    const int lowest = DaneKat->SlotLowestRow(SeriesIndex);
    const int highest = DaneKat->SlotHighestRow(SeriesIndex);
    if (Children.size() == 1) {
        auto* child = CachedCast<TPrzewod>(Children[0]);
        const int c = child ? child->DiameterIndex : 255;
        if (child && c < 32 && (m & (1u << c)) && DaneKat->SameSeries(child->SeriesIndex, SeriesIndex) &&
            !child->IsEquipmentConnection() && c >= lowest && c <= highest) {
            DiameterIndex = static_cast<uint8_t>(c);
            return;
        }
    }
    int r0 = 0;
    if (ObjectKind != okOnePipe && ObjectKind != okBypassV && ObjectKind != okBypassH) {
        int code0 = -1;
        for (TDzialka* child : Children) {
            if (child->DiameterIndex >= PipeNoRow || child->IsEquipmentConnection() || child->ObjectSubtype != 0)
                continue;
            if (DaneKat->SameSeries(child->SeriesIndex, SeriesIndex)) {
                r0 = std::max<int>(r0, child->DiameterIndex);
            } else if (TDKRur* other = CalcSeries(child->SeriesIndex)) {
                const int code = other->GetSizeCode(child->DiameterIndex);
                if (code > code0 && code > series->GetSizeCode(r0)) {
                    code0 = code;
                    r0 = series->RowOfSizeCode(code);
                }
            }
        }
    }
    r0 = std::max(r0, lowest);
    const TDOgol* general = GeneralDataOf(*this);
    const double t = general && general->SupplyTemperature != TDOgol::EmptyInt16 ? general->SupplyTemperature : 70;
    const double g = Flow == EmptyReal ? 0 : Flow;
    const TSizeChoice choice = ChooseSize(*series, m, r0, g, t, DaneKat->SlotRoughness(SeriesIndex) / 1000,
                                          DaneKat->SlotScale(SeriesIndex) / 1000, DaneKat->SlotMaxFactor(SeriesIndex),
                                          general ? general->Params.Rmax : 150, highest);
    DiameterIndex = choice.Row;
    VolumeFlow = choice.Volume * 3600;
    // The children can make the pipe larger than its fittings come in; the run must not go on to
    // ask those fittings for a size they lack.
    if (DiameterIndex >= 32 || !(own & (1u << DiameterIndex))) CheckFittingsFitSize();
}

double TPrzewod::PressureLoss()
{
    const double volumeFlow = CalcVolumeFlow();
    FittingsKvValue = FittingsKv(volumeFlow);
    TDKRur* series = CalcSeries(SeriesIndex);
    if (!series || !series->IsRowIndex(DiameterIndex)) return 0;
    return series->SectionPressureLoss(KeptUnitLoss, DiameterIndex, volumeFlow / 3600, InletTemperature(),
                                       CalculatedLength, FittingsKvValue, DaneKat->SlotRoughness(SeriesIndex) / 1000,
                                       DaneKat->SlotScale(SeriesIndex) / 1000);
}

void TPrzewod::CalculateHeatLoss()
{
    HeatGain = 0;
    TDKRur* series = CalcSeries(SeriesIndex);
    if (CoolingRunOf(*this) || !series || !series->IsRowIndex(DiameterIndex) || !Room ||
        Room->DesignTemperature == TDOgol::EmptyInt16)
        return;
    const double gain = series->HeatEmission(KeptEmission, DiameterIndex, GetInsulationSoundness(), InletTemperature(),
                                             Room->DesignTemperature, Flow == EmptyReal ? 0 : Flow, CalculatedLength,
                                             HeightDifference());
    HeatGain = gain > 0 ? gain : 0;
}

double TPrzewod::OutletTemperature()
{
    if (FInletTemperature == EmptyReal) return EmptyReal;
    if (Flow == EmptyReal || Flow <= 0 || HeatGain <= 0 || HeatGain == EmptyReal) return InletTemperature();
    return InletTemperature() - HeatGain / (Flow * CalcSpecificHeat);
}

double TPrzewod::WaterVolume()
{
    TDKRur* series = CalcSeries(SeriesIndex);
    if (!series || DiameterIndex == 255 || CalculatedLength == EmptyReal || CalculatedLength <= 0) return 0;
    return series->WaterVolume(DiameterIndex, CalculatedLength);
}

int16_t TPrzewod::PipeDn() const { return DaneKat ? DaneKat->PipeDn(SeriesIndex, DiameterIndex) : CalcNoDn; }

int32_t TPrzewod::LineCount()
{
    if (PipeResultsHideFittings) return 1;
    int32_t count = 1;
    const int n = FittingList ? FittingList->Count() : 0;
    for (int i = 0; i < n; ++i) count += std::abs((*FittingList)[i].Item->DescriptionLineCount());
    return count;
}

std::string PipeKindMark(uint8_t kind)
{
    switch (kind) {
    case okSupplyPipe: return "%R" + LoadResStr16(56035);
    case okReturnPipe: return "%X" + LoadResStr16(56036);
    case okOnePipe: return "%M" + LoadResStr16(56037);
    case okBypassV: case okBypassH: case okBypassZZ: return "%M" + LoadResStr16(56038);
    default: return {};
    }
}

namespace {

// The riser and section cells of a pipe's lines: the sign of a return section dropped, an unset
// part left blank.
std::string DesignationCells(const TSectionId16& id, const char* between)
{
    std::string riser, section;
    WordToSymbol(static_cast<uint16_t>(id.Prefix), 3, riser);
    IntToSymbol(id.Number, 5, section);
    return riser + between + section;
}

}  // namespace

void TPrzewod::GetLineText(int index, std::string& text)
{
    if (index == 0) {
        std::string line = PipeKindMark(ObjectKind) + "¦ " + std::string(1, TypeLetter) + " ¦ ";
        line += DesignationCells(Designation, " ¦ ") + " ¦";
        line += FloatToStrWidth(7, 2, CalculatedLength) + "¦" + SmallIntToStrWidth(PipeDn(), 5) + "¦";
        line += FloatToStrWidth(7, 0, DesignHeat) + "¦" + FloatToStrWidth(7, 3, Flow) + "¦";
        line += FloatToStrWidth(7, 3, Velocity) + "¦" + FloatToStrWidth(7, 1, UnitLoss) + "¦";
        line += FloatToStrWidth(8, 1, LocalLoss) + "¦" + FloatToStrWidth(8, 0, ShownValue);
        text += line;
        return;
    }
    text.clear();
    if (index < 0 || index >= LineCount() || !FittingList) return;
    const int n = FittingList->Count();
    int first = 1;
    for (int k = 0; k < n; ++k) {
        // A return section lists its fittings from the far end.
        const int i = Designation.Number > 0 ? k : n - 1 - k;
        TDKDzt0* item = (*FittingList)[i].Item;
        const int lines = std::abs(item->DescriptionLineCount());
        if (index < first + lines) {
            item->DescriptionLine(index - first, text);
            return;
        }
        first += lines;
    }
}

void TPrzewod::GetDataLine(std::string& text)
{
    std::string line = ObjectKind == okBypassZZ ? std::string() : PipeKindMark(ObjectKind);
    line += "¦ " + std::string(1, TypeLetter) + " ¦" + DesignationCells(Designation, " ¦") + "¦";
    if (InsulationSoundness == CalcNoDn) line += "%G";
    line += SmallIntToStrWidth(GetInsulationSoundness(), 4) + "¦" + SmallIntToStrWidth(Dn, 4) + "¦";
    line += FloatToStrWidth(7, 2, EnteredLength) + "¦" + PadStrLeft(CalcTrim(RoomSymbol), 8) + "¦ ";
    line += BranchCodeText(BranchCode == 255 ? 255 : BranchCode) + " ¦%P" + BendCodeText(BendCode) + "  ";
    text = line;
}

void TPrzewod::ComputeResultValues()
{
    TVectPicture16* picture = Layer ? GetPicture() : nullptr;
    if (!picture || picture->NameStr.empty() || picture->NameStr[0] != 'R' || ObjectKind == okBypassZZ || !DaneKat) {
        ResultDn = CalcNoDn;
        Velocity = UnitLoss = LocalLoss = EmptyReal;
        return;
    }
    const double flow = CalcVolumeFlow() / 3600;
    // The catalog's answers for the pipe's slot, with its series looked up once.
    const int slot = SeriesIndex;
    const int row = DiameterIndex;
    const TDKRur* series = DaneKat->SlotSeries(slot);
    ResultDn = series ? series->GetRowDn(row) : EmptySmallInt;
    if (series) {
        const double scale = DaneKat->SlotScale(slot) / 1000;
        Velocity = series->Velocity(row, flow, scale);
        // The loss of the last pressure-loss pass, kept with the pipe when nothing has changed since.
        UnitLoss = series->UnitPressureLoss(KeptUnitLoss, row, flow, InletTemperature(),
                                            DaneKat->SlotRoughness(slot) / 1000, scale);
        LocalLoss = series->LossCoefficient(row, FittingsKvValue);
    } else {
        Velocity = UnitLoss = 0;
        LocalLoss = EmptyReal;
    }
    if (StateFlags & 0x8000000) return;
    const bool bypass = ObjectKind == okBypassV || ObjectKind == okBypassH;
    const double scaledMax = series ? std::min(series->RowMaxVelocity(row) * DaneKat->SlotMaxFactor(slot), PipeVelocityCap) : 0;
    const double highest = bypass ? 2.0 : 1.1 * scaledMax;
    const double lowest = series ? series->RowMinVelocity(row) * DaneKat->SlotMinFactor(slot) : 0;
    const bool slow = lowest > Velocity;
    const bool fast = !slow && Velocity > highest;
    const TDOgol* general = GeneralDataOf(*this);
    const bool steep = !bypass && general && UnitLoss > 1.3 * general->Params.Rmax;
    // Most pipes pass: the error list and the pipe's context are reached only for a warning.
    if (!slow && !fast && !steep) return;
    TErrors& errors = Errors16();
    const TCheckContext context = PipeCheckContext(*this, CalcLevel, ObjectNumber);
    if (slow)
        errors.AddErrorObjectValueInt(context, CalcMsgSlow, Velocity, ResultDn);
    else if (fast)
        errors.AddErrorObjectValueInt(context, CalcMsgFast, Velocity, ResultDn);
    if (steep) errors.AddErrorObjectNameValues(context, CalcMsgSteep, {}, UnitLoss);
}

void TPrzewod::AddToMaterials(TMaterialy& materials, TWyniki& results)
{
    if (IsLocked()) return;
    materials.AddPipe(SeriesIndex, DiameterIndex, CalculatedLength);
    const int n = FittingList ? FittingList->Count() : 0;
    for (int i = 0; i < n; ++i) {
        TDztInfoItem& entry = (*FittingList)[i];
        const int kind = entry.Item->GetTypeCode();
        if ((kind >= 31 && kind <= 33) || (kind >= 181 && kind <= 183) || kind == 188) {
            results.AddSettingItem(entry.Item, this);
        } else if (!entry.PlacedObject) {
            uint8_t row = DiameterIndex;
            materials.AddFitting(SeriesIndex, row, entry.Item, entry.Count, EmptyReal);
        }
    }
}
