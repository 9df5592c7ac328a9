/*
 * Turns a type_info into a bare class name, which TObject::ClassName asks for with the object's
 * dynamic type.
 */
#include "platform/rtl/System.h"

#include <cxxabi.h>
#include <cstdlib>
#include <memory>
#include <typeinfo>

std::string DemangledTypeName(const std::type_info& ti)
{
    int status = 0;
    // The demangler allocates its result with malloc, so free must release it.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(ti.name(), nullptr, nullptr, &status), std::free);
    std::string s = (status == 0 && name) ? std::string(name.get()) : std::string(ti.name());
    // Drop namespaces: class references answer the bare class name.
    auto lt = s.find('<');
    // Searching back from the first "<" ignores any "::" inside template arguments.
    auto colon = s.rfind("::", lt == std::string::npos ? std::string::npos : lt);
    if (colon != std::string::npos) s = s.substr(colon + 2);
    return s;
}

std::string TObject::ClassName() const { return DemangledTypeName(typeid(*this)); }
