#include "platform/rtl/GlobalComponents.h"

#include <algorithm>
#include <vector>

#include "platform/rtl/SysUtils.h"

namespace {
std::vector<TComponent*>& GlobalComponents()
{
    static std::vector<TComponent*> list;
    return list;
}
} // namespace

void RegisterGlobalComponent(TComponent* Component)
{
    auto& list = GlobalComponents();
    if (Component && std::find(list.begin(), list.end(), Component) == list.end()) list.push_back(Component);
}

void UnregisterGlobalComponent(TComponent* Component)
{
    auto& list = GlobalComponents();
    list.erase(std::remove(list.begin(), list.end(), Component), list.end());
}

TComponent* FindGlobalComponent(std::string_view Name)
{
    for (TComponent* c : GlobalComponents())
        if (SameText(c->GetName(), Name)) return c;
    return nullptr;
}

TComponent* FindNestedComponent(TComponent* Root, std::string_view NamePath)
{
    TComponent* c = Root;
    while (c && !NamePath.empty()) {
        const size_t dot = NamePath.find('.');
        c = c->FindComponent(NamePath.substr(0, dot));
        NamePath = dot == std::string_view::npos ? std::string_view() : NamePath.substr(dot + 1);
    }
    return c == Root ? nullptr : c;
}
