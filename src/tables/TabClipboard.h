#pragma once
// What the table window's block operations share: the objects that travel with copied cells,
// the limit of a copied block and the messages of the clipboard, search and undo commands.
#include <cstdint>
#include <memory>

#include "foundation/ObjCollection.h"

// The messages the table window answers with its block operations.
enum : uint32_t {
    TabWmCut = 768, TabWmCopy = 769, TabWmPaste = 770, TabWmClear = 771, TabWmUndo = 772, TabCmdRedo = 4045,
    TabCmdSearch = 4048, TabCmdReplace = 4049, TabCmdSearchNext = 4059
};

// Most characters a copied block (and an undo step's text) may hold.
constexpr int64_t TabMaxBlockChars = 1073741824;
// Most cells one replace step records before it has to give up the oldest.
constexpr int32_t TabMaxReplaceCells = 134217727;

// An object of a copied cell: its row relative to the block's top row and its data column.
class TTabClipObject : public TObject {
public:
    TTabClipObject(int32_t ARowOffset, std::unique_ptr<TObject> AObj, int32_t ACol)
        : RowOffset(ARowOffset), Col(ACol), Obj(std::move(AObj))
    {
    }
    int32_t RowOffset;
    int32_t Col;
    std::unique_ptr<TObject> Obj;
};

// Clip objects, owned.
class TObjectsCollection2 : public TObjectCollection {
public:
    TObjectsCollection2() : TObjectCollection(32) {}
    TTabClipObject* FindClipObject(int32_t RowOffset, int32_t Col) const;
};

// The clip objects of the program's last copy.
TObjectsCollection2& TabClipObjects();
