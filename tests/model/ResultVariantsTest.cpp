// Objects read from a results file and then saved in a project: each writes the record its own
// reader takes, so the project opens again with the same values and saves to the same bytes;
// on a picture, the ids they keep of other objects follow those objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "RecordBytes.h"
#include "RiserFixture.h"
#include "ReceiverCalcFixtures.h"
#include "catalog16/DKGrz.h"
#include "catalogs/CatLowLossHeaders.h"
#include "model/EquipmentData.h"
#include "catalogs/EquipmentItems.h"
#include "drawing16/BasgrobjLabels.h"
#include "drawing16/DrawWnd.h"
#include "drawing16/GraphCon.h"
#include "foundation/EmptyValues.h"
#include "foundation/ObjStream16.h"
#include "model/Grzejnik.h"
#include "model/HotWaterTank.h"
#include "model/OdbInny.h"
#include "model/Przew.h"
#include "model/ShellServices.h"
#include "model/WFlatStation.h"
#include "model/Zmiesz.h"
#include "platform/gui/Forms.h"
#include "results/ResultPipes.h"
#include "model/WGrzPodl.h"
#include "model/WGrzejnik.h"
#include "model/WNast.h"
#include "model/WPom.h"
#include "model/WOdbInny.h"

namespace {

// A size row of a header or buffer with its size value.
template <class TRow>
TRow RvSizeRow(const char* size, const char* catSymbol, double kvBoiler, double kvInstallation, double TRow::*value,
               double v)
{
    TRow row;
    row.Size = size;
    row.CatSymbol = catSymbol;
    row.KvBoiler = kvBoiler;
    row.KvInstallation = kvInstallation;
    row.*value = v;
    return row;
}

// Values as one text, reals to the last digit.
struct RvValues {
    std::string Text;
    RvValues& operator<<(double v)
    {
        char buffer[40];
        std::snprintf(buffer, sizeof buffer, "%.17g ", v);
        Text += buffer;
        return *this;
    }
    RvValues& operator<<(const std::string& v)
    {
        Text += "'" + v + "' ";
        return *this;
    }
    template <size_t N>
    RvValues& operator<<(const std::array<int32_t, N>& ids)
    {
        for (int32_t id : ids) *this << double(id);
        return *this;
    }
};

void RvPipeValues(RvValues& v, const TPrzewod* pipe)
{
    if (!pipe) {
        v << "no pipe";
        return;
    }
    v << pipe->CalculatedLength << pipe->Flow << pipe->FInletTemperature << double(pipe->Dn)
      << double(pipe->SeriesIndex) << double(pipe->DiameterIndex) << double(pipe->IsReturn());
}

// The values every mixing system's result keeps.
void RvMixingValues(RvValues& v, const TZmieszObject& m)
{
    v << double(m.ObjectSubtype) << m.TZmiesz << m.G1 << m.G2 << m.dPpomp << m.ResultSectionIds;
}

class ResultVariants : public RiserDocument {
protected:
    void SetUp() override
    {
        RiserDocument::SetUp();
        ResultsWindow.Told = &told;
        SavedShell = SetShellServices(&ResultsWindow);
        EquipmentData().FlatStations.ResetProject();
        savedFind = DztHolder.FindFitting;
        DztHolder.FindFitting = [this](const std::string& s) -> TDKDzt0* { return s == "TV" ? &valve : nullptr; };
        valve.SetSymbol("TV");
        radiatorItem.Symbol = "R1";
        radiatorItem.LengthPerElement = 0.125;
        for (int16_t count : {10, 16}) {
            TGrzSizeRow row;
            row.Count = count;
            radiatorItem.Rows.push_back(row);
        }
        primarySupply.Id = 0x11;
        secondarySupply.Id = 0x44;
        secondaryReturn.Id = 0x22;
    }
    void TearDown() override
    {
        DztHolder.FindFitting = savedFind;
        SetShellServices(SavedShell);
        EquipmentData().FlatStations.ResetProject();
        ResultsReserveHeat = EmptyReal;
        RiserDocument::TearDown();
    }

