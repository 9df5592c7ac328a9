#include "datafw/CatStyles.h"

#include <vector>

#include "datafw/ViewFormat.h"
#include "foundation/FileVerInfo.h"
#include "foundation/ObjStream.h"
#include "platform/rtl/StrTables.h"

namespace {

// The built-in styles of the default files, by their stored symbol.
constexpr const char* kCatStylesBasicColumns = "Podstawowe kolumny";
constexpr const char* kCatStylesAllColumns = "Wszystkie kolumny";

std::unique_ptr<TFileVerInfo>& CatStylesSignature()
{
    static std::unique_ptr<TFileVerInfo> signature;
    return signature;
}

int32_t CatStylesDamaged = 0;

std::string& CatStylesLastError()
{
    static std::string text;
    return text;
}

std::vector<uint8_t> CatStylesBytes(TObjectStream& S)
{
    std::vector<uint8_t> bytes(static_cast<size_t>(S.GetSize()));
    S.SetPosition(0);
    if (!bytes.empty()) S.Read(bytes.data(), static_cast<int32_t>(bytes.size()));
    return bytes;
}

} // namespace

TCustomCatStyleItem::TCustomCatStyleItem() : FStyleData(std::make_unique<TObjectStream>()) {}

TCustomCatStyleItem::TCustomCatStyleItem(TObjectStream& S)
    : TSDCatItem(S), FStyleData(std::make_unique<TObjectStream>())
{
    if (FSymbol == kCatStylesBasicColumns) FSymbol = FDescription = LoadStr(3072);
    else if (FSymbol == kCatStylesAllColumns) FSymbol = FDescription = LoadStr(3073);
    const int32_t n = S.ReadInteger();
    if (n < 0 || n > S.GetSize() - S.GetPosition()) {
        ++CatStylesDamaged;
        CatStylesLastError() = "Style data beyond the end of the stream.";
        throw EObjectStream(CatStylesLastError());
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(n));
    if (n > 0) {
        S.Read(bytes.data(), n);
        FStyleData->Write(bytes.data(), n);
    }
}

TCustomCatStyleItem::~TCustomCatStyleItem() = default;

void TCustomCatStyleItem::Store(TObjectStream& S)
{
    TSDCatItem::Store(S);
    const std::vector<uint8_t> bytes = CatStylesBytes(*FStyleData);
    S.WriteInteger(static_cast<int32_t>(bytes.size()));
    if (!bytes.empty()) S.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
}

void TCustomCatStyleItem::CopyStyleTo(TCustomCatStyleItem& Target) const
{
    Target.FStyleData = std::make_unique<TObjectStream>();
    TStreamableObject* base = &Target;
    TSDCatItem::GetCopy(base);
    const std::vector<uint8_t> bytes = CatStylesBytes(*FStyleData);
    if (!bytes.empty()) Target.FStyleData->Write(bytes.data(), static_cast<int32_t>(bytes.size()));
}

void TCustomCatStyleItem::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TCustomCatStyleItem;
    if (auto* style = dynamic_cast<TCustomCatStyleItem*>(Target)) CopyStyleTo(*style);
    else TSDCatItem::GetCopy(Target);
}

void TCatViewFormatStyleItem::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TCatViewFormatStyleItem;
    TCustomCatStyleItem::GetCopy(Target);
}

void TCustomCatStyleItem::StoreFormat(TCustomItemViewFormat& Format)
{
    FStyleData = std::make_unique<TObjectStream>();
    Format.StoreLinks(*FStyleData, Format.GetActualMode(), false, false);
}

bool TCustomCatStyleItem::LoadFormat(TCustomItemViewFormat& Format)
{
    if (FStyleData->GetSize() == 0) return false;
    FStyleData->SetPosition(0);
    try {
        Format.StoreLinksSorted(*FStyleData, Format.GetActualMode(), false, false);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

int64_t TCustomCatStyleItem::StyleDataSize() const { return FStyleData->GetSize(); }

int32_t DamagedStyleItemCount() { return CatStylesDamaged; }

const std::string& LastStyleItemError() { return CatStylesLastError(); }

TFileVerInfo* StyleFileSignature() { return CatStylesSignature().get(); }

void InitCatStylesUnit()
{
    RegisterStreamClass<TCatViewFormatStyleItem>();
    if (!CatStylesSignature()) CatStylesSignature() = std::make_unique<TFileVerInfo>(true, "VORCDSTY1.60");
}

void DoneCatStylesUnit() { CatStylesSignature().reset(); }
