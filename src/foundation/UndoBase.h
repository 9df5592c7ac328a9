#pragma once
// Bases of the undo and redo lists of drawings and tables, and the header that frames an array
// of fixed-size records inside an object stream.
#include <cstdint>
#include <string>

#include "foundation/ObjCollection.h"

class TComponent;

// One step; descendants build the reverse step and apply it.
class TCustomUndoItem : public TObject {
public:
    virtual std::string GetCaption() { return "???"; }
    virtual std::string GetSecondCaption() { return GetCaption(); }
};

// A list of steps; each owner keeps one for undo and one for redo. The list owns its steps.
class TCustomUndoRedo : public TObjectCollection {
public:
    explicit TCustomUndoRedo(TComponent* AOwner) : TObjectCollection(100), Owner(AOwner) {}

    TComponent* Owner;          // the picture or table data that owns the list
    TObject* Target = nullptr;  // what the steps act on; set by descendants

    // Applies the last step and moves its reverse onto the other list.
    virtual void Undo() = 0;
    virtual void Redo() = 0;

    bool CanUndo() const { return Count() > 0; }
    // Frees every step; the list is empty afterwards whatever a step does while it goes.
    void Clear() override;
};

// Count, the count again, and the record size, as 16-bit words.
void WriteBlockHeader(TObjectStream& S, int32_t Count, uint16_t RecordSize);
// The count (sign-extended); the record size is read and dropped.
int32_t ReadBlockHeader(TObjectStream& S);
// Reads the header and moves past the records; a block that would end outside the stream raises
// EReadError. Answers the count.
int32_t SkipBlock(TObjectStream& S);
