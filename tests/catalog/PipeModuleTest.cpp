// The pipe catalog data module: series by symbol and their checks, the DN look-up of a series,
// the local-resistance names and the DN choice's settings.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "datafw/CatDlg.h"
#include "catalog/CatExtraItems.h"
#include "catalog/CatItemForm.h"
#include "datafw/CatLookUp.h"
#include "catalog/CatProducers.h"
#include "catalog/CatStartup.h"
#include "datafw/CustomCat.h"
#include "catalog/DMCatProducers.h"
#include "catalog16/DaneKat.h"
#include "catalogs/CatPipeItem.h"
#include "catalogs/DatPipeTypes.h"
#include "catalogs/DMCatPipes.h"
#include "catalogs/DztKinds.h"
#include "common/TestUtil.h"
#include "datafw/JwDB.h"
#include "datafw/LookUp.h"
#include "foundation/EmptyValues.h"
#include "foundation/Formatting.h"
#include "foundation/ObjCollection.h"
#include "foundation/TextToValue.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Messages.h"
#include "tables/Tab.h"
#include "tables/TabRecord.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/SysUtils.h"

namespace {

// A module whose catalog holds a copper series "CU" of rows 15 (15/13 mm) and 18 (18/16 mm).
struct PipeModule {
    // While it lives, DM_CatPipes points to this module, so code that goes through the global
    // finds the series added here. When it is destroyed, the module that was current before takes
    // over again.
    TDM_CatPipes Module;
    TCatPipeItem* Copper = new TCatPipeItem;
    PipeModule()
    {
        Copper->SetProdSymbol("CU");
        Copper->SetTyp(ptCopper);
        // Outer and inner diameter in metres: the wall is (15 - 13) / 2 = 1 mm, which the look-up
        // shows as "15x1.0".
        Copper->InsertDn(0, new TPipeDnItem(15, 0.015, 0.013));
        Copper->InsertDn(1, new TPipeDnItem(18, 0.018, 0.016));
        Module.Cat()->AddItem(Copper, false);
    }
};

// CheckResult is shared and holds what the last check left, so a test resets it before the check
// whose text it wants to read.
std::string PipeModuleCheckText()
{
    return CheckResult->GetText();
}

}  // namespace

TEST(PipeModule, FindsSeriesAndChecksSymbolsAndSizes)
{
    PipeModule m;
    ASSERT_EQ(DM_CatPipes, &m.Module);
    TCatPipeItem* pipe = nullptr;
    // The blanks around the symbol do not take part in the search.
    EXPECT_TRUE(m.Module.FindPipe(" CU ", pipe));
    EXPECT_EQ(pipe, m.Copper);
    EXPECT_TRUE(m.Module.FindPipeEx("CU", pipe));
    EXPECT_EQ(pipe, m.Copper);

    struct Case {
        const char* Symbol;
        int32_t Dn;
        // The two differ for a known series without the size asked for: CU with DN 22 is found,
        // yet the size check fails.
        bool Found, HasDn;
        // Zero means success, and the loop then skips the message.
        int32_t Code;
        const char* TextPart;
    };
    const Case cases[] = {
        {"CU", 15, true, true, 0, ""},
        {"  ", 15, false, false, 198471, "Не задан тип труб"},
        {"PEX", 15, false, false, 198472, "PEX"},
        {"CU", 22, true, false, 198460, "22"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Symbol + std::string(" ") + std::to_string(c.Dn));
        CheckResult->Reset();
        // The pointer starts at a live but wrong item, so a failed search passes only if it sets
        // the pointer to null itself.
        TCatPipeItem stale;
        pipe = &stale;
        EXPECT_EQ(m.Module.FindPipeChecked(c.Symbol, pipe, false), c.Found);
        EXPECT_EQ(pipe, c.Found ? m.Copper : nullptr);
        // Reset again so that the code and text read below come from the size check and not from
        // the search before it.
        CheckResult->Reset();
        EXPECT_EQ(m.Module.CheckPipeDn(c.Symbol, c.Dn, false), c.HasDn);
        if (c.Code == 0) continue;
        EXPECT_EQ(CheckResult->Kind(), c.Code);
        EXPECT_NE(PipeModuleCheckText().find(c.TextPart), std::string::npos) << PipeModuleCheckText();
    }
}

