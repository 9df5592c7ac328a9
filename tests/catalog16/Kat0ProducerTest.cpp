// The producer of an older catalog item: its item in the producers catalog and its information.
#include <gtest/gtest.h>

#include "datafw/CatItemKinds.h"
#include "datafw/CustomCat.h"
#include "catalog/DMCatProducers.h"
#include "tables/Kat0.h"
#include "common/TestUtil.h"

namespace {

class TKat0TestProducer : public TSDPCatItem {
public:
    bool GetNotUpdated() override { return NotUpdated; }
    void ShowInfo(TComponent*) override { ++Shown; }
    bool NotUpdated = false;
    int Shown = 0;
};

// An older item with a producer field.
class TKat0TestMadeItem : public TSOPKatItem {
public:
    uint16_t GetRegistrationCode() const override { return 30002; }
};

struct TKat0Producers : testing::Test {
    void SetUp() override
    {
        Acme = new TKat0TestProducer;
        Acme->SetSymbol("ACME");
        Acme->NotUpdated = true;
        Cat.AddItem(Acme, false);
        Module.Cat = &Cat;
    }
    TCat Cat{nullptr};
    TDM_CatProducers Module;
    TGlobalOverride<TDM_CatProducers> Current{DM_CatProducers, &Module};
    TKat0TestProducer* Acme = nullptr;
};

TEST_F(TKat0Producers, FindsTheProducerAndShowsItsInformation)
{
    TKat0TestMadeItem item;
    item.SetProducer(" acme ");
    EXPECT_EQ(item.ProducerItem(), Acme) << "trimmed, case ignored";
    EXPECT_TRUE(item.ProducerNotUpdated());
    Acme->NotUpdated = false;
    EXPECT_FALSE(item.ProducerNotUpdated());
    const size_t logStart = SilentLogText().size();
    item.ShowProducerInfo();
    EXPECT_EQ(Acme->Shown, 1);
    EXPECT_EQ(SilentLogText().size(), logStart) << "no error box";
}

TEST_F(TKat0Producers, AnUnknownProducerIsReported)
{
    TKat0TestMadeItem item;
    item.SetProducer("NOBODY");
    EXPECT_EQ(item.ProducerItem(), nullptr);
    EXPECT_FALSE(item.ProducerNotUpdated());
    size_t logStart = SilentLogText().size();
    item.ShowProducerInfo();
    EXPECT_NE(SilentLogText().substr(logStart).find("Нет информации о производителе 'NOBODY'."), std::string::npos);

    // The module's own request names the producer trimmed.
    logStart = SilentLogText().size();
    EXPECT_FALSE(Module.ShowProducer(nullptr, "  NOBODY "));
    EXPECT_NE(SilentLogText().substr(logStart).find("производителе 'NOBODY'."), std::string::npos);
    EXPECT_TRUE(Module.ShowProducer(nullptr, "acme"));
    EXPECT_EQ(Acme->Shown, 1);

    // Without the producers module no producer is known.
    DM_CatProducers = nullptr;
    item.SetProducer("ACME");
    EXPECT_EQ(item.ProducerItem(), nullptr);
    logStart = SilentLogText().size();
    item.ShowProducerInfo();
    EXPECT_NE(SilentLogText().substr(logStart).find("производителе 'ACME'."), std::string::npos);
}

} // namespace
