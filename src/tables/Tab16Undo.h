#pragma once
// The undo list of an older table and its steps, and the objects bound to copied cells.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tables/Tab16.h"

namespace v16 {

// The object bound to one copied cell; it owns the object.
class TTabClipObject : public TObject {
public:
    TTabClipObject(int32_t rowOffset, int32_t col, std::unique_ptr<TObject> obj)
        : RowOffset(rowOffset), Col(col), Object(std::move(obj))
    {
    }
    int32_t RowOffset;
    int32_t Col;
    std::unique_ptr<TObject> Object;
};

using TClipObjects = std::vector<std::unique_ptr<TTabClipObject>>;

// The first clip object of that row offset and column, or nil.
TTabClipObject* FindClipObject(TClipObjects& Collection, int32_t RowOffset, int32_t Col);
// The objects of the last copy, shared by every older table.
TClipObjects& SharedClipObjects();

class TUndoItem : public TObject {
public:
    virtual void Undo(TTab16& Window) = 0;
    // Selects the cell without extending and lets the window follow.
    static void GoTo(TTab16& Window, TTabPos16 Cell);
};

class TUndoInsRow : public TUndoItem {
public:
    explicit TUndoInsRow(TTab16& Window);
    void Undo(TTab16& Window) override;
    TTabPos16 Cell;
};

// Cut and delete: the cleared cells as text and objects.
class TUndoDel : public TUndoItem {
public:
    explicit TUndoDel(TTab16& Window);
    void Undo(TTab16& Window) override;
    TTabPos16 Start, Cell;
    std::u32string Text;
    TClipObjects Objects;
};

// Deleting the cursor row: its text and objects over all its cells.
class TUndoDelRow : public TUndoItem {
public:
    explicit TUndoDelRow(TTab16& Window);
    void Undo(TTab16& Window) override;
    TTabPos16 Cell;
    std::u32string Text;
    TClipObjects Objects;
};

// Pasting: the cells the text will cover and the rows it will append.
class TUndoPaste : public TUndoItem {
public:
    TUndoPaste(TTab16& Window, const std::u32string& Pasted);
    void Undo(TTab16& Window) override;
    TTabPos16 Cell;
    std::u32string Text;
    TClipObjects Objects;
    int32_t Appended = 0;
};

class TUndoCell : public TUndoItem {
public:
    explicit TUndoCell(TTab16& Window);
    void Undo(TTab16& Window) override;
    TTabPos16 Cell;
    std::u32string Text;
    std::unique_ptr<TObject> Object;
};

struct TUnduReplaceItem {
    TTabPos16 Cell;
    std::u32string Text;
};

class TUndoReplace : public TUndoItem {
public:
    // Records the window's cursor cell before it is replaced; false when the user stops.
    bool Add(TTab16& Window);
    void Undo(TTab16& Window) override;
    int32_t Count() const { return static_cast<int32_t>(Items.size()); }
    // Newest first.
    std::vector<TUnduReplaceItem> Items;
    bool Agreed = false;
    // Items kept before the oldest are dropped.
    int32_t Limit = TabMaxRows16;
};

class TUndo : public TObject {
public:
    static constexpr int32_t MaxSteps = 10;
    // Takes the step; while undoing it is dropped (changes made by an undo record nothing).
    bool Add(std::unique_ptr<TUndoItem> Step);
    void Undo(TTab16& Window);
    int32_t Count() const { return static_cast<int32_t>(FSteps.size()); }
    bool Undoing() const { return FUndoing; }

private:
    std::vector<std::unique_ptr<TUndoItem>> FSteps; // newest first
    bool FUndoing = false;
};

// The extent (cells of the widest row, rows) of a clipboard text.
TTabPos16 ClipTextExtent(const std::u32string& Text);

} // namespace v16
