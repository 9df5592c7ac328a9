#pragma once
// Metafiles: pictures kept as drawing records, in the enhanced format or the old placeable one.
// A metafile canvas records what is drawn on it; a player draws the records into a rectangle of
// any canvas, and a per-record callback may change a record or the canvas's tools before the
// record plays. Old metafiles are turned into enhanced records when read and back when written.
// Every reader checks sizes and counts against the bytes present and raises EInvalidGraphic.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/Graphics.h"
#include "platform/rtl/Exceptions.h"

HV_DECLARE_EXCEPTION(EInvalidGraphic, Exception)

// Enhanced record types the program writes, changes or plays.
enum : uint32_t {
    EMR_HEADER = 1, EMR_POLYBEZIER = 2, EMR_POLYGON = 3, EMR_POLYLINE = 4, EMR_POLYBEZIERTO = 5,
    EMR_POLYLINETO = 6, EMR_POLYPOLYLINE = 7, EMR_POLYPOLYGON = 8, EMR_SETWINDOWEXTEX = 9, EMR_SETWINDOWORGEX = 10,
    EMR_SETVIEWPORTEXTEX = 11, EMR_SETVIEWPORTORGEX = 12, EMR_EOF = 14, EMR_SETPIXELV = 15, EMR_SETMAPMODE = 17,
    EMR_SETBKMODE = 18, EMR_SETPOLYFILLMODE = 19, EMR_SETROP2 = 20, EMR_SETTEXTALIGN = 22, EMR_SETTEXTCOLOR = 24,
    EMR_SETBKCOLOR = 25, EMR_MOVETOEX = 27, EMR_SCALEVIEWPORTEXTEX = 31, EMR_SCALEWINDOWEXTEX = 32,
    EMR_SAVEDC = 33, EMR_RESTOREDC = 34, EMR_SELECTOBJECT = 37, EMR_CREATEPEN = 38, EMR_CREATEBRUSHINDIRECT = 39,
    EMR_DELETEOBJECT = 40, EMR_ELLIPSE = 42, EMR_RECTANGLE = 43, EMR_ROUNDRECT = 44, EMR_ARC = 45, EMR_CHORD = 46,
    EMR_PIE = 47, EMR_LINETO = 54, EMR_POLYDRAW = 56, EMR_STRETCHDIBITS = 81, EMR_EXTCREATEFONTINDIRECTW = 82,
    EMR_EXTTEXTOUTW = 84, EMR_POLYBEZIER16 = 85, EMR_POLYGON16 = 86, EMR_POLYLINE16 = 87, EMR_POLYBEZIERTO16 = 88,
    EMR_POLYLINETO16 = 89, EMR_POLYPOLYLINE16 = 90, EMR_POLYPOLYGON16 = 91, EMR_POLYDRAW16 = 92
};

// One record: its type, and all its bytes (type and size first). Field access is checked.
struct TEnhMetaRecord {
    std::vector<uint8_t> Bytes;
    uint32_t Type() const { return Bytes.size() >= 4 ? U32(0) : 0; }
    size_t Size() const { return Bytes.size(); }
    bool Has(size_t offset, size_t count) const { return offset <= Bytes.size() && count <= Bytes.size() - offset; }
    // Out-of-range reads answer 0; callers test Has first where it matters.
    uint32_t U32(size_t offset) const;
    int32_t I32(size_t offset) const { return static_cast<int32_t>(U32(offset)); }
    int16_t I16(size_t offset) const;
    void SetU32(size_t offset, uint32_t value);
};

// The size of the picture in its own units and as paper: the frame's width and height.
class TMetafile : public TGraphic {
public:
    TMetafile();
    ~TMetafile() override;
    TMetafile(const TMetafile&) = delete;
    TMetafile& operator=(const TMetafile&) = delete;
    void Assign(const TMetafile& src);

    // Written as enhanced (".emf") or as old placeable (".wmf").
    bool GetEnhanced() const { return FEnhanced; }
    void SetEnhanced(bool v) { FEnhanced = v; }
    int GetWidth() const override { return FWidth; }
    int GetHeight() const override { return FHeight; }
    void SetWidth(int v) override { FWidth = v; }
    void SetHeight(int v) override { FHeight = v; }
    // Physical size in 0.01 mm (0: from the resolution).
    int MMWidth = 0;
    int MMHeight = 0;
    // Units per inch of the picture.
    int Inch = 96;
    std::string CreatedBy;
    std::string Description;
    bool GetEmpty() const override { return FRecords.empty(); }

