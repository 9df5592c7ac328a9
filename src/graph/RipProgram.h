#pragma once
// Correction programs of raster pictures: an ordered list of processing commands (invert,
// dither, threshold, grey scale, flip, rotate, brightness, erosion ...) run one after the other
// on the raster library's current image. A program is a catalog item of the drawing module's
// program catalog; the correction form edits it.
#include <cstdint>
#include <memory>
#include <string>

#include "datafw/CatItemKinds.h"
#include "foundation/EmptyValues.h"
#include "foundation/ObjStream.h"

class TCustomListBox;
class TCustomLookUp;
class TObjectCollection;
class TRIPImage;

class TRipCommand : public TStreamableObject {
public:
    explicit TRipCommand(int32_t ACommand = 0);
    // Command, IntParam and DoubleParam; the result picture starts empty.
    explicit TRipCommand(TObjectStream& S);
    ~TRipCommand() override;
    static int32_t GetRegistrationCode() { return 353; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
    void Store(TObjectStream& S) override;
    void GetCopy(TStreamableObject*& Target) const override;
    bool IsEmpty() const override { return false; }

    int32_t GetCommand() const { return FCommand; }
    // Another id drops the integer parameter back to unset.
    void SetCommand(int32_t Value);
    // Negative: not set, the command's default applies.
    int32_t IntParam = -1;
    // -1e17: not set.
    double DoubleParam = EmptyReal;

    // Runs the command on the raster library's current image, then keeps the image as the
    // result picture (and it stays the library's current image). Unset parameters take their
    // defaults and keep them.
    void Execute();
    // The picture after the last run (a preview cache, never stored).
    TRIPImage& GetResult() const { return *FResult; }
    // The parameter filled in when the command is put into a program, read from the input now
    // in the library (the threshold takes the input's mean).
    void SetInsertDefaults();

private:
    int32_t FCommand = 0;
    std::unique_ptr<TRIPImage> FResult;
};

class TRipProgram : public TSDCatItem {
public:
    TRipProgram();
    // The catalog item's fields, then the commands as a collection.
    explicit TRipProgram(TObjectStream& S);
    ~TRipProgram() override;
    static int32_t GetRegistrationCode() { return 354; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
    void Store(TObjectStream& S) override;
    void GetCopy(TStreamableObject*& Target) const override;

    int32_t GetCommandCount() const;
    // Nil for an entry that is no command (a foreign record of a damaged file).
    TRipCommand* GetCommand(int32_t Index) const;
    void AddCommand(std::unique_ptr<TRipCommand> Command);
    // The commands become copies of those the list's lines hold, in list order; lines without
    // a command are skipped.
    void SaveFromList(TCustomListBox& List);
    // Frees the commands the list holds and fills it with copies of the stored ones that the
    // look-up knows, each under its caption; the others are left out.
    void LoadToList(TCustomListBox& List, const TCustomLookUp& Commands) const;
    // Runs every command in order on the picture and stores the library's image back into it;
    // a picture that does not decode stays as it is.
    void Run(TRIPImage& Picture);

private:
    std::unique_ptr<TObjectCollection> FCommands;
};

// The commands offered to the user, in menu order, with their captions and hints.
std::unique_ptr<TCustomLookUp> MakeRipCommandsLookUp();
// Frees the commands the list's lines hold and empties the list.
void FreeRipCommandLines(TCustomListBox& List);

// Publishes Command, IntParam and DoubleParam (start-up).
void RegisterRipCommandProperties();
