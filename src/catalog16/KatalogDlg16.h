#pragma once
// The settings of an older catalog dialog, and the block-catalog file commands of the resource
// form.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/rtl/Classes.h"

class TKat0;

enum TKatOption : uint8_t { koDKMenBtn, koInfoItemBtn, koProd, koInfoProdBtn, koSelProd, koSeltyp };
using TKatOptions = uint8_t;
constexpr TKatOptions KatOptionBit(TKatOption o) { return static_cast<TKatOptions>(1u << o); }
constexpr TKatOptions KatAllOptions = 0x3F;

using TDKMenItemsEditEvent = std::function<void(TComponent* aOwner, TKat0*& aKatalog)>;

class TKatalogDlg16 : public TComponent {
public:
    explicit TKatalogDlg16(TComponent* owner) : TComponent(owner) {}

    int HelpContext = 0;
    std::string Title;
    std::string ListTitle;
    TKatOptions Options = KatAllOptions;
    TDKMenItemsEditEvent OnDKMenItemsEdit;
};

// The block file last opened or saved in this run.
const std::string& LastBlockFileName();
// The open dialog; on a chosen file the catalog becomes the one read from it, else it is left.
void OpenBlockCatalog(TComponent* owner, std::unique_ptr<TKat0>& katalog);
// The save dialog; on a chosen file the catalog is written with the newest block signature.
void SaveBlockCatalog(TComponent* owner, TKat0& katalog);