    // The picture in a drawing window of a shown form; what the results window is told and the
    // picture's selection notices are kept.
    TDrawWnd16* ShowPicture(std::unique_ptr<TForm>& form)
    {
        ResultsWindow.Open = true;
        picture->OnObjectSelChange = [this](TObject*, TGraphObject16*, bool) { ++notices; };
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 420, 320);
        auto* wnd = new TDrawWnd16(form.get());
        wnd->SetParent(form.get());
        wnd->SetBounds(0, 0, 400, 300);
        wnd->SetPicture(picture);
        form->Show();
        return wnd;
    }

    std::vector<std::pair<int32_t, TGraphObject16*>> told;
    int notices = 0;

    // Stands for the results drawings window: while it is open it keeps what it is told.
    struct TResultsWindow : TShellServices {
        void ResultObjectSelected(int32_t tab, TGraphObject16& obj) override
        {
            if (Open) Told->emplace_back(tab, &obj);
        }
        std::vector<std::pair<int32_t, TGraphObject16*>>* Told = nullptr;
        bool Open = false;
    } ResultsWindow;
    TShellServices* SavedShell = nullptr;

    // The valve pipe of a run: values a 6-byte real keeps exactly.
    static std::unique_ptr<TPrzewod> ValvePipe()
    {
        auto pipe = std::make_unique<TPrzewodP>();
        pipe->CalculatedLength = 2.5;
        pipe->Flow = 0.125;
        pipe->FInletTemperature = 50;
        pipe->ResultDn = 20;
        pipe->SeriesIndex = 1;
        pipe->DiameterIndex = 4;
        return pipe;
    }
    // The primary supply, secondary supply and secondary return of a system; the primary return
    // is left out.
    void JoinSections(TZmieszObject& m)
    {
        m.AssignedSections = {&primarySupply, &secondarySupply, nullptr, &secondaryReturn};
        secondarySupply.MixingSystem = secondaryReturn.MixingSystem = &m;
    }

    TCalcTestFitting valve{14, 0, 0};
    TCDKGrz radiatorItem;
    TLowLossHeaderItemSize headerSize = RvSizeRow<TLowLossHeaderItemSize>("H5", "LLH-5", 12, 24, &TLowLossHeaderItemSize::Vmax, 5);
    THeatBufferItemSize bufferSize = RvSizeRow<THeatBufferItemSize>("B1", "HB-1", 9, 9, &THeatBufferItemSize::V, 1);
    TPrzewodZ primarySupply{0, 0, 10, 0};
    TPrzewodZ secondarySupply{0, 0, 10, 0};
    TPrzewodP secondaryReturn{0, 0, 10, 0};
    decltype(DztHolder.FindFitting) savedFind;
};

struct RvCase {
    const char* Name;
    uint16_t Code;
    // The model object with what a run leaves in it.
    std::function<std::unique_ptr<TGraphObject16>()> Make;
    // The values the result object holds; empty when it is of another class.
    std::function<std::string(TStreamableObject16&)> Values;
};

template <class T>
std::function<std::string(TStreamableObject16&)> RvOf(std::function<void(RvValues&, T&)> values)
{
    return [values](TStreamableObject16& obj) {
        auto* typed = dynamic_cast<T*>(&obj);
        if (!typed) return std::string();
        RvValues v;
        v << double(typed->Id) << double(typed->IsResult);
        values(v, *typed);
        return v.Text;
    };
}

