#pragma once
// Start-up of the network units: the heat source, the one-pipe classes, the pipes with their
// code tables and the pipes' switches, in the order the program runs them. Each unit counts
// its start-up calls, so a repeated call does nothing; the closing steps only count back.

// The body of a unit's start-up runs only on the call that finds the count at 0.
class TUnitStartCount {
public:
    bool Start() { return Count-- == 0; }
    void Close() { ++Count; }

private:
    int Count = 0;
};

void StartZcUnit();
void StartOnepipeUnit();
void StartPrzew2Unit();
void StartPrzewUnit();
void StartDogolUnit();
void StartDaneUnit();
void CloseNetworkUnits();

// The steps above in their order.
void RegisterNetworkClasses();
