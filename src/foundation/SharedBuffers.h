#pragma once
// Streamable blocks of raw bytes with a use count: several holders share one block, and the
// bytes are released when the last use is given back, while the object itself stays.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/ObjStream.h"

class TSharedItem : public TStreamableObject {
public:
    TSharedItem() = default;
    explicit TSharedItem(TObjectStream& S) : TStreamableObject(S) {}
    TSharedItem(TObjectStream& S, TLoad16 t) : TStreamableObject(S, t) {}

    int32_t RefCount = 0;

    bool IsEmpty() const override { return RefCount < 1; }
    virtual void ReleaseData() {}

    void AddRef() { ++RefCount; }
    // At 0 or below the count stays 0 and the data go; the object stays.
    void Release();
};

class TSharedBuffer : public TSharedItem {
public:
    TSharedBuffer() = default;
    // The size, then that many bytes. A size the rest of the stream cannot hold leaves the
    // buffer empty and the position after the size field.
    explicit TSharedBuffer(TObjectStream& S);
    TSharedBuffer(TObjectStream& S, TLoad16 t);
    ~TSharedBuffer() override { ReleaseBytes(); }

    int32_t Size() const { return static_cast<int32_t>(FData.size()); }
    const uint8_t* Data() const { return FData.empty() ? nullptr : FData.data(); }
    virtual bool IsDataEmpty() const { return FData.empty(); }
    void SetData(const void* Bytes, int32_t ASize);

    void ReleaseData() override { ReleaseBytes(); }
    void Store(TObjectStream& S) override;
    void GetCopy(TStreamableObject*& Target) const override;

protected:
    void CopyBufferTo(TSharedBuffer& Target) const;

private:
    void ReadBytes(TObjectStream& S);
    void ReleaseBytes() { std::vector<uint8_t>().swap(FData); }

    std::vector<uint8_t> FData;
};

class TSharedBufferWithName : public TSharedBuffer {
public:
    TSharedBufferWithName() = default;
    explicit TSharedBufferWithName(TObjectStream& S) : TSharedBuffer(S) { Name = S.ReadStr(); }
    TSharedBufferWithName(TObjectStream& S, TLoad16 t) : TSharedBuffer(S, t) { Name = S.ReadStr(); }

    std::string Name;

    void ReleaseData() override;
    void Store(TObjectStream& S) override;
    void GetCopy(TStreamableObject*& Target) const override;
};

class TSharedBufferWithNameTimeDate : public TSharedBufferWithName {
public:
    TSharedBufferWithNameTimeDate() = default;
    explicit TSharedBufferWithNameTimeDate(TObjectStream& S) : TSharedBufferWithName(S) { TimeDate = S.ReadDouble(); }
    TSharedBufferWithNameTimeDate(TObjectStream& S, TLoad16 t) : TSharedBufferWithName(S, t)
    {
        TimeDate = S.ReadDouble();
    }

    double TimeDate = 0;

    void ReleaseData() override;
    void Store(TObjectStream& S) override;
    void GetCopy(TStreamableObject*& Target) const override;
};
