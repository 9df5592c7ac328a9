#include "results/ResultPipes.h"

#include "drawing16/VectPicture16.h"
#include "foundation/Symbols16.h"
#include "platform/rtl/StrTables.h"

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

TGraphObject16* TWOnePipeOdb::GetMemberAtLine(int32_t line, int32_t& offset) const
{
    offset = line;
    if (line < 0) return nullptr;
    for (TGraphObject16* m : Members) {
        const int32_t lines = m->GetLineCount();
        if (offset < lines) return m;
        offset -= lines;
    }
    return nullptr;
}

int32_t TWOnePipeOdb::GetLineCount()
{
    int32_t count = 0;
    for (TGraphObject16* m : Members) count += m->GetLineCount();
    return count;
}

int32_t TWOnePipeOdb::GetMinPrnLines(int32_t line)
{
    int32_t offset = 0;
    TGraphObject16* m = GetMemberAtLine(line, offset);
    return m ? m->GetLineCount() - offset : 1;
}

void TWOnePipeOdb::GetResultTableLine(int32_t line, std::string& text)
{
    text.clear();
    int32_t offset = 0;
    TGraphObject16* m = GetMemberAtLine(line, offset);
    if (!m) return;
    // Radiators and other receivers give their circuit lines, pipes their result lines.
    if (auto* pipe = dynamic_cast<TPrzewod*>(m))
        pipe->GetLineText(offset, text);
    else if (auto* receiver = dynamic_cast<TOdbiornik*>(m); receiver && (m->ObjectKind == okRadiator || m->ObjectKind == okOtherReceiver))
        receiver->GetResultTableLine(offset, text);
    else
        m->GetText(offset, 0, text);
}

void TWOnePipeOdb::GetCircuitHeaderText(std::string& text)
{
    TOdbiornik::GetCircuitHeaderText(text);
    text += LoadStr(56050) + IntToSymbol16(Designation.Number, 6) + " ";
}
