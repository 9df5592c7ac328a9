// The drawing module's picture processing in modal windows: the picture manager and the
// pictures gluer on a working copy of a picture object.
#include <memory>

#include "graph/DMGraph.h"
#include "graph/FGraphPicturesGluer.h"
#include "graph/FPicMan.h"
#include "graph/FRip.h"
#include "foundation/GlobalDrawConfig.h"
#include "graph/GluerData.h"
#include "graph/GluerSheets.h"
#include "datafw/CustomCat.h"
#include "graph/PicManData.h"
#include "graph/PictureObject.h"
#include "graph/RIPImage.h"
#include "platform/gui/Forms.h"

// Lets the user rework a picture in a modal window on a separate copy, and writes back only after
// the window closes with mrOk. The three methods below supply the window; the gluer also passes
// TakeResult, because its result comes from the picture manager module and not straight from the
// copy. Without a taker the copy itself is written back. The picture's old position is then
// restored before its line is recalculated and it is kept in limits.
bool TDM_Graph::ProcessPictureInWindow(TGraphObject* Object, const TPictureWindowMaker& MakeWindow,
                                       const TPictureResultTaker& TakeResult)
{
    auto* p = dynamic_cast<TPictureObject*>(Object);
    if (!p || !MakeWindow) return false;
    const int32_t x = p->X, y = p->Y;
    TGraphObject* copy = nullptr;
    p->CopyTo(nullptr, nullptr, copy);
    // Owned before its type is checked, so the copy is freed on every way out.
    std::unique_ptr<TGraphObject> owned(copy);
    auto* w = dynamic_cast<TPictureObject*>(copy);
    if (!w) return false;
    w->X = 0;
    w->Y = 0;
    w->RecalcLine();
    if (auto* raster = dynamic_cast<TRIPImage*>(w->GetGraphic())) raster->FullImage = true;
    // Ortho drawing is off while the window is open and comes back however it closes.
    struct TOrtoKeep {
        // This initializer runs before the constructor body, so Saved holds the setting from
        // before it is switched off.
        bool Saved = GlobalDrawConfig ? GlobalDrawConfig->Orto : false;
        TOrtoKeep()
        {
            if (GlobalDrawConfig) GlobalDrawConfig->Orto = false;
        }
        ~TOrtoKeep()
        {
            if (GlobalDrawConfig) GlobalDrawConfig->Orto = Saved;
        }
    } orto;
    // Declared last and so destroyed first: the window is gone before the ortho setting returns
    // and the copy it was given is deleted.
    std::unique_ptr<TCustomForm> window = MakeWindow(w);
    if (!window || window->ShowModal() != mrOk) return false;
    if (TakeResult) {
        // A taker that fails must leave the picture unchanged, since its position is not put back
        // on this path.
        if (!TakeResult(w, p)) return false;
    } else {
        TGraphObject* target = p;
        w->CopyTo(nullptr, nullptr, target);
    }
    p->X = x;
    p->Y = y;
    p->RecalcLine();
    p->KeepInLimits();
    return true;
}

bool TDM_Graph::ProcessWithPictureManager(TGraphObject* Object)
{
    return ProcessPictureInWindow(Object, [](TPictureObject* Work) -> std::unique_ptr<TCustomForm> {
        return std::make_unique<TF_PicMan>(nullptr, Work);
    });
}

bool TDM_Graph::ProcessWithGluer(TGraphObject* Object)
{
    TDM_GraphPicturesGluer* gluer = DM_GraphPicturesGluer();
    gluer->Reset();
    return ProcessPictureInWindow(
        Object,
        [gluer](TPictureObject* Work) -> std::unique_ptr<TCustomForm> {
            // The picture the gluer opens for is the first sheet and the base of the assembly.
            if (gluer->AddPicture(*Work, "1"))
                gluer->PlaceSheet(dynamic_cast<TCatPictureForGlueBlockItem*>(gluer->CatPictures->FindBySymbol("1", false)));
            return std::make_unique<TF_GraphPicturesGluer>(nullptr);
        },
        [](TPictureObject* Work, TPictureObject* Picture) {
            TDM_GraphPictureManager* pm = DM_GraphPictureManager();
            if (!pm->RunGlueResult(Work)) return false;
            TPictureObject* result = pm->ResultPicture();
            if (!result || !result->GetGraphic()) return false;
            TGraphObject* target = Picture;
            result->CopyTo(nullptr, nullptr, target);
            // Cleared only after the copy, which still reads the result.
            pm->ClearResult();
            return true;
        });
}

bool TDM_Graph::ProcessWithRasterProgram(TGraphObject* Object)
{
    auto* p = dynamic_cast<TPictureObject*>(Object);
    // Tested here because the shared routine accepts a picture with other graphics too.
    if (!p || !dynamic_cast<TRIPImage*>(p->GetGraphic())) return false;
    return ProcessPictureInWindow(Object, [](TPictureObject* Work) -> std::unique_ptr<TCustomForm> {
        return std::make_unique<TF_Rip>(nullptr, *Work);
    });
}
