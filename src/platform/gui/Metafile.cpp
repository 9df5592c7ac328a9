// The metafile graphic: enhanced files read and written record by record, old placeable files
// turned into enhanced records and back, the stored form and the clipboard.
#include "platform/gui/Metafile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>

#include "platform/gui/Clipbrd.h"
#include "platform/gui/MetafileInternal.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Utf8.h"

namespace {

constexpr uint32_t EmfSignature = 0x464D4520;
constexpr uint32_t WmfPlaceableKey = 0x9AC6CDD7;
constexpr size_t EmfHeaderSize = 88;
// The notional reference screen: 96 pixels an inch, so that 1920 x 1440 pixels are whole millimetres.
constexpr int32_t EmfRefPixelsX = 1920, EmfRefPixelsY = 1440, EmfRefMillimetresX = 508, EmfRefMillimetresY = 381;
// Records and files beyond this are refused rather than read.
constexpr size_t MetaMaxBytes = size_t(256) << 20;

[[noreturn]] void MetaInvalid() { throw EInvalidGraphic(LoadStr(SInvalidMetafile)); }

uint32_t MetaGetU32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t MetaGetU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// ---------------------------------------------------------------- enhanced files

struct TEmfHeaderInfo {
    int32_t FrameLeft, FrameTop, FrameRight, FrameBottom;
    int32_t DeviceX, DeviceY, MillimetresX, MillimetresY;
    std::string CreatedBy, Description;
};

std::vector<TEnhMetaRecord> EmfParse(const std::vector<uint8_t>& bytes, TEmfHeaderInfo& info)
{
    if (bytes.size() < EmfHeaderSize) MetaInvalid();
    if (MetaGetU32(&bytes[0]) != EMR_HEADER || MetaGetU32(&bytes[40]) != EmfSignature) MetaInvalid();
    std::vector<TEnhMetaRecord> records;
    size_t at = 0;
    bool ended = false;
    while (at < bytes.size() && !ended) {
        if (bytes.size() - at < 8) MetaInvalid();
        const uint32_t type = MetaGetU32(&bytes[at]);
        const uint32_t size = MetaGetU32(&bytes[at + 4]);
        if (size < 8 || size % 4 != 0 || size > bytes.size() - at) MetaInvalid();
        TEnhMetaRecord r;
        r.Bytes.assign(bytes.begin() + static_cast<ptrdiff_t>(at), bytes.begin() + static_cast<ptrdiff_t>(at + size));
        if (at == 0) {
            if (size < EmfHeaderSize) MetaInvalid();
            info.FrameLeft = r.I32(24), info.FrameTop = r.I32(28), info.FrameRight = r.I32(32), info.FrameBottom = r.I32(36);
            info.DeviceX = r.I32(72), info.DeviceY = r.I32(76), info.MillimetresX = r.I32(80), info.MillimetresY = r.I32(84);
            const uint32_t chars = r.U32(60), offset = r.U32(64);
            if (chars > 0 && r.Has(offset, size_t(chars) * 2)) {
                std::u16string text(chars, u'\0');
                for (uint32_t i = 0; i < chars; ++i) text[i] = MetaGetU16(&r.Bytes[offset + 2 * i]);
                const size_t zero = text.find(u'\0');
                info.CreatedBy = Utf16ToUtf8(text.substr(0, zero));
                if (zero != std::u16string::npos) {
                    const std::u16string rest = text.substr(zero + 1);
                    info.Description = Utf16ToUtf8(rest.substr(0, rest.find(u'\0')));
                }
            }
        } else if (type == EMR_HEADER) {
            MetaInvalid();
        }
        ended = type == EMR_EOF;
        if (at != 0 && !ended) records.push_back(std::move(r));
        at += size;
    }
    if (info.DeviceX <= 0 || info.DeviceY <= 0 || info.MillimetresX <= 0 || info.MillimetresY <= 0)
        MetaInvalid();
    return records;
}

// ---------------------------------------------------------------- old placeable files

// Old records become enhanced ones; the old object table fills its lowest free slot, the
// enhanced one names handles, so slot i becomes handle i + 1.
class TWmfReader {
public:
    std::vector<TEnhMetaRecord> Out;

