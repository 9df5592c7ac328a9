#include "catalog16/DKRur0.h"

#include <cmath>
#include <cstring>

#include "foundation/FGlyphs.h"
#include "foundation/EmptyValues.h"
#include "foundation/MsgBox16.h"
#include "foundation/StreamValues16.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr int RurMsgKindNames = 54169;
constexpr int RurKindCount = 4;
constexpr uint16_t RurOuterDnFlag = 0x4000;
constexpr int RurRowTextLength = 21;

double RurReal48At(const uint8_t* p) { return Real48ToDouble(p); }

TPipeRow RurDecodeRow(const uint8_t* p)
{
    TPipeRow row;
    std::memcpy(&row.Code, p, 2);
    std::memcpy(&row.Dn, p + 2, 2);
    row.OuterDiameter = RurReal48At(p + 4);
    row.InnerDiameter = RurReal48At(p + 10);
    row.PerMetre = RurReal48At(p + 16);
    row.MinVelocity = RurReal48At(p + 22);
    row.MaxVelocity = RurReal48At(p + 28);
    const char* text = reinterpret_cast<const char*>(p + 34);
    row.Text = AnsiToUtf8(std::string_view(text, strnlen(text, RurRowTextLength)));
    return row;
}

void RurEncodeRow(const TPipeRow& row, uint8_t* p)
{
    std::memcpy(p, &row.Code, 2);
    std::memcpy(p + 2, &row.Dn, 2);
    const double reals[5] = {row.OuterDiameter, row.InnerDiameter, row.PerMetre, row.MinVelocity, row.MaxVelocity};
    for (int i = 0; i < 5; ++i) DoubleToReal48(reals[i], p + 4 + 6 * i);
    const std::string text = Utf8ToAnsi(row.Text).substr(0, RurRowTextLength - 1);
    std::memset(p + 34, 0, RurRowTextLength);
    std::memcpy(p + 34, text.data(), text.size());
}

// A real of a row; 0 for a row past the table.
double RurRowReal(const TPipeRow* row, double TPipeRow::*field) { return row ? row->*field : 0; }

}  // namespace

void TDKRur0::Load(TObjectStream16& s)
{
    TSOPKatItem::Load(s);
    Roughness = ReadReal48Value16(s);
    Density = ReadValue16<int16_t>(s);
    Value2 = ReadReal48Value16(s);
    FrictionCorrection = ReadReal48Value16(s);
    Value32 = ReadValue16<uint32_t>(s);
    for (double& c : Emission) c = ReadReal48Value16(s);
    const auto flags = ReadValue16<uint16_t>(s);
    DnIsOuter = (flags & RurOuterDnFlag) ? 1 : 0;
    Flags = flags & ~RurOuterDnFlag;
    DefaultDn = ReadValue16<int16_t>(s);
    SeriesGroup = s.ReadStr();
    FSizeTable.Load(s);
    if (FSizeTable.GetElementSize() < PipeRowSize) s.RaiseCorrupt();
    Rows.clear();
    for (int i = 0; i < FSizeTable.GetCount(); ++i) Rows.push_back(RurDecodeRow(static_cast<uint8_t*>(FSizeTable.ItemPtr(i))));
    for (TPipeConnection& c : Connections) {
        c.Count = 0;
        for (std::string& text : c.Texts) text = s.ReadStr();
    }
}

void TDKRur0::Store(TObjectStream16& s)
{
    TSOPKatItem::Store(s);
    WriteReal48Value16(s, Roughness);
    WriteValue16<int16_t>(s, Density);
    WriteReal48Value16(s, Value2);
    WriteReal48Value16(s, FrictionCorrection);
    WriteValue16<uint32_t>(s, Value32);
    for (double c : Emission) WriteReal48Value16(s, c);
    // The outer-diameter flag goes back into the word, or a written series would lose it.
    WriteValue16<uint16_t>(s, static_cast<uint16_t>(Flags | (DnIsOuter ? RurOuterDnFlag : 0)));
    WriteValue16<int16_t>(s, DefaultDn);
    s.WriteStr(SeriesGroup);
    // The rows as they are now, over the bytes each element held beyond them.
    const uint16_t size = std::max(FSizeTable.GetElementSize(), PipeRowSize);
    TDynArray table(static_cast<int16_t>(std::min<size_t>(Rows.size(), 32767)), size);
    std::vector<uint8_t> element(size);
    for (int i = 0; i < table.GetCapacity(); ++i) {
        std::fill(element.begin(), element.end(), 0);
        if (i < FSizeTable.GetCount()) std::memcpy(element.data(), FSizeTable.ItemPtr(i), FSizeTable.GetElementSize());
        RurEncodeRow(Rows[static_cast<size_t>(i)], element.data());
        table.Add(element.data());
    }
    table.Store(s);
    for (const TPipeConnection& c : Connections)
        for (const std::string& text : c.Texts) s.WriteStr(text);
}