TEST(PipeModule, DnLookUpListsTheRowsOfTheSeries)
{
    PipeModule m;
    m.Module.ShowDnLookUp(nullptr, true, 10, 10, "CU");
    TLookUp& dn = *m.Module.LUp_Dn();
    // The header asked for by the second argument, then the two sizes of the series.
    ASSERT_EQ(dn.Count(), 3);
    EXPECT_EQ(dn.GetItem(0)->Caption, "Подбор dn");
    EXPECT_EQ(dn.GetItem(1)->Caption, "15x1.0");
    EXPECT_EQ(dn.GetItem(1)->GetId(), 15);
    EXPECT_EQ(dn.GetItem(1)->GetIdStr(), "15");
    EXPECT_EQ(dn.GetItem(2)->Caption, "18x1.0");

    // A steel series shows the DN alone; no header without asking.
    m.Copper->SetTyp(ptSteel);
    // The list is refilled in place, so the reference taken above keeps showing the current
    // entries. Without the header, the first size moves to position 0.
    ASSERT_TRUE(m.Module.FillDnLookUp(false, "CU"));
    ASSERT_EQ(dn.Count(), 2);
    EXPECT_EQ(dn.GetItem(0)->Caption, "15");

    // An unknown symbol leaves the list and says why.
    const std::string before = SilentLogText();
    EXPECT_FALSE(m.Module.FillDnLookUp(true, "PEX"));
    // Still the two entries of the last successful fill: a failed one does not clear the list.
    EXPECT_EQ(dn.Count(), 2);
    // The log grows at its end, so cutting off its earlier length leaves just what was written
    // since the snapshot.
    EXPECT_NE(SilentLogText().substr(before.size()).find("PEX"), std::string::npos);
    EXPECT_FALSE(m.Module.FillDnLookUp(true, ""));
    EXPECT_NE(SilentLogText().substr(before.size()).find("Не задан тип труб"), std::string::npos);
}

TEST(PipeModule, LocalResistanceNamesComeFromTheActiveSeries)
{
    PipeModule m;
    // A non-empty start shows that the call replaces the text even when it has no name to give.
    std::string name = "old";
    m.Module.LocalResistanceName(31, name);
    EXPECT_EQ(name, "???");
    m.Module.LocalResistanceName(22, name);
    EXPECT_EQ(name, "") << "no active pipe type";

    // The series holds the bend under its Polish symbol: the older text's reading matches it.
    auto* bend = new TCatDztKvItem;
    bend->SetProdSymbol("ŁUK90");
    bend->SetSecondSymbol("Łuk 90°");
    // The name is looked for among the series' fittings; the other sub-catalogs stay empty here.
    m.Copper->GetFittingsCat()->AddItem(bend, false);
    m.Module.ActivePipeSeries = m.Copper;
    // The empty answer given earlier for 22 was not remembered: with a series active, the number
    // is looked up afresh.
    m.Module.LocalResistanceName(22, name);
    EXPECT_EQ(name, "Łuk 90°");
    m.Module.LocalResistanceName(21, name);
    EXPECT_EQ(name, "") << "no elbow in the series";
    // A name found is kept.
    m.Module.ActivePipeSeries = nullptr;
    // The previous call left the name empty and there is no active series, so the text can only
    // come from what the module kept for 22.
    m.Module.LocalResistanceName(22, name);
    EXPECT_EQ(name, "Łuk 90°");
}

TEST(PipeModule, CalcParamsDefaultsAndReset)
{
    TPipeCalcParams p;
    // Three settings are moved off their defaults first, so the reset has something to undo.
    p.PF_OnePipeBypassWmax = 75;
    p.PF_NoSelRemoved = false;
    p.PF_DefWmaxCHCor = 2;
    p.Reset();
    EXPECT_TRUE(p.PF_NoSelNeedOrder && p.PF_NoSelRemoved && p.PF_NoSelNotRecommend);
    EXPECT_DOUBLE_EQ(p.PF_DefWminCHCor, 1.0);
    EXPECT_DOUBLE_EQ(p.PF_DefWmaxCHCor, 3.0);
    // Copper has a correction of its own, 1 against the general 3; the project types below depend
    // on the difference.
    EXPECT_DOUBLE_EQ(p.PF_DefWmaxCHCorCU, 1.0);
    EXPECT_DOUBLE_EQ(p.PF_OnePipeBypassWmax, 2.0) << "a water velocity, also after a reset";
}

