// Base forms: constraint scaling, hints, locking, help, Escape and the system menu pop-up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/SystemMenu.h"
#include "controls/dxBarForm.h"
#include "foundation/Tools.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Menus.h"
#include "platform/gui/StdCtrls.h"

namespace {

class TLockProbe : public TdxBar_Form {
public:
    using TdxBar_Form::TdxBar_Form;
    std::vector<bool> Changes;
    void LockChanged(bool Unlocking) override { Changes.push_back(Unlocking); }
};

// Loads a base form with the given constraints at a resolution and frame width.
struct TScaled {
    int MinWidth, MinHeight, MaxWidth, MaxHeight;
};
TScaled LoadAt(int ppi, int frame, TScaled in)
{
    SetSystemMetricForTest(SM_CXFRAME, frame);
    TdxBar_Form f(nullptr);
    f.SetPixelsPerInch(ppi);
    f.BeginLoad();
    f.GetConstraints()->SetMinWidth(in.MinWidth);
    f.GetConstraints()->SetMinHeight(in.MinHeight);
    f.GetConstraints()->SetMaxWidth(in.MaxWidth);
    f.GetConstraints()->SetMaxHeight(in.MaxHeight);
    f.EndLoad();
    SetSystemMetricForTest(SM_CXFRAME, -1);
    const TSizeConstraints* c = f.GetConstraints();
    return {c->GetMinWidth(), c->GetMinHeight(), c->GetMaxWidth(), c->GetMaxHeight()};
}

} // namespace

TEST(BaseForm, ConstraintsGrowAboveNinetySixDotsPerInch)
{
    struct { int ppi, frame; TScaled in, want; } cases[] = {
        {96, 4, {300, 200, 0, 0}, {300, 200, 0, 0}},
        {120, 4, {300, 0, 0, 400}, {375, 0, 0, 500}},
        {120, 8, {300, 0, 0, 0}, {383, 0, 0, 0}},
        {144, 4, {101, 0, 0, 0}, {152, 0, 0, 0}},   // 151.5 rounds to the even 152
        {120, 4, {102, 0, 0, 0}, {128, 0, 0, 0}},   // 127.5 rounds to the even 128
    };
    for (const auto& k : cases) {
        const TScaled got = LoadAt(k.ppi, k.frame, k.in);
        EXPECT_EQ(got.MinWidth, k.want.MinWidth) << k.ppi << "/" << k.frame;
        EXPECT_EQ(got.MinHeight, k.want.MinHeight) << k.ppi << "/" << k.frame;
        EXPECT_EQ(got.MaxWidth, k.want.MaxWidth) << k.ppi << "/" << k.frame;
        EXPECT_EQ(got.MaxHeight, k.want.MaxHeight) << k.ppi << "/" << k.frame;
    }
}

TEST(BaseForm, LoadingTakesTheProgramWideHintSettingAndTheFormNeverShowsAHint)
{
    for (bool setting : {true, false}) {
        GlobalShowHints = setting;
        TdxBar_Form f(nullptr);
        f.BeginLoad();
        f.EndLoad();
        EXPECT_EQ(f.GetShowHint(), setting);
        EXPECT_EQ(f.Perform(CM_HINTSHOW), -1);
    }
    GlobalShowHints = true;
}

TEST(BaseForm, LockCallsDoNotNest)
{
    TLockProbe f(nullptr);
    f.Lock();
    f.Lock();
    f.Unlock();
    f.Unlock();
    EXPECT_EQ(f.Changes, (std::vector<bool>{false, true}));
}

TEST(BaseForm, HelpIsDroppedUnlessAParentHasAHelpContext)
{
    std::vector<int> asked;
    Application->OnHelp = [&](uint16_t, intptr_t ctx, bool&) {
        asked.push_back(static_cast<int>(ctx));
        return true;
    };
    struct { int outer, inner; std::vector<int> want; } cases[] = {
        {0, 0, {}}, {-1, 0, {}}, {7, 0, {7}}, {7, -1, {}}, {0, 9, {9}}};
    for (const auto& k : cases) {
        asked.clear();
        TdxBar_Form f(nullptr);
        auto* outer = new TPanel(&f);
        outer->SetParent(&f);
        outer->HelpContext = k.outer;
        auto* inner = new TPanel(&f);
        inner->SetParent(outer);
        inner->HelpContext = k.inner;
        THelpInfo info;
        info.hItemHandle = inner;
        f.Perform(WM_HELP, 0, reinterpret_cast<intptr_t>(&info));
        EXPECT_EQ(asked, k.want) << k.outer << "/" << k.inner;
    }
    Application->OnHelp = nullptr;
}

TEST(BaseForm, EscapeClosesOnlyWhenAllowedAndOtherwiseGoesToTheCancelButton)
{
    TdxBar_Form f(nullptr);
    f.CloseOnEscape = true;
    f.Show();
    auto* cancel = new TButton(&f);
    cancel->SetParent(&f);
    cancel->Cancel = true;
    int cancels = 0;
    cancel->OnClick = [&](TObject*) { ++cancels; };
    f.OnCloseQuery = [](TObject*, bool& can) { can = false; };
    EXPECT_EQ(f.Perform(CM_DIALOGKEY, VK_ESCAPE), 1);
    EXPECT_TRUE(f.GetVisible());
    EXPECT_EQ(cancels, 1);
    f.OnCloseQuery = nullptr;
    f.Perform(CM_DIALOGKEY, VK_ESCAPE);
    EXPECT_FALSE(f.GetVisible());
    EXPECT_EQ(cancels, 1);
}