// Every result variant: the model object's results record read as the variant, saved as a project
// object, read again and saved again. Each reading takes the whole record and gives the values
// of the first; the two saves are the same bytes.
TEST_F(ResultVariants, SavedInAProjectReadBackTheSame)
{
    const auto radiatorValues = RvOf<TWGrzejnik>([](RvValues& v, TWGrzejnik& r) {
        v << r.Symbol << r.PressureLossValue << r.PressureExcess() << r.PressureLimit << r.Flow << r.CalcFlow
          << r.RoomName << r.OutputFactor << double(r.SizeRow) << r.FInletTemperature << r.HeatOutput << r.FlowChange
          << r.ResultSizeValue << r.ResultLength << double(r.DiameterIndex) << double(r.SeriesIndex)
          << r.EndTemperature << double(r.ConnectionVariant) << r.ResultValue << r.BetaLimit << r.ResultItemSymbol
          << double(r.ResultHasValve) << r.ResultValveSymbol << (r.ValveItem ? r.ValveItem->GetSymbol() : "-");
    });
    const auto radiator = [](TGrzejnik& r) {
        r.Id = 31;
        r.Symbol = "R1";
        r.RoomName = "101";
        r.PressureLossValue = 1200;
        r.CalcValues[0] = 300;
        r.PressureLimit = 5000;
        r.Flow = 0.0625;
        r.CalcFlow = 0.125;
        r.OutputFactor = 1.25;
        r.SizeRow = 1;
        r.FInletTemperature = 70;
        r.EndTemperature = 55;
        r.HeatOutput = 900;
        r.FlowChange = 0.5;
        r.DiameterIndex = 3;
        r.SeriesIndex = 2;
        r.ConnectionVariant = 4;
        r.ResultValue = 0.5;
        r.BetaLimit = 0.75;
    };
    const auto sizedValues = [](RvValues& v, TSymbolSizeZmieszObject& m, const std::string& catSymbol, double dPb,
                                double dPi) {
        RvMixingValues(v, m);
        v << m.Symbol << m.D_Size << catSymbol << dPb << dPi;
    };
    const auto mixing = [this](TZmieszObject& m) {
        m.Id = 40;
        m.TZmiesz = 55;
        m.G1 = 0.25;
        m.G2 = 0.5;
        JoinSections(m);
    };

    const RvCase cases[] = {
        {"radiator with its catalog row and valve", TWGrzejnik::ClassCode,
         [&] {
             auto r = std::make_unique<TGrzejnik>(100, 100);
             radiator(*r);
             r->CatItem = &radiatorItem;
             r->ValveItem = &valve;
             return r;
         },
         radiatorValues},
        {"radiator without catalog item, valve or outlet", TWGrzejnik::ClassCode,
         [&] {
             auto r = std::make_unique<TGrzejnik>(100, 100);
             radiator(*r);
             r->Symbol = "NONE";
             r->EndTemperature = EmptyReal;
             r->FInletTemperature = EmptyReal;
             return r;
         },
         radiatorValues},
        {"other receiver", TWOdbInny::ClassCode,
         [] {
             auto o = std::make_unique<TOdbInny>(300, 100);
             o->Id = 32;
             o->DisplaySymbol = "AHU-1";
             o->Size = "DN20";
             o->DisplayProducer = "Maker";
             o->CatSymbol = "AHU";
             o->DesignCooling = 20;
             o->WorkCooling = 15;
             o->PressureLossValue = 2500;
             o->CalcValues[0] = 125;
             o->RingPressure = 8000;
             o->FInletTemperature = 70;
             o->Flow = 0.25;
             o->ResultValue = 3.5;
             return o;
         },
         RvOf<TWOdbInny>([](RvValues& v, TWOdbInny& o) {
             v << o.DisplaySymbol << o.Size << o.DisplayProducer << o.CatSymbol << double(o.DesignCooling)
               << double(o.WorkCooling) << o.PressureLossValue << o.PressureExcess() << o.RingPressure
               << o.FInletTemperature << o.Flow << o.ResultValue;
         })},
        {"flat station", TWFlatStation::ClassCode,
         [] {
             auto s = std::make_unique<TFlatStation>(100, 300);
             s->Id = 33;
             s->Symbol = "FS-1";
             s->ObjectSubtype = 1;
             s->QHW = 33000;
             s->TR = 25;
             s->PressureLossValue = 21301.5;
             s->Flow = 0.125;
             s->DiameterIndex = 3;
             s->SeriesIndex = 2;
             return s;
         },
         RvOf<TWFlatStation>([](RvValues& v, TWFlatStation& s) {
             v << s.Symbol << s.D_SymbolPumpHv << s.D_SymbolPumpHWcir << s.QHW << s.Cooling << s.PressureLossValue
               << s.dPHv << s.Flow << s.CircuitFlow << double(s.DiameterIndex) << double(s.SeriesIndex) << s.LinkIds;
             for (double kept : s.KeptValues) v << kept;
         })},
        {"hot-water tank", TWHotWaterTank::ClassCode, [] { return std::make_unique<THotWaterTank>(1600, 100); },
         RvOf<TWHotWaterTank>([](RvValues& v, TWHotWaterTank& t) { v << double(t.Hidden); })},
        {"mixing system", TWZmieszObject::ClassCode,
         [&] {
             auto m = std::make_unique<TZmieszObject>(1000, 100);
             m->SetStyle(3);
             mixing(*m);
             m->dPpomp = 2000;
             m->SecondValvePipe = ValvePipe();
             return m;
         },
         RvOf<TWZmieszObject>([](RvValues& v, TWZmieszObject& m) {
             RvMixingValues(v, m);
             RvPipeValues(v, m.SecondValvePipe.get());
         })},
        {"mixing system outside a run", TWZmieszObject::ClassCode,
         [&] {
             auto m = std::make_unique<TZmieszObject>(1000, 100);
             m->SetStyle(2);
             return m;
         },
         RvOf<TWZmieszObject>([](RvValues& v, TWZmieszObject& m) {
             RvMixingValues(v, m);
             RvPipeValues(v, m.SecondValvePipe.get());
         })},
        {"low-loss header", TWLowLossHeaderObject::ClassCode,
         [&] {
             auto h = std::make_unique<TLowLossHeaderObject>(1800, 100);
             h->SetStyle(5);
             h->Symbol = "LLH";
             h->D_PrimLowLossHeaderMInc = 1.5;
             mixing(*h);
             h->V = 3.25;
             h->SizeItem = &headerSize;
             return h;
         },
         RvOf<TWLowLossHeaderObject>([&](RvValues& v, TWLowLossHeaderObject& h) {
             sizedValues(v, h, h.CatSymbol, h.dPBoilerSide, h.dPInstallationSide);
             v << h.D_PrimLowLossHeaderMInc << h.V << h.Vmax << h.Gmax;
         })},
        {"heat buffer with its reserve negated", TWHeatBufferObject::ClassCode,
         [&] {
             EquipmentData().FlatStations.Settings.System = 17;
             auto b = std::make_unique<THeatBufferObject>(2000, 100);
             b->SetStyle(14);
             b->Symbol = "HB";
             mixing(*b);
             b->SizeItem = &bufferSize;
             b->Vmin = 0.75;
             b->PowerReserve = 1500;
             b->SimultAptStNo = 2.5;
             b->QhwSim = 30000;
             b->QHv = 12000;
             b->NeerestFlatStationPipeVolume = 0.125;
             return b;
         },
         RvOf<TWHeatBufferObject>([&](RvValues& v, TWHeatBufferObject& b) {
             sizedValues(v, b, b.CatSymbol, b.dPBoilerSide, b.dPInstallationSide);
             v << b.Vmin << b.V << b.PowerReserve << b.StoredReserve << b.SimultAptStNo
               << double(b.StoredSimultaneity) << b.QhwSim << b.QHv << b.NeerestFlatStationPipeVolume;
         })},
        {"heat buffer with a simultaneity read as itself", TWHeatBufferObject::ClassCode,
         [&] {
             auto b = std::make_unique<THeatBufferObject>(2000, 100);
             b->SetStyle(14);
             b->PowerReserve = 400;
             b->SimultAptStNo = 0.99999;
             return b;
         },
         RvOf<TWHeatBufferObject>([&](RvValues& v, TWHeatBufferObject& b) {
             sizedValues(v, b, b.CatSymbol, b.dPBoilerSide, b.dPInstallationSide);
             v << b.PowerReserve << b.StoredReserve << b.SimultAptStNo << double(b.StoredSimultaneity);
         })},
        {"pump module", TWPumpModuleObject::ClassCode,
         [&] {
             auto m = std::make_unique<TPumpModuleObject>(2200, 100);
             m->SetStyle(7);
             m->Symbol = "PM";
             mixing(*m);
             m->SecondValvePipe = ValvePipe();
             m->dPpomp = 12000;
             m->H = 4;
             m->dPr = 39000;
             m->Hr = 3.5;
             m->dPCor = 150;
             m->HCor = 2;
             m->V = 1.25;
             return m;
         },
         RvOf<TWPumpModuleObject>([](RvValues& v, TWPumpModuleObject& m) {
             RvMixingValues(v, m);
             RvPipeValues(v, m.SecondValvePipe.get());
             v << m.Symbol << m.CatSymbol << m.D_SymbolPump << m.H << m.dPr << m.Hr << m.dPCor << m.HCor << m.V;
         })},
    };

    for (const RvCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::unique_ptr<TGraphObject16> model = c.Make();
        TObjectStream16 results;
        results.PutResults(*model);
        int64_t left = -1;
        std::unique_ptr<TStreamableObject16> first = ReadRecord(RecordBytes(results), left);
        ASSERT_NE(first, nullptr);
        ASSERT_EQ(left, 0);
        ASSERT_EQ(first->GetRegistrationCode(), c.Code);
        const std::string values = c.Values(*first);
        ASSERT_FALSE(values.empty());
        TObjectStream16 saved;
        saved.Put(*first);
        const std::vector<uint8_t> savedBytes = RecordBytes(saved);
        std::unique_ptr<TStreamableObject16> second;
        EXPECT_NO_THROW(second = ReadRecord(savedBytes, left));
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(left, 0) << "the whole record is read";
        EXPECT_EQ(second->GetRegistrationCode(), c.Code);
        EXPECT_EQ(c.Values(*second), values);

        TObjectStream16 again;
        again.Put(*second);
        EXPECT_EQ(RecordBytes(again), savedBytes);
    }
}

