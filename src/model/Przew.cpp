#include "model/Przew.h"

#include "catalog16/DztInfo.h"

#include "drawing16/CopyHook16.h"
#include "drawing16/GraphCon.h"
#include "foundation/HvFileStream.h"
#include "foundation/StreamValues16.h"
#include "foundation/Symbols16.h"
#include "model/SectionRecord.h"

namespace {
// Files older than 3.60 (version index above this) hold the room symbol as an int32.
constexpr uint8_t PipeNumericRoomAbove = 2;
// A new pipe has no section number yet.
constexpr int32_t PipeNoNumber = 0x7FFFFFFF;
} // namespace

TPrzewod::TPrzewod() = default;

TPrzewod::TPrzewod(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) : TPrzewod0(X1, Y1, X2, Y2) {}

TPrzewod::~TPrzewod() = default;

std::string TPrzewod::ReadRoomSymbol(TObjectStream16& s)
{
    if (ProjectFileTable16.VersionIndex > PipeNumericRoomAbove) return IntToSymbol16(ReadValue16<int32_t>(s), 0);
    return s.ReadShortStr();
}

void TPrzewod::Load(TObjectStream16& s)
{
    TDzialka::Load(s);
    const std::string letter = s.ReadShortStr();
    TypeLetter = letter.empty() ? ' ' : letter[0];
    EnteredLength = ReadReal48Value16(s);
    InsulationSoundness = ReadValue16<int16_t>(s);
    Dn = ReadValue16<int16_t>(s);
    RoomSymbol = ReadRoomSymbol(s);
    BranchCode = ReadValue16<uint8_t>(s);
    BendCode = ReadValue16<uint8_t>(s);
}

namespace {

// The section's fields, then the pipe's data; a results record goes on from there.
constexpr int32_t PipeDataRoom = SectionRoom + 12;
template <int32_t Room>
[[gnu::always_inline]] inline void PutPipeData(TRecordWriter16<Room>& w, TPrzewod& pipe, int16_t insulation)
{
    PutSectionFields(w, pipe);
    w.ShortStr(std::string_view(&pipe.TypeLetter, 1));
    w.Real48(pipe.EnteredLength);
    w.template Value<int16_t>(insulation);
    w.template Value<int16_t>(pipe.Dn);
    w.ShortStr(pipe.RoomSymbol);
    w.template Value<uint8_t>(pipe.BranchCode);
    w.template Value<uint8_t>(pipe.BendCode);
}

} // namespace

void TPrzewod::StoreData(TObjectStream16& s, int16_t insulation)
{
    TRecordWriter16<PipeDataRoom> w(s);
    PutPipeData(w, *this, insulation);
    w.Done();
}

void TPrzewod::Store(TObjectStream16& s) { StoreData(s, InsulationSoundness); }

void TPrzewod::StoreResults(TObjectStream16& s)
{
    TRecordWriter16<PipeDataRoom + 73> w(s);
    PutPipeData(w, *this, InsulationSoundness);
    w.Real48(CalculatedLength);
    w.Real48(Flow);
    w.Real48(ShownValue);
    w.Real48(FittingsKvValue);
    w.Real48(LocalLoss);
    w.Real48(UnitLoss);
    w.Real48(Velocity);
    w.Real48(FInletTemperature);
    w.Real48(DesignHeat);
    w.Real48(VolumeFlow);
    w.ShortStr(RoomName);
    w.Real48(HeatGain);
    // A pipe read from the results writes its series as the file held it.
    const uint8_t series = IsResult ? static_cast<uint8_t>(SeriesIndex - ResultsSeriesShift) : SeriesIndex;
    w.Value<uint8_t>(series);
    w.Value<uint8_t>(DiameterIndex);
    w.Value<int16_t>(ResultDn);
    w.Value<uint8_t>(PreparationMark);
    // The fitting list's count and catalog code close the record; its entries follow it.
    w.Value<uint8_t>(static_cast<uint8_t>(FittingList ? FittingList->Count() : 0));
    w.Value<uint8_t>(series);
    w.Done();
    if (FittingList) FittingList->StoreEntries(s);
}

void TPrzewod::LoadResults(TObjectStream16& s)
{
    LoadDataRecord(s);
    for (double* v : {&CalculatedLength, &Flow, &ShownValue, &FittingsKvValue, &LocalLoss, &UnitLoss, &Velocity,
                      &FInletTemperature, &DesignHeat, &VolumeFlow})
        *v = ReadReal48Value16(s);
    RoomName = ReadRoomSymbol(s);
    HeatGain = ReadReal48Value16(s);
    SeriesIndex = ReadValue16<uint8_t>(s);
    DiameterIndex = ReadValue16<uint8_t>(s);
    Dn = ResultDn = ReadValue16<int16_t>(s);
    PreparationMark = ReadValue16<uint8_t>(s);
    // Reading the fittings may switch the version index to a catalog's.
    const uint8_t version = ProjectFileTable16.VersionIndex;
    FittingList.emplace();
    FittingList->Load(s);
    SetFileVersionIndex16(ProjectFileTable16, version);
    SeriesIndex = static_cast<uint8_t>(SeriesIndex + ResultsSeriesShift);
    StateFlags = 0;
    IsResult = true;
}

void TPrzewod::CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy)
{
    TLineObject::CopyTo(layers, refLayer, copy);
    auto* pipe = dynamic_cast<TPrzewod*>(copy);
    if (!pipe) return;
    pipe->Flags = Flags;
    pipe->TypeLetter = TypeLetter;
    pipe->Designation = Designation;
    pipe->EnteredLength = EnteredLength;
    pipe->CalculatedLength = CalculatedLength;
    pipe->InsulationSoundness = InsulationSoundness;
    pipe->Dn = Dn;
    pipe->RoomSymbol = RoomSymbol;
    pipe->BranchCode = BranchCode;
    pipe->BendCode = BendCode;
    pipe->PreparationMark = PreparationMark;
    RunCopyHook(*this, copy);
}

TPrzewodZ::TPrzewodZ() { ObjectKind = okSupplyPipe; }

TPrzewodZ::TPrzewodZ(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) : TPrzewod(X1, Y1, X2, Y2)
{
    ObjectKind = okSupplyPipe;
    Designation.Number = PipeNoNumber;
}

void TPrzewodZ::Load(TObjectStream16& s)
{
    TPrzewod::Load(s);
    ObjectKind = okSupplyPipe;
}

void TPrzewodZ::CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy)
{
    if (!copy) copy = new TPrzewodZ(X, Y, AddCoord16(X, DX), AddCoord16(Y, DY));
    TPrzewod::CopyTo(layers, refLayer, copy);
}

TPrzewodP::TPrzewodP() { ObjectKind = okReturnPipe; }

TPrzewodP::TPrzewodP(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) : TPrzewodZ(X1, Y1, X2, Y2)
{
    ObjectKind = okReturnPipe;
}

void TPrzewodP::Load(TObjectStream16& s)
{
    TPrzewod::Load(s);
    ObjectKind = okReturnPipe;
}

void TPrzewodP::CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy)
{
    if (!copy) copy = new TPrzewodP(X, Y, AddCoord16(X, DX), AddCoord16(Y, DY));
    TPrzewodZ::CopyTo(layers, refLayer, copy);
}

void RegisterPipeClasses()
{
    RegisterStreamClass16(StreamClass16<TPrzewodZ>());
    RegisterStreamClass16(StreamClass16<TPrzewodP>());
}