TEST(BaseForm, RightClickOnTheCaptionOpensTheSystemMenuAndInTheClientAreaPassesOn)
{
    TSystemMenuPopup popup;
    TObject manager;
    MainBarManager = &manager;
    SystemMenuPopup = &popup;
    TdxBar_Form f(nullptr);
    f.SetBounds(100, 100, 300, 200);
    f.SetBorderIcons(biSystemMenu | biMaximize);
    TPopupMenu own(&f);
    auto* item = new TMenuItem(&f);
    own.Items->Add(item);
    f.SetPopupMenu(&own);
    std::vector<std::string> shown;
    SetPopupMenuHandler([&](TPopupMenu* m, TPoint) {
        shown.push_back(m == &own ? "own" : "system:" + std::to_string(m->Items->Count()));
        return nullptr;
    });

    SetCursorPos(f.ClientToScreen({10, 10}));
    f.Perform(WM_CONTEXTMENU, 0, PointToLParam(GetCursorPos()));
    SetCursorPos(f.ClientToScreen({10, -5}));
    f.Perform(WM_CONTEXTMENU, 0, PointToLParam(GetCursorPos()));
    // Restore, move, size, maximize, a line and close: no minimize without its icon.
    EXPECT_EQ(shown, (std::vector<std::string>{"own", "system:6"}));
    EXPECT_EQ(popup.Items.back().Caption, "&Закрыть");
    EXPECT_EQ(popup.Items.back().ShortCut, "Alt+F4");
    EXPECT_TRUE(popup.Items.back().BeginGroup);

    shown.clear();
    f.SetBorderStyle(bsNone);
    SetCursorPos(f.ClientToScreen({10, -5}));
    f.Perform(WM_CONTEXTMENU, 0, PointToLParam(GetCursorPos()));
    EXPECT_TRUE(shown.empty()) << "an empty system menu shows nothing and no fallback";
    EXPECT_EQ(popup.ItemLinkCount(), 0);

    SetPopupMenuHandler(nullptr);
    MainBarManager = nullptr;
    SystemMenuPopup = nullptr;
}

TEST(BaseForm, FormsInsideAnMdiChildKnowIt)
{
    TForm host(nullptr);
    host.SetFormStyle(fsMDIChild);
    TdxBar_Form inner(nullptr);
    EXPECT_FALSE(inner.IsInsideMDIChild());
    inner.SetParent(&host);
    EXPECT_TRUE(inner.IsInsideMDIChild());
    inner.SetParent(nullptr);
}

namespace {

class TCatalogProbe : public TOwnedFormsComponent {
public:
    using TOwnedFormsComponent::TOwnedFormsComponent;
    ~TCatalogProbe() override { FreeOwnedForms(); }
    TOwnedFormsCollection* GetOwnedFormsCollection() override
    {
        if (!FForms) FForms = std::make_unique<TOwnedFormsCollection>(this);
        return FForms.get();
    }

private:
    std::unique_ptr<TOwnedFormsCollection> FForms;
};

} // namespace

TEST(OwnedForms, OwnersOfAnotherClassAreRefused)
{
    TComponent plain(nullptr);
    try {
        TOwnedFormsCollection c(&plain);
        FAIL() << "a plain component was taken";
    } catch (const EFormOwnerError& e) {
        EXPECT_EQ(e.Message, "Wrong OwnerObject type");
    }
    EXPECT_THROW(TOwnedForm(nullptr, 0, &plain), EFormOwnerError);
    TOwnedForm free(nullptr, 0, nullptr);
    EXPECT_EQ(free.GetOwnerObject(), nullptr);
}

TEST(OwnedForms, FormsAreFoundByKeyMovedBetweenOwnersAndFreedOnceWithTheirOwner)
{
    int destroyed = 0;
    auto make = [&](TCatalogProbe& owner, int key) {
        auto* f = new TOwnedForm(nullptr, key, &owner);
        f->OnDestroy = [&](TObject*) { ++destroyed; };
        return f;
    };
    auto owner = std::make_unique<TCatalogProbe>(nullptr);
    TCatalogProbe other(nullptr);
    TOwnedForm* first = make(*owner, 0);
    TOwnedForm* second = make(*owner, 0);
    TOwnedForm* third = make(*owner, 7);
    EXPECT_EQ(owner->FindOwnedForm(0), first) << "the first added wins";
    EXPECT_EQ(owner->FindOwnedForm(7), third);
    EXPECT_EQ(owner->FindOwnedForm(8), nullptr);

    third->SetOwnerObject(&other);
    EXPECT_EQ(owner->FindOwnedForm(7), nullptr);
    EXPECT_EQ(other.FindOwnedForm(7), third);
    EXPECT_EQ(third->GetOwnerObject(), &other);

    owner->GetOwnedFormsCollection()->RemoveForm(second);
    EXPECT_EQ(second->GetOwnerObject(), nullptr);
    EXPECT_EQ(destroyed, 0) << "removing does not free";

    delete first;  // a form that goes takes itself out
    EXPECT_EQ(owner->FindOwnedForm(0), nullptr);
    EXPECT_EQ(destroyed, 1);

    TOwnedForm* fourth = make(*owner, 3);
    (void)fourth;
    owner.reset();
    EXPECT_EQ(destroyed, 2) << "the owner freed its one remaining form";
    delete second;
    EXPECT_EQ(destroyed, 3);
}

TEST(BaseForm, APopupComponentThatGoesIsForgotten)
{
    auto* f = new TdxBar_Form(nullptr);
    auto* panel = new TPanel(f);
    PopupComponent = panel;
    delete panel;
    EXPECT_EQ(PopupComponent, nullptr);
    PopupComponent = f;
    delete f;
    EXPECT_EQ(PopupComponent, nullptr);
}