TEST(PipeModule, TypesLookUpAndModuleLifetime)
{
    // The program's own module is made at start, with the unit of the pipe items.
    TDM_CatPipes* startUp = DM_CatPipes;
    // Taken before a local module exists; this pointer is what the global must return to at the
    // end.
    ASSERT_NE(startUp, nullptr);
    ASSERT_NE(PipeFileVerInfo(), nullptr);
    {
        // The inner block ends this module's life before the final check, since its destruction is
        // what gives the global back.
        TDM_CatPipes module;
        TLookUp& types = *module.LUp_Types();
        ASSERT_EQ(types.Count(), 5);
        // Ids are not positions: entry 0 has the id 255 and entry 4 has the id 3.
        EXPECT_EQ(types.GetItem(0)->GetId(), 255);
        EXPECT_EQ(types.GetItem(4)->Caption, "Медные");
        EXPECT_EQ(types.GetItem(4)->GetId(), 3);
        EXPECT_EQ(module.Cat()->Caption, "Каталог труб");
        EXPECT_EQ(module.Cat()->Id, 11);
        EXPECT_EQ(DM_CatPipes, &module);
    }
    EXPECT_EQ(DM_CatPipes, startUp) << "the start-up module serves again";
}

TEST(PipeModule, ProjectPipeTypesTakeOverridesElseTheirSettings)
{
    PipeModule m;
    m.Copper->DnItem(1)->SetRemoved(true);
    m.Copper->k = 1e-6;
    // Types are lettered by their index from 0, so 2 gives "C".
    TDatPipeType type(2);
    EXPECT_EQ(type.TypStr(), "C");
    // Without a symbol nothing falls back.
    EXPECT_EQ(type.GetDefState(), EmptyInt);
    EXPECT_TRUE(IsEmptyReal(type.GetRMaxCH()));
    EXPECT_TRUE(IsEmptyReal(type.GetWmaxCHCor()));

    // Setting the symbol ties the type to its series and builds one row for each of the series'
    // sizes.
    type.SetDisplaySymbol("CU");
    ASSERT_EQ(type.Series(), m.Copper);
    ASSERT_EQ(type.DnCount(), 2);
    EXPECT_EQ(type.GetDefState(), 0);
    EXPECT_DOUBLE_EQ(type.GetRMaxCH(), 150);
    EXPECT_DOUBLE_EQ(type.GetWminCHCor(), 1.0);
    EXPECT_DOUBLE_EQ(type.GetWmaxCHCor(), 1.0) << "the copper correction";
    EXPECT_DOUBLE_EQ(type.GetK(), 1e-6);
    EXPECT_DOUBLE_EQ(type.GetGK(), 0);

    TDatPipeTypeDnItem& first = *type.DnItem(0);
    TDatPipeTypeDnItem& second = *type.DnItem(1);
    EXPECT_EQ(first.GetDnom(), 15);
    EXPECT_EQ(first.DnomStore, 15);
    EXPECT_EQ(first.GetEnabledExt(), 2);
    // This row was withdrawn above, and the settings leave withdrawn sizes out by default, which
    // turns the usual 2 into 254.
    EXPECT_EQ(second.GetEnabledExt(), 254) << "withdrawn and skipped";
    EXPECT_TRUE(second.GetEnabled()) << "254 is still above 0";
    // The setting is consulted when the value is read, so the existing row changes without being
    // rebuilt.
    m.Module.R_CalcParams.PF_NoSelRemoved = false;
    EXPECT_EQ(second.GetEnabledExt(), 2);
    // The row's own value goes before the one worked out from its state and the settings.
    second.D_EnabledExt = 0;
    EXPECT_FALSE(second.GetEnabled());

    // Copper below 30 mm: 0.3 m/s; a steel-like correction of 3 would pass the 1.5 m/s cap.
    EXPECT_DOUBLE_EQ(first.GetWmaxCH(), 0.3);
    // An override is a number with its text. Raising the correction from 1 to 6 lifts the limit
    // from 0.3, but only as far as the cap of 1.5.
    type.D_WmaxCHCor.Set(6, "6");
    EXPECT_DOUBLE_EQ(first.GetWmaxCH(), 1.5);
    type.D_WmaxCHCor.Set(6, "");
    EXPECT_DOUBLE_EQ(first.GetWmaxCH(), 0.3) << "an override without its text does not count";
    // The row's own limit is taken as it stands, ahead of the limit derived from size and
    // correction.
    first.D_WmaxCH.Set(0.7, "0.7");
    EXPECT_DOUBLE_EQ(first.GetWmaxCH(), 0.7);
    EXPECT_DOUBLE_EQ(first.GetWminCH(), 0.013);
    EXPECT_DOUBLE_EQ(first.GetRmaxH2O(), 3500);
    first.D_RmaxH2O.Set(2000, "2000");
    EXPECT_DOUBLE_EQ(first.GetRmaxH2O(), 2000);
    // Set on the type but read through the row: a row without its own value takes the type's, and
    // the type takes the project's 150 only when it has none.
    type.D_RmaxCH.Set(200, "200");
    EXPECT_DOUBLE_EQ(first.GetRMaxCH(), 200);
    // The row has no insulation of its own, so it falls back to the project's, with the blanks
    // removed.
    m.Module.R_ProjectData.PF_InsulationDisplaySymbol = " 50% ";
    EXPECT_EQ(first.GetInsulationDisplaySymbol(), "50%");

    // Rows the series no longer has count as not updated; another symbol rebuilds the rows.
    m.Copper->DeleteDn(1);
    // The row object outlives the size deleted from the series: it can still be asked, but reports
    // itself as not updated and its limits as empty.
    EXPECT_TRUE(second.GetNotUpdated());
    EXPECT_TRUE(IsEmptyReal(second.GetWmaxH2O()));
    // The rows are rebuilt here, so the references to the first and second row must not be used
    // from this point on.
    type.SetDisplaySymbol("PEX");
    EXPECT_EQ(type.Series(), nullptr);
    EXPECT_EQ(type.DnCount(), 0);
}

