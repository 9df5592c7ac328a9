#pragma once
// Undo and redo of the table window's changes to its data. Every step records what it needs to
// bring the affected cells back and knows nothing of how it was made; applying it runs the
// window's own operations, and its inverse goes onto the other list.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/UndoBase.h"
#include "platform/gui/Graphics.h"

class TCustomTabData;
class TObjectsCollection2;
class TTab;

// Most steps a list keeps; the oldest go first.
extern int32_t TabUndoLimit;

class TUndoItem : public TCustomUndoItem {
public:
    bool Valid = true;
    // A step recording the present state of the cells this step would change (nil: none).
    virtual std::unique_ptr<TUndoItem> CreateInverse(TTab& Tab) { return nullptr; }
    virtual void Apply(TTab& Tab) {}
    void RestoreCursor(TTab& Tab, TPoint Cell);
};

// A block text (TAB-separated cells, CR LF-ended rows) with its cell objects.
struct TUndoBlock {
    TUndoBlock();
    ~TUndoBlock();
    std::string Text;
    std::unique_ptr<TObjectsCollection2> Objects;
};

class TUndoInsRow : public TUndoItem {
public:
    explicit TUndoInsRow(TTab& Tab);
    // An insertion at a row that is gone: the window's cursor may not stand there.
    explicit TUndoInsRow(TPoint ACell) : Cell(ACell) {}
    std::string GetCaption() override;
    std::string GetSecondCaption() override;
    std::unique_ptr<TUndoItem> CreateInverse(TTab& Tab) override;
    void Apply(TTab& Tab) override;
    TPoint Cell;
};

class TUndoDelRow : public TUndoItem {
public:
    explicit TUndoDelRow(TTab& Tab);
    std::string GetCaption() override;
    std::string GetSecondCaption() override;
    std::unique_ptr<TUndoItem> CreateInverse(TTab& Tab) override;
    void Apply(TTab& Tab) override;
    TPoint Cell;
    TUndoBlock Block;

protected:
    explicit TUndoDelRow(TPoint ACell) : Cell(ACell) {}
};

class TUndoDel : public TUndoItem {
public:
    explicit TUndoDel(TTab& Tab);
    std::string GetCaption() override;
    std::string GetSecondCaption() override;
    std::unique_ptr<TUndoItem> CreateInverse(TTab& Tab) override;
    void Apply(TTab& Tab) override;
    TPoint TopLeft;
    TPoint Cursor;
    TUndoBlock Block;
};

class TUndoPaste : public TUndoDelRow {
public:
    // Records the area the text will overwrite from the cursor cell.
    TUndoPaste(TTab& Tab, const std::string& Text);
    std::string GetCaption() override;
    std::string GetSecondCaption() override;
    std::unique_ptr<TUndoItem> CreateInverse(TTab& Tab) override;
    void Apply(TTab& Tab) override;
    int32_t Rows = 0;
    int32_t Columns = 0;
    int32_t RowsToRemove = 0;
};

class TUndoCell : public TUndoDelRow {
public:
    explicit TUndoCell(TTab& Tab);
    ~TUndoCell() override;
    std::string GetCaption() override;
    std::unique_ptr<TUndoItem> CreateInverse(TTab& Tab) override;
    void Apply(TTab& Tab) override;
    // The cell's column is a data column.
    std::string CellText;
    std::unique_ptr<TObject> Object;
};

// One replaced cell: the cursor cell (data column) and its text before.
struct TUnduReplaceItem {
    explicit TUnduReplaceItem(TTab& Tab);
    void Restore(TTab& Tab) const;
    TPoint Cell;
    std::string Text;
};

class TUndoReplace : public TUndoItem {
public:
    std::string GetCaption() override;
    std::unique_ptr<TUndoItem> CreateInverse(TTab& Tab) override;
    void Apply(TTab& Tab) override;
    // Records the window's cursor cell; False when the replacement must stop.
    bool Record(TTab& Tab);
    virtual int32_t CellCount() const { return static_cast<int32_t>(Items.size()); }
    // Newest first.
    std::vector<TUnduReplaceItem> Items;
    bool Overflowing = false;
};

class TTabUndo : public TCustomUndoRedo {
public:
    TTabUndo(TCustomTabData* AOwner, bool IsRedo);
    TCustomTabData* TabData;
    bool Busy = false;
    bool Off = false;
    // Adds a step as the window's push does; False when the command must not go on.
    bool Push(std::unique_ptr<TUndoItem> Step, bool ClearRedo);
    void Undo() override;
    void Redo() override;
    TUndoItem* Last() const;

private:
    void Run(TTabUndo* Other);
    bool FIsRedo;
};
