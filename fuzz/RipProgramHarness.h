#pragma once
// What the correction program fuzz target does with one input: the bytes are a stored program
// record. One that reads is put into a command list as the correction form does (commands the
// menu lacks left out), written back from the list, stored and read again with the same
// commands, then run on a small picture. Refusals are what a reader must do with bad data; a
// crash, a hang, a leak or a sanitizer report is a fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "catalog/Units.h"
#include "controls/Units.h"
#include "datafw/LookUp.h"
#include "datafw/Units.h"
#include "foundation/ObjStream.h"
#include "graph/RIPImage.h"
#include "graph/RipProgram.h"
#include "graph/Units.h"
#include "platform/gui/RasterLib.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Exceptions.h"

namespace fuzzripprogram {

inline void Setup(const std::string&)
{
    InitControlsUnits();
    InitDatafwUnits();
    InitCatalogUnits();
    InitGraphUnits();
}

// A 6 x 4 picture, dark on its left half.
inline void MakePicture(TRIPImage& Picture)
{
    TRasterImage& img = RIPCurrentImage();
    img.Reset(6, 4);
    img.Bpp = 24;
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 3; ++x) img.At(x, y) = 0x202020;
    Picture.StoreFromLibrary();
}

// Resampling by a large stored factor makes a large image legitimately; such programs run
// command by command only while the image stays small.
inline bool StaysSmall(const TRipProgram& Program)
{
    for (int32_t i = 0; i < Program.GetCommandCount(); ++i)
        if (const TRipCommand* c = Program.GetCommand(i))
            if (c->GetCommand() == 13 && c->DoubleParam > 10) return false;
    return true;
}

inline void RunInput(const uint8_t* data, size_t size)
{
    std::unique_ptr<TRipProgram> program;
    try {
        TObjectStream s;
        if (size) s.Write(data, static_cast<int32_t>(size));
        s.SetPosition(0);
        program = std::make_unique<TRipProgram>(s);
    } catch (const Exception&) {
        return;
    }
    static const std::unique_ptr<TCustomLookUp> commands = MakeRipCommandsLookUp();
    TListBox list(nullptr);
    program->LoadToList(list, *commands);
    for (int i = 0; i < list.Count(); ++i) {
        auto* c = dynamic_cast<TRipCommand*>(list.Items->Objects(i));
        if (!c || !commands->FindItemById(c->GetCommand())) std::abort();
    }
    program->SaveFromList(list);
    FreeRipCommandLines(list);
    if (program->GetCommandCount() > 64) return;

    TObjectStream again;
    program->Store(again);
    again.SetPosition(0);
    TRipProgram read(again);
    if (read.GetCommandCount() != program->GetCommandCount()) std::abort();
    for (int32_t i = 0; i < read.GetCommandCount(); ++i) {
        const TRipCommand *a = read.GetCommand(i), *b = program->GetCommand(i);
        if (!a || !b || a->GetCommand() != b->GetCommand() || a->IntParam != b->IntParam) std::abort();
    }

    TRIPImage picture;
    MakePicture(picture);
    if (StaysSmall(*program)) {
        program->Run(picture);
        if (picture.GetEmpty()) std::abort();
        return;
    }
    picture.SelectInLibrary();
    for (int32_t i = 0; i < program->GetCommandCount(); ++i) {
        if (int64_t{RIPGetWidth()} * RIPGetHeight() > 4096) break;
        if (TRipCommand* c = program->GetCommand(i)) c->Execute();
    }
}

}  // namespace fuzzripprogram
