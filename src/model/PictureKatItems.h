#pragma once
// Block catalog items: an older catalog item that owns a small picture and the insertion point
// of the block; the installation-picture item of the user block catalogs; and the system item
// of a distribution cabinet with its producer, catalog numbers and sizes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "drawing16/GraphObject16.h"
#include "platform/gui/Types.h"
#include "tables/Kat0.h"

class TCanvas;
class TLayer16;
class TVectPicture16;
class THvVectPicture;
namespace v16 {
class TSysGroupObject;
}

class TVectPictureKatItem : public TSOKatItem {
public:
    static constexpr uint16_t ClassCode = 817;
    TVectPictureKatItem();
    ~TVectPictureKatItem() override;

    uint16_t GetRegistrationCode() const override { return ClassCode; }
    // Symbol, description, a reserved byte, the type, the insertion offsets (only in block files
    // and project files newer than version 2.10) and the picture's record.
    void Load(TObjectStream16& s) override;
    void Store(TObjectStream16& s) override;
    uint16_t GetTypeCode() const override { return PictureType; }
    // No edit dialog.
    virtual int Edit() { return 0; }
    // Into item, made of this class when nil: texts, type and the picture's contents, not the
    // insertion offsets.
    virtual void CopyTo(TVectPictureKatItem*& item);

    virtual std::unique_ptr<TVectPicture16> CreatePicture();
    virtual void LoadPicture(TObjectStream16& s);

    std::unique_ptr<TVectPicture16> Picture;
    uint8_t PictureType = 255;
    int16_t InsertDX = 0;
    int16_t InsertDY = 0;

protected:
    // Makes the item of the same class for a copy.
    virtual TVectPictureKatItem* NewOfClass() const { return new TVectPictureKatItem(); }
    // For the derived classes, which make their own picture.
    struct NoPicture {};
    explicit TVectPictureKatItem(NoPicture);
};

class THvVectPictureKatItem : public TVectPictureKatItem {
public:
    static constexpr uint16_t ClassCode = 812;
    THvVectPictureKatItem();

    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void CopyTo(TVectPictureKatItem*& item) override;
    std::unique_ptr<TVectPicture16> CreatePicture() override;
    void LoadPicture(TObjectStream16& s) override;
    virtual void PrepareLayer(TLayer16& layer) {}
    // PrepareLayer for every layer that may be removed.
    void PrepareLayers();
    // Which object the one being placed meets at (X, Y), by its kind.
    void HandleGetObjectFor(TObject* Sender, TGraphObject16* GraphObject, int32_t X, int32_t Y,
                            TGraphObject16*& Found);
    THvVectPicture* HvPicture() const;

protected:
    TVectPictureKatItem* NewOfClass() const override { return new THvVectPictureKatItem(); }
    explicit THvVectPictureKatItem(NoPicture n) : TVectPictureKatItem(n) {}
    void BindPicture();
};

class THvSysVectPictureKatItem : public THvVectPictureKatItem {
public:
    static constexpr uint16_t ClassCode = 834;
    THvSysVectPictureKatItem();

    uint16_t GetRegistrationCode() const override { return ClassCode; }
    // The picture item's record, then producer, catalog numbers and sizes (each list one text).
    void Load(TObjectStream16& s) override;
    void Store(TObjectStream16& s) override;
    std::string GetProducer() const override { return Producer; }
    // Also renames the cabinet group of the picture.
    void SetSymbol(const std::string& symbol) override;
    // At most 11 characters, trimmed.
    void SetProducer(const std::string& producer) override;
    void CopyTo(TVectPictureKatItem*& item) override;
    // "#SYMBOL" texts (in any case) show the symbol, "#SIZE" texts the sizes.
    void PrepareLayer(TLayer16& layer) override;

    // The list as one text, entries separated by ";".
    std::string CatNumbersText() const;
    void SetCatNumbersText(const std::string& text);
    std::string SizesText() const;
    void SetSizesText(const std::string& text);
    bool HasVariants() const { return Sizes.size() > 1; }
    // The number of circuits a size entry ends in; the empty integer when it ends in no digit.
    static int32_t SizeValue(const std::string& text);
    int32_t MinCircuits() const;
    int32_t MaxCircuits() const;
    std::string CatNumberFor(int32_t n) const;
    std::string SizeFor(int32_t n) const;
    v16::TSysGroupObject* FindSysGroup() const;

    std::vector<std::string> CatNumbers;
    std::vector<std::string> Sizes;
    std::string Producer;

protected:
    TVectPictureKatItem* NewOfClass() const override { return new THvSysVectPictureKatItem(); }
};

// Puts every object of the picture through the selection once (drawn selected, its selection
// hooks run), each moved by (dx, dy) first, then clears the selection.
void SelectAllOnce16(TVectPicture16& picture, int32_t dx, int32_t dy);

// The item's picture centred in the rectangle of the device context, never enlarged.
void DrawPictureInRect16(TVectPictureKatItem* item, TCanvas& dc, const TRect& rect);

// The catalog the system groups find their items in; nil when none is loaded.
TKat0* SystemSymbolCatalog16();

void RegisterPictureKatItems();