// Result objects on a project's picture keep the ids of the sections and pipes they stand for:
// saved, the ids are those the objects have when the picture is saved; read, they find the same
// objects. An id that found nothing is saved as none.
TEST_F(ResultVariants, LinksFollowTheirObjectsThroughAProject)
{
    auto* supply = AddTo<TPrzewodZ>(hvlayer::SupplyPipes, 0, 0, 100, 0);
    auto* ret = AddTo<TPrzewodP>(hvlayer::ReturnPipes, 0, 20, 100, 20);
    supply->Id = 501;
    ret->Id = 502;
    auto* mixing = new TWZmieszObject;
    mixing->SetGeometry(1000, 100, 75, 75);
    mixing->ResultSectionIds = {501, -1, 502, 777};
    auto* header = new TWLowLossHeaderObject;
    header->SetGeometry(1800, 100, 75, 75);
    header->ResultSectionIds = {502, 501, -1, -1};
    auto* module = new TWPumpModuleObject;
    module->SetGeometry(2200, 100, 75, 75);
    module->ResultSectionIds = {-1, 777, 501, -1};
    auto* station = new TWFlatStation;
    station->SetGeometry(100, 300, 70, -100);
    station->LinkIds = {501, 502, 777, -1, -1, -1, -1, -1, -1, -1};
    for (TGraphObject16* obj : {static_cast<TGraphObject16*>(mixing), static_cast<TGraphObject16*>(header),
                                static_cast<TGraphObject16*>(module)})
        ASSERT_TRUE(picture->TypedLayer(hvlayer::MixingSystems)->AddObject(obj));
    ASSERT_TRUE(picture->TypedLayer(hvlayer::OtherReceivers)->AddObject(station));
    for (TGraphObject16* obj : {static_cast<TGraphObject16*>(mixing), static_cast<TGraphObject16*>(header),
                                static_cast<TGraphObject16*>(module), static_cast<TGraphObject16*>(station)})
        obj->ResolveLinks();

    const std::vector<uint8_t> firstBytes = StorePictureBytes(*picture);
    std::unique_ptr<THvVectPicture> read = LoadPictureBytes(firstBytes);
    ASSERT_TRUE(read);
    TLayer16* mixings = read->TypedLayer(hvlayer::MixingSystems);
    TLayer16* others = read->TypedLayer(hvlayer::OtherReceivers);
    ASSERT_EQ(mixings->Count(), 3);
    ASSERT_EQ(others->Count(), 1);
    ASSERT_EQ(read->TypedLayer(hvlayer::SupplyPipes)->Count(), 1);
    ASSERT_EQ(read->TypedLayer(hvlayer::ReturnPipes)->Count(), 1);
    TGraphObject16* s = read->TypedLayer(hvlayer::SupplyPipes)->At(0);
    TGraphObject16* r = read->TypedLayer(hvlayer::ReturnPipes)->At(0);
    auto* m = dynamic_cast<TWZmieszObject*>(mixings->At(0));
    auto* h = dynamic_cast<TWLowLossHeaderObject*>(mixings->At(1));
    auto* pm = dynamic_cast<TWPumpModuleObject*>(mixings->At(2));
    auto* st = dynamic_cast<TWFlatStation*>(others->At(0));
    ASSERT_TRUE(m && h && pm && st);
    EXPECT_EQ(m->ResultSections, (std::array<TGraphObject16*, 4>{s, nullptr, r, nullptr}));
    EXPECT_EQ(m->ResultSectionIds, (std::array<int32_t, 4>{s->Id, -1, r->Id, -1}));
    EXPECT_EQ(h->ResultSections, (std::array<TGraphObject16*, 4>{r, s, nullptr, nullptr}));
    EXPECT_EQ(pm->ResultSections, (std::array<TGraphObject16*, 4>{nullptr, nullptr, s, nullptr}));
    EXPECT_EQ(st->Links[TWFlatStation::CircuitSupplyLink], s);
    EXPECT_EQ(st->Links[TWFlatStation::CircuitReturnLink], r);
    EXPECT_EQ(st->LinkIds[TWFlatStation::ZoneSupplyLink], -1) << "the id that named nothing";

    // Saved as a project and read again: the same links, and the same bytes saved again.
    const std::vector<uint8_t> savedBytes = StorePictureBytes(*read);
    std::unique_ptr<THvVectPicture> again = LoadPictureBytes(savedBytes);
    ASSERT_TRUE(again);
    auto* m2 = dynamic_cast<TWZmieszObject*>(again->TypedLayer(hvlayer::MixingSystems)->At(0));
    auto* st2 = dynamic_cast<TWFlatStation*>(again->TypedLayer(hvlayer::OtherReceivers)->At(0));
    ASSERT_TRUE(m2 && st2);
    TGraphObject16* s2 = again->TypedLayer(hvlayer::SupplyPipes)->At(0);
    TGraphObject16* r2 = again->TypedLayer(hvlayer::ReturnPipes)->At(0);
    EXPECT_EQ(m2->ResultSections, (std::array<TGraphObject16*, 4>{s2, nullptr, r2, nullptr}));
    EXPECT_EQ(st2->Links[TWFlatStation::CircuitSupplyLink], s2);
    EXPECT_EQ(st2->Links[TWFlatStation::CircuitReturnLink], r2);
    EXPECT_EQ(StorePictureBytes(*again), savedBytes);
}

