// What the catalog dialogs hand their windows beyond the controls: the icon made from the
// catalog's picture, the default search fields, and the owner-drawn list of chosen items.
#include <gtest/gtest.h>

#include <memory>

#include "datafw/DMSystem.h"
#include "datafw/CatDlg.h"
#include "datafw/CatManagerDlg.h"
#include "datafw/CustomCat.h"
#include "datafw/LookUp.h"
#include "platform/gui/ImgList.h"
#include "platform/gui/StdCtrls.h"

namespace {

// A window that closes at once with cancel and remembers what it was given.
struct TCatDlgWinSeen {
    bool HadIcon = false;
    TListBoxStyle DestStyle = lbStandard;
    int Opened = 0;
};

class TCatDlgWinWindow : public TCustomCatDlgForm {
public:
    TCatDlgWinWindow(TComponent* AOwner, TCatDlgWinSeen& Seen) : TCustomCatDlgForm(AOwner), FSeen(Seen)
    {
        auto* dest = new TListBox(this);
        dest->SetName("LB_Dest");
    }
    int ShowModal() override
    {
        ++FSeen.Opened;
        FSeen.HadIcon = Icon != nullptr;
        FSeen.DestStyle = static_cast<TListBox*>(FindComponent("LB_Dest"))->GetStyle();
        return mrCancel;
    }

private:
    TCatDlgWinSeen& FSeen;
};

class CatDlgWindowGifts : public testing::Test {
protected:
    void SetUp() override
    {
        SetCatWindowFactory([this](TCatWindowKind, TComponent*, TComponent* AOwner) {
            return new TCatDlgWinWindow(AOwner, Seen);
        });
        Cat.SetSelectCatDlg(&Dlg);
        Cat.SetCatManagerDlg(&Manager);
        Manager.SetCatalog(&Cat);
        Cat.SelectEx = false;
    }
    void TearDown() override { SetCatWindowFactory(nullptr); }
    TCatDlgWinSeen Seen;
    TCatDlg Dlg{nullptr};
    TCatManagerDlg Manager{nullptr};
    TCat Cat{nullptr};
};

TEST_F(CatDlgWindowGifts, TheWindowsGetAnIconOnlyWhenTheCatalogHasAPicture)
{
    TImageList images(nullptr);
    TBitmap picture;
    picture.SetSize(16, 16);
    images.Add(picture, nullptr);
    struct TCase {
        TCustomImageList* Images;
        int32_t Index;
        bool Icon;
    };
    for (const TCase& c : {TCase{nullptr, 0, false}, TCase{&images, -1, false}, TCase{&images, 3, false},
                           TCase{&images, 0, true}}) {
        Cat.Images = c.Images;
        Cat.ImageIndex = c.Index;
        std::string result;
        Cat.SelectItem("A", nullptr, result);
        EXPECT_EQ(Seen.HadIcon, c.Icon) << c.Index;
        Manager.Execute();
        EXPECT_EQ(Seen.HadIcon, c.Icon) << "manager " << c.Index;
    }
    EXPECT_EQ(Seen.Opened, 8);
}

TEST_F(CatDlgWindowGifts, ADialogWithoutItsOwnSearchFieldsOffersTheProgramsDefault)
{
    ASSERT_NE(DM_System, nullptr);
    TCustomLookUp* fallback = Dlg.GetSearchFieldsLookUp();
    ASSERT_EQ(fallback, DM_System->LUp_CatSearchFields.get());
    // The default set of search fields {0, 1, 3} names entries of the default look-up.
    for (int32_t id : {0, 1, 3}) EXPECT_NE(fallback->FindItemById(id), nullptr) << id;
    TCustomLookUp own;
    Dlg.SearchFieldsLookUp = &own;
    EXPECT_EQ(Dlg.GetSearchFieldsLookUp(), &own);
}

TEST_F(CatDlgWindowGifts, TheChosenListIsOwnerDrawnWhenTheCatalogMeasuresItsRows)
{
    Manager.Execute();
    EXPECT_EQ(Seen.DestStyle, lbStandard);
    Cat.OnMeasureCatItem = [](TObject*, TControl*, TCatItem*, int32_t& Height) { Height = 100; };
    Manager.Execute();
    EXPECT_EQ(Seen.DestStyle, lbOwnerDrawVariable);
}

}  // namespace
