// The printout of the room's calculation and the item form the catalogs ask for.
#include <algorithm>
#include <string>

#include "catalogs/CatUFRadiators.h"
#include "catalogs/DMCatUFRadiators.h"
#include "catalogs/FCatUFRadiatorItem.h"
#include "datafw/JwDB.h"
#include "foundation/NumUtils.h"
#include "graph/BlockTexts.h"
#include "graph/DMGraph.h"
#include "graph/VectPicture.h"
#include "platform/gui/Graphics.h"
#include "platform/rtl/StringList.h"
#include "tables/TabData.h"

namespace {

// A missing block and a block without a picture both give a zero size, which UFPrintRowLines
// answers with one line.
TSize BlockSize(const TCatBlockItem* Block)
{
    return Block && Block->GetPicture() ? Block->GetPicture()->Extent() : TSize{};
}

}  // namespace

int32_t UFPrintRowLines(TSize Block, int32_t cXChar, int32_t LineHeight, int32_t LineLength)
{
    if (Block.cx <= 0 || Block.cy <= 0 || LineHeight <= 0 || cXChar <= 0) return 1;
    // The block is stretched to the full print width and its height follows in proportion. A 3000
    // by 1000 block with 10-unit characters and 75 per line is 750 wide, so the scale is 0.25 and
    // the height 250.
    const double scale = static_cast<double>(cXChar) * LineLength / Block.cx;
    const double height = Block.cy * scale;
    auto lines = RealToIntSafe(height / LineHeight);
    // The whole number may fall short of the height, and a row too low would squeeze the block.
    // With a height of 250 and lines of 20, 12 lines cover 240, so the row takes 13.
    if (lines * static_cast<double>(LineHeight) < height) ++lines;
    // LineLength is not tested above; a zero there makes the height 0 and leaves no lines, and the
    // row still has to take one.
    return std::max(lines, 1);
}

void TDM_CatUFRadiators::CreatePrintTable()
{
    TD_Print = new TTabData(this);
    TD_Print->SetName("TD_Print");
    TD_Print->TabTitle = "Wstępne obliczenia grzejnika podłogowego";
    TD_Print->ReadOnly = true;
    TD_Print->DisableInsRow = true;
    TStringList header;
    header.Add(std::string(UFPrintLineLength, ' '));
    TD_Print->SetHeaderLines(header);
    TD_Print->OnGetCount = [](TObject*, int32_t& Count) { Count = 3; };
    TD_Print->OnGetLine = [](TObject*, int32_t, std::string& Line) {
        Line = "%N" + std::to_string(UFPrintLineLength);
    };
    TD_Print->OnGetRowPrnLinesNo = [this](TObject*, int32_t Row, int32_t cXChar, int32_t LineHeight, int32_t,
                                          int32_t, int32_t& Count) {
        // The row height is worked out from the same block name that the drawing below looks up,
        // so the two must go on using PrintBlockName together.
        Count = UFPrintRowLines(BlockSize(FindSystemBlock(PrintBlockName(Row))), cXChar, LineHeight,
                                UFPrintLineLength);
    };
    TD_Print->OnOwnerDrawCell = [this](TObject*, TCanvas& Canvas, int32_t Row, int32_t, int32_t, const TRect& Rect,
                                       uint16_t, bool&, bool& DefaultDraw) {
        // A missing block leaves the table's own drawing.
        const TCatBlockItem* block = FindSystemBlock(PrintBlockName(Row));
        if (!block || !block->GetPicture()) return;
        // The block shows the records' values while it is drawn and keeps its own texts.
        TReplacedBlockTexts replaced;
        try {
            // All three records note their replaced texts in the one list, so a single restore
            // undoes them together.
            for (TJwDBRecord* record : {R_CatItem, R_CalcData, R_CalcRes})
                FillBlockTextsFromRecord(*record, *block->GetPicture(), &replaced);
            DrawCatBlockPicture(block, Canvas, Rect, 0);
        } catch (...) {
            // The texts go back before the exception travels on; otherwise the catalog's block
            // would keep this room's values as its own.
            RestoreBlockTexts(replaced);
            throw;
        }
        RestoreBlockTexts(replaced);
        DefaultDraw = false;
    };
}

std::string TDM_CatUFRadiators::PrintBlockName(int32_t Row) const
{
    // The flag is read anew at each call, so a change of the border zone alters the height and the
    // drawing of rows 1 and 2 alike. Row 0 uses the same block in both cases.
    const bool border = CalcField("PF_BorderZone")->GetAsBoolean();
    switch (Row) {
    case 0: return "GP_RES_ROOM";
    case 1: return border ? "GP_RES_B" : "GP_RES";
    case 2: return border ? "GP_RES_RZUT_B" : "GP_RES_RZUT";
    default: return {};
    }
}

void TDM_CatUFRadiators::PrintCalcResults() { TD_Print->PrintPreview(0, "UFRadCalcResPrint"); }

TCustomCatItemForm0* TDM_CatUFRadiators::CreateItemForm(TCatItem* Item, TComponent* Owner, TCustomCatItemForm0* Old,
                                                        TCatDisplayMode)
{
    // The cast also fails for a nil item, so that case gets no form either.
    if (!dynamic_cast<TCatUFRadiatorItem*>(Item)) return nullptr;
    // An old form of the right class is handed back as it is. Any other old form is left alone
    // here, and a new one is made under Owner.
    if (auto* form = dynamic_cast<TF_CatUFRadiatorItem*>(Old)) return form;
    return new TF_CatUFRadiatorItem(Owner, this);
}