    void Read(const std::vector<uint8_t>& b, int32_t& left, int32_t& top, int32_t& right, int32_t& bottom, int& inch)
    {
        if (b.size() < 22 + 18) MetaInvalid();
        if (MetaGetU32(&b[0]) != WmfPlaceableKey) MetaInvalid();
        left = int16_t(MetaGetU16(&b[6])), top = int16_t(MetaGetU16(&b[8]));
        right = int16_t(MetaGetU16(&b[10])), bottom = int16_t(MetaGetU16(&b[12]));
        inch = MetaGetU16(&b[14]);
        if (inch == 0 || right == left || bottom == top) MetaInvalid();
        const size_t headerWords = MetaGetU16(&b[24]);
        const uint16_t objects = MetaGetU16(&b[32]);
        if (headerWords != 9) MetaInvalid();
        Slots.assign(objects, false);
        size_t at = 22 + 18;
        while (true) {
            if (b.size() - at < 6) MetaInvalid();
            const uint64_t words = MetaGetU32(&b[at]);
            const uint16_t function = MetaGetU16(&b[at + 4]);
            if (words < 3 || words * 2 > b.size() - at) MetaInvalid();
            if (function == 0) break;
            P = &b[at + 6];
            N = static_cast<size_t>(words * 2 - 6);
            Convert(function);
            at += static_cast<size_t>(words * 2);
        }
    }

private:
    const uint8_t* P = nullptr;
    size_t N = 0;
    std::vector<bool> Slots;

    // Parameter words, checked against the record.
    int32_t W(size_t i) const
    {
        if (2 * i + 2 > N) MetaInvalid();
        return int16_t(MetaGetU16(P + 2 * i));
    }
    uint32_t D(size_t i) const { return static_cast<uint16_t>(W(i)) | uint32_t(static_cast<uint16_t>(W(i + 1))) << 16; }
    void Emit(uint32_t type, std::initializer_list<int32_t> v) { Out.push_back(EmfRecord(type, v)); }

    int32_t NewSlot()
    {
        auto it = std::find(Slots.begin(), Slots.end(), false);
        if (it == Slots.end()) MetaInvalid();
        *it = true;
        return static_cast<int32_t>(it - Slots.begin()) + 1;
    }
    int32_t UsedSlot(int32_t index) const
    {
        if (index < 0 || static_cast<size_t>(index) >= Slots.size()) MetaInvalid();
        return index + 1;
    }

    void Points(uint32_t type, size_t count, size_t from)
    {
        TEnhMetaRecord r = EmfRecord(type, {0, 0, 0, 0, static_cast<int32_t>(count)});
        for (size_t i = 0; i < count; ++i) {
            EmfPut16(r.Bytes, static_cast<uint32_t>(W(from + 2 * i)));
            EmfPut16(r.Bytes, static_cast<uint32_t>(W(from + 2 * i + 1)));
        }
        EmfFixSize(r);
        Out.push_back(std::move(r));
    }

    void Text(int32_t x, int32_t y, const uint8_t* s, size_t count)
    {
        const std::u16string text = Utf8ToUtf16(AnsiToUtf8(std::string_view(reinterpret_cast<const char*>(s), count)));
        TEnhMetaRecord r = EmfRecord(EMR_EXTTEXTOUTW, {0, 0, 0, 0, 1, 0, 0, x, y, static_cast<int32_t>(text.size()), 76,
                                                      0, 0, 0, 0, 0, 0});
        for (char16_t c : text) EmfPut16(r.Bytes, c);
        EmfFixSize(r);
        Out.push_back(std::move(r));
    }

