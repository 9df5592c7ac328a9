#include "foundation/ErrorItem16.h"

#include <cstdlib>
#include <cstring>

#include "foundation/EmptyValues.h"
#include "foundation/MsgBox16.h"
#include "foundation/ObjStream.h"
#include "foundation/ObjStream16.h"
#include "foundation/Symbols16.h"
#include "foundation/Utils16.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"

namespace {

constexpr int NameUnits = TErrorItem16::NameLength + 1;
constexpr int32_t NoInt = -32768;
constexpr int MsgUnknownError = 51032;
constexpr int MsgSupply = 51003;
constexpr int MsgReturn = 51004;

// The name as the record holds it: at most 32 UTF-16 code units, a pair never split.
std::u16string NameUnitsOf(const std::string& name)
{
    std::u16string out = Utf8ToUtf16(name);
    if (out.size() > static_cast<size_t>(TErrorItem16::NameLength)) {
        size_t n = static_cast<size_t>(TErrorItem16::NameLength);
        if (out[n - 1] >= 0xD800 && out[n - 1] < 0xDC00) --n;  // never split a pair
        out.resize(n);
    }
    return out;
}

std::string StoredName(const std::string& name)
{
    return Utf16ToUtf8(NameUnitsOf(name));
}

// Little-endian record building.
class TRecordWriter {
public:
    explicit TRecordWriter(uint8_t* p) : P(p) {}
    template <class T>
    void Put(const T& v)
    {
        std::memcpy(P, &v, sizeof v);
        P += sizeof v;
    }
    void PutName(const std::string& name)
    {
        char16_t units[NameUnits] = {};
        const std::u16string u = NameUnitsOf(name);
        std::memcpy(units, u.data(), u.size() * 2);
        Put(units);
    }
    void PutSection(const TSectionId16& v)
    {
        Put(v.Prefix);
        Put(v.Number);
    }
    void PutReal48(double v)
    {
        uint8_t b[6];
        DoubleToReal48(v, b);
        Put(b);
    }
    uint8_t* P;
};

class TRecordReader {
public:
    explicit TRecordReader(const uint8_t* p) : P(p) {}
    template <class T>
    void Get(T& v)
    {
        std::memcpy(&v, P, sizeof v);
        P += sizeof v;
    }
    std::string GetName()
    {
        char16_t units[NameUnits];
        Get(units);
        size_t n = 0;
        while (n < static_cast<size_t>(NameUnits) && units[n] != 0) ++n;
        return Utf16ToUtf8(std::u16string(units, n));
    }
    void GetSection(TSectionId16& v)
    {
        Get(v.Prefix);
        Get(v.Number);
    }
    double GetReal48()
    {
        uint8_t b[6];
        Get(b);
        return Real48ToDouble(b);
    }
    const uint8_t* P;
};

std::string SectionText(const TSectionId16& s)
{
    std::string text = LoadResStr16(s.Number > 0 ? MsgSupply : MsgReturn);
    text += s.Prefix == -1 ? "?" : Trim(WordToSymbol16(static_cast<uint16_t>(s.Prefix), 3));
    text += "/";
    const int64_t number = std::llabs(static_cast<int64_t>(s.Number));
    text += number >= 2147483647 ? "?" : Trim(IntToSymbol16(static_cast<int32_t>(number), 5));
    return text;
}

std::string StripZeros(std::string s)
{
    if (s.find('.') == std::string::npos) return s;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

}  // namespace

TErrorItem16::TErrorItem16() = default;

TErrorItem16::TErrorItem16(uint8_t place, int32_t objectNo, int32_t row, uint8_t column, uint16_t messageId)
    : Place(place), ObjectNo(objectNo), Row(row), Column(column), MessageId(messageId)
{
}

void TErrorItem16::Store(TObjectStream16& s) const
{
    uint8_t record[RecordSize];
    TRecordWriter w(record);
    w.Put(Version);
    w.Put(Place);
    w.Put(ObjectNo);
    w.Put(Row);
    w.Put(Column);
    w.Put(static_cast<uint32_t>(MessageId));
    w.PutName(Name1);
    w.PutName(Name2);
    w.PutName(Name3);
    w.Put(IntValue);
    w.Put(ElementNo);
    w.PutSection(Section1);
    w.PutSection(Section2);
    w.PutReal48(Value1);
    w.PutReal48(Value2);
    s.WriteBuffer(record, RecordSize);
}

void TErrorItem16::Load(TObjectStream16& s)
{
    uint8_t record[RecordSize];
    s.ReadBuffer(record, RecordSize);
    TRecordReader r(record);
    uint32_t messageId = 0;
    r.Get(Version);
    r.Get(Place);
    r.Get(ObjectNo);
    r.Get(Row);
    r.Get(Column);
    r.Get(messageId);
    MessageId = static_cast<uint16_t>(messageId);
    Name1 = r.GetName();
    Name2 = r.GetName();
    Name3 = r.GetName();
    r.Get(IntValue);
    r.Get(ElementNo);
    r.GetSection(Section1);
    r.GetSection(Section2);
    Value1 = r.GetReal48();
    Value2 = r.GetReal48();
    LineHeight = NoInt;
    TextLeft = NoInt;
}

void TErrorItem16::GetText(std::string& text) const
{
    const std::string message = LoadResStr16(MessageId);
    if (message.empty()) {
        text = LoadResStr16(MsgUnknownError) + IntToStrWidth(MessageId, 8);
        return;
    }
    text.clear();
    int names = 0, sections = 0, reals = 0;
    size_t i = 0;
    while (i < message.size()) {
        const size_t percent = message.find('%', i);
        if (percent == std::string::npos || percent + 1 >= message.size()) {
            text += message.substr(i);
            break;
        }
        text += message.substr(i, percent - i);
        const char code = message[percent + 1];
        std::string sub;
        switch (code) {
        case '%': sub = "%"; break;
        case 'S':
        case 's': {
            const int k = names++;
            sub = StoredName(k == 0 ? Name1 : (k == 1 ? Name2 : Name3));
            break;
        }
        case 'D':
        case 'd': sub = SectionText(sections++ == 0 ? Section1 : Section2); break;
        case 'R':
        case 'r':
        case 'G':
        case 'g':
            if (Value1 != EmptyReal) {
                const double v = reals++ == 0 ? Value1 : Value2;
                sub = (code == 'R' || code == 'r') ? StrReal(v, 7, 2) : StripZeros(Trim(StrReal(v, 15, 5)));
            }
            break;
        case 'I':
        case 'i':
            if (IntValue != NoInt) sub = IntToStrWidth(IntValue, 6);
            break;
        case 'L':
        case 'l':
            if (ElementNo != EmptyInt) sub = IntToSymbol16(ElementNo, 5);
            break;
        default:
            // Not a code: the "%" and the character stay as they are.
            text += '%';
            i = percent + 1;
            continue;
        }
        text += Trim(sub);
        i = percent + 2;
    }
}
