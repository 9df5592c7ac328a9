#pragma once
// Unit initialisation and the data modules of the whole program, in their fixed order.
#include <functional>
#include <string>
#include <vector>

// Every module's unit initialisation, in the order the units were linked.
void InitUnitsOfProgram();
// The edition's data modules: languages, firms, programs, glyphs, actions, system, styles and
// the shared pop-up menus, in this order.
void CreateEditionDataModules();
// The program's data modules, after the edition's and the update gate, in their fixed order,
// then the system blocks; the messages module (made only by the program) comes at its place.
void CreateProgramDataModules(const std::function<void()>& CreateMessagesModule = {});
// All of the above and the resource form, as a test or a tool needs the program's units.
void InitProgramUnits();
void DoneProgramUnits();

// The modules and start-up steps in the order they were made (emptied by DoneProgramUnits).
extern std::vector<std::string> StartUpSteps;
void NoteStartUpStep(const char* Step);