std::string TDKRur0::GetKindName() const
{
    // The message table goes on with the column hints: kinds beyond copper are "other".
    const int kind = GetTypeCode() < RurKindCount ? GetTypeCode() : 0;
    return LoadResStr16(RurMsgKindNames + kind);
}

const TBitmap* TDKRur0::GetBitmap() const { return GlyphsResGlyph(GetGlyphName()); }

std::string TDKRur0::GetGlyphName() const
{
    switch (GetTypeCode()) {
    case 1: return "gl_RuryStal";
    case 3: return "gl_RuryMiedz";
    default: return "gl_RuryPlast";
    }
}

bool TDKRur0::HasDn(double dn) const
{
    for (const TPipeRow& row : Rows)
        if (row.Dn == dn) return true;
    return false;
}

uint8_t TDKRur0::RowOfDn(int dn) const
{
    if (dn == 0) return PipeNoRow;
    // Row indexes are bytes: 254 and 255 are never rows.
    for (int i = 0; i < RowCount() && i < PipeNoRow; ++i)
        if (Rows[static_cast<size_t>(i)].Dn == dn) return static_cast<uint8_t>(i);
    return PipeRowNotFound;
}

int16_t TDKRur0::GetRowDn(int row) const
{
    const TPipeRow* r = Row(row);
    return r ? r->Dn : EmptySmallInt;
}

std::string TDKRur0::SizeText(int row, bool withWall) const
{
    const TPipeRow* r = Row(row);
    if (!r) return {};
    const int kind = GetTypeCode();
    if ((kind == 2 || kind == 3) && withWall) {
        if (r->Dn == EmptySmallInt) return {};
        const double outer = DnIsOuter ? r->Dn / 1000.0 : r->OuterDiameter;
        const double wall = std::nearbyint((outer - r->InnerDiameter) / 2 * 10000) / 10;
        return IntToStr(r->Dn) + "x" + FloatToStrAuto(wall);
    }
    return IntToStr(r->Dn);
}

uint8_t TDKRur0::ClampSizeIndex(int row) const
{
    if (row == PipeNoRow || Rows.empty()) return PipeNoRow;
    return static_cast<uint8_t>(std::min(row, std::min(RowCount(), int(PipeNoRow)) - 1));
}

int TDKRur0::GetSizeCode(int row) const
{
    const uint8_t r = ClampSizeIndex(row);
    return r == PipeNoRow ? PipeNoRow : Rows[r].Code;
}

uint8_t TDKRur0::RowOfSizeCode(int code) const
{
    for (int i = 0; i < RowCount() && i < PipeNoRow; ++i)
        if (Rows[static_cast<size_t>(i)].Code == code) return static_cast<uint8_t>(i);
    return ClampSizeIndex(RowCount() - 1);
}

void TDKRur0::MaskAvailableSizes(uint32_t& rowMask, uint32_t mask, bool byCode) const
{
    if (!byCode) {
        rowMask &= mask;
        return;
    }
    uint32_t rows = 0;
    for (int i = 0; i < RowCount() && i < 32; ++i) {
        const int code = Rows[static_cast<size_t>(i)].Code;
        if (code >= 0 && code < 32 && (mask & (1u << code))) rows |= 1u << i;
    }
    rowMask &= rows;
}

double TDKRur0::RowMinVelocity(int row) const { return RurRowReal(Row(row), &TPipeRow::MinVelocity); }

double TDKRur0::RowMaxVelocity(int row) const { return RurRowReal(Row(row), &TPipeRow::MaxVelocity); }

std::string TDKRur0::RowText(int row) const
{
    const TPipeRow* r = Row(row);
    return r ? r->Text : std::string();
}
