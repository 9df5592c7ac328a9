#include "graph/DMGraph.h"

#include <map>
#include <memory>

#include "catalog/CatItems.h"
#include "graph/VectPicture.h"
#include "platform/rtl/SysUtils.h"
#include "datafw/JwDB.h"
#include "datafw/JwDBLookUp.h"
#include "datafw/JwDBString.h"
#include "platform/gui/StdCtrls.h"

TDM_Graph* DM_Graph = nullptr;
int32_t SystemBlockRowHeight = 100;

TDM_Graph::TDM_Graph(TComponent* AOwner) : TComponent(AOwner)
{
    R_Block = new TJwDBRecord(this);
    R_Block->SetName("R_Block");
    auto* typ = new TPropertyLookUpField(R_Block);
    typ->SetName("PF_Typ");
    typ->SetCaption("Тип");
    typ->SetRecord(R_Block);
    typ->ValueProperty = "Typ";
    PF_Typ = typ;
    auto* symbol = new TPropertyStringField(R_Block);
    symbol->SetName("PF_Symbol");
    symbol->SetCaption("Символ");
    symbol->SetRecord(R_Block);
    symbol->ValueProperty = "D_DisplaySymbol";
    symbol->DefaultValueProperty = "DisplaySymbol";
    PF_Symbol = symbol;
}

TDM_Graph::~TDM_Graph()
{
    R_Block->LinkObjectQuiet(nullptr);
    if (DM_Graph == this) DM_Graph = nullptr;
}

namespace {

std::map<std::string, TCustomCat*>& GraphPictureCatalogs()
{
    static std::map<std::string, TCustomCat*> catalogs;
    return catalogs;
}

}  // namespace

bool RegisterPictureCatalog(const std::string& Name, TCustomCat* Cat)
{
    if (!Cat) return false;
    return GraphPictureCatalogs().try_emplace(AnsiUpperCase(Name), Cat).second;
}

void UnregisterPictureCatalog(TCustomCat* Cat)
{
    auto& catalogs = GraphPictureCatalogs();
    for (auto at = catalogs.begin(); at != catalogs.end();) at = at->second == Cat ? catalogs.erase(at) : std::next(at);
}

TCustomCat* FindPictureCatalog(const std::string& Name)
{
    const auto& catalogs = GraphPictureCatalogs();
    const auto at = catalogs.find(AnsiUpperCase(Name));
    return at == catalogs.end() ? nullptr : at->second;
}

TCatBlockItem* FindSystemBlock(const std::string& Name)
{
    static const std::unique_ptr<TCatBlockItem> noBlock = [] {
        auto block = std::make_unique<TCatBlockItem>();
        block->SetProdSymbol("NOBLOCK");
        block->SetPredefinied(true);
        return block;
    }();
    return AnsiSameText(Name, "NOBLOCK") ? noBlock.get() : nullptr;
}

void CreateGraphDataModule()
{
    if (!DM_Graph) DM_Graph = new TDM_Graph(nullptr);
}

void FreeGraphDataModule()
{
    // The destructor lets go of the global.
    delete DM_Graph;
}

void DrawBlockItemCell(TControl*, TCanvas& Canvas, TCatItem* Item, bool, uint32_t State, const TRect& Rect)
{
    const bool selected = (State & odSelected) != 0;
    Canvas.Brush->SetColor(selected ? clHighlight : clWindow);
    Canvas.FillRect(Rect);
    if (!selected) {
        Canvas.Pen->SetColor(clBtnShadow);
        Canvas.MoveTo(Rect.Left, Rect.Bottom - 1);
        Canvas.LineTo(Rect.Right, Rect.Bottom - 1);
    }
    if (!Item) return;
    Canvas.Font->SetColor(selected ? clHighlightText : clWindowText);
    const int line = Canvas.TextHeight("Wy");
    const TRect caption{Rect.Left, Rect.Top, Rect.Right, Rect.Top + line};
    Canvas.TextRect(caption, caption.Left + 2, caption.Top, Item->GetCaption());
}
