/*
 * Fills two look-up lists with one coded item each and finds an item's id by its code; the global
 * instances live between the create and free calls.
 */
#include "foundation/DMFirms.h"

#include "foundation/EmptyValues.h"

TDM_Firms* DM_Firms = nullptr;
TDM_Programs* DM_Programs = nullptr;

int32_t FindCodedItemId(const std::vector<TCodedItem>& items, const std::string& code)
{
    for (const TCodedItem& item : items)
        if (item.Code == code) return item.Id;
    return EmptyInt;
}

TDM_Firms::TDM_Firms()
{
    // The edition's firm.
    LUp_Firms.push_back({"Talden", "TDQ", "TALDEN", 36, {}});
}

void TDM_Programs::SplitCaption(TCodedItem& item, const std::string& stored)
{
    // "H.V. 3.8|Hv 3.8" gives the caption "H.V. 3.8" and the key "Hv 3.8"; a second bar would stay
    // in the key.
    const size_t bar = stored.find('|');
    item.Caption = bar == std::string::npos ? stored : stored.substr(0, bar);
    if (bar != std::string::npos) item.Key = stored.substr(bar + 1);
}

TDM_Programs::TDM_Programs()
{
    TCodedItem program{{}, "Hv 3.8", "Hv_3_8", 19, {}};
    SplitCaption(program, "H.V. 3.8|Hv 3.8");
    LUp_Programs.push_back(program);
}

void CreateFirmsDataModules()
{
    DM_Firms = new TDM_Firms();
    DM_Programs = new TDM_Programs();
}

void FreeFirmsDataModules()
{
    delete DM_Programs;
    // Null again, so a repeated call deletes nothing.
    DM_Programs = nullptr;
    delete DM_Firms;
    DM_Firms = nullptr;
}
