#pragma once
// A catalog data module the program makes once at start and frees at exit: its unit is started
// before it is made and finished after it goes. A module made later (by a window or a test) is
// the program's while it lives; when it goes, the start-up module serves again.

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
        Load(*FModule);
    }
    void Free(void (*DoneUnit)())
    {
        if (!FModule) return;
        delete FModule;
        FModule = nullptr;
        DoneUnit();
    }
    // The module that serves when Going goes: the start-up one, unless Going is it.
    TModule* After(const TModule* Going) const { return FModule != Going ? FModule : nullptr; }

private:
    TModule* FModule = nullptr;
};
