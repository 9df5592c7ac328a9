#pragma once
// Catalogs as the controls library meets them: a catalog finds an item by its symbol, lets the
// user select one and answers its picture; the variables catalog evaluates formulas over its
// variables. The least the edits use; the catalog framework completes them.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "controls/EditTypes.h"
#include "platform/gui/Controls.h"

class TCatItem;
class TCustomLookUp;

class TCustomCat : public TComponent {
public:
    explicit TCustomCat(TComponent* AOwner);
    ~TCustomCat() override;
    // The number that names the catalog in hint texts ("¤@" references).
    uint32_t GetLiveId() const { return FLiveId; }
    std::string Caption;

    // The item whose symbol equals the trimmed symbol (Deep: also in the linked catalogs);
    // nullptr for an empty symbol or when none.
    virtual TCatItem* FindItem(const std::string& Symbol, bool Deep) { return nullptr; }
    // Lets the user choose an item, starting at Text; the chosen symbol (empty when cancelled).
    virtual std::string SelectItem(const std::string& Text);
    // The picture of the item with that symbol, or nullptr.
    virtual TBitmap* GetItemBitmap(const std::string& Symbol) { return nullptr; }
    // The item with that symbol as a 64-bit id; -1 for an empty symbol or none.
    virtual int64_t GetItemId(const std::string& Symbol) { return -1; }
    // The object that draws the item with that symbol, or nullptr.
    virtual TObject* FindBlockItem(const std::string& Symbol) { return nullptr; }
    // The catalog's tree of items under the control, starting at Text; the chosen symbol goes to
    // OnSetText. Returns at once; Caption titles the tree and LookUp is the look-up it serves.
    virtual void PullDownTree(TWinControl* Control, const std::string& Text, const std::string& Caption,
                              TCustomLookUp* LookUp, const TSetTextEvent& OnSetText);

    // The fields that show the catalog's items (not owned; no duplicates).
    void AddField(TComponent* Field);
    void RemoveField(TComponent* Field);
    int FieldCount() const { return static_cast<int>(FFields.size()); }
    // FindItem of the trimmed symbol through the linked catalogs; nullptr for an empty symbol.
    TCatItem* FindItemBySymbol(const std::string& Symbol, int Mode);
    // The catalog whose items count after this one's, and the catalog that links this one
    // (each catalog has at most one); linking a catalog takes it from its former owner.
    TCustomCat* GetLinkedCat() const { return FLinkedCat; }
    TCustomCat* GetLinkOwner() const { return FLinkOwner; }
    void SetLinkedCat(TCustomCat* Value);
    // Items are known by the CRC-32 of their symbol.
    bool CRC32Search = false;
    // The item whose symbol has that CRC-32; nullptr for the empty integer or no match.
    virtual TCatItem* FindItemByCrc(uint32_t Value) { return nullptr; }

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    std::vector<TComponent*> FFields;
    uint32_t FLiveId = 0;
    TCustomCat* FLinkedCat = nullptr;
    TCustomCat* FLinkOwner = nullptr;
};

// The currency text of prices and units, set by the application shell (empty at start).
extern std::string CurrencyText;
// An unsigned number as decimal text.
std::string UIntToText(uint32_t Value);

// The variables catalog: named numeric variables for the formulas of numeric fields.
class TVarCat : public TCustomCat {
public:
    explicit TVarCat(TComponent* AOwner) : TCustomCat(AOwner) {}

    void AddVariable(const std::string& Name, double Value);
    // The value of the variable (case ignored); false when there is none.
    bool FindVariable(const std::string& Name, double& Value) const;
    int VariableCount() const { return static_cast<int>(FVars.size()); }
    const std::string& VariableName(int Index) const { return FVars.at(static_cast<size_t>(Index)).first; }

    // The text as a plain number, else as a formula over the variables; the empty value for a
    // blank text. The check result's value type becomes the real kind.
    bool EvaluateFloat(const std::string& Text, double& Value);
    // EvaluateFloat, then the conversions of the whole-number readers: a blank text gives the
    // empty value; an integer above the range gives its maximum and below it 0x80000002; a word
    // or byte above the range gives its empty value and a negative one 0.
    bool EvaluateInteger(const std::string& Text, int32_t& Value);
    bool EvaluateWord(const std::string& Text, uint16_t& Value);
    bool EvaluateByte(const std::string& Text, uint8_t& Value);
    // EvaluateFloat, then the range check with Mode (messages as the check routine shows them).
    bool EvaluateInRange(const std::string& Text, int Mode, double Min, double Max);

private:
    std::vector<std::pair<std::string, double>> FVars;
};

// Puts each variable's value, in brackets, in place of its name; a letter inside a number
// ("1e5") starts no name. False, with the name, for a name Lookup does not know.
bool ReplaceVariableNames(const std::string& Text, const std::function<bool(const std::string&, double&)>& Lookup,
                          std::string& Out, std::string& UnknownName);

// EvaluateFloat that also explains a failure.
bool EvaluateWithVarCat(const std::string& Text, TVarCat* Cat, double& Value, std::string& ErrText);

// The variables form for a field, with Prompt as its title text; on OK with a choice the chosen
// text goes to Result and to OnSetText.
bool ShowVarCatDialog(TVarCat* Cat, TControl* Control, int Mode, std::string& Result, const std::string& Prompt,
                      const TSetTextEvent& OnSetText);
// A pop-up list over the catalog's items under the control; returns at once.
void PullDownCatList(TWinControl* Control, TCustomCat* Cat, const std::string& Text, const TSetTextEvent& OnSetText);

// Replaces the catalog dialogs (for unattended runs and tests); nullptr restores them. The
// handler answers the chosen text (empty: cancelled).
using TCatDialogHandler = std::function<std::string(TCustomCat* Cat, TControl* Control, const std::string& Text)>;
void SetCatDialogHandler(TCatDialogHandler Handler);
