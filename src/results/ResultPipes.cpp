#include "results/ResultPipes.h"

#include "drawing16/VectPicture16.h"

namespace {

// Moves the object's Y by the shift for the life of the guard.
class TResultPipesShift {
public:
    TResultPipesShift(TGraphObject16& object, int32_t shift) : FObject(object), FShift(shift) { FObject.Y += FShift; }
    ~TResultPipesShift() { FObject.Y -= FShift; }
    TResultPipesShift(const TResultPipesShift&) = delete;
    TResultPipesShift& operator=(const TResultPipesShift&) = delete;

private:
    TGraphObject16& FObject;
    int32_t FShift;
};

}  // namespace

void TWByPass1PipeZZ::Load(TObjectStream16& s)
{
    TWResultPipe::Load(s);
    Y -= Shift;
}

void TWByPass1PipeZZ::Store(TObjectStream16& s)
{
    TResultPipesShift stored(*this, Shift);
    TWResultPipe::Store(s);
}

void TWOnePipeOdb::Load(TObjectStream16& s)
{
    LoadResults(s);
    Members.clear();
    Bypasses.clear();
    Elements.clear();
    Receivers.clear();
    Children.clear();
    StateFlags = 0;
    IsResult = true;
    ObjectKind = okOnePipeLoop;
}

void TWOnePipeOdb::Store(TObjectStream16& s)
{
    if (ElementIds.empty())
        for (TGraphObject16* member : Members) ElementIds.push_back(member->Id);
    if (FSupply) SupplySectionId = FSupply->Id;
    if (FReturn) ReturnSectionId = FReturn->Id;
    StoreResults(s);
    if (!Members.empty()) ElementIds.clear();
}

void TWOnePipeOdb::ResolveLinks()
{
    TOnePipeOdb::ResolveLinks();
    TVectPicture16* picture = GetPicture();
    if (!picture) return;
    FSupply = dynamic_cast<TDzialka*>(picture->FindObjectById(SupplySectionId));
    FReturn = dynamic_cast<TDzialka*>(picture->FindObjectById(ReturnSectionId));
    Members.clear();
    Bypasses.clear();
    Members.reserve(ElementIds.size());
    for (int32_t id : ElementIds) {
        TGraphObject16* member = picture->FindObjectById(id);
        if (!member) continue;
        Members.push_back(member);
        if (member->ObjectKind == okBypassV || member->ObjectKind == okBypassH)
            if (auto* bypass = dynamic_cast<TByPass1PipeV*>(member)) Bypasses.push_back(bypass);
    }
    ElementIds.clear();
}
