#pragma once
// The dialog components beside a catalog: TCatDlg shows the catalog's simple or extended window
// for choosing, viewing or editing items; TCatManagerDlg shows the manager window that moves items
// between an available and a selected list. The windows live in their own units and are created
// through a replaceable factory.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "datafw/CustomCat.h"
#include "platform/gui/Forms.h"

class TCustomLookUp;
class TStringList;

enum TCatDisplayOption : uint8_t {
    voDKManBtn, voOpenBtn, voSaveBtn, voInfoItemBtn, voSelctBtn, voSortBtn, voFormatBtn, voInfoProdBtn, voSelProd,
    voSeltyp, voProd, voSearch, voDontChangeFormDisplayMode, voHideDisabledCommands, voHideErrorAndHelpItems,
    voNoDropDownInsertMenu, voNoViewEx
};
// A set of display options, bit n for option n.
using TCatDisplayOptions = uint32_t;
constexpr TCatDisplayOptions CatOption(TCatDisplayOption Option) { return TCatDisplayOptions{1} << Option; }
constexpr bool HasCatOption(TCatDisplayOptions Options, TCatDisplayOption Option)
{
    return (Options & CatOption(Option)) != 0;
}

// The result with which a catalog window asks for its sibling window (simple and extended swap).
constexpr TModalResult mrCatSwitchWindow = 4;

// The window a catalog dialog runs. The dialog sets the named components it finds on the window
// (buttons, labels, menu items) and reads SymbolText when the window closes.
class TCustomCatDlgForm : public TForm {
public:
    explicit TCustomCatDlgForm(TComponent* AOwner) : TForm(AOwner) {}
    ~TCustomCatDlgForm() override;
    // The dialog (TCatDlg or TCatManagerDlg) and the catalog the window serves.
    TComponent* Dialog = nullptr;
    TCustomCat* Cat = nullptr;
    // The symbol shown at the start, the chosen one at the end.
    std::string SymbolText;
    // The extended window: opened without a control, its extra value, shown without a modal loop.
    bool WithoutControl = true;
    int32_t ExtraValue = 0;
    bool NoModalLoop = false;
    // Run when a window shown without a modal loop goes: the dialog ends its call then.
    std::function<void()> OnModelessEnd;
    // The window's icon, made from the catalog's picture; nullptr when the catalog has none.
    std::unique_ptr<TBitmap> Icon;
};

enum TCatWindowKind : uint8_t { cwkSimple, cwkExtended, cwkManager };
// Creates the window of that kind for the dialog, owned by AOwner (nullptr: by the caller).
using TCatWindowFactory =
    std::function<TCustomCatDlgForm*(TCatWindowKind Kind, TComponent* Dialog, TComponent* AOwner)>;
// The window units register their windows here; nullptr: no windows (the dialogs answer the
// symbol they were given).
void SetCatWindowFactory(TCatWindowFactory Factory);
const TCatWindowFactory& GetCatWindowFactory();

class TCatDlg : public TComponent {
public:
    explicit TCatDlg(TComponent* AOwner);
    ~TCatDlg() override;

    // Empty: the catalog's caption.
    std::string GetCaption() const;
    void SetCaption(const std::string& Value) { FCaption = Value; }
    // Empty: GetCaption.
    std::string GetListCaption() const;
    void SetListCaption(const std::string& Value) { FListCaption = Value; }
    int32_t HelpContext = 0;
    int32_t ItemsListBoxWidth = 0;
    TCatDisplayOptions GetOptions() const { return FOptions; }
    void SetOptions(TCatDisplayOptions Value) { FOptions = Value; }
    TCustomLookUp* SearchFieldsLookUp = nullptr;  // not owned
    bool StoreSize = false;

    // The item types the window offers, for one call (not owned).
    const TIntSet* ItemTypes = nullptr;
    // Bit 0 case-sensitive, bit 1 whole words only, bit 2 ignore blanks, bit 7 extended search.
    uint8_t SearchFlags = 2;
    // Bit n: search field n.
    uint32_t SearchFields = (1u << 0) | (1u << 1) | (1u << 3);
    // The earlier search texts, newest first.
    std::vector<std::string> SearchTexts;

    TCustomCat* GetCatalog() const { return FCat; }
    void SetCatalog(TCustomCat* Value);
    // The window this dialog shows now, else that of the current dialog of the catalog's link
    // owners (nearest first), else of its linked catalogs.
    TCustomCatDlgForm* GetWindow() const;
    TCustomCatDlgForm* GetOwnWindow() const { return FWindow; }

    void Select(const std::string& Symbol, std::string& Result);
    void View(const std::string& Symbol, std::string& Result);
    void Edit(const std::string& Symbol, std::string& Result);
    void EditAt(const std::string& Symbol, bool Modal, std::string& Result, TCustomCat* CatToShow,
                TObject* ErrorItem, TControl* Control, int32_t ExtraValue);

    virtual void ShowSimple(const std::string& Symbol, std::string& Result);
    // CatToShow and ErrorItem serve the tree dialogs; this window always shows the dialog's catalog.
    virtual void ShowExtended(const std::string& Symbol, bool Modal, std::string& Result, TCustomCat* CatToShow,
                              TObject* ErrorItem, TControl* Control, int32_t ExtraValue);
    // SearchFieldsLookUp, else the program's default catalog search fields.
    virtual TCustomLookUp* GetSearchFieldsLookUp();
    // Hands the window to the catalog data commands of the windows.
    virtual void OpenCatalogData(TCustomForm*) {}
    // The open window's hooks (nothing here): its list takes the focus; it shows the item of the
    // symbol again; it shows the item of the symbol and class and runs its default action.
    virtual void FocusWindowList() {}
    virtual void ShowWindowItem(const std::string&) {}
    virtual void ShowWindowItem(const std::string&, const std::function<bool(const TCatItem*)>&) {}

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    // The window, set up, shown and freed (also on failure); the modal result.
    TModalResult RunSimple(const std::string& Symbol, std::string& Result);
    TModalResult RunExtended(const std::string& Symbol, bool Modal, std::string& Result, TControl* Control,
                             int32_t ExtraValue);

    std::string FCaption;
    std::string FListCaption;
    TCatDisplayOptions FOptions = CatOption(voDKManBtn) | CatOption(voInfoItemBtn) | CatOption(voInfoProdBtn) |
                                  CatOption(voSelProd) | CatOption(voSeltyp) | CatOption(voProd);
    TCustomCat* FCat = nullptr;
    TCustomCatDlgForm* FWindow = nullptr;
};

// Sets the named component of the form, when it has one: a control is shown or hidden, a menu
// item shown or hidden (or enabled, EnableOnly).
void CatDlgShowComponent(TComponent* Form, const char* Name, bool Visible, bool EnableOnly = false);
// Remembers the active form and activates it again when it goes (when the form still shows).
class TCatDlgActiveFormKeeper {
public:
    TCatDlgActiveFormKeeper();
    ~TCatDlgActiveFormKeeper();
    TCatDlgActiveFormKeeper(const TCatDlgActiveFormKeeper&) = delete;
    TCatDlgActiveFormKeeper& operator=(const TCatDlgActiveFormKeeper&) = delete;

private:
    uint64_t FSerial = 0;
};
