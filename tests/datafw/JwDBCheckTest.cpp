// Check boxes, radio buttons and groups bound to fields: what a click writes, what a refresh
// shows (and never writes) and the refusal of fields of the wrong family.
#include <gtest/gtest.h>

#include <memory>

#include "JwTestFields.h"
#include "common/TestUtil.h"
#include "datafw/JwDBBoolean.h"
#include "datafw/JwDBCheck.h"
#include "datafw/JwDBInteger.h"
#include "datafw/JwDBLookUp.h"
#include "datafw/JwDBString.h"
#include "datafw/JwDBTabSet.h"
#include "datafw/JwDBTrackBar.h"
#include "datafw/LookUp.h"
#include "platform/gui/Forms.h"
#include "platform/gui/InputEvents.h"
#include "platform/gui/Messages.h"

namespace {

class JwDBCheck : public testing::Test {
protected:
    void SetUp() override
    {
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(0, 0, 500, 400);
        Rec = new TJwDBRecord(Form.get());
        Look = new TLookUp(Form.get());
        Look->Add("Стена", "Наружная стена", 0, "");
        Look->Add("Пол", "", 1, "");
        Look->Add("Окно", "Окно в стене", 2, "");
    }
    template <class T> T* Field(const std::string& Name)
    {
        auto* f = new T(Form.get());
        f->SetName(Name);
        f->SetCaption(Name);
        f->SetRecord(Rec);
        return f;
    }
    template <class T> T* Control(TRect R)
    {
        auto* c = new T(Form.get());
        c->SetParent(Form.get());
        c->SetBoundsRect(R);
        return c;
    }
    // A left click as the window system delivers it, at the middle of the control.
    static void CheckClick(TWinControl* C, TPoint P = {-1, -1})
    {
        if (P.X < 0) P = Point(C->GetWidth() / 2, C->GetHeight() / 2);
        SendMouseEvent(C, WM_LBUTTONDOWN, P, ssLeft);
        SendMouseEvent(C, WM_LBUTTONUP, P);
    }
    std::unique_ptr<TForm> Form;
    TJwDBRecord* Rec = nullptr;
    TLookUp* Look = nullptr;
    size_t LogStart = SilentLogText().size();
};

TEST_F(JwDBCheck, CheckBoxWritesBeforeItsSingleChange)
{
    auto* heated = Field<TDataBooleanField>("Heated");
    auto* box = Control<TJwDBCheckBox>(Rect(10, 10, 150, 30));
    EXPECT_FALSE(box->GetVisible()) << "invisible until bound";
    box->SetJwField(heated);
    EXPECT_TRUE(box->GetVisible());
    EXPECT_EQ(box->GetCaption(), "Heated");
    EXPECT_EQ(box->Hint, heated->GetHintToken());
    Form->Show();
    std::vector<bool> seen;
    box->OnChange = [&](TObject*, bool Checked) { seen.push_back(Checked && heated->GetAsBoolean()); };
    box->Click();
    EXPECT_TRUE(heated->GetAsBoolean());
    EXPECT_EQ(seen, std::vector<bool>{true});
    // The field's refresh shows a value set elsewhere without writing it back.
    int changes = 0;
    heated->OnChange = [&](TCustomJwField*) { ++changes; };
    heated->SetAsBoolean(false);
    EXPECT_FALSE(box->GetChecked());
    EXPECT_EQ(changes, 1);
    // A read-only field keeps its box from toggling.
    heated->SetReadOnly(true);
    box->Click();
    EXPECT_FALSE(box->GetChecked());
    EXPECT_FALSE(heated->GetAsBoolean());
}

TEST_F(JwDBCheck, RadioButtonsClearSiblingsWithoutWritingThem)
{
    TDataBooleanField* f[3] = {Field<TDataBooleanField>("Wall"), Field<TDataBooleanField>("Floor"),
                               Field<TDataBooleanField>("Roof")};
    TJwDBRadioButton* b[3];
    for (int i = 0; i < 3; ++i) {
        b[i] = Control<TJwDBRadioButton>(Rect(10, 40 + 20 * i, 123, 57 + 20 * i));
        b[i]->SetJwField(f[i]);
    }
    EXPECT_EQ(b[0]->GetWidth(), 113);
    f[0]->SetAsBoolean(true);
    EXPECT_TRUE(b[0]->GetChecked());
    int writes = 0;
    for (auto* field : f) field->OnChange = [&](TCustomJwField*) { ++writes; };
    Form->Show();
    CheckClick(b[2], Point(6, 8));
    EXPECT_TRUE(b[2]->GetChecked());
    EXPECT_FALSE(b[0]->GetChecked());
    EXPECT_TRUE(f[2]->GetAsBoolean());
    EXPECT_TRUE(f[0]->GetAsBoolean()) << "a cleared sibling writes nothing";
    EXPECT_EQ(writes, 1);
}

// The hint window shows what the control's hint token resolves to: a switch without a hint of
// its own names its caption as it reads, neither with the accelerator's mark nor with "true" or
// "false" under it, checked or not; a text field still shows its value under its caption.
TEST_F(JwDBCheck, ASwitchWithoutAHintOfItsOwnHintsItsCaptionAsItReads)
{
    struct Case {
        const char* Caption;
        const char* Hint;
        bool Radio;
        bool Checked;
        const char* Shown;
    } cases[] = {
        {"Альб&омная", "", true, true, "Альбомная"},
        {"Кни&жная", "", true, false, "Книжная"},
        {"&Номера страниц", "", false, true, "Номера страниц"},
        {"Подогрев", "Подогрев пола|Пол греет помещение.", false, false, "Подогрев пола|Пол греет помещение."},
    };
    int y = 10;
    for (const Case& c : cases) {
        auto* f = Field<TDataBooleanField>("F" + std::to_string(y));
        f->SetCaption(c.Caption);
        if (*c.Hint) f->SetHint(c.Hint);
        f->SetAsBoolean(c.Checked);
        TWinControl* control = c.Radio ? static_cast<TWinControl*>(Control<TJwDBRadioButton>(Rect(10, y, 150, y + 17)))
                                       : Control<TJwDBCheckBox>(Rect(10, y, 150, y + 17));
        if (auto* radio = dynamic_cast<TJwDBRadioButton*>(control)) radio->SetJwField(f);
        if (auto* box = dynamic_cast<TJwDBCheckBox*>(control)) box->SetJwField(f);
        y += 20;
        std::string shown;
        ResolveFieldHint(control->Hint, shown);
        EXPECT_EQ(shown, c.Shown) << c.Caption;
    }
    auto* name = Field<TDataStringField>("Name");
    name->SetCaption("&Имя");
    name->SetAsString("Котельная");
    std::string shown;
    ResolveFieldHint(name->GetHintToken(), shown);
    EXPECT_EQ(shown, "Имя\r\n\r\n!BКотельная!b");
}

TEST_F(JwDBCheck, CheckBoxGroupHoldsTheBitsOfAnIntegerField)
{
    auto* mask = Field<TDataIntegerField>("Mask");
    auto* group = Control<TJwDBCheckBoxGroup>(Rect(150, 10, 350, 120));
    for (const char* s : {"A", "B", "C"}) group->GetItems()->Add(s);
    mask->SetAsInteger(5);
    group->SetJwField(mask);
    ASSERT_EQ(group->ItemCount(), 3);
    EXPECT_TRUE(group->Item(0)->GetChecked());
    EXPECT_FALSE(group->Item(1)->GetChecked());
    EXPECT_TRUE(group->Item(2)->GetChecked());
    Form->Show();
    group->Item(1)->Click();
    EXPECT_EQ(mask->GetAsInteger(), 7);
    // A negative value sets the high bits; only 32 of them go back into the field.
    mask->SetAsInteger(-1);
    EXPECT_EQ(group->GetValue(), ~uint64_t(0));
    group->Item(0)->Click();
    EXPECT_EQ(mask->GetAsInteger(), -2);
}

TEST_F(JwDBCheck, CheckBoxGroupItemsFromTheLookUpFollowEveryRefresh)
{
    auto* mask = Field<TDataIntegerField>("Mask");
    mask->SetLookUp(Look);
    auto* group = Control<TJwDBCheckBoxGroup>(Rect(150, 10, 350, 120));
    group->SetJwField(mask);
    group->SetItemsFormLookUp(true);
    ASSERT_EQ(group->ItemCount(), 3);
    EXPECT_EQ(group->Item(0)->GetCaption(), "Стена");
    EXPECT_EQ(group->Item(0)->Hint, "Наружная стена");
    Look->Add("Дверь", "", 3, "");
    mask->SetAsInteger(8);
    ASSERT_EQ(group->ItemCount(), 4);
    EXPECT_TRUE(group->Item(3)->GetChecked());
}

TEST_F(JwDBCheck, RadioGroupSelectsTheLookUpValue)
{
    auto* kind = Field<TDataLookUpField>("Kind");
    kind->SetLookUp(Look);
    kind->SetValueMode(vmItemIndex);
    auto* group = Control<TJwDBRadioGroup>(Rect(10, 130, 200, 250));
    group->SetJwField(kind);
    group->SetItemsFormLookUp(true);
    ASSERT_EQ(group->ItemCount(), 3);
    int writes = 0;
    kind->OnChange = [&](TCustomJwField*) { ++writes; };
    kind->SetAsInteger(2);
    EXPECT_EQ(group->GetItemIndex(), 2);
    EXPECT_TRUE(group->Item(2)->GetChecked());
    EXPECT_EQ(writes, 1) << "showing the value writes nothing";
    kind->SetAsInteger(-1);
    EXPECT_EQ(group->GetItemIndex(), -1);
    Form->Show();
    CheckClick(group->Item(1), Point(6, 8));
    EXPECT_EQ(kind->GetAsInteger(), 1);
    // Items taken once: a later change of the look-up is not followed.
    Look->Add("Дверь", "", 3, "");
    kind->SetAsInteger(0);
    EXPECT_EQ(group->ItemCount(), 3);
}

TEST_F(JwDBCheck, FieldsOfTheWrongFamilyAreRefused)
{
    auto* heated = Field<TDataBooleanField>("Heated");
    auto* mask = Field<TDataIntegerField>("Mask");
    auto* kind = Field<TDataLookUpField>("Kind");
    auto* box = Control<TJwDBCheckBox>(Rect(0, 0, 10, 10));
    auto* radio = Control<TJwDBRadioButton>(Rect(0, 0, 10, 10));
    auto* checks = Control<TJwDBCheckBoxGroup>(Rect(0, 0, 10, 10));
    auto* radios = Control<TJwDBRadioGroup>(Rect(0, 0, 10, 10));
    box->SetJwField(heated);
    radio->SetJwField(heated);
    checks->SetJwField(mask);
    radios->SetJwField(kind);
    struct Case {
        TJwDBChoiceBinding* Control;
        IJwFieldControl* Bound;
        TJwField0* Kept;
        TJwField0* Wrong;
        const char* Text;
    };
    const Case cases[] = {
        {box, box, heated, mask, "Wrong field type"},
        {radio, radio, heated, kind, "Wrong field type"},
        {checks, checks, mask, heated, "Not TJwIntegerField0 or TJwFieldContainer field type"},
        {radios, radios, kind, mask, "Not TCustomLookUpField or TJwFieldContainer field type"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        const size_t before = SilentLogText().size();
        c.Bound->SetJwField(c.Wrong);
        EXPECT_NE(SilentLogText().find(c.Text, before), std::string::npos);
        EXPECT_EQ(c.Control->GetJwField(), c.Kept);
    }
    // A container resolves only while its field is of the accepted family.
    auto* container = new TJwFieldContainer(Form.get());
    container->SetJwField(mask);
    box->SetJwField(container);
    EXPECT_EQ(box->GetJwField(), container);
    EXPECT_EQ(box->GetField(), nullptr);
    EXPECT_FALSE(box->GetVisible());
}

TEST_F(JwDBCheck, FreeingTheBoundContainerLeavesNoDanglingBinding)
{
    auto* heated = Field<TDataBooleanField>("Heated");
    auto* mask = Field<TDataIntegerField>("Mask");
    auto* kind = Field<TDataLookUpField>("Kind");
    kind->SetLookUp(Look);
    auto* box = Control<TJwDBCheckBox>(Rect(10, 10, 150, 30));
    auto* checks = Control<TJwDBCheckBoxGroup>(Rect(160, 10, 330, 110));
    auto* tabs = Control<TJwDBTabSetExt>(Rect(10, 240, 330, 265));
    auto* bar = Control<TJwDBTrackBar>(Rect(10, 280, 200, 325));
    struct Case {
        TJwDBChoiceBinding* Control;
        IJwFieldControl* Bound;
        TCustomJwField* Field;
    };
    const Case cases[] = {{box, box, heated}, {checks, checks, mask}, {tabs, tabs, kind}, {bar, bar, mask}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Field->GetName());
        // Owned elsewhere than the form, as the containers of a data module are.
        auto owner = std::make_unique<TComponent>(nullptr);
        auto* container = new TJwFieldContainer(owner.get());
        container->SetJwField(c.Field);
        c.Bound->SetJwField(container);
        ASSERT_EQ(c.Control->GetJwField(), container);
        ASSERT_EQ(c.Control->GetField(), c.Field);
        const int listed = c.Field->ControlCount();
        owner.reset();
        EXPECT_EQ(c.Control->GetJwField(), nullptr);
        EXPECT_EQ(c.Control->GetField(), nullptr);
        EXPECT_EQ(c.Field->ControlCount(), listed - 1) << "the control left the field's list";
        // Rebinding and refreshing touch nothing freed.
        c.Bound->SetJwField(c.Field);
        EXPECT_EQ(c.Control->GetJwField(), c.Field);
        c.Field->UpdateControls(false, false, true);
        c.Bound->SetJwField(nullptr);
        EXPECT_EQ(c.Field->ControlCount(), listed - 1);
    }
}

TEST_F(JwDBCheck, FormOfBoundChoiceControls)
{
    auto* heated = Field<TDataBooleanField>("Heated");
    auto* mask = Field<TDataIntegerField>("Mask");
    auto* kind = Field<TDataLookUpField>("Kind");
    kind->SetLookUp(Look);
    kind->SetValueMode(vmItemIndex);
    mask->SetLookUp(Look);
    mask->SetMaxValue(2);
    auto* box = Control<TJwDBCheckBox>(Rect(10, 10, 150, 30));
    auto* radio = Control<TJwDBRadioButton>(Rect(10, 40, 123, 57));
    auto* checks = Control<TJwDBCheckBoxGroup>(Rect(160, 10, 330, 110));
    auto* radios = Control<TJwDBRadioGroup>(Rect(160, 120, 330, 220));
    auto* tabs = Control<TJwDBTabSetExt>(Rect(10, 240, 330, 265));
    auto* bar = Control<TJwDBTrackBar>(Rect(10, 280, 200, 325));
    box->SetJwField(heated);
    radio->SetJwField(heated);
    checks->SetJwField(mask);
    checks->SetItemsFormLookUp(true);
    radios->SetJwField(kind);
    radios->SetItemsFormLookUp(true);
    tabs->SetTabsFromFieldLookUp(true);
    tabs->SetJwField(kind);
    bar->SetJwField(mask);
    heated->SetAsBoolean(true);
    mask->SetAsInteger(2);
    kind->SetAsInteger(1);
    Form->Show();
    Application->ProcessMessages();
    EXPECT_TRUE(box->GetChecked() && radio->GetChecked());
    EXPECT_EQ(radios->GetItemIndex(), 1);
    EXPECT_EQ(tabs->GetTabIndex(), 1);
    EXPECT_EQ(bar->GetPosition(), 2);
    TBitmap shot;
    Form->PaintTo(shot);
    shot.SaveToFile(ScreenshotPath("bound-choice-controls.png"));
}

} // namespace
