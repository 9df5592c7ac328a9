/*
 * Fills four look-ups for document entries from row tables and attaches one shared picture list to
 * them all. The constructor does the work in one pass: pictures, then rows, then the link between
 * them. CreateDocItemDataModule and FreeDocItemDataModule own the single instance and keep its
 * entry in the start-up module list in step with its life.
 */
#include "catalog/DMDocItem.h"

#include <string>

#include "foundation/DMGlyphs.h"
#include "catalog/CatDocItems.h"
#include "catalog/StartUpModule.h"
#include "datafw/LookUp.h"
#include "platform/gui/ImgList.h"
#include "platform/gui/SvgGlyphs.h"

TDM_DocItem* DM_DocItem = nullptr;

namespace {
constexpr int DocItemGlyphSize = 16;

void DocItemFill(TLookUp& LookUp, const TDocTableRow* Rows, int32_t Count)
{
    for (int32_t i = 0; i < Count; ++i)
        LookUp.Add(Rows[i].Caption, {}, Rows[i].Id, Rows[i].Symbol).SetImageIndex(Rows[i].Image);
}
}  // namespace

TDM_DocItem::TDM_DocItem()
    : LUp_Types(new TLookUp), LUp_Level(new TLookUp), LUp_FileState(new TLookUp), LUp_FileTypes(new TLookUp),
      Glyphs(new TImageList(nullptr, ScreenGlyphSize(DocItemGlyphSize), ScreenGlyphSize(DocItemGlyphSize)))
{
    // By the image numbers of the rows; no row shows image 3.
    AddIconImages(*Glyphs, {"doc_ClosedSet", "doc_OpenSet", "doc_Document", nullptr, "doc_PriceList", "doc_Deleted",
                            "doc_Missing", "doc_Ok", "doc_Internal", "doc_WrongPlace", "doc_OldCatalog", "doc_Related",
                            "doc_Video"});
    int32_t n = 0;
    const TDocTableRow* rows = DocCaptionTypes(n);
    DocItemFill(*LUp_Types, rows, n);
    rows = DocFileStates(n);
    DocItemFill(*LUp_FileState, rows, n);
    rows = DocFileTypes(n);
    DocItemFill(*LUp_FileTypes, rows, n);
    LUp_Level->Add("0", {}, 0);
    for (int32_t level = 1; level <= 9; ++level) {
        // Level 3 gets three spaces and "3" as its caption, plain "3" as its second text and 3 as
        // its id.
        const std::string digit = std::to_string(level);
        LUp_Level->Add(std::string(static_cast<size_t>(level), ' ') + digit, digit, level);
    }
    for (TLookUp* l : {LUp_Types, LUp_Level, LUp_FileState, LUp_FileTypes}) l->SetImages(Glyphs);
}

TDM_DocItem::~TDM_DocItem()
{
    // The look-ups go first, because they were given the pointer to Glyphs.
    for (TLookUp* l : {LUp_Types, LUp_Level, LUp_FileState, LUp_FileTypes}) delete l;
    delete Glyphs;
}

void CreateDocItemDataModule()
{
    // A repeated call must not add a second instance or list entry.
    if (DM_DocItem) return;
    DM_DocItem = new TDM_DocItem();
    StartUpModulesInOrder().push_back(DM_DocItem);
}

void FreeDocItemDataModule()
{
    // The entry is removed while the pointer still identifies it, so the list never keeps a
    // deleted module.
    std::erase(StartUpModulesInOrder(), static_cast<const void*>(DM_DocItem));
    delete DM_DocItem;
    DM_DocItem = nullptr;
}
