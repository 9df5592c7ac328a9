// The stream form of error entries, and the calculation and check writers.
#include "foundation/ErrorWriters.h"

#include <cmath>
#include <cstring>

#include "foundation/FileRoutines.h"
#include "foundation/FileVerInfo.h"
#include "foundation/MessageIds.h"
#include "foundation/MsgBox.h"
#include "foundation/MsgBox16.h"
#include "foundation/ObjStream.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"

const char* const CalcErrorsFileSignature = "HV___ERR4.00";

namespace {
constexpr int ErrWritersMsgSaving = 2702;
constexpr int ErrWritersMsgLoading = 2703;
constexpr int ErrWritersCaption = 50003;
uint8_t gErrorsRunMode = 0;

TFileVerInfo& ErrWritersSignatures()
{
    static TFileVerInfo signatures(false, CalcErrorsFileSignature);
    return signatures;
}

// The 10-byte reals of the stream: 64-bit mantissa with its integer bit, then sign and a
// 15-bit exponent biased by 16383, little-endian.
void ErrWritersWriteExtended(TObjectStream& s, double v)
{
    uint8_t bytes[10] = {};
    if (v != 0 && std::isfinite(v)) {
        int exp = 0;
        const double m = std::frexp(std::fabs(v), &exp);  // m in [0.5, 1)
        const uint64_t mantissa = static_cast<uint64_t>(std::ldexp(m, 64));
        const uint16_t se = static_cast<uint16_t>((exp - 1 + 16383) | (v < 0 ? 0x8000 : 0));
        for (int i = 0; i < 8; ++i) bytes[i] = static_cast<uint8_t>(mantissa >> (8 * i));
        bytes[8] = static_cast<uint8_t>(se);
        bytes[9] = static_cast<uint8_t>(se >> 8);
    }
    s.Write(bytes, 10);
}

double ErrWritersReadExtended(TObjectStream& s)
{
    uint8_t bytes[10];
    s.Read(bytes, 10);
    uint64_t mantissa = 0;
    for (int i = 7; i >= 0; --i) mantissa = (mantissa << 8) | bytes[i];
    const uint16_t se = static_cast<uint16_t>(bytes[8] | (bytes[9] << 8));
    const int exp = se & 0x7FFF;
    if (mantissa == 0 || exp == 0) return 0;
    if (exp == 0x7FFF) return (se & 0x8000) ? -HUGE_VAL : HUGE_VAL;
    const double v = std::ldexp(static_cast<double>(mantissa), exp - 16383 - 63);
    return (se & 0x8000) ? -v : v;
}

// A count that cannot fit in the bytes left marks a damaged entry.
int32_t ErrWritersReadCount(TObjectStream& s, int64_t itemSize)
{
    const int32_t n = s.ReadInteger();
    if (n < 0 || static_cast<int64_t>(n) * itemSize > s.GetSize() - s.GetPosition())
        throw EReadError("Damaged error entry");
    return n;
}

void ErrWritersShow(TErrorItem& item)
{
    std::string text;
    item.GetText(text);
    ShowErrorCaption(ErrWritersCaption, text);
}
} // namespace

uint8_t ErrorsRunMode() { return gErrorsRunMode; }
void SetErrorsRunMode(uint8_t mode) { gErrorsRunMode = mode; }

// ================================================================ stream form

void TErrorItem::Store(TObjectStream& s) const
{
    s.WriteWord(Indent);
    s.WriteInteger(Code);
    s.WriteInteger(SubCode);
    s.WriteInteger(ObjectRef);
    s.WriteWord(FieldTag);
    s.WriteInteger(Locate1);
    s.WriteInteger(Locate2);
    s.WriteInteger(HelpContext);
    s.WriteWord(Flags);
    s.WriteByte(Kind);
    s.WriteInteger(GroupRef);
    s.WriteInteger(static_cast<int32_t>(Texts.size()));
    for (const std::string& t : Texts) s.WriteStr(t);
    s.WriteInteger(static_cast<int32_t>(Integers.size()));
    for (int32_t v : Integers) s.WriteInteger(v);
    s.WriteInteger(static_cast<int32_t>(Reals.size()));
    for (double v : Reals) s.WriteDouble(v);
    s.WriteInteger(static_cast<int32_t>(Extendeds.size()));
    for (double v : Extendeds) ErrWritersWriteExtended(s, v);
}

