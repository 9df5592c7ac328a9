#include "tables/DKMenItemsDlg16.h"

#include "tables/Katalog.h"

TKat0* TDKMenItemsDlg16::GetKatalog(TComponent* aOwner, bool& Fresh)
{
    Fresh = false;
    if (OnGetKatalog) {
        TKat0* given = nullptr;
        OnGetKatalog(aOwner, given);
        if (given) {
            FKatalog = given;
            Fresh = true;
        }
    }
    return FKatalog;
}

void TDKMenItemsDlg16::SetItemsFromKatalog(const TPullDownKatalog& List)
{
    Items.clear();
    for (int32_t i = 0; i < List.GetCount(); ++i) Items.push_back(List.Item(i));
}

bool TDKMenItemsDlg16::Execute() { return false; }
