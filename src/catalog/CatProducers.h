#pragma once
// The producer item: a producer or distributor of the catalogs' products, kept in the
// producers catalog and read from the producers file.
#include <cstdint>
#include <string>

#include "catalog/CatAddress.h"

class TCatProdItem : public TCustomCatFirmOrPersonItem {
public:
    static int32_t GetRegistrationCode() { return 308; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }

    // Type 1 (a producer), no countries.
    TCatProdItem();
    // The picture record, then the values of the producers record's stored fields.
    explicit TCatProdItem(TObjectStream& S);
    // The record of the producers file: type, symbol, description, mark, phone|WWW, fax|e-mail,
    // address|post code|locality. The type read is replaced by 1.
    TCatProdItem(TObjectStream& S, TLoad16 t);
    void Store(TObjectStream& S) override;
    void Store16(TObjectStream& S) override;
    void GetCopy(TStreamableObject*& Target) const override;

    // A producer is its own producer.
    std::string GetProducer() override { return GetProdSymbol(); }
    std::string GetDisplayProducer() override { return GetDisplaySymbol(); }
    int32_t GetMaxSymbolLength() const { return 20; }
    void ShowProducerInfo(TComponent* Form) override { ShowInfo(Form); }
    // The block item named by the picture symbol in the producers' pictures catalog.
    TCatItem* GetBlockItem() override;
    // The removed bit of other items: the producer no longer updates its data.
    bool GetNotUpdated() override { return Flag(cifRemoved); }
    void SetNotUpdated(bool On) override { SetFlag(cifRemoved, On); }
    std::string GetProdDescription() { return GetDescription(); }

    // After the base test: address (bit 30), phone (31), Skype (39), fax (32), WWW (33),
    // e-mail (34), tax number (35) and the country's caption (36).
    bool MatchesText(const std::string& Text, uint32_t Options, uint64_t Data) override;
};

// The published properties of producer items, by which the producers record binds its fields.
void RegisterCatProdItemProperties();
