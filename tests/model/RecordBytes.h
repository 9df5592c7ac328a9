#pragma once
// Records and pictures as bytes and back, for the tests of what objects write and read.
#include <cstdint>
#include <memory>
#include <vector>

#include "drawing16/GraphCon.h"
#include "foundation/ObjStream16.h"
#include "model/HvVectPicture.h"

// Everything the stream holds.
inline std::vector<uint8_t> RecordBytes(TObjectStream16& s)
{
    std::vector<uint8_t> bytes(static_cast<size_t>(s.GetSize()));
    s.SetPosition(0);
    if (!bytes.empty()) s.ReadBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    return bytes;
}

// The object of the bytes' first record; left is what its reader did not take.
inline std::unique_ptr<TStreamableObject16> ReadRecord(const std::vector<uint8_t>& bytes, int64_t& left)
{
    TObjectStream16 s;
    s.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    s.SetPosition(0);
    auto obj = s.Get();
    left = s.Remaining();
    return obj;
}

// The picture as a project file holds it, its objects numbered from 0.
inline std::vector<uint8_t> StorePictureBytes(THvVectPicture& p)
{
    TObjectStream16 s;
    NextObjectId = 0;
    p.Store(s);
    return RecordBytes(s);
}

// The picture of the bytes with its links resolved; nil when it cannot be read.
inline std::unique_ptr<THvVectPicture> LoadPictureBytes(const std::vector<uint8_t>& bytes)
{
    TObjectStream16 s;
    s.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    s.SetPosition(0);
    auto read = THvVectPicture::Load(nullptr, s);
    if (read) read->AfterLoad();
    return read;
}
