#pragma once
// What a folder asks of the folders above it is an interface of its own: a class whose virtual
// functions do nothing or answer the neutral value, with a setter and a getter beside it. The
// shell installs the program's answers once at start-up (InstallServices, app/Services.cpp); a
// test may put its own in place and put the replaced ones back.
template <class T>
class TServiceSlot {
public:
    // The installed services, or the do-nothing ones.
    T& Get() { return FInstalled ? *FInstalled : FNone; }
    // Puts services in place (not owned; nil puts back the do-nothing ones) and answers the ones
    // it replaces.
    T* Set(T* Services)
    {
        T* replaced = FInstalled;
        FInstalled = Services;
        return replaced;
    }
    bool Installed() const { return FInstalled != nullptr; }

private:
    T* FInstalled = nullptr;
    T FNone;
};

// The one slot of an interface. Never freed: the program's last objects may still ask while they
// go.
template <class T>
TServiceSlot<T>& ServiceSlot()
{
    static TServiceSlot<T>& slot = *new TServiceSlot<T>;
    return slot;
}
