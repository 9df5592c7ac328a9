#pragma once
// Root of the runtime: TObject and the basic integer kinds.
#include <cstdint>
#include <string>
#include <typeinfo>


class TObject {
public:
    TObject() = default;
    virtual ~TObject() = default;
    TObject(const TObject&) = default;
    TObject& operator=(const TObject&) = default;

    // The demangled name of the object's dynamic type ("TMemoryStream").
    std::string ClassName() const;
};

// Demangled name of a type_info, used by ClassName and by class references.
std::string DemangledTypeName(const std::type_info& ti);

template <class T>
std::string ClassNameOf() { return DemangledTypeName(typeid(T)); }
