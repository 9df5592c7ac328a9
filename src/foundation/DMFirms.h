#pragma once
// The firms and the maker's programs, by the codes the internet services know them by.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct TCodedItem {
    std::string Caption;
    // The code is the text's first part.
    std::string Code;
    std::string Name;
    int32_t Id = 0;
    std::string Key;
};

// The id of the item with the code, the empty integer when none has it.
int32_t FindCodedItemId(const std::vector<TCodedItem>& items, const std::string& code);

class TDM_Firms {
public:
    TDM_Firms();
    std::vector<TCodedItem> LUp_Firms;
};

class TDM_Programs {
public:
    TDM_Programs();
    // A stored caption "caption|key" gives the caption before the first "|" and the key after
    // it; one without "|" is kept as it is, as is the key.
    static void SplitCaption(TCodedItem& item, const std::string& stored);
    std::vector<TCodedItem> LUp_Programs;
};

extern TDM_Firms* DM_Firms;
extern TDM_Programs* DM_Programs;
void CreateFirmsDataModules();
void FreeFirmsDataModules();