void TErrorItem::Load(TObjectStream& s, bool currentVersion)
{
    Indent = s.ReadWord();
    Code = s.ReadInteger();
    MessageCode = Code;
    SubCode = s.ReadInteger();
    SecondMessageCode = SubCode;
    ObjectRef = s.ReadInteger();
    FieldTag = s.ReadWord();
    Locate1 = s.ReadInteger();
    Locate2 = s.ReadInteger();
    HelpContext = s.ReadInteger();
    Flags = s.ReadWord();
    Kind = currentVersion ? s.ReadByte() : 0;
    GroupRef = currentVersion ? s.ReadInteger() : -1;
    Texts.clear();
    Integers.clear();
    Reals.clear();
    Extendeds.clear();
    for (int32_t n = ErrWritersReadCount(s, 2); n > 0; --n) Texts.push_back(s.ReadStr());
    for (int32_t n = ErrWritersReadCount(s, 4); n > 0; --n) Integers.push_back(s.ReadInteger());
    for (int32_t n = ErrWritersReadCount(s, 8); n > 0; --n) Reals.push_back(s.ReadDouble());
    for (int32_t n = ErrWritersReadCount(s, 10); n > 0; --n) Extendeds.push_back(ErrWritersReadExtended(s));
}

// ================================================================ TCalcErrorsWriter

TCalcErrorsWriter::TCalcErrorsWriter() = default;
TCalcErrorsWriter::~TCalcErrorsWriter() = default;

void TCalcErrorsWriter::Open(const std::string& fileName)
{
    FStream.reset();
    Clear();
    FFileName = fileName;
    FTempName.clear();
    ErrWritersSignatures().SetWriteIndex(0);
    FReplacement.reset();
    try {
        FReplacement = std::make_unique<TFileReplacement>(fileName, TReplaceOptions{{}, true});
    } catch (const EFileReplaceError& e) {
        if (e.ReadOnly())
            ShowErrorFmtById(MsgCannotSave, {fileName});
        else
            ShowError(e.Message);
        return;
    }
    FTempName = FReplacement->TempName();
    FStream = std::make_unique<TObjectStream>(ErrWritersMsgSaving, FTempName, &ErrWritersSignatures(), fmCreate,
                                              false);
}

bool TCalcErrorsWriter::Close(bool keep)
{
    if (!FStream) return false;
    FStream.reset();
    const std::unique_ptr<TFileReplacement> file = std::move(FReplacement);
    if (keep) file->Options().BackupName = BackupOptions(FFileName).BackupName;
    try {
        file->Commit();
    } catch (const EFileReplaceError& e) {
        if (e.ReadOnly())
            ShowErrorFmtById(MsgCannotSave, {FFileName});
        else
            ShowError(e.Message);
        return false;
    }
    return true;
}

TErrorItem* TCalcErrorsWriter::Post(std::unique_ptr<TErrorItem> Item)
{
    if (FStream && ErrorsRunMode() == 1) {
        Item->Store(*FStream);
    } else {
        ErrWritersShow(*Item);
    }
    return nullptr;
}

// ================================================================ TErrorsWriter

TErrorItem* TErrorsWriter::Post(std::unique_ptr<TErrorItem> Item)
{
    if (ErrorCheckRunning()) return TErrorsListWriter::Post(std::move(Item));
    ErrWritersShow(*Item);
    return nullptr;
}

// ================================================================ reading

std::vector<std::unique_ptr<TErrorItem>> ReadCalcErrorsFile(const std::string& fileName, bool& damaged)
{
    damaged = false;
    std::vector<std::unique_ptr<TErrorItem>> items;
    TObjectStream s(ErrWritersMsgLoading, fileName, &ErrWritersSignatures(), fmOpenRead, false);
    while (s.GetPosition() < s.GetSize()) {
        auto item = std::make_unique<TErrorItem>(0);
        try {
            item->Load(s, true);
        } catch (const Exception&) {
            damaged = true;
            break;
        }
        items.push_back(std::move(item));
    }
    return items;
}
