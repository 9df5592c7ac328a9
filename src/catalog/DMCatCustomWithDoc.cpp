#include "catalog/DMCatCustomWithDoc.h"

#include "datafw/CatCollection.h"
#include "catalog/CatExtraItems.h"
#include "datafw/CatItems.h"
#include "datafw/JwDB.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr uint32_t DocFolderText = 760;

// Frees the items nobody uses any more, pass by pass (freeing one may release others).
void CatDocFreeUnused(TCustomCat* Cat)
{
    for (int32_t last = -1; Cat->GetCount() != last;) {
        last = Cat->GetCount();
        for (int32_t i = Cat->GetCount() - 1; i >= 0; --i)
            if (i < Cat->GetCount() && Cat->GetItem(i)->GetUsageCount() <= 0) Cat->AtFree(i);
    }
}

}  // namespace

std::string CatCompanionFileName(const std::string& FileName, const std::string& Suffix, bool KeepExtension)
{
    if (KeepExtension) return ChangeFileExt(FileName, Suffix);
    return ChangeFileExt(FileName, "") + Suffix;
}

TDM_CatCustomWithDoc::TDM_CatCustomWithDoc(TComponent* AOwner) : TDM_CustomDatCat(AOwner)
{
    IndCatDoc = new TIndCat(this);
    IndCatDoc->SetName("IndCatDoc");
    IndCatDoc->OnFindCatItemEx = [this](const std::string& Symbol, const std::string&, TCatItem*& Item) {
        FindFullCatItem(Symbol, Item);
    };
    CatDoc = new TCat(this);
    CatDoc->SetName("CatDoc");
    CatDoc->IndCat = IndCatDoc;
    CatDoc->AllowDuplicates = false;
    CatDoc->AllowEmptySymbols = false;
    Cat->OnGetDocItems = [this](TObject* Sender, TCatItem* Item, TObjectCollection*& Docs) {
        CatGetDocItems(Sender, Item, Docs);
    };
    PF_Symbol->SetDisplayLength(255);
    PF_Symbol->SetTabDisplayLength(255);
    PF_Symbol->SetTreeDisplayLength(40);
}

TDM_CatCustomWithDoc::~TDM_CatCustomWithDoc()
{
    // The record must not outlive the documents it may show.
    UnlinkItemRecord();
}

void TDM_CatCustomWithDoc::DataModuleCreate()
{
    if (Trim(DocFileName).empty()) DocFileName = CatCompanionFileName(FileName, ".cdoc", true);
    CatDoc->OnGetFileVerInfo = IndCatDoc->OnGetFileVerInfo = [] { return GetDocFileVerInfo(); };
    TDM_CustomDatCat::DataModuleCreate();
}

std::string TDM_CatCustomWithDoc::DocFolder() const
{
    return IncludeTrailingPathDelimiter(IncludeTrailingPathDelimiter(DataFolder) + LoadStr(DocFolderText));
}

void TDM_CatCustomWithDoc::ReleaseItems(bool RefreshLookUps)
{
    TDM_CustomDatCat::ReleaseItems(RefreshLookUps);
    CatDocFreeUnused(CatDoc);
}

void TDM_CatCustomWithDoc::CloseCatalogs()
{
    TDM_CustomDatCat::CloseCatalogs();
    CatDoc->Close(true);
}

void TDM_CatCustomWithDoc::LoadCatalogs(uint8_t SortMode, bool WithDocuments, bool WithBlocks, bool WithPictures)
{
    TDM_CustomDatCat::LoadCatalogs(SortMode, WithDocuments, WithBlocks, WithPictures);
    if (WithDocuments) OpenDocIndex();
}

void TDM_CatCustomWithDoc::AttachItems(bool Full)
{
    TDM_CustomDatCat::AttachItems(Full);
    if (Full) AttachDocItems();
}

void TDM_CatCustomWithDoc::OpenDocIndex()
{
    IndCatDoc->Close(true);
    const std::string path = DocFolder() + DocFileName;
    const std::string found = FindFileNoCase(path);
    IndCatDoc->LoadFromFile(found.empty() ? path : found, GetDocFileVerInfo(), 1, true);
    IndCatDoc->AttachItems();
}

void TDM_CatCustomWithDoc::AttachDocItems()
{
    CatDoc->AttachItems();
    IndCatDoc->AttachItems();
}

bool TDM_CatCustomWithDoc::FindDocCatItem(const std::string& Symbol, TCatItem*& Item)
{
    return FindOrTakeIndCatItem(Symbol, CatDoc, IndCatDoc, Item);
}

void TDM_CatCustomWithDoc::CatGetDocItems(TObject*, TCatItem* CatItem, TObjectCollection*& DocItems)
{
    DocItems = nullptr;
    TCatItem* doc = nullptr;
    if (!CatItem || !FindDocCatItem(CatItem->GetProdSymbol(), doc)) return;
    if (auto* viewer = dynamic_cast<TCatDocViewerItem*>(doc)) DocItems = viewer->GetDocItems();
}
