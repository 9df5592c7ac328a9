#include <cstdint>
#include <string>

#include "foundation/EmptyValues.h"
#include "foundation/HvFileStream.h"
#include "foundation/MsgBox16.h"
#include "foundation/ObjStream.h"
#include "foundation/Symbols16.h"
#include "model/DOgol.h"
#include "model/Dane.h"
#include "model/HeatLoadImport.h"
#include "model/HvVectPicture.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/RtlMath.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr int HeatLoadMsgCaption = 50006;
constexpr int32_t HeatLoadRoomSection = 115;
constexpr uint32_t HeatLoadRoomRecord = 0x8400025D;
// Number, three reals and an empty description: the least an old room takes.
constexpr int64_t HeatLoadOldRoomBytes = 4 + 3 * 6 + 2;
// Next position and record type.
constexpr int64_t HeatLoadRecordHead = 8;

template <typename T> T HeatLoadRead(TObjectStream16& s)
{
    T v{};
    s.ReadBuffer(&v, sizeof v);
    return v;
}

void HeatLoadSkip(TObjectStream16& s, int64_t n)
{
    if (n > s.Remaining()) s.RaiseCorrupt();
    s.Seek(n, soCurrent);
}

// A position that lies inside the file.
void HeatLoadSeek(TObjectStream16& s, int64_t pos)
{
    if (pos < 0 || pos > s.GetSize()) s.RaiseCorrupt();
    s.SetPosition(pos);
}

// Rounded, halves to even; a value the room's field cannot hold makes the file corrupt.
int32_t HeatLoadRound(TObjectStream16& s, double v, int32_t low, int32_t high)
{
    if (!(v >= low - 0.5 && v <= high + 0.5)) s.RaiseCorrupt();
    return static_cast<int32_t>(Round(v));
}

struct THeatLoadRoom {
    std::string Symbol;
    double Temperature = 0, Loss = 0, Gains = 0;
    std::string Description;
};

void HeatLoadApply(TObjectStream16& s, THvVectPicture& picture, const THeatLoadRoom& r)
{
    const auto temperature = static_cast<int16_t>(HeatLoadRound(s, r.Temperature, -32767, 32767));
    const int32_t loss = HeatLoadRound(s, r.Loss, -2147483647, 2147483647);
    const int32_t gains = HeatLoadRound(s, r.Gains, -2147483647, 2147483647);
    TPom* room = picture.FindRoom(r.Symbol);
    if (!room) {
        room = new TPom;
        picture.RoomList->Insert(room);
    }
    room->Symbol = r.Symbol;
    room->DesignTemperature = temperature;
    room->HeatLoss = loss;
    room->HeatGains = gains;
    room->Description = r.Description;
    room->Imported = 1;
}

double HeatLoadReal48(TObjectStream16& s)
{
    uint8_t b[6];
    s.ReadBuffer(b, 6);
    return Real48ToDouble(b);
}

void HeatLoadReadOld(TObjectStream16& s, THvVectPicture& picture, bool& found)
{
    HeatLoadSkip(s, 1 + 4 * 4);
    HeatLoadSeek(s, HeatLoadRead<int32_t>(s));
    const auto count = HeatLoadRead<int16_t>(s);
    if (count < 0 || count * HeatLoadOldRoomBytes > s.Remaining()) s.RaiseCorrupt();
    found = true;
    for (int i = 0; i < count; ++i) {
        THeatLoadRoom r;
        r.Symbol = Trim(IntToSymbol16(HeatLoadRead<int32_t>(s), 0));
        r.Temperature = HeatLoadReal48(s);
        r.Loss = HeatLoadReal48(s);
        r.Gains = HeatLoadReal48(s);
        r.Description = s.ReadStr();
        HeatLoadApply(s, picture, r);
    }
}

void HeatLoadReadRoomBody(TObjectStream16& s, THvVectPicture& picture, bool wide)
{
    HeatLoadSkip(s, 14);
    THeatLoadRoom r;
    r.Symbol = Trim(wide ? s.ReadWideStr() : s.ReadStr());
    r.Description = wide ? s.ReadWideStr() : s.ReadStr();
    HeatLoadSkip(s, 2);
    r.Temperature = HeatLoadRead<double>(s);
    HeatLoadSkip(s, 164);
    double a = HeatLoadRead<double>(s);
    HeatLoadSkip(s, 72);
    const double b = HeatLoadRead<double>(s);
    if (a == EmptyReal) {
        a = 0;
        r.Loss = b;
    } else {
        r.Loss = a + b;
    }
    r.Gains = a;
    HeatLoadApply(s, picture, r);
}

void HeatLoadReadSections(TObjectStream16& s, THvVectPicture& picture, bool wide, bool& found)
{
    const auto sections = HeatLoadRead<uint8_t>(s);
    if (sections * int64_t(8) > s.Remaining()) s.RaiseCorrupt();
    int64_t roomsAt = -1;
    for (int i = 0; i < sections && roomsAt < 0; ++i) {
        const auto id = HeatLoadRead<int32_t>(s);
        const auto pos = HeatLoadRead<int32_t>(s);
        if (id == HeatLoadRoomSection) roomsAt = pos;
    }
    if (roomsAt < 0) return;
    found = true;
    HeatLoadSeek(s, roomsAt);
    const auto count = HeatLoadRead<int32_t>(s);
    HeatLoadSkip(s, 8);
    if (count < 0 || count * HeatLoadRecordHead > s.Remaining()) s.RaiseCorrupt();
    for (int32_t i = 0; i < count; ++i) {
        const int64_t start = s.GetPosition();
        const auto next = HeatLoadRead<int32_t>(s);
        const auto type = HeatLoadRead<uint32_t>(s);
        if (type == HeatLoadRoomRecord) HeatLoadReadRoomBody(s, picture, wide);
        if (i + 1 == count) break;
        // Each record starts past the head of the one before: the chain cannot turn back.
        if (next < start + HeatLoadRecordHead) s.RaiseCorrupt();
        HeatLoadSeek(s, next);
    }
}

} // namespace

void ReadHeatLoadResults(const std::string& fileName, THvVectPicture& picture, bool& found)
{
    picture.RemoveEmptyRooms();
    if (CheckFileSignature16(fileName, SiblingResults6Table16)) {
        THvFileStream s(HeatLoadMsgCaption, fmOpenRead, SiblingResults6Table16, fileName);
        HeatLoadReadSections(s, picture, true, found);
    } else if (CheckFileSignature16(fileName, SiblingResults4Table16)) {
        THvFileStream s(HeatLoadMsgCaption, fmOpenRead, SiblingResults4Table16, fileName);
        HeatLoadReadSections(s, picture, false, found);
    } else {
        THvFileStream s(HeatLoadMsgCaption, fmOpenRead, SiblingResults1Table16, fileName);
        HeatLoadReadOld(s, picture, found);
    }
}

void TDane::ImportHeatLoadResults()
{
    if (!CurrentPicture) return;
    bool found = false;
    try {
        ReadHeatLoadResults(General->HeatLoadFileName, *CurrentPicture, found);
    } catch (const std::exception& e) {
        ShowErrorCaption(HeatLoadMsgCaption, e.what());
    }
    if (found) Modified = true;
    CurrentFileVersionTable16 = &ProjectFileTable16;
}
