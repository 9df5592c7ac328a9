// The published properties of the materials and construction layers, by which the records'
// fields read and write them.
#include "catalogs/CatBCMat.h"
#include "catalogs/CatItemModels.h"
#include "catalogs/DatBCMatLayer.h"
#include "platform/rtl/TypInfo.h"

namespace {

// C has to be named by the caller, since it can't be deduced from two lambdas; G and S are
// deduced. Get receives a const record and Set a mutable one, and the properties stand in the list
// in the order of the calls.
template <class C, class G, class S>
void AddProp(std::vector<TPropInfo>& Props, const char* Name, G Get, S Set)
{
    Props.push_back(MakeProp<C>(Name, Get, Set));
}

}  // namespace

// One list is built per class and handed over whole. The base's entries go through virtual
// accessors, so on a TCatBCMatItem they reach its fields, while on an air layer the surface values
// read as empty and writes to them do nothing. Derived classes therefore add just the fields the
// base has no accessor for.
void RegisterBCMatProperties()
{
    using M = TCatBCMatItem0;
    // Getters such as GetCatSymbol and GetRoughness aren't const, but a property getter is given a
    // const record; the cast bridges the two.
    auto mut = [](const M& m) -> M& { return const_cast<M&>(m); };
    std::vector<TPropInfo> mat;
    AddProp<M>(mat, "CatSymbol", [mut](const M& m) { return mut(m).GetCatSymbol(); },
               [](M& m, const std::string& v) { m.SetCatSymbol(v); });
    AddProp<M>(mat, "Roughness", [mut](const M& m) { return mut(m).GetRoughness(); },
               [](M& m, int32_t v) { m.SetRoughness(v); });
    // A call through these member pointers still dispatches virtually: &M::GetRo on a
    // TCatBCMatItem returns its Ro field, on an air layer EmptyReal.
    const struct {
        const char* Name;
        double (M::*Get)();
        void (M::*Set)(double);
    } reals[] = {{"AbsS", &M::GetAbsS, &M::SetAbsS},
                 {"AbsT", &M::GetAbsT, &M::SetAbsT},
                 {"Trans", &M::GetTrans, &M::SetTrans},
                 {"TransS", &M::GetTransS, &M::SetTransS},
                 {"Ref", &M::GetRef, &M::SetRef},
                 {"RefFactor", &M::GetRefFactor, &M::SetRefFactor},
                 {"ShadingFactor", &M::GetShadingFactor, &M::SetShadingFactor},
                 {"Ro", &M::GetRo, &M::SetRo},
                 {"CW", &M::GetCW, &M::SetCW}};
    for (const auto& r : reals) {
        // The pointers are copied so that the lambdas own them. Capturing r by reference would
        // leave the registered properties pointing into a local array that is gone once this
        // function returns.
        const auto get = r.Get;
        const auto set = r.Set;
        AddProp<M>(mat, r.Name, [get](const M& m) { return (const_cast<M&>(m).*get)(); },
                   [set](M& m, double v) { (m.*set)(v); });
    }
    AddProp<M>(mat, "ErrorLevel", [mut](const M& m) { return mut(m).GetErrorLevel(); },
               [](M& m, int32_t v) { m.SetErrorLevel(v); });
    // Not virtual: the byte is kept in the base, so air layers have a data source as well.
    AddProp<M>(mat, "DataSource", [](const M& m) { return m.GetDataSource(); },
               [](M& m, int32_t v) { m.SetDataSource(v); });
    AddProp<M>(mat, "ModelSymbol", [mut](const M& m) { return mut(m).GetModelSymbol(); },
               [](M& m, const std::string& v) { m.SetModelSymbol(v); });
    AddProp<M>(mat, "NeedOrder", [mut](const M& m) { return mut(m).GetNeedOrder(); },
               [](M& m, bool v) { m.SetNeedOrder(v); });
    AddProp<M>(mat, "Removed", [mut](const M& m) { return mut(m).GetRemoved(); },
               [](M& m, bool v) { m.SetRemoved(v); });
    AddProp<M>(mat, "Predefinied", [mut](const M& m) { return mut(m).GetPredefinied(); },
               [](M& m, bool v) { m.SetPredefinied(v); });
    AddProp<M>(mat, "UFRadSuitable", [mut](const M& m) { return mut(m).GetUFRadSuitable(); },
               [](M& m, bool v) { m.SetUFRadSuitable(v); });
    // The vector is moved away here, so further properties of the base have to be added above this
    // line.
    RegisterPublishedProperties<M>(std::move(mat));

    using I = TCatBCMatItem;
    std::vector<TPropInfo> item;
    // Writing a number fixes the thickness, writing EmptyReal frees it again. With D = 0.12,
    // GetLayerThickness(0.3) gives 0.12; with D empty it gives 0.3.
    AddProp<I>(item, "D", [](const I& i) { return i.D; }, [](I& i, double v) { i.D = v; });
    RegisterPublishedProperties<I>(std::move(item));

    using L = TCatBCMatLamItem;
    std::vector<TPropInfo> lam;
    AddProp<L>(lam, "LamSW", [](const L& l) { return l.LamSW; }, [](L& l, double v) { l.LamSW = v; });
    AddProp<L>(lam, "D_LamW", [](const L& l) { return l.D_LamW; }, [](L& l, double v) { l.D_LamW = v; });
    // The effective humid value: LamSW = 0.04 with D_LamW empty reads 0.04, and D_LamW = 0.045
    // reads 0.045. Writes are dropped because the value is derived; to change it, write D_LamW, or
    // empty D_LamW to fall back to LamSW.
    AddProp<L>(lam, "LamW", [](const L& l) { return l.GetLamW(); }, [](L&, double) {});
    AddProp<L>(lam, "DeltaSW", [](const L& l) { return l.DeltaSW; }, [](L& l, double v) { l.DeltaSW = v; });
    AddProp<L>(lam, "D_DeltaW", [](const L& l) { return l.D_DeltaW; }, [](L& l, double v) { l.D_DeltaW = v; });
    // Derived in the same way: D_DeltaW if set, else DeltaSW.
    AddProp<L>(lam, "DeltaW", [](const L& l) { return l.GetDeltaW(); }, [](L&, double) {});
    RegisterPublishedProperties<L>(std::move(lam));

    using R = TCatBCMatRItem;
    std::vector<TPropInfo> r;
    AddProp<R>(r, "RSW", [](const R& x) { return x.RSW; }, [](R& x, double v) { x.RSW = v; });
    AddProp<R>(r, "D_RW", [](const R& x) { return x.D_RW; }, [](R& x, double v) { x.D_RW = v; });
    // Read-only, as RW is worked out from the pair above: RSW = 0.5 with D_RW empty reads 0.5, and
    // a D_RW of 0.4 takes over.
    AddProp<R>(r, "RW", [](const R& x) { return x.GetRW(); }, [](R&, double) {});
    AddProp<R>(r, "RPSW", [](const R& x) { return x.RPSW; }, [](R& x, double v) { x.RPSW = v; });
    AddProp<R>(r, "D_RPW", [](const R& x) { return x.D_RPW; }, [](R& x, double v) { x.D_RPW = v; });
    AddProp<R>(r, "RPW", [](const R& x) { return x.GetRPW(); }, [](R&, double) {});
    RegisterPublishedProperties<R>(std::move(r));

    using Y = TDatBCMatLayer;
    // Serves the layer's non-const getters as mut does those of the materials.
    auto ly = [](const Y& y) -> Y& { return const_cast<Y&>(y); };
    std::vector<TPropInfo> layer;
    AddProp<Y>(layer, "D_DisplaySymbol", [ly](const Y& y) { return ly(y).GetD_DisplaySymbol(); },
               [](Y& y, const std::string& v) { y.SetD_DisplaySymbol(v); });
    // Shows the symbol in effect and ignores writes; an own symbol is entered through
    // D_DisplaySymbol.
    AddProp<Y>(layer, "DisplaySymbol", [ly](const Y& y) { return ly(y).GetDisplaySymbol(); },
               [](Y&, const std::string&) {});
    // The text belongs to the material, not to the layer, so it can't be written from here. A
    // layer without a material answers an empty string instead of dereferencing null.
    AddProp<Y>(layer, "Description", [ly](const Y& y) {
        TCatBCMatItem0* m = ly(y).GetMaterial();
        return m ? m->GetDescription() : std::string();
    }, [](Y&, const std::string&) {});
    AddProp<Y>(layer, "ModelDescription", [](const Y& y) { return y.GetModelDescription(); },
               [](Y&, const std::string&) {});
    // D_D passes through accessors, whereas D_ForD below is set straight in the field, with
    // nothing else run on a write.
    AddProp<Y>(layer, "D_D", [ly](const Y& y) { return ly(y).GetD_D(); }, [](Y& y, double v) { y.SetD_D(v); });
    AddProp<Y>(layer, "D_ForD", [](const Y& y) { return y.D_ForD; }, [](Y& y, const std::string& v) { y.D_ForD = v; });
    AddProp<Y>(layer, "DInt", [ly](const Y& y) { return ly(y).GetDInt(); }, [](Y&, int32_t) {});
    // Results computed by the layer. The table holds no setters, and the loop gives each entry one
    // that does nothing.
    const struct {
        const char* Name;
        double (Y::*Get)();
    } values[] = {{"D", &Y::GetD},           {"Lambda", &Y::GetLambda}, {"LambdaEq", &Y::GetLambdaEq},
                  {"Lambdacor", &Y::GetLambdacor}, {"Delta", &Y::GetDelta}, {"Mi", &Y::GetMi},
                  {"Ro", &Y::GetRo},         {"R", &Y::GetR},           {"Rp", &Y::GetRp},
                  {"Sd", &Y::GetSd},         {"CW", &Y::GetCW}};
    for (const auto& v : values) {
        // Copied for the same reason as in the materials' loop: the lambda outlives the table.
        const auto get = v.Get;
        AddProp<Y>(layer, v.Name, [get](const Y& y) { return (const_cast<Y&>(y).*get)(); }, [](Y&, double) {});
    }
    // Stands outside the table because GetSdcor is const, and a pointer to a const method doesn't
    // convert to the table's non-const pointer type.
    AddProp<Y>(layer, "Sdcor", [](const Y& y) { return y.GetSdcor(); }, [](Y&, double) {});
    // Unlike R and Rp, Rcor and Rpcor are plain stored fields and accept writes.
    AddProp<Y>(layer, "Rcor", [](const Y& y) { return y.Rcor; }, [](Y& y, double v) { y.Rcor = v; });
    AddProp<Y>(layer, "Rpcor", [](const Y& y) { return y.Rpcor; }, [](Y& y, double v) { y.Rpcor = v; });
    AddProp<Y>(layer, "D_State", [](const Y& y) { return y.GetD_State(); }, [](Y& y, int32_t v) { y.SetD_State(v); });
    // State and Remarks ignore writes; their D_ counterparts take the input.
    AddProp<Y>(layer, "State", [ly](const Y& y) { return ly(y).GetState(); }, [](Y&, int32_t) {});
    AddProp<Y>(layer, "D_Remarks", [ly](const Y& y) { return ly(y).GetD_Remarks(); },
               [](Y& y, const std::string& v) { y.SetD_Remarks(v); });
    AddProp<Y>(layer, "Remarks", [ly](const Y& y) { return ly(y).GetRemarks(); }, [](Y&, const std::string&) {});
    RegisterPublishedProperties<Y>(std::move(layer));
}