    void Convert(uint16_t function)
    {
        switch (function) {
        case 0x0103: Emit(EMR_SETMAPMODE, {W(0)}); break;
        case 0x0102: Emit(EMR_SETBKMODE, {W(0)}); break;
        case 0x0104: Emit(EMR_SETROP2, {W(0)}); break;
        case 0x0106: Emit(EMR_SETPOLYFILLMODE, {W(0)}); break;
        case 0x012E: Emit(EMR_SETTEXTALIGN, {static_cast<uint16_t>(W(0))}); break;
        case 0x0201: Emit(EMR_SETBKCOLOR, {static_cast<int32_t>(D(0))}); break;
        case 0x0209: Emit(EMR_SETTEXTCOLOR, {static_cast<int32_t>(D(0))}); break;
        case 0x020B: Emit(EMR_SETWINDOWORGEX, {W(1), W(0)}); break;
        case 0x020C: Emit(EMR_SETWINDOWEXTEX, {W(1), W(0)}); break;
        case 0x020D: Emit(EMR_SETVIEWPORTORGEX, {W(1), W(0)}); break;
        case 0x020E: Emit(EMR_SETVIEWPORTEXTEX, {W(1), W(0)}); break;
        case 0x0214: Emit(EMR_MOVETOEX, {W(1), W(0)}); break;
        case 0x0213: Emit(EMR_LINETO, {W(1), W(0)}); break;
        case 0x041B: Emit(EMR_RECTANGLE, {W(3), W(2), W(1), W(0)}); break;
        case 0x0418: Emit(EMR_ELLIPSE, {W(3), W(2), W(1), W(0)}); break;
        case 0x061C: Emit(EMR_ROUNDRECT, {W(5), W(4), W(3), W(2), W(1), W(0)}); break;
        case 0x0817: Emit(EMR_ARC, {W(7), W(6), W(5), W(4), W(3), W(2), W(1), W(0)}); break;
        case 0x081A: Emit(EMR_PIE, {W(7), W(6), W(5), W(4), W(3), W(2), W(1), W(0)}); break;
        case 0x0830: Emit(EMR_CHORD, {W(7), W(6), W(5), W(4), W(3), W(2), W(1), W(0)}); break;
        case 0x041F: Emit(EMR_SETPIXELV, {W(3), W(2), static_cast<int32_t>(D(0))}); break;
        case 0x001E: Emit(EMR_SAVEDC, {}); break;
        case 0x0127: Emit(EMR_RESTOREDC, {W(0)}); break;
        case 0x0324:
        case 0x0325: {
            const int32_t n = W(0);
            if (n < 0) MetaInvalid();
            W(static_cast<size_t>(2 * n));  // the last point must be present
            Points(function == 0x0324 ? EMR_POLYGON16 : EMR_POLYLINE16, static_cast<size_t>(n), 1);
            break;
        }
        case 0x0538: {
            const int32_t polys = W(0);
            if (polys < 0) MetaInvalid();
            size_t total = 0;
            for (int32_t i = 0; i < polys; ++i) total += static_cast<uint16_t>(W(1 + static_cast<size_t>(i)));
            const size_t from = 1 + static_cast<size_t>(polys);
            if (total > 0) W(from + 2 * total - 1);
            TEnhMetaRecord r = EmfRecord(EMR_POLYPOLYGON16, {0, 0, 0, 0, polys, static_cast<int32_t>(total)});
            for (int32_t i = 0; i < polys; ++i) EmfPut32(r.Bytes, static_cast<uint16_t>(W(1 + static_cast<size_t>(i))));
            for (size_t i = 0; i < 2 * total; ++i) EmfPut16(r.Bytes, static_cast<uint32_t>(W(from + i)));
            EmfFixSize(r);
            Out.push_back(std::move(r));
            break;
        }
        case 0x02FA: Emit(EMR_CREATEPEN, {NewSlot(), static_cast<uint16_t>(W(0)), W(1), W(2), static_cast<int32_t>(D(3))}); break;
        case 0x02FC: Emit(EMR_CREATEBRUSHINDIRECT, {NewSlot(), static_cast<uint16_t>(W(0)), static_cast<int32_t>(D(1)), static_cast<uint16_t>(W(3))}); break;
        case 0x02FB: {
            W(8);  // the fixed part
            TEnhMetaRecord r = EmfRecord(EMR_EXTCREATEFONTINDIRECTW, {NewSlot(), W(0), W(1), W(2), W(3), W(4)});
            for (size_t i = 10; i < 18; ++i) r.Bytes.push_back(P[i]);
            const size_t nameBytes = std::min<size_t>(N > 18 ? N - 18 : 0, 32);
            const std::string name(reinterpret_cast<const char*>(P + 18), strnlen(reinterpret_cast<const char*>(P + 18), nameBytes));
            std::u16string face = Utf8ToUtf16(AnsiToUtf8(name));
            face.resize(32, u'\0');
            face[31] = u'\0';
            for (char16_t c : face) EmfPut16(r.Bytes, c);
            EmfFixSize(r);
            Out.push_back(std::move(r));
            break;
        }
        case 0x00F7:  // palettes and regions take a slot and are not played
        case 0x06FF:
        case 0x0142:
        case 0x01F9: NewSlot(); break;
        case 0x012D: Emit(EMR_SELECTOBJECT, {UsedSlot(W(0))}); break;
        case 0x01F0: {
            const int32_t h = UsedSlot(W(0));
            Slots[static_cast<size_t>(h - 1)] = false;
            Emit(EMR_DELETEOBJECT, {h});
            break;
        }
        case 0x0521: {
            const int32_t count = W(0);
            if (count < 0) MetaInvalid();
            const size_t padded = (static_cast<size_t>(count) + 1) / 2;
            const int32_t y = W(1 + padded), x = W(2 + padded);
            Text(x, y, P + 2, static_cast<size_t>(count));
            break;
        }
        case 0x0A32: {
            const int32_t y = W(0), x = W(1), count = W(2), options = W(3);
            if (count < 0) MetaInvalid();
            const size_t from = (options & 0x6) ? 16 : 8;
            if (from + static_cast<size_t>(count) > N) MetaInvalid();
            Text(x, y, P + from, static_cast<size_t>(count));
            break;
        }
        default: break;  // other records draw nothing we keep
        }
    }
};

// Enhanced records back to old ones, scaled by k so that every coordinate fits 16 bits.
class TWmfWriter {
public:
    explicit TWmfWriter(double k) : K(k) {}
    std::vector<uint8_t> Body;
    uint32_t MaxRecord = 0;
    uint16_t Objects = 0;