// A result object that stands for a row of an equipment table, picked on a shown results picture
// (or by its label), tells the results window its tab and itself, highlights its label and gives
// none of the data objects' selection notices; letting it go tells nobody.
TEST_F(ResultVariants, SelectionTellsTheResultsWindowItsTab)
{
    std::unique_ptr<TForm> form;
    TDrawWnd16* wnd = ShowPicture(form);

    auto* station = new TWFlatStation;
    station->SetGeometry(100, 300, 70, -100);
    ASSERT_TRUE(picture->TypedLayer(hvlayer::OtherReceivers)->AddObject(station));
    auto* header = new TWLowLossHeaderObject;
    header->SetGeometry(300, 100, 75, 75);
    auto* buffer = new TWHeatBufferObject;
    buffer->SetGeometry(500, 100, 75, 75);
    auto* module = new TWPumpModuleObject;
    module->SetGeometry(700, 100, 75, 75);
    for (TGraphObject16* obj : {static_cast<TGraphObject16*>(header), static_cast<TGraphObject16*>(buffer),
                                static_cast<TGraphObject16*>(module)})
        ASSERT_TRUE(picture->TypedLayer(hvlayer::MixingSystems)->AddObject(obj));
    struct TCase {
        TGraphObject16* Object;
        int32_t Tab;
    };
    const TCase cases[] = {{station, 3}, {header, 7}, {buffer, 8}, {module, 9}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Tab);
        auto* label = new v16::TLabelObject(c.Object->X + 10, c.Object->Y, c.Object->X + 40, c.Object->Y - 30);
        ASSERT_TRUE(picture->TypedLayer(hvlayer::RoomLabels)->AddObject(label));
        c.Object->AttachObject(label);
        using TTold = std::vector<std::pair<int32_t, TGraphObject16*>>;

        told.clear();
        notices = 0;
        wnd->AddToSelection(c.Object, false);
        EXPECT_EQ(told, (TTold{{c.Tab, c.Object}}));
        EXPECT_EQ(label->DrawState, dsHighlighted16);
        EXPECT_EQ(picture->Highlighted, label);
        wnd->AddToSelection(c.Object, true);
        EXPECT_EQ(told.size(), 1u) << "letting go tells nobody";
        EXPECT_EQ(notices, 0) << "no data object's selection notice";

        // Picking the label selects the object it belongs to.
        told.clear();
        label->DrawState = dsNormal16;
        wnd->AddToSelection(label, false);
        EXPECT_EQ(told, (TTold{{c.Tab, c.Object}}));
        // Letting the label go is the label's own notice, as for the data objects.
        wnd->AddToSelection(label, true);
        picture->ClearSelection();
    }

    // Without the results window nothing is told and the label is still highlighted.
    ResultsWindow.Open = false;
    wnd->AddToSelection(station, false);
    EXPECT_EQ(picture->Highlighted, station->GetAttached(0));
    picture->OnObjectSelChange = nullptr;
    picture->ClearSelection();
    form.reset();
}

