// Start-up defaults of the catalog units: the signature sets of the older files and of the
// producers catalog, the catalog colours and the register of editable tree lists.
#include <gtest/gtest.h>

#include "datafw/CatItems.h"
#include "catalog/CatStartup.h"
#include "catalog/DMCatProducers.h"
#include "catalog/DMCustomDatCat.h"
#include "common/TestUtil.h"
#include "foundation/FileVerInfo.h"
#include "foundation/ObjStreamExt.h"
#include "datafw/JwDB.h"
#include "datafw/LookUp.h"
#include "graph/DMGraph.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/ImgList.h"

namespace {

// A file that begins with the signature and holds nothing else.
std::string CatStartupSignedFile(const std::string& Name, const std::string& Signature)
{
    const std::string path = TempPath(Name);
    TFileVerInfo sig(false, Signature);
    uint8_t headerFlag = 0;
    TObjectStreamExt s(0, path, &sig, fmCreate, headerFlag, -1);
    s.WriteInteger(0);
    return path;
}

// The least product module.
class TDatStartupModule : public TDM_CustomDatCat {
public:
    TDatStartupModule() : TDM_CustomDatCat(nullptr) { SetName("DM_CatStartupTest"); }
    TFileVerInfo* GetFileVerInfo() override { return &Signatures; }
    TFileVerInfo Signatures{true, "HVCATTEST1.0"};
};

}  // namespace

TEST(CatStartup, OlderFileSignatureSetsAcceptTheirOwnSignatureOnly)
{
    struct Case {
        const std::unique_ptr<TFileVerInfo>& Set;
        const char* Signature;
    } cases[] = {
        {OldProducersSignatures, "TDQKAPRO3.00"},      {OldPipeSeriesSignatures, "TDQDKRUR3.00"},
        {OldRadiatorIndexSignatures, "TDQDKGRZ3.00"},  {OldRadiatorFittingSignatures, "DQDZTGRZ3.00"},
        {OldFittingsSignatures, "TDQKDZTG3.00"},
    };
    const std::string foreign = CatStartupSignedFile("foreign.dat", "FOREIGN01.00");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Signature);
        ASSERT_NE(c.Set, nullptr);
        EXPECT_TRUE(CanOpenWithSignatures(CatStartupSignedFile("own.dat", c.Signature), c.Set.get()));
        EXPECT_FALSE(CanOpenWithSignatures(foreign, c.Set.get()));
    }
    ASSERT_NE(ProducersCatSignatures, nullptr);
    for (const char* s : {"TDQCDPRO1.60", "TDQCDPRO1.61"})
        EXPECT_TRUE(CanOpenWithSignatures(CatStartupSignedFile("producers.dat", s), ProducersCatSignatures.get())) << s;
    EXPECT_FALSE(CanOpenWithSignatures(CatStartupSignedFile("producers.dat", "TDQKAPRO3.00"), ProducersCatSignatures.get()));
}

TEST(CatStartup, CatalogColoursAreTheScreensOwn)
{
    const int32_t rgb[7] = {RGB(255, 210, 255), RGB(255, 179, 179), RGB(226, 226, 226), RGB(255, 255, 191),
                            RGB(200, 200, 200), RGB(198, 226, 255), RGB(149, 236, 155)};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(CatalogColors[i], GetNearestColor(rgb[i])) << i;
}

TEST(CatStartup, TreeListsLeaveTheRegisterWhenDestroyed)
{
    TObject first, second;
    const size_t before = EditTreeLists().size();
    {
        TObject early;
        RegisterEditTreeList(&first);
        RegisterEditTreeList(&early);
        RegisterEditTreeList(&second);
        RegisterEditTreeList(&first);
        EXPECT_EQ(EditTreeLists().size(), before + 3) << "each list once";
        UnregisterEditTreeList(&early);
    }
    EXPECT_EQ(EditTreeLists().size(), before + 2);
    EXPECT_EQ(EditTreeLists()[before], &first);
    UnregisterEditTreeList(&first);
    UnregisterEditTreeList(&second);
    EXPECT_EQ(EditTreeLists().size(), before);
}

TEST(CatStartup, TheProgramMakesTheProducersAndDrawingModules)
{
    // The test program starts as the program does.
    ASSERT_NE(DM_CatProducers, nullptr);
    ASSERT_NE(DM_Graph, nullptr);
    EXPECT_EQ(DM_CatProducers->GetName(), "DM_CatProducers");
    EXPECT_EQ(DM_CatProducers->IndCat->GetCount(), 0) << "the producers file waits for its loader";
    ASSERT_NE(DM_CatProducers->Glyphs, nullptr);
    EXPECT_EQ(DM_CatProducers->Glyphs->BkColor, clFuchsia);
    EXPECT_EQ(DM_CatProducers->LUp_Types->GetImages(), DM_CatProducers->Glyphs) << "the item types show its images";
    EXPECT_GE(DM_CatProducers->Glyphs->Count(), 5);
    EXPECT_EQ(DM_CatProducers->Cat->Images, DM_CatProducers->Glyphs);
    // Product modules made from now on offer the producers of this module.
    TDatStartupModule module;
    EXPECT_EQ(module.PF_Producer->GetCat(), DM_CatProducers->IndCat);
}
