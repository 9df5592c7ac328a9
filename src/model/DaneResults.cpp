// Writing the results file (*.grr) after a successful calculation: the general data with the
// run's summary, the floor-heating constructions and the materials they use, the circuits and
// every picture that holds objects with its rooms, each object under its registration code plus
// 10000.
#include <algorithm>
#include <cmath>
#include <climits>
#include <cstdint>
#include <vector>

#include "calc/CalcWalks.h"
#include "foundation/HeatCarrier.h"
#include "calc/Obieg.h"
#include "catalog16/DaneKat0.h"
#include "tables/Katalog.h"
#include "controls/ApplProgress.h"
#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "foundation/EmptyValues.h"
#include "foundation/FileRoutines.h"
#include "foundation/HvFileStream.h"
#include "foundation/ObjStream16.h"
#include "foundation/StreamValues16.h"
#include "foundation/TextToValue.h"
#include "model/DOgol.h"
#include "model/Dane.h"
#include "model/HvVectPicture.h"
#include "model/Przew.h"
#include "foundation/Utils16.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Streams.h"

namespace {

constexpr int ResultsMsgSaving = 50580;

// Objects leave parts of their record out while results are written, also when writing fails.
class TResultsWriting {
public:
    TResultsWriting() { ResultsFileMode16 = true; }
    ~TResultsWriting() { ResultsFileMode16 = false; }
    TResultsWriting(const TResultsWriting&) = delete;
    TResultsWriting& operator=(const TResultsWriting&) = delete;
};

// A summary value in hundredths as a 16-bit number: beyond the range it stays at the nearest
// end instead of wrapping; -32768 is kept for the empty value.
int16_t ResultsHundredths(double value)
{
    const double v = std::nearbyint(value * 100);
    if (v >= 32767) return 32767;
    if (v <= -32767) return -32767;
    return static_cast<int16_t>(v);
}

// The room the results file takes: the records of the general data, constructions, materials and
// circuits, and then the objects of the pictures, a pipe with its fittings being the longest.
constexpr int64_t ResultsFixedRoom = 64 * 1024;
constexpr int64_t ResultsRoomPerObject = 160;

int64_t ResultsObjectCount(const std::vector<THvVectPicture*>& pictures)
{
    int64_t count = 0;
    for (const THvVectPicture* p : pictures) {
        count += p->RoomList->GetCount() + p->ConnectorsLayer->Count() + p->GroupsLayer->Count();
        for (int32_t i = 0; i < p->LayerCount(); ++i) count += p->GetLayer(i)->Count();
    }
    return count;
}

} // namespace

void TDOgol::StoreResults(TObjectStream16& s)
{
    Store(s);
    s.WriteBuffer(Summary.data(), SummarySize);
    WriteReal48Value16(s, Summary2);
    WriteValue16<float>(s, Summary3 == EmptyReal ? -1e10f : static_cast<float>(Summary3));
    if (Summary4 == EmptyReal) Summary4 = 0;
    WriteValue16<int16_t>(s, ResultsHundredths(Summary4));
    const TDateTime now = Now();
    int year, month, day, hour, minute, second, msec;
    DecodeDate(now, year, month, day);
    DecodeTime(now, hour, minute, second, msec);
    for (int v : {year, month, day, DayOfWeek(now), hour, minute}) WriteValue16<int16_t>(s, static_cast<int16_t>(v));
    WriteReal48Value16(s, KvFactor);
    WriteReal48Value16(s, ResultsOnlyValue);
}

void TPom::StoreResults(TObjectStream16& s)
{
    Store(s);
    WriteReal48Value16(s, DeliveredHeat);
    // Of the heat the pipes give off in the room, the share their project's general data let count.
    const TDOgol* general = Pipes.empty() ? nullptr : GeneralDataOf(*Pipes.front());
    const double gains = CountedPipeGains(general, false) + (HeatGains == EmptyInt ? 0 : HeatGains);
    WriteValue16<int32_t>(s, static_cast<int32_t>(std::clamp(std::nearbyint(gains), -2147483647.0, 2147483647.0)));
}

void THvVectPicture::StoreResults(TObjectStream16& s)
{
    RoomList->StoreResults(s);
    TVectPicture16::StoreResults(s);
}

void TDane::WriteResults(const std::string& fileName)
{
    SetFileVersionIndex16(ProjectFileTable16, 0);
    SetFileVersionIndex16(ResultsFileTable16, 0);
    CurrentFileVersionTable16 = &ProjectFileTable16;
    THvFileStream file(ResultsMsgSaving, fmCreate, ResultsFileTable16, fileName);
    // The records are many small values: they are put together in memory, at the offsets they
    // have in the file, and written at once.
    TObjectStream16 s;
    auto& memory = static_cast<TMemoryStream&>(s.Stream());
    const int64_t start = file.GetPosition();
    std::vector<THvVectPicture*> written;
    for (auto& p : Pictures)
        if (!p->IsEmpty()) written.push_back(p.get());
    // A reader needs at least one picture: the first stands in when all are empty.
    if (written.empty() && !Pictures.empty()) written.push_back(Pictures.front().get());
    // Room for every record from the start: a block grown step by step is copied at each step.
    const int64_t room = start + ResultsFixedRoom + ResultsRoomPerObject * ResultsObjectCount(written);
    memory.AppendRoom(static_cast<int32_t>(std::min<int64_t>(room, INT32_MAX)));
    const std::vector<uint8_t> signatureRoom(static_cast<size_t>(start));
    s.WriteBuffer(signatureRoom.data(), static_cast<int32_t>(start));
    TResultsWriting writing;
    const int64_t positionField = s.GetPosition();
    WriteValue16<int32_t>(s, 0);
    General->StoreResults(s);
    if (TDaneKat0* materials = MaterialsData()) materials->ClearUsedMarks();
    FloorConstructions->StoreResults(s);
    const int32_t materialsPosition = StoreUsedMaterials(s).Layered;
    StoreCircuitResults(s);
    const int n = static_cast<int>(written.size());
    WriteValue16<int16_t>(s, static_cast<int16_t>(n));
    for (int i = 0; i < n; ++i) {
        ProgressMin = 10 + RoundRealToInt(80.0 * i / n);
        ProgressMax = 10 + RoundRealToInt(80.0 * (i + 1) / n);
        written[static_cast<size_t>(i)]->StoreResults(s);
    }
    s.SetPosition(positionField);
    WriteValue16<int32_t>(s, materialsPosition);
    file.WriteBuffer(memory.Memory() + start, static_cast<int32_t>(memory.GetSize() - start));
}

// Results come again from the next run: a temporary file that cannot replace the old results
// goes.
void TDane::SaveResults()
{
    const std::string target = ResultsFileNameOf(FFileName);
    ReplaceReported(target, ResultsMsgSaving, {}, [this](const std::string& t) { WriteResults(t); });
}
