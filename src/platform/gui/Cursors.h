#pragma once
// Cursors and icons made by the program from monochrome masks. The platform cursor and icon
// behind a handle live inside the platform layer.
#include <memory>
#include <string>

#include "platform/gui/Graphics.h"


// What a cursor pixel shows over the screen.
enum TCursorPixel { cpTransparent, cpBlack, cpWhite, cpInverted };

class TCursorHandle {
public:
    struct TImpl;
    explicit TCursorHandle(std::unique_ptr<TImpl> impl);
    ~TCursorHandle();
    TCursorHandle(const TCursorHandle&) = delete;
    TCursorHandle& operator=(const TCursorHandle&) = delete;

    int Width() const;
    int Height() const;
    TPoint HotSpot() const;
    // Read back from the platform cursor; cpTransparent outside it.
    TCursorPixel Pixel(int x, int y) const;
    TImpl& Impl() const { return *FImpl; }

private:
    std::unique_ptr<TImpl> FImpl;
};

// The masks follow the system convention: a white AND pixel keeps the screen and a white XOR
// pixel then inverts it; a black AND pixel paints black, or white where the XOR pixel is white.
// Both masks must have the same size; the hot spot is clamped into it.
std::unique_ptr<TCursorHandle> CreateCursor(int hotX, int hotY, const TBitmap& andMask, const TBitmap& xorMask);

// The application's numbered cursor slots: a slot holds the cursor last put into it (the one
// before is freed); an empty slot answers nullptr.
void SetCursorSlot(int slot, std::unique_ptr<TCursorHandle> cursor);
const TCursorHandle* CursorSlot(int slot);
// Frees every slot (at shut-down).
void ClearCursorSlots();

class TWinControl;
// Whether the control's window shows that cursor now (set on the window itself, not inherited).
bool ControlShowsCursor(const TWinControl& Control, const TCursorHandle& Cursor);

class TIconHandle {
public:
    struct TImpl;
    explicit TIconHandle(std::unique_ptr<TImpl> impl);
    ~TIconHandle();
    TIconHandle(const TIconHandle&) = delete;
    TIconHandle& operator=(const TIconHandle&) = delete;

    int Width() const;
    int Height() const;
    // Read back from the platform icon: the colour, clNone where it is transparent or outside.
    TColor GetPixel(int x, int y) const;
    TImpl& Impl() const { return *FImpl; }

private:
    std::unique_ptr<TImpl> FImpl;
};

// An icon from a colour image and a mask of the same size: white mask pixels are transparent.
std::unique_ptr<TIconHandle> CreateIconIndirect(const TBitmap& color, const TBitmap& mask);

// A new cursor of the program's resources by name ("TABCURSOR": the cell cursor of the tables,
// "TABCURSOR2": their fill cursor); nil for an unknown name.
std::unique_ptr<TCursorHandle> LoadCursorResource(const std::string& name);