namespace {

// A catalog window that notes the catalog's mode while it is shown and leaves its answer.
class PipeTestWindow : public TCustomCatDlgForm {
public:
    // The list of modes is held by reference and has to outlive the window; the answer is moved
    // into the window.
    PipeTestWindow(TComponent* AOwner, std::vector<TCatDisplayMode>& Modes, std::string Answer)
        : TCustomCatDlgForm(AOwner), FModes(Modes), FAnswer(std::move(Answer))
    {
    }
    // Stands in for a user who picks the answer and confirms. It notes the mode first, because the
    // catalog gets its own mode back once the choice ends, and it returns at once without waiting
    // for input.
    int ShowModal() override
    {
        FModes.push_back(Cat->DisplayMode);
        SymbolText = FAnswer;
        return mrOk;
    }

private:
    std::vector<TCatDisplayMode>& FModes;
    std::string FAnswer;
};

}  // namespace

TEST(PipeModule, TheChoiceRunsInSelectModeAndTheCardShowsTheSeries)
{
    PipeModule m;
    std::vector<TCatDisplayMode> modes;
    // The factory is shared by the whole program, and the one set next captures a local list by
    // reference, so the old one has to go back before the test ends.
    const TCatWindowFactory saved = GetCatWindowFactory();
    SetCatWindowFactory([&](TCatWindowKind, TComponent*, TComponent* AOwner) -> TCustomCatDlgForm* {
        return new PipeTestWindow(AOwner, modes, "CU");
    });
    TCat& cat = *m.Module.Cat();
    cat.SelectEx = cat.ViewEx = false;
    // A mode other than the select mode, so that forgetting to restore it would show.
    cat.SetDialogMode(cdmEditItems);
    EXPECT_EQ(m.Module.SelectPipe("C"), "CU");
    ASSERT_EQ(modes.size(), 1u);
    EXPECT_EQ(modes[0], cdmSelectItem) << "the choice runs in select mode";
    EXPECT_EQ(cat.DisplayMode, cdmEditItems) << "the catalog's own mode comes back";
    EXPECT_EQ(TDaneKat::SelectPipe("C"), "CU") << "the older windows choose through the module";
    EXPECT_EQ(m.Module.ViewPipe("CU"), "CU");
    EXPECT_EQ(cat.DisplayMode, cdmEditItems);
    SetCatWindowFactory(saved);

    // The card: the item window with the pipe form, closed as soon as it shows.
    TCatPipeItem* shown = nullptr;
    // The module's own handler is kept, called first by the replacement below and put back at the
    // end.
    TItemSelChangeEvent announce = cat.OnItemSelChange;
    cat.OnItemSelChange = [&](TObject* Sender, TCatItem* Item, bool Take) {
        announce(Sender, Item, Take);
        // The event can also come without an item, and then there is nothing to note or close.
        if (!Item) return;
        // Read after the module's handler has run, since that handler is what makes the item the
        // current pipe.
        shown = m.Module.CurrentPipe();
        // The close is posted, not sent, so it waits in the queue until the window has finished
        // showing. Without it the card would stay open and hold up the test.
        if (TCustomCatItemForm0* window = GetFirstCatForm(&cat))
            window->OnShow = [window](TObject*) { PostMessage(window, WM_CLOSE, 0, 0); };
    };
    EXPECT_TRUE(m.Module.ShowPipeCard(nullptr, " CU "));
    EXPECT_EQ(shown, m.Copper);
    const std::string before = SilentLogText();
    EXPECT_FALSE(m.Module.ShowPipeCard(nullptr, " PEX "));
    EXPECT_NE(SilentLogText().substr(before.size()).find("Отсутствует информация о трубах 'PEX'"), std::string::npos);
    // The replacement captures locals that are destroyed before the module, so it is removed while
    // they still exist.
    cat.OnItemSelChange = announce;
}

