#pragma once
// Published properties read and written by name, as the class library's run-time type
// information allows. A class registers a table of its published properties once at start-up;
// an object answers the properties of every registered class it is an instance of.
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Variants.h"

// A missing property, or a value that the property's type cannot take.
HV_DECLARE_EXCEPTION(EPropertyError, Exception)
HV_DECLARE_EXCEPTION(EPropertyConvertError, Exception)

enum TTypeKind { tkInteger, tkInt64, tkFloat, tkString, tkEnumeration, tkSet };

struct TPropInfo {
    std::string Name;
    TTypeKind Kind = tkInteger;
    // The names of an enumeration's values or of a set's members, by ordinal; a Boolean is the
    // enumeration False, True.
    std::vector<std::string> Names;
    bool IsBoolean = false;
    // Ordinals and sets travel as integers (a set as its bit mask), the rest as their own kind.
    std::function<Variant(const TObject*)> Get;
    std::function<void(TObject*, const Variant&)> Set;
};

// Registers the published properties of class C. A class does not declare again a property of
// a registered ancestor. Registering C again replaces its table.
void RegisterPublishedProperties(const std::type_info& Class, bool (*IsInstance)(const TObject*),
                                 std::vector<TPropInfo> Props);
template <class C>
void RegisterPublishedProperties(std::vector<TPropInfo> Props)
{
    RegisterPublishedProperties(
        typeid(C), [](const TObject* o) { return dynamic_cast<const C*>(o) != nullptr; }, std::move(Props));
}
// Forgets every table (shut-down).
void ClearPublishedProperties();

// The property of that name (case ignored) of the object's classes; nullptr when none.
const TPropInfo* GetPropInfo(const TObject* Instance, std::string_view Name);
bool IsPublishedProp(const TObject* Instance, std::string_view Name);
// The value of a property: with PreferStrings enumerations and sets as their names ("a,b"),
// otherwise as integers; Booleans as Boolean variants. A missing property raises
// EPropertyError.
Variant GetPropValue(const TObject* Instance, std::string_view Name, bool PreferStrings = true);
// Converts the value to the property's type: names or ordinals for enumerations, names
// ("[a,b]" or "a,b") or a mask for sets. A missing property raises EPropertyError, an unknown
// name EPropertyConvertError, a value the type cannot hold EVariantTypeCastError.
void SetPropValue(TObject* Instance, std::string_view Name, const Variant& Value);

// Table rows. Get and Set take the object as C.
template <class C, class G, class S>
TPropInfo MakeProp(std::string Name, G Get, S Set)
{
    using V = std::decay_t<decltype(Get(std::declval<const C&>()))>;
    TPropInfo p;
    p.Name = std::move(Name);
    if constexpr (std::is_same_v<V, bool>) {
        p.Kind = tkEnumeration;
        p.Names = {"False", "True"};
        p.IsBoolean = true;
    } else if constexpr (std::is_same_v<V, std::string>) {
        p.Kind = tkString;
    } else if constexpr (std::is_floating_point_v<V>) {
        p.Kind = tkFloat;
    } else if constexpr (std::is_integral_v<V> && sizeof(V) == 8) {
        p.Kind = tkInt64;
    } else {
        static_assert(std::is_integral_v<V>, "enumerations and sets: MakeEnumProp, MakeSetProp");
        p.Kind = tkInteger;
    }
    p.Get = [Get](const TObject* o) -> Variant {
        const V v = Get(*static_cast<const C*>(o));
        if constexpr (std::is_same_v<V, bool> || std::is_same_v<V, std::string> || std::is_floating_point_v<V>)
            return Variant(v);
        else if constexpr (sizeof(V) == 8)
            return Variant(static_cast<int64_t>(v));
        else
            return Variant(static_cast<int32_t>(v));
    };
    p.Set = [Set](TObject* o, const Variant& v) {
        C& c = *static_cast<C*>(o);
        if constexpr (std::is_same_v<V, bool>)
            Set(c, v.AsBoolean());
        else if constexpr (std::is_same_v<V, std::string>)
            Set(c, v.AsString());
        else if constexpr (std::is_floating_point_v<V>)
            Set(c, static_cast<V>(v.AsDouble()));
        else if constexpr (sizeof(V) == 8)
            Set(c, static_cast<V>(v.AsInt64()));
        else {
            const int64_t x = v.AsInt64();
            if (x < static_cast<int64_t>(std::numeric_limits<V>::min()) ||
                x > static_cast<int64_t>(std::numeric_limits<V>::max()))
                throw ERangeError("Range check error");
            Set(c, static_cast<V>(x));
        }
    };
    return p;
}

// A plain data member.
template <class C, class V>
TPropInfo MemberProp(std::string Name, V C::*Member)
{
    return MakeProp<C>(
        std::move(Name), [Member](const C& c) { return c.*Member; }, [Member](C& c, V v) { c.*Member = v; });
}

// An enumeration whose values are 0 .. Names.size() - 1.
template <class C, class E, class G, class S>
TPropInfo MakeEnumProp(std::string Name, std::vector<std::string> Names, G Get, S Set)
{
    TPropInfo p;
    p.Name = std::move(Name);
    p.Kind = tkEnumeration;
    p.Names = std::move(Names);
    p.Get = [Get](const TObject* o) { return Variant(static_cast<int32_t>(Get(*static_cast<const C*>(o)))); };
    p.Set = [Set](TObject* o, const Variant& v) { Set(*static_cast<C*>(o), static_cast<E>(v.AsInteger())); };
    return p;
}

// A set as a bit mask over the members 0 .. Names.size() - 1.
template <class C, class G, class S>
TPropInfo MakeSetProp(std::string Name, std::vector<std::string> Names, G Get, S Set)
{
    TPropInfo p;
    p.Name = std::move(Name);
    p.Kind = tkSet;
    p.Names = std::move(Names);
    p.Get = [Get](const TObject* o) { return Variant(static_cast<int64_t>(Get(*static_cast<const C*>(o)))); };
    p.Set = [Set](TObject* o, const Variant& v) { Set(*static_cast<C*>(o), static_cast<uint64_t>(v.AsInt64())); };
    return p;
}