// Pipes and receivers of the results picked on a results picture, or by their labels, tell the
// results window the tab of their table and the object whose first line the tables go to: a
// plan-view pipe, radiator symbol or floor-heating area the object it stands for (a pipe
// highlighted), a radiator itself with its plan symbol highlighted; the ZZ bypass moves no table. None gives the data objects' selection notice.
TEST_F(ResultVariants, PickedPipesAndReceiversTellTheirTable)
{
    std::unique_ptr<TForm> form;
    TDrawWnd16* wnd = ShowPicture(form);

    int32_t y = 100;
    auto place = [&](TGraphObject16* obj, const char* layer) {
        static_cast<v16::TLineObject*>(obj)->SetGeometry(100, y, 200, 0);
        y += 200;
        EXPECT_TRUE(picture->TypedLayer(layer)->AddObject(obj));
        return obj;
    };
    auto* supply = place(new TWPrzewodZ, hvlayer::SupplyPipes);
    auto* ret = place(new TWPrzewodP, hvlayer::ReturnPipes);
    auto* onePipe = place(new TWPipe1Pipe, hvlayer::OnePipePipes);
    auto* bypassV = place(new TWByPass1PipeV, hvlayer::OnePipePipes);
    auto* bypassH = place(new TWByPass1PipeH, hvlayer::OnePipePipes);
    auto* bypassZZ = place(new TWByPass1PipeZZ, hvlayer::OnePipePipes);
    auto* radiator = place(new TWGrzejnik, hvlayer::Radiators);
    auto* radiatorSymbol = new TWGrzRzut;
    radiatorSymbol->X = 150;
    radiatorSymbol->Y = y;
    ASSERT_TRUE(picture->TypedLayer(hvlayer::Radiators)->AddObject(radiatorSymbol));
    radiator->SetLinkedObject(radiatorSymbol);
    ASSERT_EQ(radiator->GetLinkedObject(), radiatorSymbol);
    auto* floorHeater = place(new TWGrzPodl, hvlayer::FloorHeating);
    auto* other = place(new TWOdbInny, hvlayer::OtherReceivers);
    auto* floorArea = place(new TWGrzPodlRzut, hvlayer::FloorHeating);
    floorArea->SetLinkedObject(floorHeater);
    ASSERT_EQ(floorArea->GetLinkedObject(), floorHeater);
    auto* planPipe = place(new TWPrzewodZRzut, hvlayer::SupplyPipes);
    planPipe->SetLinkedObject(supply);
    ASSERT_EQ(planPipe->GetLinkedObject(), supply);

    using TTold = std::vector<std::pair<int32_t, TGraphObject16*>>;
    struct TCase {
        TGraphObject16* Picked;
        TTold Told;
        TGraphObject16* Highlighted;
    };
    const TCase cases[] = {
        {supply, {{6, supply}}, nullptr},
        {ret, {{6, ret}}, nullptr},
        {onePipe, {{6, onePipe}}, nullptr},
        {bypassV, {{6, bypassV}}, nullptr},
        {bypassH, {{6, bypassH}}, nullptr},
        {radiator, {{1, radiator}}, radiatorSymbol},
        {floorHeater, {{2, floorHeater}}, nullptr},
        {other, {{4, other}}, nullptr},
        {planPipe, {{6, supply}}, supply},
        {radiatorSymbol, {{1, radiator}}, nullptr},
        {floorArea, {{2, floorHeater}}, nullptr},
    };
    // Plan views are selected as on the data drawing first.
    const std::vector<TGraphObject16*> planViews{planPipe, radiatorSymbol, floorArea};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Picked->GetRegistrationCode());
        told.clear();
        notices = 0;
        picture->Highlighted = nullptr;
        wnd->AddToSelection(c.Picked, false);
        EXPECT_EQ(told, c.Told);
        if (c.Highlighted) { EXPECT_EQ(picture->Highlighted, c.Highlighted); }
        wnd->AddToSelection(c.Picked, true);
        EXPECT_EQ(told.size(), c.Told.size()) << "letting go tells nobody";
        picture->ClearSelection();
        c.Picked->DrawState = dsNormal16;
        if (std::ranges::find(planViews, c.Picked) != planViews.end()) continue;
        EXPECT_EQ(notices, 0) << "no data object's selection notice";

        // Its label picked tells the same.
        auto* label = new v16::TLabelObject(c.Picked->X + 10, c.Picked->Y, c.Picked->X + 40, c.Picked->Y - 30);
        ASSERT_TRUE(picture->TypedLayer(hvlayer::RoomLabels)->AddObject(label));
        c.Picked->AttachObject(label);
        told.clear();
        wnd->AddToSelection(label, false);
        EXPECT_EQ(told, c.Told);
        wnd->AddToSelection(label, true);
        picture->ClearSelection();
    }

    // A room rectangle tells the rooms tab when it has a room; one without gets none.
    auto* room = new TWPom;
    picture->RoomList->Insert(room);
    auto* roomed = static_cast<TWPomObject*>(place(new TWPomObject, hvlayer::Rooms));
    room->AddRoomObject(roomed);
    auto* roomless = static_cast<TWPomObject*>(place(new TWPomObject, hvlayer::Rooms));
    for (const auto& [rect, expected] : {std::pair{roomed, TTold{{5, roomed}}}, std::pair{roomless, TTold{}}}) {
        told.clear();
        wnd->AddToSelection(rect, false);
        EXPECT_EQ(told, expected);
        picture->ClearSelection();
    }
    EXPECT_EQ(roomless->Room, nullptr);

    // The ZZ bypass is selected as the data bypass: no table moves, the data notice is given.
    told.clear();
    notices = 0;
    wnd->AddToSelection(bypassZZ, false);
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(notices, 1);
    picture->ClearSelection();

    ResultsWindow.Open = false;
    picture->OnObjectSelChange = nullptr;
    form.reset();
}

// A radiator's valve sits in the radiator: the preset and fitting tables say so, unless the
// valve is in a flat station.
TEST_F(ResultVariants, RadiatorValveLocation)
{
    TWGrzejnik radiator;
    EXPECT_EQ(radiator.GetPresetDescription(), "Вентиль в отопит.приборе ");
    const std::string kv = "  1.000";
    const std::string line = ValveLineTail(valve, 15, 0.1, kv, 1000, false, &radiator);
    EXPECT_TRUE(line.ends_with("¦Вентиль в отопит.приборе ")) << line;
    EXPECT_FALSE(ValveLineTail(valve, 15, 0.1, kv, 1000, true, &radiator).ends_with("Вентиль в отопит.приборе "));
}

} // namespace