TEST(PipeModule, DocumentsOfSeriesAndSubItemsComeFromTheDocumentsCatalog)
{
    PipeModule m;
    auto* bend = new TCatDztKvItem;
    bend->SetProdSymbol("ŁUK90");
    m.Copper->GetFittingsCat()->AddItem(bend, false);
    auto* coupling = new TCatDztKvItem;
    // The same symbol as the bend on purpose: only the sub-catalog tells the two apart, so a
    // search by symbol alone would give the coupling the bend's documents.
    coupling->SetProdSymbol("ŁUK90");
    m.Copper->GetCouplingsCat()->AddItem(coupling, false);
    // Documents of the series, and of its bend as a fitting; none of the bend as a coupling.
    for (const char* symbol : {"CU", "CU¦DŁUK90"}) {
        auto* doc = new TCatDocViewerItem;
        // The key is the series' symbol alone, or that symbol followed by the separator, a marker
        // for the sub-catalog and the item's own symbol.
        doc->SetSymbol(symbol);
        doc->GetDocItems()->Add(new TDocItem);
        m.Module.TempCatDoc->AddItem(doc, false);
    }
    TObjectCollection* docs = m.Copper->GetDocItems();
    ASSERT_NE(docs, nullptr);
    // Just the series' own entry counts; the one filed for its bend is not mixed in.
    EXPECT_EQ(docs->Count(), 1);
    TCatItem* found = nullptr;
    ASSERT_TRUE(m.Module.FindDocItem("CU¦DŁUK90", found));
    // The very same collection is expected, not one with equal contents.
    EXPECT_EQ(bend->GetDocItems(), found->GetDocItems());
    EXPECT_EQ(coupling->GetDocItems(), nullptr) << "the couplings use their own marker";
    TCatPipeItem* copy = nullptr;
    {
        TStreamableObject* target = nullptr;
        // Called with a null target, GetCopy makes the object itself and returns it through the
        // base type, hence the cast.
        m.Copper->GetCopy(target);
        copy = dynamic_cast<TCatPipeItem*>(target);
    }
    // The copy is in no catalog, so the test owns it. Ownership is taken before the assertion,
    // which may leave the function early.
    std::unique_ptr<TCatPipeItem> owned(copy);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetFittingsCat()->GetItem(0)->GetDocItems(), found->GetDocItems()) << "a copy asks for itself";
}

TEST(PipeModule, SearchTextReachesRowsAndSubCatalogsByTheirBits)
{
    PipeModule m;
    m.Copper->DnItem(1)->SetCatSymbol("KAT-18");
    auto* set = new TCatDztKvItem;
    set->SetProdSymbol("ZESTAW-1");
    m.Copper->GetSetsCat()->AddItem(set, false);
    struct Case {
        const char* Text;
        // A mask of the places to search. Bit 0 covers the series' symbol and the bit worth 8 its
        // rows: "KAT-18" stands in a row, so it is missed with 1 and found with 1 + 8 = 9.
        uint64_t Fields;
        bool Found;
    } cases[] = {
        {"CU", 1, true},
        {"KAT-18", 1, false},
        {"KAT-18", 1 | 8, true},
        {"ZESTAW", 1 | 8, false},
        {"ZESTAW", 1 | (uint64_t{1} << 10), false},  // fittings only
        {"ZESTAW", 1 | (uint64_t{1} << 13), true},   // sets
    };
    for (const Case& c : cases)
        EXPECT_EQ(m.Copper->MatchesText(c.Text, 0, c.Fields), c.Found) << c.Text << " " << c.Fields;
    // Lower case on purpose: the stored "KAT-18" must be found regardless of case.
    EXPECT_TRUE(m.Module.Cat()->AnyMatches("kat-18", 0, 1 | 8)) << "the catalog's search asks the series";
}

