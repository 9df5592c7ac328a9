#pragma once
// Forms and data modules that other modules name in their references ("Module.Component").
// A global component registers itself while it lives.
#include <string_view>

#include "platform/rtl/Classes.h"

void RegisterGlobalComponent(TComponent* Component);
void UnregisterGlobalComponent(TComponent* Component);
// The registered component of that name (case-insensitive), or nullptr.
TComponent* FindGlobalComponent(std::string_view Name);
// Follows a name path "A.B.C" through the owned components of Root; nullptr when a step fails.
TComponent* FindNestedComponent(TComponent* Root, std::string_view NamePath);
