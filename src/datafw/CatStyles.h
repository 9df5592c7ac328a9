#pragma once
// Saved settings of view formats: catalog items holding the stored links of a format, kept in
// one style catalog file ("*.for") per kind of view.
#include <cstdint>
#include <memory>
#include <string>

#include "datafw/CatItemKinds.h"

class TCustomItemViewFormat;
class TFileVerInfo;

class TCustomCatStyleItem : public TSDCatItem {
public:
    TCustomCatStyleItem();
    // The built-in styles of the default files carry Polish symbols and are shown translated;
    // a style length beyond the stream raises.
    explicit TCustomCatStyleItem(TObjectStream& S);
    ~TCustomCatStyleItem() override;
    void Store(TObjectStream& S) override;
    void GetCopy(TStreamableObject*& Target) const override;

    // The format's stored links in its actual mode replace the style data.
    void StoreFormat(TCustomItemViewFormat& Format);
    // Reads the style data into the format; a style that cannot be read is ignored (false).
    bool LoadFormat(TCustomItemViewFormat& Format);
    int64_t StyleDataSize() const;

protected:
    void CopyStyleTo(TCustomCatStyleItem& Target) const;

private:
    std::unique_ptr<TObjectStream> FStyleData;
};

class TCatViewFormatStyleItem : public TCustomCatStyleItem {
public:
    TCatViewFormatStyleItem() = default;
    explicit TCatViewFormatStyleItem(TObjectStream& S) : TCustomCatStyleItem(S) {}
    static int32_t GetRegistrationCode() { return 398; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
    void GetCopy(TStreamableObject*& Target) const override;
};

// The number of style items that could not be read so far, and the reason of the last one: the
// catalog skips a damaged entry, but a style file with one must not be written back.
int32_t DamagedStyleItemCount();
const std::string& LastStyleItemError();

// The signature of the style catalog files, "VORCDSTY1.60".
TFileVerInfo* StyleFileSignature();
void InitCatStylesUnit();
void DoneCatStylesUnit();