TEST(PipeModule, NotUpdatedSeriesShowTheNoticeInRed)
{
    PipeModule m;
    TDM_CatProducers producers;
    // Puts the local producers in place of the global ones for this scope. Declared after them, it
    // is undone before they are destroyed.
    TGlobalOverride<TDM_CatProducers> current(DM_CatProducers, &producers);
    auto* old = new TCatProdItem;
    old->SetSymbol("OLD");
    old->SetNotUpdated(true);
    producers.Cat->AddItem(old, true);
    TJwDBRecord& r = *m.Module.R_CatItem;
    TCustomJwField& notice = *r.FieldByName("PF_NotUpdated");
    EXPECT_NE(notice.GetOwnHint().find(LoadStr(1889)), std::string::npos);
    // The producer is stored as "OLD", so the match has to ignore case; "NEW" below is not in the
    // list and counts as current.
    m.Copper->SetProducer("old");
    auto* plastic = new TCatPipeItem;
    plastic->SetProdSymbol("PEX");
    plastic->SetProducer("NEW");
    m.Module.Cat()->AddItem(plastic, false);
    // Copper comes twice so that the notice must go away for the second series and also come back
    // for the first.
    for (TCatPipeItem* pipe : {m.Copper, plastic, m.Copper}) {
        SCOPED_TRACE(pipe->GetProdSymbol());
        m.Module.IndCatItemSelChange(m.Module.Cat(), pipe, false);
        const bool stale = pipe == m.Copper;
        EXPECT_EQ(notice.GetVisible(), stale);
        EXPECT_EQ(notice.GetOwnBackGroundColor(), stale ? clRed : clBtnFace);
        EXPECT_EQ(r.FieldByName("PF_Producer")->GetOwnBackGroundColor(), stale ? clRed : clWindow);
    }
}

TEST(PipeModule, ProjectTypesListTheirSeriesInTheSymbolLookUp)
{
    PipeModule m;
    // The module's look-up works over the index catalog, where the program's series are.
    auto* indexed = new TCatPipeItem;
    indexed->SetProdSymbol("CU");
    // The fixture's own series is in the other catalog, so a separate one is added to the catalog
    // the look-up works over.
    m.Module.IndCat()->AddItem(indexed, false);
    TCatLookUp& all = *m.Module.LUp_All;
    EXPECT_TRUE(all.GetAddEditItem());
    EXPECT_EQ(all.GetCat(), m.Module.IndCat());
    // Indexes start at 0, so 16 is the seventeenth type, the first one past the limit.
    TDatPipeType a(0), b(1), q(16);
    a.SetDisplaySymbol("CU");
    b.SetDisplaySymbol("CU");
    ASSERT_EQ(all.ChosenCount(), 1) << "listed once";
    EXPECT_EQ(all.ChosenText(0), "CU");
    // The list is emptied first, so the count afterwards shows what the seventeenth type adds.
    all.Clear();
    q.SetDisplaySymbol("CU");
    EXPECT_EQ(all.ChosenCount(), 0) << "types past the 16th are not offered";
}

TEST(PipeModule, LoadsTheOlderCatalogFileAndReadsItsSeriesInFull)
{
    // The file as the older holder names it: found whatever the case of its name.
    const std::string folder = IncludeTrailingPathDelimiter(TempPath("pipes-older-file"));
    ForceDirectories(folder);
    const std::string path = folder + "RURY.RUR";
    {
        // Written from a separate catalog that is gone before the reading starts, so what is read
        // below can only come from the file.
        TCat written(nullptr);
        // Chosen before saving, because it selects the older form in which the file is written.
        written.Form16 = true;
        auto* pipe = new TCatPipeItem;
        pipe->SetProdSymbol("CU");
        pipe->SetDescription("Медные трубы");
        pipe->SetTyp(ptCopper);
        pipe->InsertDn(0, new TPipeDnItem(15, 0.015, 0.013));
        pipe->InsertDn(1, new TPipeDnItem(18, 0.018, 0.016));
        written.AddItem(pipe, false);
        ASSERT_TRUE(written.SaveToFile(path, OldPipeSeriesSignatures.get()));
    }
    {
        TDM_CatPipes module;
        module.LoadCatalog(folder);
        // The loaded series is counted in the index catalog; the search that follows must still
        // deliver its description and both sizes.
        ASSERT_EQ(module.IndCat()->GetCount(), 1);
        TCatPipeItem* pipe = nullptr;
        ASSERT_TRUE(module.FindPipe("CU", pipe));
        EXPECT_EQ(pipe->GetProdSymbol(), "CU");
        EXPECT_EQ(pipe->GetDescription(), "Медные трубы");
        ASSERT_EQ(pipe->DnCount(), 2);
        EXPECT_EQ(pipe->DnItem(1)->Dnom, 18);
        EXPECT_TRUE(module.CheckPipeDn("CU", 18, false));
        ASSERT_TRUE(module.FillDnLookUp(false, "CU"));
        EXPECT_EQ(module.LUp_Dn()->GetItem(0)->Caption, "15x1.0");
    }
    DeleteFile(path);
}

