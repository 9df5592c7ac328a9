#pragma once
// The block catalog dialog component: shows a catalog of picture items in the block catalog
// form or the system symbol form; a picked block's picture goes to the drawing clipboard.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/rtl/Classes.h"

class TIntSet;
class TKat0;

enum class TGraphKatOption : uint8_t {
    voEditBtn, voDeleteBtn, voSeltyp, voSmallPict, voPreview, voAutoScale, voOpenBtn, voSaveBtn
};
using TGraphKatOptions = uint8_t;
constexpr TGraphKatOptions GraphKatBit(TGraphKatOption o) { return static_cast<TGraphKatOptions>(1u << uint8_t(o)); }

// The handler sets the catalog to one read from a file, or leaves it nil.
using TFileEvent = std::function<void(TObject* Sender, std::unique_ptr<TKat0>& Katalog)>;
// The handler writes the catalog it is given.
using TFileSaveEvent = std::function<void(TObject* Sender, TKat0& Katalog)>;

class TGraphKatalogDlg16 : public TComponent {
public:
    explicit TGraphKatalogDlg16(TComponent* owner) : TComponent(owner) {}

    int HelpContext = 0;
    std::string Title;
    TGraphKatOptions Options = 0xFF;
    TFileEvent OnFileOpen;
    TFileSaveEvent OnFileSave;
    bool SystemCat = false;
    // Set by the caller before Execute; not owned.
    TKat0* Katalog = nullptr;
    const TIntSet* TypeSet = nullptr;

    bool Has(TGraphKatOption o) const { return (Options & GraphKatBit(o)) != 0; }
    void Set(TGraphKatOption o, bool on);

    // The symbol of the picked item when the form closed with OK, else none; none at once
    // without a catalog.
    std::optional<std::string> Execute(std::optional<std::string> initial = std::nullopt);
    // Whether the handler gave a catalog.
    bool DoFileOpen(std::unique_ptr<TKat0>& katalog);
    void DoFileSave(TKat0& katalog);
};

// The component of the catalog dialogs' resource form, its file events bound to the block-file
// commands.
TGraphKatalogDlg16& GraphKatalogDlg1();
void FreeGraphKatalogDlg1();