    void Rec(uint16_t function, const std::vector<int32_t>& words, const std::vector<uint8_t>& tail = {})
    {
        const uint32_t size = static_cast<uint32_t>(3 + words.size() + (tail.size() + 1) / 2);
        MaxRecord = std::max(MaxRecord, size);
        EmfPut32(Body, size);
        EmfPut16(Body, function);
        for (int32_t w : words) EmfPut16(Body, static_cast<uint32_t>(w));
        for (uint8_t b : tail) Body.push_back(b);
        if (tail.size() % 2) Body.push_back(0);
    }
    int32_t C(int32_t v) const { return static_cast<int32_t>(std::clamp<double>(std::nearbyint(v * K), -32768, 32767)); }

    void Convert(const TEnhMetaRecord& r)
    {
        auto has = [&](size_t n) { return r.Has(0, n); };
        switch (r.Type()) {
        case EMR_CREATEPEN:
            if (!has(28)) return;
            Rec(0x02FA, {static_cast<int32_t>(r.U32(12)), C(r.I32(16)), 0, static_cast<int32_t>(r.U32(24) & 0xFFFF),
                         static_cast<int32_t>(r.U32(24) >> 16)});
            Map(r.U32(8));
            break;
        case EMR_CREATEBRUSHINDIRECT:
            if (!has(24)) return;
            Rec(0x02FC, {static_cast<int32_t>(r.U32(12)), static_cast<int32_t>(r.U32(16) & 0xFFFF),
                         static_cast<int32_t>(r.U32(16) >> 16), static_cast<int32_t>(r.U32(20))});
            Map(r.U32(8));
            break;
        case EMR_EXTCREATEFONTINDIRECTW: {
            if (!has(104)) return;
            std::vector<uint8_t> tail(r.Bytes.begin() + 32, r.Bytes.begin() + 40);
            std::u16string face;
            for (size_t i = 0; i < 32 && r.I16(40 + 2 * i) != 0; ++i) face += static_cast<char16_t>(r.I16(40 + 2 * i));
            std::string name = Utf8ToAnsi(Utf16ToUtf8(face));
            name.resize(32, '\0');
            tail.insert(tail.end(), name.begin(), name.end());
            Rec(0x02FB, {C(r.I32(12)), C(r.I32(16)), r.I32(20), r.I32(24), r.I32(28)}, tail);
            Map(r.U32(8));
            break;
        }
        case EMR_SELECTOBJECT:
            if (auto it = Handles.find(r.U32(8)); it != Handles.end()) Rec(0x012D, {it->second});
            break;
        case EMR_DELETEOBJECT:
            if (auto it = Handles.find(r.U32(8)); it != Handles.end()) {
                Rec(0x01F0, {it->second});
                Free.push_back(it->second);
                Handles.erase(it);
            }
            break;
        case EMR_POLYGON16:
        case EMR_POLYLINE16: {
            const uint32_t n = r.U32(24);
            if (!r.Has(28, size_t(n) * 4) || n > 32767) return;
            std::vector<int32_t> w{static_cast<int32_t>(n)};
            for (uint32_t i = 0; i < 2 * n; ++i) w.push_back(C(r.I16(28 + 2 * i)));
            Rec(r.Type() == EMR_POLYGON16 ? 0x0324 : 0x0325, w);
            break;
        }
        case EMR_POLYPOLYGON16:
        case EMR_POLYPOLYLINE16: {
            const uint32_t polys = r.U32(24), total = r.U32(28);
            if (polys > 32767 || total > 32767 || !r.Has(32, size_t(polys) * 4 + size_t(total) * 4)) return;
            const size_t pts = 32 + size_t(polys) * 4;
            if (r.Type() == EMR_POLYPOLYGON16) {
                std::vector<int32_t> w{static_cast<int32_t>(polys)};
                for (uint32_t i = 0; i < polys; ++i) w.push_back(static_cast<int32_t>(r.U32(32 + 4 * i)));
                for (uint32_t i = 0; i < 2 * total; ++i) w.push_back(C(r.I16(pts + 2 * i)));
                Rec(0x0538, w);
            } else {
                size_t at = 0;
                for (uint32_t i = 0; i < polys; ++i) {
                    const uint32_t n = r.U32(32 + 4 * i);
                    if (at + n > total) return;
                    std::vector<int32_t> w{static_cast<int32_t>(n)};
                    for (size_t j = 0; j < 2 * size_t(n); ++j) w.push_back(C(r.I16(pts + 4 * at + 2 * j)));
                    Rec(0x0325, w);
                    at += n;
                }
            }
            break;
        }
        case EMR_MOVETOEX: Rec(0x0214, {C(r.I32(12)), C(r.I32(8))}); break;
        case EMR_LINETO: Rec(0x0213, {C(r.I32(12)), C(r.I32(8))}); break;
        case EMR_RECTANGLE: Rec(0x041B, {C(r.I32(20)), C(r.I32(16)), C(r.I32(12)), C(r.I32(8))}); break;
        case EMR_ELLIPSE: Rec(0x0418, {C(r.I32(20)), C(r.I32(16)), C(r.I32(12)), C(r.I32(8))}); break;
        case EMR_ARC:
        case EMR_PIE:
        case EMR_CHORD:
            Rec(r.Type() == EMR_ARC ? 0x0817 : r.Type() == EMR_PIE ? 0x081A : 0x0830,
                {C(r.I32(36)), C(r.I32(32)), C(r.I32(28)), C(r.I32(24)), C(r.I32(20)), C(r.I32(16)), C(r.I32(12)),
                 C(r.I32(8))});
            break;
        case EMR_SETPIXELV:
            Rec(0x041F, {static_cast<int32_t>(r.U32(16) & 0xFFFF), static_cast<int32_t>(r.U32(16) >> 16), C(r.I32(12)),
                         C(r.I32(8))});
            break;
        case EMR_SETTEXTCOLOR:
        case EMR_SETBKCOLOR:
            Rec(r.Type() == EMR_SETTEXTCOLOR ? 0x0209 : 0x0201,
                {static_cast<int32_t>(r.U32(8) & 0xFFFF), static_cast<int32_t>(r.U32(8) >> 16)});
            break;
        case EMR_SETBKMODE: Rec(0x0102, {r.I32(8)}); break;
        case EMR_SETPOLYFILLMODE: Rec(0x0106, {r.I32(8)}); break;
        case EMR_SETTEXTALIGN: Rec(0x012E, {r.I32(8)}); break;
        case EMR_SETROP2: Rec(0x0104, {r.I32(8)}); break;
        case EMR_SAVEDC: Rec(0x001E, {}); break;
        case EMR_RESTOREDC: Rec(0x0127, {r.I32(8)}); break;
        case EMR_EXTTEXTOUTW: {
            const uint32_t chars = r.U32(44), offset = r.U32(48);
            if (chars > 10000 || !r.Has(offset, size_t(chars) * 2)) return;
            std::u16string text;
            for (uint32_t i = 0; i < chars; ++i) text += static_cast<char16_t>(MetaGetU16(&r.Bytes[offset + 2 * i]));
            const std::string bytes = Utf8ToAnsi(Utf16ToUtf8(text));
            Rec(0x0A32, {C(r.I32(40)), C(r.I32(36)), static_cast<int32_t>(bytes.size()), 0},
                std::vector<uint8_t>(bytes.begin(), bytes.end()));
            break;
        }
        default: break;
        }
    }

private:
    double K;
    std::map<uint32_t, int32_t> Handles;
    std::vector<int32_t> Free;
    // The old table fills its lowest free slot.
    void Map(uint32_t handle)
    {
        int32_t slot;
        if (!Free.empty()) {
            auto it = std::min_element(Free.begin(), Free.end());
            slot = *it;
            Free.erase(it);
        } else {
            slot = Objects++;
        }
        Handles[handle] = slot;
    }
};

void MetaReadAll(const std::string& fileName, std::vector<uint8_t>& bytes)
{
    TFileStream f(fileName, fmOpenRead);
    const int64_t size = f.GetSize();
    if (size < 0 || static_cast<uint64_t>(size) > MetaMaxBytes) MetaInvalid();
    bytes.resize(static_cast<size_t>(size));
    if (size > 0) f.ReadBuffer(bytes.data(), static_cast<int32_t>(size));
}

} // namespace