TEST(PipeModule, ProjectTablesShowTheTypesAndTheRowsOfTheEnteredOne)
{
    PipeModule m;
    TDatPipeType a(0), c(2);
    a.SetDisplaySymbol("CU");
    // The module keeps plain pointers to these locals, so they are taken out again at the end.
    // Slot 1 stays empty to leave a gap between the types.
    m.Module.PipeTypes[0] = &a;
    m.Module.PipeTypes[2] = &c;
    TDBTabData& types = *m.Module.TD_ProjectPipeData;
    TDBTabData& rows = *m.Module.TD_ProjectPipeDnData;
    // The table has a fixed row for each of the 16 slots, although only two types are set.
    EXPECT_EQ(types.GetCount(), 16);
    // The second table follows the active type, which is the first at the start: two copper sizes.
    EXPECT_EQ(rows.GetCount(), 2);
    EXPECT_EQ(m.Module.ActivePipeDisplaySymbol(), "Диаметры трубопроводов типа A - !BCU!b");

    // Moving the cursor of the types' table down two rows enters type C, which has no series.
    TForm host(nullptr);
    host.SetBounds(10, 10, 500, 400);
    auto* tab = new TTab(&host);
    tab->SetParent(&host);
    tab->SetBounds(0, 0, 480, 380);
    tab->SetTabData(&types);
    host.Show();
    tab->SetFocus();
    // Each key press moves one row, from 0 over the empty slot 1 to row 2, and the module must
    // follow the cursor without being told.
    KeyboardKeyDown(tab, VK_DOWN, 0);
    KeyboardKeyDown(tab, VK_DOWN, 0);
    EXPECT_EQ(m.Module.ActivePipeRow(), 2);
    EXPECT_EQ(m.Module.ActivePipeType(), &c);
    EXPECT_EQ(rows.GetCount(), 0);
    EXPECT_EQ(m.Module.ActivePipeDisplaySymbol(), "Диаметры трубопроводов типа C");
    KeyboardKeyDown(tab, VK_UP, 0);
    KeyboardKeyDown(tab, VK_UP, 0);
    // The cursor is brought back to type A, since the checks on fields and rows below use it as
    // the active type.
    ASSERT_EQ(m.Module.ActivePipeType(), &a);

    // Overrides typed into the type's fields count until their text is cleared.
    TJwDBRecord& type = *m.Module.R_ProjectPipeData;
    type.LinkObject(&a);
    TCustomJwField& rmax = *type.FieldByName("PF_RmaxCH");
    EXPECT_DOUBLE_EQ(rmax.GetAsFloat(), 150) << "the project's setting";
    // Writing the field stores the number and also its text; the text is what makes the override
    // count.
    rmax.SetAsFloat(200);
    EXPECT_EQ(a.D_RmaxCH.Text, "200");
    EXPECT_DOUBLE_EQ(a.GetRMaxCH(), 200);
    // Writing the empty value clears that text, so the project's 150 applies again.
    rmax.SetAsFloat(EmptyReal);
    EXPECT_DOUBLE_EQ(a.GetRMaxCH(), 150);

    // A row of the type: its series sizes and its own limits.
    TJwDBRecord& row = *m.Module.R_ProjectPipeDnData;
    row.LinkObject(a.DnItem(0));
    EXPECT_EQ(m.Module.CurrentPipeTypeDn(), a.DnItem(0));
    EXPECT_DOUBLE_EQ(row.FieldByName("PF_DatDnDoutmm")->GetAsFloat(), 15);
    TCustomJwField& wmax = *row.FieldByName("PF_DatDnWmaxCH");
    EXPECT_DOUBLE_EQ(wmax.GetAsFloat(), 0.3);
    // Goes to this row alone and replaces the 0.3 worked out from its size.
    wmax.SetAsFloat(0.7);
    EXPECT_DOUBLE_EQ(a.DnItem(0)->GetWmaxCH(), 0.7);
    row.FieldByName("PF_DatDnEnabled")->SetAsBoolean(false);
    EXPECT_FALSE(a.DnItem(0)->GetEnabled());

    // Another symbol typed into the type rebuilds its rows.
    row.LinkObject(nullptr);
    // The row record was released just before, because entering another symbol rebuilds the rows,
    // including the one it pointed to. The blanks around the symbol are dropped.
    type.FieldByName("PF_DatPipeDisplaySymbol")->SetAsString(" PEX ");
    EXPECT_EQ(a.GetDisplaySymbol(), "PEX");
    EXPECT_EQ(rows.GetCount(), 0);
    type.LinkObject(nullptr);
    // Empties the slots before the two types go out of scope, since they are destroyed before the
    // module.
    m.Module.PipeTypes = {};
}

