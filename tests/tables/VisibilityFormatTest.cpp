// The place columns of the visibility records follow the modes of the edited format.
#include <gtest/gtest.h>

#include <vector>

#include "datafw/DMVisibilityFormat.h"
#include "datafw/JwDB.h"
#include "datafw/ViewFormat.h"
#include "tables/FVisibilityFormat.h"

TEST(VisibilityFormat, PlaceColumnsFollowTheModes)
{
    struct Case {
        uint8_t Modes;
        bool LimitOne;
        std::vector<bool> Visible;  // all, screen, printer, file, spreadsheet, none
        bool Add;
        int Place;
    };
    const Case cases[] = {
        {0x3F, false, {true, true, true, true, true, true}, false, 0},
        {ivBit(iv_Printer), false, {false, false, true, false, false, false}, false, 2},
        {ivBit(iv_Printer), true, {false, false, true, false, false, false}, true, 2},
        {ivBit(iv_Screen) | ivBit(iv_File), true, {false, true, false, true, false, false}, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.Modes));
        SetVisibilityPlaceColumns(c.Modes, c.LimitOne);
        for (int i = 0; i < VisibilityPlaceCount; ++i) {
            EXPECT_EQ(DM_VisibilityFormat->PlaceField(i)->GetColumnVisible(), c.Visible[static_cast<size_t>(i)]) << i;
            EXPECT_EQ(DM_VisibilityFormat->RootPlaceField(i)->GetColumnVisible(), c.Visible[static_cast<size_t>(i)]) << i;
        }
        EXPECT_EQ(DM_VisibilityFormat->AddField()->GetColumnVisible(), c.Add);
        EXPECT_EQ(DM_VisibilityFormat->PlaceIndex, c.Place);
    }
    SetVisibilityPlaceColumns(0x3F, false);
}
