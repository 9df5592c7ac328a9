#pragma once
// Unit initialisation of the whole program, in the order the units were linked.
void InitProgramUnits();
void DoneProgramUnits();