TEST(PipeModule, InsulationTextsAreValuesInPerCentOrInsulationSymbols)
{
    PipeModule m;
    TDatPipeType a(0);
    a.SetDisplaySymbol("CU");
    TJwDBRecord& row = *m.Module.R_ProjectPipeDnData;
    row.LinkObject(a.DnItem(0));
    TCustomJwField& insulation = *row.FieldByName("PF_DatDnInsulationDisplaySymbol");
    TCustomJwField& thickness = *row.FieldByName("PF_DatDnGIns");

    // What the row's insulation shows and whether its check accepts it.
    struct Case {
        const char* Typed;
        const char* Shown;
        // A per cent value passes from -100 to 100 at least: 150 and 101% are refused, but they
        // are still shown as typed, with the sign added.
        bool Accepted;
    } cases[] = {
        {"", "", true},
        {"50", "50%", true},
        {"75%", "75%", true},
        {"-100", "-100%", true},
        {"150", "150%", false},
        {"101%", "101%", false},
        {"K-20", "K-20", true},  // an insulation's symbol: the default check
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Typed);
        // Stored straight into the row, past the check, so that values the check refuses can be
        // shown as well.
        a.DnItem(0)->D_InsulationDisplaySymbol = c.Typed;
        EXPECT_EQ(Trim(insulation.GetTabText()), c.Shown);
        if (std::string(c.Shown).find('%') != std::string::npos) {
            EXPECT_EQ(insulation.GetTabText().front(), ' ') << "a value is centred";
        }
        uint8_t result = 0;
        bool useDefault = false;
        // The handler is called directly. It answers through its last two arguments, and a result
        // of 0 means the text is accepted.
        insulation.OnCheckText(&insulation, false, false, c.Typed, result, useDefault);
        EXPECT_EQ(result == 0, c.Accepted);
    }

    // The thickness: "Рас." while not given, a disabled cell where the insulation is a per cent.
    const auto style = [&thickness] {
        // Starts at 0, so a handler that sets nothing counts as the normal style.
        char s = 0;
        thickness.OnGetTabCellStyle(&thickness, s);
        return static_cast<int>(s);
    };
    a.DnItem(0)->D_InsulationDisplaySymbol = "K-20";
    EXPECT_EQ(Trim(thickness.GetTabText()), "Рас.");
    EXPECT_EQ(style(), 71);
    thickness.SetAsFloat(30);
    EXPECT_EQ(a.DnItem(0)->GIns.Text, "30");
    EXPECT_EQ(Trim(thickness.GetTabText()), "30");
    EXPECT_EQ(style(), 0);
    // The thickness of 30 is still stored; the per cent insulation alone changes the cell's style.
    a.DnItem(0)->D_InsulationDisplaySymbol = "50%";
    EXPECT_EQ(style(), 45);

    // The project's setting keeps a value as per cent.
    struct Setting {
        const char* Typed;
        const char* Kept;
    } settings[] = {{" 50 ", "50%"}, {"50%", "50%"}, {"-", ""}, {"", ""}, {"K-20", "K-20"}};
    // A bare number gains the sign once its blanks are removed, so " 50 " becomes "50%"; a lone
    // dash counts as nothing, and a symbol is kept as it is.
    for (const Setting& s : settings) {
        m.Module.SetInsulationDisplaySymbol(s.Typed);
        EXPECT_EQ(m.Module.R_ProjectData.PF_InsulationDisplaySymbol, s.Kept) << s.Typed;
    }
    // The row belongs to a local type that is destroyed before the module, so the module's record
    // must not keep pointing at it.
    row.LinkObject(nullptr);
}
