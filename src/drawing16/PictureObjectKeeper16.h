#pragma once
// The CAD picture objects behind the older engine's images are kept by the 16/32 server, which
// sits above the drawings; the shell installs the server's side as their keeper at start-up.
// Until then nothing is kept, read or written.
#include <cstdint>
#include <string>

class TObjectStream16;
struct TPictureObject3216;
namespace v16 {
class TVIPImage16;
}

class TPictureObjectKeeper16 {
public:
    virtual ~TPictureObjectKeeper16() = default;
    virtual bool HasPictureObject(const TPictureObject3216* object) const;
    // Removes and frees the object when it is kept.
    virtual void Remove(TPictureObject3216* object);
    // A kept copy of the object; false for none.
    virtual bool Duplicate(const TPictureObject3216* object, TPictureObject3216*& copy);
    // The CAD file read into a new object the image links to; false when nothing was read (the
    // user has been told why).
    virtual bool LoadFile(const std::string& FileName, v16::TVIPImage16& Image);
    virtual bool SavePictureAs(const std::string& FileName, const v16::TVIPImage16& Image, int32_t Version,
                               bool Flag);
    virtual bool EditPicture16(v16::TVIPImage16& image);
    // The object's block of `length` bytes from the stream, and back.
    virtual bool ReadBlock(TObjectStream16& s, int32_t length, v16::TVIPImage16& image);
    virtual bool WriteBlock(TObjectStream16& s, v16::TVIPImage16& image);
};

TPictureObjectKeeper16* SetPictureObjectKeeper16(TPictureObjectKeeper16* Keeper);
TPictureObjectKeeper16& PictureObjectKeeper16();
