#include "foundation/SharedBuffers.h"

#include <cstring>
#include <new>

namespace {

// The copy target as the copying class; a target of another class would be overwritten as if
// it were one, so it is refused.
template <class T>
T& CopyTarget(TStreamableObject& Target)
{
    auto* t = dynamic_cast<T*>(&Target);
    if (!t) throw EObjectStream("Class mismatch.");
    return *t;
}

} // namespace

void TSharedItem::Release()
{
    if (--RefCount <= 0) {
        RefCount = 0;
        ReleaseData();
    }
}

// ---------------------------------------------------------------- TSharedBuffer

TSharedBuffer::TSharedBuffer(TObjectStream& S) : TSharedItem(S)
{
    ReadBytes(S);
}

TSharedBuffer::TSharedBuffer(TObjectStream& S, TLoad16 t) : TSharedItem(S, t)
{
    ReadBytes(S);
}

void TSharedBuffer::ReadBytes(TObjectStream& S)
{
    const int32_t size = S.ReadInteger();
    // A size beyond the rest of the stream is a broken record: nothing is allocated for it.
    if (size <= 0 || size > S.GetSize() - S.GetPosition()) return;
    try {
        FData.resize(static_cast<size_t>(size));
        S.Read(FData.data(), size);
    } catch (const std::bad_alloc&) {
        ReleaseBytes();
    } catch (const EStreamError&) {
        ReleaseBytes();
    }
}

void TSharedBuffer::SetData(const void* Bytes, int32_t ASize)
{
    ReleaseBytes();
    if (Bytes && ASize > 0) {
        FData.resize(static_cast<size_t>(ASize));
        std::memcpy(FData.data(), Bytes, static_cast<size_t>(ASize));
    }
}

void TSharedBuffer::Store(TObjectStream& S)
{
    TSharedItem::Store(S);
    S.WriteInteger(Size());
    if (!FData.empty()) S.Write(FData.data(), Size());
}

void TSharedBuffer::CopyBufferTo(TSharedBuffer& Target) const
{
    Target.ReleaseData();
    Target.RefCount = 0;
    Target.FData = FData;
}

void TSharedBuffer::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TSharedBuffer;
    CopyBufferTo(CopyTarget<TSharedBuffer>(*Target));
}

// ---------------------------------------------------------------- named and timed

void TSharedBufferWithName::ReleaseData()
{
    TSharedBuffer::ReleaseData();
    Name.clear();
}

void TSharedBufferWithName::Store(TObjectStream& S)
{
    TSharedBuffer::Store(S);
    S.WriteStr(Name);
}

void TSharedBufferWithName::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TSharedBufferWithName;
    auto& t = CopyTarget<TSharedBufferWithName>(*Target);
    TSharedBuffer::GetCopy(Target);
    t.Name = Name;
}

void TSharedBufferWithNameTimeDate::ReleaseData()
{
    TSharedBufferWithName::ReleaseData();
    TimeDate = 0;
}

void TSharedBufferWithNameTimeDate::Store(TObjectStream& S)
{
    TSharedBufferWithName::Store(S);
    S.WriteDouble(TimeDate);
}

void TSharedBufferWithNameTimeDate::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TSharedBufferWithNameTimeDate;
    auto& t = CopyTarget<TSharedBufferWithNameTimeDate>(*Target);
    TSharedBufferWithName::GetCopy(Target);
    t.TimeDate = TimeDate;
}
