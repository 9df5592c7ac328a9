#include "tables/Tab16Interface.h"

#include "platform/rtl/StringList.h"
#include "platform/rtl/Utf8.h"
#include "tables/Tab16.h"

namespace {
// The longest line the spreadsheet and print services take, in characters.
constexpr size_t kTab16InterfaceMaxLine = 32767;
} // namespace

TTabData16Interface::TTabData16Interface(TComponent* AOwner) : TCustomTabData(AOwner) {}

TTabData16Interface::~TTabData16Interface()
{
    if (FTabData16) FTabData16->RemoveFreeNotification(this);
}

void TTabData16Interface::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomTabData::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FTabData16) FTabData16 = nullptr;
}

void TTabData16Interface::SetTabData16(TTabData16* Value)
{
    if (Value == FTabData16) return;
    if (FTabData16) FTabData16->RemoveFreeNotification(this);
    FTabData16 = Value;
    if (!Value) {
        OnGetLine = nullptr;
        OnGetCount = nullptr;
        OnGetMinPrnLines = nullptr;
        OnGetRowPrnLinesNo = nullptr;
        return;
    }
    // Without it a freed older source would leave the forwarding routines pointing at nothing.
    Value->FreeNotification(this);
    TStringList& header = HeaderLines();
    header.Clear();
    for (const std::string& line : Value->GetHeaderLines()) header.Add(line);
    if (Value->OnGetLine)
        OnGetLine = [this](TObject*, int32_t Row, std::string& aLine) {
            std::string text;
            if (FTabData16 && FTabData16->OnGetLine) FTabData16->OnGetLine(this, Row, text);
            std::u32string wide = Utf8Decode(text);
            if (FTabData16) FTabData16->ApplyColMask(wide);
            if (wide.size() > kTab16InterfaceMaxLine) wide.resize(kTab16InterfaceMaxLine);
            aLine = Utf8Encode(wide);
        };
    else
        OnGetLine = nullptr;
    if (Value->OnGetCount)
        OnGetCount = [this](TObject*, int32_t& Count) {
            if (FTabData16 && FTabData16->OnGetCount) FTabData16->OnGetCount(this, Count);
        };
    else
        OnGetCount = nullptr;
    if (Value->OnGetMinPrnLines)
        OnGetMinPrnLines = [this](TObject*, int32_t Index, int32_t& Count) {
            if (FTabData16 && FTabData16->OnGetMinPrnLines) FTabData16->OnGetMinPrnLines(Index, Count);
        };
    else
        OnGetMinPrnLines = nullptr;
    if (Value->OnGetRowPrnLinesNo)
        OnGetRowPrnLinesNo = [this](TObject*, int32_t Index, int32_t cXChar, int32_t LineHeight, int32_t FreeLines,
                                    int32_t BodyWidth, int32_t& aCount) {
            if (FTabData16 && FTabData16->OnGetRowPrnLinesNo)
                FTabData16->OnGetRowPrnLinesNo(Index, cXChar, LineHeight, FreeLines, BodyWidth, aCount);
        };
    else
        OnGetRowPrnLinesNo = nullptr;
    UpdateLineWidth();
}
