// The published properties of the underfloor radiator construction, by which the module's item
// record reads and writes it.
#include "catalogs/CatUFRadiators.h"
#include "platform/rtl/TypInfo.h"

// Builds the whole property list first and hands it over in one call at the end. Some entries go
// through the item's getters and setters, others straight to a field by member pointer, so a check
// placed in a setter does not cover the latter.
void RegisterUFRadiatorProperties()
{
    using U = TCatUFRadiatorItem;
    // Lets a getter that receives a const item call methods not declared const. The item behind it
    // must not itself be a const object if such a method changes it.
    auto mut = [](const U& u) -> U& { return const_cast<U&>(u); };
    std::vector<TPropInfo> p;
    p.push_back(MakeProp<U>("PipeSymbol", [](const U& u) { return u.GetPipeSymbol(); },
                            [](U& u, const std::string& v) { u.SetPipeSymbol(v); }));
    p.push_back(MakeProp<U>("Location", [](const U& u) { return u.GetLocation(); },
                            [](U& u, int32_t v) { u.SetLocation(v); }));
    p.push_back(MakeProp<U>("HumCond", [](const U& u) { return u.GetHumCond(); },
                            [](U& u, int32_t v) { u.SetHumCond(v); }));
    // The first entry names std::pair so that the element type can be deduced; the braced ones
    // after it must fit that type. A field of another type therefore needs its own list or line.
    for (auto [name, member] : {std::pair{"Bmin", &U::Bmin}, {"Bmax", &U::Bmax}, {"Bstep", &U::Bstep},
                                {"Lmax", &U::Lmax}, {"ENL", &U::ENL}, {"ENSWL", &U::ENSWL},
                                {"ENLambdaWL", &U::ENLambdaWL}})
        p.push_back(MemberProp<U>(name, member));
    for (auto [name, member] : {std::pair{"ForBmin", &U::ForBmin}, {"ForBmax", &U::ForBmax}, {"ForBstep", &U::ForBstep},
                                {"ForLmax", &U::ForLmax}, {"ForDnMin", &U::ForDnMin}, {"ForDnMax", &U::ForDnMax},
                                {"ForENL", &U::ForENL}, {"ForENSWL", &U::ForENSWL},
                                {"ForENLambdaWL", &U::ForENLambdaWL}})
        p.push_back(MemberProp<U>(name, member));
    p.push_back(MemberProp<U>("DnMin", &U::DnMin));
    p.push_back(MemberProp<U>("DnMax", &U::DnMax));
    for (const auto& entry : {std::pair{"CalcMethod", &U::CalcMethod}, {"ENRadiatorType", &U::ENRadiatorType}}) {
        // The lambdas outlive this loop, so they capture a copy of the member pointer and not the
        // loop's entry. The setter keeps the low eight bits: 256 is stored as 0.
        const auto member = entry.second;
        p.push_back(MakeProp<U>(entry.first, [member](const U& u) { return static_cast<int32_t>(u.*member); },
                                [member](U& u, int32_t v) { u.*member = static_cast<uint8_t>(v); }));
    }
    p.push_back(MakeProp<U>("CatSymbol", [mut](const U& u) { return mut(u).GetCatSymbol(); },
                            [](U& u, const std::string& v) { u.SetCatSymbol(v); }));
    // The catalog flags the item record's status boxes show.
    p.push_back(MakeProp<U>("NeedOrder", [mut](const U& u) { return mut(u).GetNeedOrder(); },
                            [](U& u, bool v) { u.SetNeedOrder(v); }));
    p.push_back(MakeProp<U>("Removed", [mut](const U& u) { return mut(u).GetRemoved(); },
                            [](U& u, bool v) { u.SetRemoved(v); }));
    p.push_back(MakeProp<U>("Predefinied", [mut](const U& u) { return mut(u).GetPredefinied(); },
                            [](U& u, bool v) { u.SetPredefinied(v); }));
    // Read-only: the layer sums.
    p.push_back(MakeProp<U>("RTop", [mut](const U& u) { return mut(u).RTop(); }, [](U&, double) {}));
    // The empty setter accepts a write and changes nothing.
    p.push_back(MakeProp<U>("RBottom", [mut](const U& u) { return mut(u).RBottom(); }, [](U&, double) {}));
    // The list is moved away here, so a new property has to be added above.
    RegisterPublishedProperties<U>(std::move(p));
}