    const std::vector<TEnhMetaRecord>& Records() const { return FRecords; }
    // Replaces the records (the header first, EMR_EOF last are added when written).
    void SetRecords(std::vector<TEnhMetaRecord> records);
    void Clear();

    void Draw(TCanvas& canvas, const TRect& rect) const override;
    // By content: an enhanced or a placeable old metafile.
    void LoadFromFile(const std::string& fileName) override;
    void SaveToFile(const std::string& fileName) const override;
    void LoadFromBytes(const std::vector<uint8_t>& bytes);
    std::vector<uint8_t> SaveToBytes() const;
    // The stored form of metafile graphics: a 32-bit length that counts itself, then the file.
    void ReadData(TStream& stream);
    void WriteData(TStream& stream) const;
    std::unique_ptr<TGraphic> Clone() const override;

private:
    std::vector<TEnhMetaRecord> FRecords;
    bool FEnhanced = true;
    int FWidth = 0;
    int FHeight = 0;
};

// Draws on a canvas of its own and keeps what is drawn as records of the metafile when it is
// freed (or closed). The reference device gives the resolution; none means the screen's.
class TMetafileCanvas : public TCanvas {
public:
    TMetafileCanvas(TMetafile& metafile, TCanvas* referenceDevice);
    TMetafileCanvas(TMetafile& metafile, TCanvas* referenceDevice, const std::string& createdBy,
                    const std::string& description);
    ~TMetafileCanvas() override;
    // Ends the recording; later drawing is lost.
    void Close();

    struct TRecorder;

private:
    TMetafile& FMetafile;
    std::unique_ptr<TRecorder> FRecorder;
    bool FClosed = false;
};

// The state of one playback: the canvas, the table of created pens, brushes and fonts, and the
// text colour. A callback plays a record (changed or not) with Play, or skips it.
class TEnhMetaPlayer {
public:
    TEnhMetaPlayer(TCanvas& dc, const TMetafile& metafile, const TRect& rect);
    ~TEnhMetaPlayer();
    TEnhMetaPlayer(const TEnhMetaPlayer&) = delete;
    TEnhMetaPlayer& operator=(const TEnhMetaPlayer&) = delete;
    TCanvas& Dc;
    TColor TextColor = clBlack;
    void Play(const TEnhMetaRecord& record);
    // A point of the metafile's logical space in the canvas's coordinates, and back.
    TPoint ToCanvas(int32_t x, int32_t y) const;
    // The metafile's logical units per canvas unit on each axis (the mapping as it stands).
    double UnitsPerCanvasX() const;
    double UnitsPerCanvasY() const;

    struct TState;

private:
    std::unique_ptr<TState> FState;
};

using TEnhMetaRecordProc = std::function<void(TEnhMetaPlayer& player, TEnhMetaRecord& record)>;
// Plays each record of the metafile into the rectangle through the callback (a copy of the
// record, which it may change); negative extents mirror. The canvas's state is put back.
void EnumEnhMetaFile(TCanvas& dc, const TMetafile& metafile, const TRect& rect, const TEnhMetaRecordProc& proc);
void PlayEnhMetaFile(TCanvas& dc, const TMetafile& metafile, const TRect& rect);

// Bitmap file bytes checked against their headers (sizes, depth, palette, pixel data present)
// before they are decoded; a damaged or hostile file raises EInvalidGraphic.
void CheckBitmapBytes(const std::vector<uint8_t>& bytes);
void LoadBitmapBytes(TBitmap& bitmap, const std::vector<uint8_t>& bytes);
// As above, answering false instead of raising.
bool LoadBitmapFromBytes(TBitmap& bitmap, const std::vector<uint8_t>& bytes);

// The clipboard's enhanced metafile and bitmap.
void PutMetafileOnClipboard(const TMetafile& metafile);
bool ClipboardHasMetafile();
// False when the clipboard holds none or a damaged one.
bool TakeMetafileFromClipboard(TMetafile& metafile);
void PutBitmapOnClipboard(const TBitmap& bitmap);
bool ClipboardHasBitmap();
bool TakeBitmapFromClipboard(TBitmap& bitmap);
