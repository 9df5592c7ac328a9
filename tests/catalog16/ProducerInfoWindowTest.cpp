// The producer information window of the older producers file.
#include <gtest/gtest.h>

#include "catalog16/DKProd.h"
#include "catalog16/FProdInfo.h"
#include "common/TestUtil.h"
#include "foundation/ObjStream16.h"
#include "platform/gui/Edits.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/InputEvents.h"
#include "platform/gui/StdCtrls.h"

TEST(ProducerInfoWindow, ShowsThePartsOfTheStoredContactTexts)
{
    TObjectStream16 s;
    const uint8_t type[] = {0, 0};
    s.WriteBuffer(type, 2);
    for (const char* text : {"ACME", "Valves and radiators", "", "+48 22 100|www.acme.test", "+48 22 101",
                             "Long street 1"})
        s.WriteStr(text);
    s.SetPosition(0);
    TDKProd0 producer;
    producer.Load(s);

    struct Seen {
        std::string symbol, description, phone, www, fax, email, address;
    } seen;
    TTimer timer(nullptr);
    timer.SetInterval(10);
    timer.OnTimer = [&](TObject*) {
        auto* form = dynamic_cast<TF_ProdInfo*>(Screen->ActiveForm());
        if (!form) return;
        timer.SetEnabled(false);
        seen = {form->ED_Symbol->GetText(), form->Mem_Opis->GetText(), form->ED_Telefon->GetText(),
                form->ED_WWW->GetText(),    form->ED_Fax->GetText(),   form->ED_Email->GetText(),
                form->Mem_Adres->GetText()};
        EXPECT_TRUE(form->ED_Telefon->GetReadOnly());
        TBitmap shot(form->ClientWidth(), form->ClientHeight());
        form->PaintTo(shot);
        shot.SaveToFile(ScreenshotPath("catalog16-producer-info.png"));
        SendKeyEvent(form->Btn_OK, VK_ESCAPE);
    };
    producer.ShowProducerInfo();
    EXPECT_EQ(seen.symbol, "ACME");
    EXPECT_EQ(seen.description, "Valves and radiators");
    EXPECT_EQ(seen.phone, "+48 22 100");
    EXPECT_EQ(seen.www, "www.acme.test");
    EXPECT_EQ(seen.fax, "+48 22 101") << "a fax without a bar is the whole text";
    EXPECT_EQ(seen.email, "");
    EXPECT_EQ(seen.address, "Long street 1");
}
