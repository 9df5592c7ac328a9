/*
 * Keeps a table of properties for each registered class and reads or writes an object's properties
 * by name through the Get and Set functions in those tables. The first lookup on a dynamic class
 * asks each table's IsInstance and caches the tables that match; later lookups go straight to that
 * cache. Registering and clearing both empty the cache, since it holds plain pointers to tables
 * that the main list owns.
 */
#include "platform/rtl/TypInfo.h"

#include <map>
#include <memory>
#include <typeindex>

#include "platform/rtl/SysUtils.h"

namespace {
struct TPropTable {
    const std::type_info* Class;
    bool (*IsInstance)(const TObject*);
    std::vector<TPropInfo> Props;
};

// A static inside the function is built on the first call, so registrations made while other
// static objects are being initialised find the list ready.
std::vector<std::unique_ptr<TPropTable>>& PropTables()
{
    static std::vector<std::unique_ptr<TPropTable>> tables;
    return tables;
}

// The tables that an object's dynamic class answers, found once per class.
std::map<std::type_index, std::vector<const TPropTable*>>& PropTablesByClass()
{
    static std::map<std::type_index, std::vector<const TPropTable*>> cache;
    return cache;
}

// The instance must not be null, since typeid needs the object to find its dynamic class. The
// reference returned stays good when other classes are added to the map, but not once the cache is
// cleared.
const std::vector<const TPropTable*>& TablesOf(const TObject* instance)
{
    auto& cache = PropTablesByClass();
    const std::type_index key(typeid(*instance));
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    std::vector<const TPropTable*> found;
    for (const auto& t : PropTables())
        if (t->IsInstance(instance)) found.push_back(t.get());
    return cache.emplace(key, std::move(found)).first->second;
}

// A null instance and an unknown name end in the same EPropertyError.
const TPropInfo& RequirePropInfo(const TObject* instance, std::string_view name)
{
    const TPropInfo* p = instance ? GetPropInfo(instance, name) : nullptr;
    if (!p) throw EPropertyError("Property " + std::string(name) + " does not exist");
    return *p;
}

// The position in Names is the ordinal. There is no "not found" result: an unknown name throws.
int PropNameIndex(const TPropInfo& p, std::string_view name)
{
    const std::string n = Trim(name);
    for (size_t i = 0; i < p.Names.size(); ++i)
        if (SameText(p.Names[i], n)) return static_cast<int>(i);
    throw EPropertyConvertError("Invalid property element: " + n);
}

// Each name sets the bit of its ordinal: with members a, b, c the text "[a,c]" gives 1 + 4 = 5.
// Either bracket may be absent, and empty parts are skipped, so "[]" gives 0.
Variant SetNamesToMask(const TPropInfo& p, const std::string& text)
{
    std::string s = Trim(text);
    if (!s.empty() && s.front() == '[') s.erase(0, 1);
    if (!s.empty() && s.back() == ']') s.pop_back();
    int64_t mask = 0;
    size_t start = 0;
    while (start <= s.size()) {
        const size_t comma = s.find(',', start);
        const std::string part = Trim(s.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (!part.empty()) mask |= int64_t(1) << PropNameIndex(p, part);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return Variant(mask);
}
}  // namespace

void RegisterPublishedProperties(const std::type_info& Class, bool (*IsInstance)(const TObject*),
                                 std::vector<TPropInfo> Props)
{
    // Cached lists were made without the new table, so objects already looked up would miss its
    // properties.
    PropTablesByClass().clear();
    for (auto& t : PropTables())
        if (*t->Class == Class) {
            // Replacing the rows in place keeps the table's position in the lookup order, but ends
            // the life of earlier TPropInfo pointers into it.
            t->Props = std::move(Props);
            return;
        }
    PropTables().push_back(std::make_unique<TPropTable>(TPropTable{&Class, IsInstance, std::move(Props)}));
}

void ClearPublishedProperties()
{
    // The cache goes first because its pointers would otherwise outlast the tables.
    PropTablesByClass().clear();
    PropTables().clear();
}

// Tables are searched in the order of registration and the first match wins. The pointer belongs
// to the table and holds until its class is registered again or the tables are cleared.
const TPropInfo* GetPropInfo(const TObject* Instance, std::string_view Name)
{
    if (!Instance) return nullptr;
    for (const TPropTable* t : TablesOf(Instance))
        for (const TPropInfo& p : t->Props)
            if (SameText(p.Name, Name)) return &p;
    return nullptr;
}

bool IsPublishedProp(const TObject* Instance, std::string_view Name) { return GetPropInfo(Instance, Name) != nullptr; }

Variant GetPropValue(const TObject* Instance, std::string_view Name, bool PreferStrings)
{
    const TPropInfo& p = RequirePropInfo(Instance, Name);
    Variant v = p.Get(Instance);
    if (p.IsBoolean || !PreferStrings) return v;
    if (p.Kind == tkEnumeration) {
        const int32_t i = v.AsInteger();
        // An ordinal without a name comes back as its number in text rather than failing.
        return (i >= 0 && i < static_cast<int32_t>(p.Names.size())) ? Variant(p.Names[static_cast<size_t>(i)])
                                                                    : Variant(IntToStr(i));
    }
    if (p.Kind == tkSet) {
        // With members a, b, c a mask of 5 gives "a,c"; bits that have no name are left out.
        const uint64_t mask = static_cast<uint64_t>(v.AsInt64());
        std::string s;
        for (size_t i = 0; i < p.Names.size() && i < 64; ++i)
            if (mask & (uint64_t(1) << i)) s += (s.empty() ? "" : ",") + p.Names[i];
        return Variant(s);
    }
    return v;
}

void SetPropValue(TObject* Instance, std::string_view Name, const Variant& Value)
{
    const TPropInfo& p = RequirePropInfo(Instance, Name);
    if (p.Kind == tkEnumeration && !p.IsBoolean) {
        int32_t ordinal = 0;
        // Text is tried as a number first, so a name that reads as an integer is taken as an
        // ordinal.
        if (Value.VarType() == varString && !TryStrToInt(Trim(Value.AsString()), ordinal))
            ordinal = PropNameIndex(p, Value.AsString());
        else
            ordinal = Value.AsInteger();
        // Checks names and numbers alike before the setter runs: three names allow 0 to 2.
        if (ordinal < 0 || ordinal >= static_cast<int32_t>(p.Names.size())) throw ERangeError("Range check error");
        p.Set(Instance, Variant(ordinal));
        return;
    }
    // Only text is parsed here; a set given as a number goes on to the setter below as its mask.
    if (p.Kind == tkSet && Value.VarType() == varString) {
        p.Set(Instance, SetNamesToMask(p, Value.AsString()));
        return;
    }
    if (Value.IsNull()) throw EVariantTypeCastError("Could not convert variant of type (Null)");
    p.Set(Instance, Value);
}
