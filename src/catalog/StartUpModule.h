#pragma once
// A catalog data module the program makes once at start and frees at exit: its unit is started
// before it is made and finished after it goes. A module made later (by a window or a test) is
// the program's while it lives; when it goes, the start-up module serves again.
#include <algorithm>
#include <vector>

// The start-up modules that live now, in the order the program made them.
inline std::vector<const void*>& StartUpModulesInOrder()
{
    static std::vector<const void*> modules;
    return modules;
}

template <class TModule>
class TStartUpModule {
public:
    // Starts the unit and, the first time, makes the module and lets Load read its files.
    template <class TLoad>
    void Create(void (*InitUnit)(), TLoad Load)
    {
        InitUnit();
        if (FModule) return;
        FModule = new TModule(nullptr);
        StartUpModulesInOrder().push_back(FModule);
        Load(*FModule);
    }
    void Free(void (*DoneUnit)())
    {
        if (!FModule) return;
        std::vector<const void*>& made = StartUpModulesInOrder();
        made.erase(std::remove(made.begin(), made.end(), static_cast<const void*>(FModule)), made.end());
        delete FModule;
        FModule = nullptr;
        DoneUnit();
    }
    // The module that serves when Going goes: the start-up one, unless Going is it.
    TModule* After(const TModule* Going) const { return FModule != Going ? FModule : nullptr; }

private:
    TModule* FModule = nullptr;
};
