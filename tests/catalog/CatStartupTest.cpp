// Start-up defaults of the catalog units: the signature sets of the older files and of the
// producers catalog, the catalog colours and the register of editable tree lists.
#include <gtest/gtest.h>

#include "catalog/CatItems.h"
#include "catalog/CatStartup.h"
#include "common/TestUtil.h"
#include "foundation/FileVerInfo.h"
#include "foundation/ObjStreamExt.h"
#include "platform/gui/Graphics.h"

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