// ---------------------------------------------------------------- records

uint32_t TEnhMetaRecord::U32(size_t offset) const { return Has(offset, 4) ? MetaGetU32(&Bytes[offset]) : 0; }

int16_t TEnhMetaRecord::I16(size_t offset) const { return Has(offset, 2) ? int16_t(MetaGetU16(&Bytes[offset])) : 0; }

void TEnhMetaRecord::SetU32(size_t offset, uint32_t value)
{
    if (!Has(offset, 4)) return;
    for (int i = 0; i < 4; ++i) Bytes[offset + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

// ---------------------------------------------------------------- metafile

TMetafile::TMetafile() = default;
TMetafile::~TMetafile() = default;

void TMetafile::Assign(const TMetafile& src)
{
    FRecords = src.FRecords;
    FEnhanced = src.FEnhanced;
    FWidth = src.FWidth;
    FHeight = src.FHeight;
    MMWidth = src.MMWidth;
    MMHeight = src.MMHeight;
    Inch = src.Inch;
    CreatedBy = src.CreatedBy;
    Description = src.Description;
}

void TMetafile::SetRecords(std::vector<TEnhMetaRecord> records) { FRecords = std::move(records); }

void TMetafile::Clear()
{
    FRecords.clear();
    FWidth = FHeight = MMWidth = MMHeight = 0;
}

std::unique_ptr<TGraphic> TMetafile::Clone() const
{
    auto copy = std::make_unique<TMetafile>();
    copy->Assign(*this);
    return copy;
}

void TMetafile::Draw(TCanvas& canvas, const TRect& rect) const { PlayEnhMetaFile(canvas, *this, rect); }

void TMetafile::LoadFromBytes(const std::vector<uint8_t>& bytes)
{
    if (bytes.size() > MetaMaxBytes) MetaInvalid();
    if (bytes.size() >= 4 && MetaGetU32(bytes.data()) == WmfPlaceableKey) {
        TWmfReader reader;
        int32_t l = 0, t = 0, r = 0, b = 0;
        int inch = 0;
        reader.Read(bytes, l, t, r, b, inch);
        // The old picture's window spans its box; the device is its size at 96 units an inch.
        const int32_t w = static_cast<int32_t>(std::lround(std::abs(r - l) * 96.0 / inch));
        const int32_t h = static_cast<int32_t>(std::lround(std::abs(b - t) * 96.0 / inch));
        std::vector<TEnhMetaRecord> records{EmfRecord(EMR_SETMAPMODE, {8}), EmfRecord(EMR_SETWINDOWORGEX, {l, t}),
                                            EmfRecord(EMR_SETWINDOWEXTEX, {r - l, b - t}),
                                            EmfRecord(EMR_SETVIEWPORTORGEX, {0, 0}),
                                            EmfRecord(EMR_SETVIEWPORTEXTEX, {std::max(w, 1), std::max(h, 1)})};
        for (TEnhMetaRecord& rec : reader.Out) records.push_back(std::move(rec));
        FRecords = std::move(records);
        FEnhanced = false;
        FWidth = std::max(w, 1);
        FHeight = std::max(h, 1);
        Inch = inch;
        MMWidth = static_cast<int>(std::lround(std::abs(r - l) * 2540.0 / inch));
        MMHeight = static_cast<int>(std::lround(std::abs(b - t) * 2540.0 / inch));
        CreatedBy.clear();
        Description.clear();
        return;
    }
    TEmfHeaderInfo info{};
    std::vector<TEnhMetaRecord> records = EmfParse(bytes, info);
    FRecords = std::move(records);
    FEnhanced = true;
    // Frames are inclusive; a frame or a picture size beyond 32 bits is no picture we can show.
    const double frameW = double(info.FrameRight) - info.FrameLeft + 1;
    const double frameH = double(info.FrameBottom) - info.FrameTop + 1;
    const double pixelsW = frameW * info.DeviceX / (info.MillimetresX * 100.0);
    const double pixelsH = frameH * info.DeviceY / (info.MillimetresY * 100.0);
    constexpr double limit = std::numeric_limits<int32_t>::max();
    if (std::abs(frameW) > limit || std::abs(frameH) > limit || std::abs(pixelsW) > limit || std::abs(pixelsH) > limit)
        MetaInvalid();
    MMWidth = static_cast<int>(frameW);
    MMHeight = static_cast<int>(frameH);
    FWidth = static_cast<int>(std::lround(pixelsW));
    FHeight = static_cast<int>(std::lround(pixelsH));
    Inch = 96;
    CreatedBy = info.CreatedBy;
    Description = info.Description;
}

std::vector<uint8_t> TMetafile::SaveToBytes() const
{
    std::vector<uint8_t> out;
    if (!FEnhanced) {
        // Old coordinates are 16-bit: larger pictures are scaled down and keep their paper size.
        const int32_t big = std::max({FWidth, FHeight, 1});
        const double k = big > 32000 ? 32000.0 / big : 1.0;
        const int32_t w = static_cast<int32_t>(std::lround(FWidth * k)), h = static_cast<int32_t>(std::lround(FHeight * k));
        const int inch = std::max(1, static_cast<int>(std::lround(Inch * k)));
        TWmfWriter writer(k);
        writer.Rec(0x020B, {0, 0});
        writer.Rec(0x020C, {h, w});
        for (const TEnhMetaRecord& r : FRecords) writer.Convert(r);
        writer.Rec(0x0000, {});
        EmfPut32(out, WmfPlaceableKey);
        EmfPut16(out, 0);
        for (int32_t v : {0, 0, w, h}) EmfPut16(out, static_cast<uint32_t>(v));
        EmfPut16(out, static_cast<uint32_t>(inch));
        EmfPut32(out, 0);
        uint16_t sum = 0;
        for (size_t i = 0; i < 20; i += 2) sum ^= MetaGetU16(&out[i]);
        EmfPut16(out, sum);
        EmfPut16(out, 1);
        EmfPut16(out, 9);
        EmfPut16(out, 0x0300);
        EmfPut32(out, static_cast<uint32_t>((18 + writer.Body.size()) / 2));
        EmfPut16(out, writer.Objects);
        EmfPut32(out, writer.MaxRecord);
        EmfPut16(out, 0);
        out.insert(out.end(), writer.Body.begin(), writer.Body.end());
        return out;
    }
    std::u16string text;
    if (!CreatedBy.empty() || !Description.empty())
        text = Utf8ToUtf16(CreatedBy) + u'\0' + Utf8ToUtf16(Description) + u'\0' + u'\0';
    // Enhanced units are the reference screen's pixels, 96 an inch.
    const int32_t mmw = MMWidth > 0 ? MMWidth : static_cast<int32_t>(std::lround(FWidth * 2540.0 / 96));
    const int32_t mmh = MMHeight > 0 ? MMHeight : static_cast<int32_t>(std::lround(FHeight * 2540.0 / 96));
    uint32_t handles = 1;
    for (const TEnhMetaRecord& r : FRecords)
        if (r.Type() == EMR_CREATEPEN || r.Type() == EMR_CREATEBRUSHINDIRECT || r.Type() == EMR_EXTCREATEFONTINDIRECTW)
            handles = std::max(handles, r.U32(8) + 1);
    TEnhMetaRecord header = EmfRecord(EMR_HEADER, {0, 0, FWidth - 1, FHeight - 1, 0, 0, mmw - 1, mmh - 1,
                                                  static_cast<int32_t>(EmfSignature), 0x10000, 0, 0,
                                                  static_cast<int32_t>(std::min<uint32_t>(handles, 0xFFFF)),
                                                  static_cast<int32_t>(text.size()), text.empty() ? 0 : 88, 0,
                                                  EmfRefPixelsX, EmfRefPixelsY, EmfRefMillimetresX, EmfRefMillimetresY});
    for (char16_t c : text) EmfPut16(header.Bytes, c);
    EmfFixSize(header);
    const TEnhMetaRecord eof = EmfRecord(EMR_EOF, {0, 16, 20});
    out = header.Bytes;
    for (const TEnhMetaRecord& r : FRecords) out.insert(out.end(), r.Bytes.begin(), r.Bytes.end());
    out.insert(out.end(), eof.Bytes.begin(), eof.Bytes.end());
    const uint32_t bytes = static_cast<uint32_t>(out.size()), count = static_cast<uint32_t>(FRecords.size() + 2);
    std::memcpy(&out[48], &bytes, 4);
    std::memcpy(&out[52], &count, 4);
    return out;
}

void TMetafile::LoadFromFile(const std::string& fileName)
{
    std::vector<uint8_t> bytes;
    MetaReadAll(fileName, bytes);
    LoadFromBytes(bytes);
}

void TMetafile::SaveToFile(const std::string& fileName) const
{
    const std::vector<uint8_t> bytes = SaveToBytes();
    WriteFileAtomic(fileName, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void TMetafile::ReadData(TStream& stream)
{
    int32_t length = 0;
    stream.ReadBuffer(&length, 4);
    if (length < 4 || int64_t(length) - 4 > stream.Remaining()) MetaInvalid();
    std::vector<uint8_t> bytes(static_cast<size_t>(length - 4));
    if (!bytes.empty()) stream.ReadBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    if (bytes.empty()) {
        Clear();
        return;
    }
    LoadFromBytes(bytes);
}

void TMetafile::WriteData(TStream& stream) const
{
    const std::vector<uint8_t> bytes = GetEmpty() && FWidth == 0 ? std::vector<uint8_t>() : SaveToBytes();
    const int32_t length = static_cast<int32_t>(bytes.size() + 4);
    stream.WriteBuffer(&length, 4);
    if (!bytes.empty()) stream.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
}

// ---------------------------------------------------------------- bitmaps

void CheckBitmapBytes(const std::vector<uint8_t>& b)
{
    auto bad = [] { throw EInvalidGraphic(LoadStr(SInvalidImage)); };
    if (b.size() < 14 + 12 || b[0] != 'B' || b[1] != 'M') bad();
    const uint32_t bitsAt = MetaGetU32(&b[10]);
    const uint32_t headerSize = MetaGetU32(&b[14]);
    if (headerSize < 12 || headerSize > b.size() - 14) bad();
    int64_t width = 0, height = 0;
    uint32_t bpp = 0, compression = 0, colours = 0;
    if (headerSize == 12) {
        width = MetaGetU16(&b[18]);
        height = MetaGetU16(&b[20]);
        bpp = MetaGetU16(&b[24]);
    } else {
        if (headerSize < 40) bad();
        width = static_cast<int32_t>(MetaGetU32(&b[18]));
        height = static_cast<int32_t>(MetaGetU32(&b[22]));
        bpp = MetaGetU16(&b[28]);
        compression = MetaGetU32(&b[30]);
        colours = MetaGetU32(&b[46]);
    }
    height = height < 0 ? -height : height;
    if (width <= 0 || height <= 0 || width > 32768 || height > 32768 || width * height > (int64_t(1) << 28))
        bad();
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) bad();
    if (compression > 3 && compression != 6) bad();
    const uint64_t paletteEntries = bpp <= 8 ? (colours ? colours : (1u << bpp)) : colours;
    if (bpp <= 8 && paletteEntries > (1u << bpp)) bad();
    const uint64_t paletteBytes = paletteEntries * (headerSize == 12 ? 3 : 4);
    const uint64_t masks = compression == 3 && headerSize == 40 ? 12 : 0;
    if (14 + uint64_t(headerSize) + masks + paletteBytes > b.size()) bad();
    if (bitsAt > b.size()) bad();
    if (compression == 0 || compression == 3) {
        const uint64_t stride = ((uint64_t(width) * bpp + 31) / 32) * 4;
        if (stride * uint64_t(height) > b.size() - bitsAt) bad();
    }
}

void LoadBitmapBytes(TBitmap& bitmap, const std::vector<uint8_t>& bytes)
{
    CheckBitmapBytes(bytes);
    TMemoryStream s;
    s.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    s.SetPosition(0);
    try {
        bitmap.LoadFromStream(s);
    } catch (const EStreamError& e) {
        throw EInvalidGraphic(e.Message);
    }
}

bool LoadBitmapFromBytes(TBitmap& bitmap, const std::vector<uint8_t>& bytes)
{
    try {
        LoadBitmapBytes(bitmap, bytes);
    } catch (const EInvalidGraphic&) {
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- clipboard

namespace {
uint32_t MetaClipFormat() { return RegisterClipboardFormat("EnhancedMetafile"); }
uint32_t BitmapClipFormat() { return RegisterClipboardFormat("Bitmap"); }
} // namespace

void PutMetafileOnClipboard(const TMetafile& metafile)
{
    TMetafile enhanced;
    enhanced.Assign(metafile);
    enhanced.SetEnhanced(true);
    Clipboard()->SetAsBytes(MetaClipFormat(), enhanced.SaveToBytes());
}

bool ClipboardHasMetafile() { return Clipboard()->HasFormat(MetaClipFormat()); }

bool TakeMetafileFromClipboard(TMetafile& metafile)
{
    const std::vector<uint8_t> bytes = Clipboard()->GetAsBytes(MetaClipFormat());
    if (bytes.empty()) return false;
    try {
        metafile.LoadFromBytes(bytes);
    } catch (const EInvalidGraphic&) {
        return false;
    }
    return true;
}

void PutBitmapOnClipboard(const TBitmap& bitmap)
{
    TMemoryStream s;
    bitmap.SaveToStream(s);
    std::vector<uint8_t> bytes(static_cast<size_t>(s.GetSize()));
    s.SetPosition(0);
    if (!bytes.empty()) s.ReadBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    Clipboard()->SetAsBytes(BitmapClipFormat(), bytes);
}

bool ClipboardHasBitmap() { return Clipboard()->HasFormat(BitmapClipFormat()); }

bool TakeBitmapFromClipboard(TBitmap& bitmap)
{
    const std::vector<uint8_t> bytes = Clipboard()->GetAsBytes(BitmapClipFormat());
    return !bytes.empty() && LoadBitmapFromBytes(bitmap, bytes) && !bitmap.GetEmpty();
}
