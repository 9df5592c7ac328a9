#pragma once
// The producer item of the older producers file: symbol, description and the producer's contact
// texts.
#include <string>

#include "tables/Kat0.h"

class TDKProd0 : public TSOKatItem {
public:
    static constexpr uint16_t ClassCode = 308;
    uint16_t GetRegistrationCode() const override { return ClassCode; }
    // The phone and the WWW address share one stored text, split at the first "|"; so do the
    // fax and the e-mail address.
    void Load(TObjectStream16& s) override;
    // Writes the pairs back joined by "|", so that nothing is lost on reading them again.
    void Store(TObjectStream16& s) override;
    // The producer's own information window.
    void ShowProducerInfo() override;

    const std::string& GetPhone() const { return Phone; }
    const std::string& GetFax() const { return Fax; }
    const std::string& GetAddress() const { return Address; }
    const std::string& GetWww() const { return Www; }
    const std::string& GetEmail() const { return Email; }

    std::string FurtherText;
    std::string Phone;
    std::string Fax;
    std::string Address;
    std::string Www;
    std::string Email;
};
