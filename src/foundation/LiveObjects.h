#pragma once
// Live objects known by a number. Hints and texts that refer to an object (a field, a catalog,
// a look-up, a project item) carry this number, never a memory address: a number of an object
// that is gone, or that never was, finds nothing.
#include <cstdint>

class TObject;

// A new number (from 1 up, never reused while the program runs) for the object.
uint32_t RegisterLiveObject(TObject* Object);
void UnregisterLiveObject(uint32_t Id);
// The object of that number, nullptr when none.
TObject* FindLiveObject(uint32_t Id);
