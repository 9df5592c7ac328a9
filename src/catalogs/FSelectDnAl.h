#pragma once
// The pull-down in which the designer picks a connection type and a size: the connection types
// of the pipe module on the left, the sizes of the chosen type on the right (the DN rows of the
// pipe series, the standard DNs with their inch names, the metric threads or the copper outside
// diameters). The choice goes to the pull-down's result event as a connection text.
#include <memory>
#include <string>

#include "datafw/PullDownForm.h"

class TCatItem;
class TLabel;
class TLookUp;
class TLookUpList;
class TLookUpListBox;
class TSubLookUp;

class TF_SelectDnAl : public TPullDownForm {
public:
    explicit TF_SelectDnAl(TComponent* AOwner);
    ~TF_SelectDnAl() override;

    TLabel* Label1 = nullptr;
    TLabel* Label2 = nullptr;
    TLookUpListBox* LB_ConnTypes = nullptr;
    TLookUpList* LUpL_Dn = nullptr;

    // The series whose own joints are offered; nil offers none of them.
    void SetPipe(TCatItem* Pipe);
    // Selects the type of the connection text and fills its sizes.
    void SetText(const std::string& Text);
    void FillSizes();

    TSubLookUp* SLUp_ConnTypes() const { return FTypes.get(); }
    TLookUp* LUp_Dn() const { return FSizes.get(); }

protected:
    void DoShow() override;

private:
    void TypeClick(TObject* Sender);
    void TypeDblClick(TObject* Sender);
    void SizeSetText(TObject* Sender, const std::string& Text);
    void Choose(const std::string& Text);
    int32_t SelectedType() const;

    TCatItem* FPipe = nullptr;
    std::string FText;
    std::unique_ptr<TSubLookUp> FTypes;
    std::unique_ptr<TLookUp> FSizes;
};

// The inch name of a standard DN by its index (3/8" .. 20"); empty beyond the table.
std::string StandardDnInchName(int32_t Index);
