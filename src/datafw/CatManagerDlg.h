#pragma once
// The manager dialog: the user moves catalog items between an available and a selected list in
// the manager window; confirmed, the selection goes back to the caller's list.
#include <cstdint>
#include <memory>
#include <string>

#include "datafw/CatDlg.h"

class TStringList;

class TCatManagerDlg : public TComponent {
public:
    explicit TCatManagerDlg(TComponent* AOwner);
    ~TCatManagerDlg() override;

    // Empty: the catalog's caption.
    std::string GetCaption() const;
    void SetCaption(const std::string& Value) { FCaption = Value; }
    std::string DesCaption;
    std::string SourCaption;
    int32_t HelpContext = 0;
    int32_t ItemsListBoxWidth = 0;
    const TIntSet* ItemTypes = nullptr;  // not owned
    TCatDisplayOptions GetOptions() const { return FOptions; }
    void SetOptions(TCatDisplayOptions Value) { FOptions = Value; }
    int32_t SelNoLimit = 0;
    bool StoreSize = false;

    TCustomCat* GetCatalog() const { return FCat; }
    // A catalog whose manager dialog this is forgets it when the dialog takes another catalog.
    void SetCatalog(TCustomCat* Value);
    // The selected list (symbol and item pairs), which the window edits.
    TStringList& GetSelected() const { return *FSelected; }
    // Copies the list's pairs and remembers the list as the one to receive the confirmed selection
    // (nullptr: the selection is kept here only).
    void SetSelection(TStringList* List);
    // Told of the symbol the window left chosen (set by a catalog look-up).
    TCatChoiceEvent OnNotify;
    TObject* NotifyForm = nullptr;

    // Whether the user confirmed the window.
    bool Execute();
    TCustomCatDlgForm* GetWindow() const { return FWindow; }

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    std::string FCaption;
    TCatDisplayOptions FOptions = CatOption(voOpenBtn) | CatOption(voInfoItemBtn) | CatOption(voInfoProdBtn) |
                                  CatOption(voSelProd) | CatOption(voSeltyp) | CatOption(voProd);
    TCustomCat* FCat = nullptr;
    std::unique_ptr<TStringList> FSelected;
    TStringList* FCallerList = nullptr;
    TCustomCatDlgForm* FWindow = nullptr;
};
