#include "foundation/UndoBase.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/StrTables.h"

void TCustomUndoRedo::Clear()
{
    FreeAllSafe();
}

void WriteBlockHeader(TObjectStream& S, int32_t Count, uint16_t RecordSize)
{
    S.WriteWord(static_cast<uint16_t>(Count));
    S.WriteWord(static_cast<uint16_t>(Count));
    S.WriteWord(RecordSize);
}

int32_t ReadBlockHeader(TObjectStream& S)
{
    const auto count = static_cast<int16_t>(S.ReadWord());
    S.ReadWord();
    S.ReadWord();
    return count;
}

int32_t SkipBlock(TObjectStream& S)
{
    const auto count = static_cast<int16_t>(S.ReadWord());
    S.ReadWord();
    const uint16_t size = S.ReadWord();
    const int64_t end = S.GetPosition() + static_cast<int64_t>(count) * size;
    if (end < S.GetPosition() || end > S.GetSize()) throw EReadError(LoadStr(SReadError));
    S.SetPosition(end);
    return count;
}
