#pragma once
// The program's four settings stores by number, their typed readers and writers, and the saved
// placement of forms and windowed controls.
#include <cstdint>
#include <string>

class TCustomIniFile;
class TWinControl;
class TCustomForm;

enum : uint8_t {
    ssMachine = 0,      // machine registry, "Software\Vexlan\" + EditionKey
    ssUserVersion = 1,  // user registry, "Software\Vexlan\" + VersionKey
    ssUserEdition = 2,  // user registry, "Software\Vexlan\" + EditionKey
    ssIniFile = 3       // the INI file opened by OpenIniSettingsStore
};

// Set by start-up code before it (re)opens the stores.
extern std::string EditionKey;
extern std::string VersionKey;

// (Re)creates the three registry stores from the current keys; closes an open INI store.
void OpenSettingsStores();
// Frees every store (the unit's finalisation).
void CloseSettingsStores();
void OpenIniSettingsStore(const std::string& fileName);
void CloseIniSettingsStore();
// The store for 0..3; nullptr for another number or a closed INI store.
TCustomIniFile* SettingsStore(uint8_t store);

// Writers never raise: a setting that cannot be stored is simply not stored.
void SettingsWriteString(const std::string& value, const std::string& section, const std::string& name, uint8_t store);
void SettingsWriteInteger(int32_t value, const std::string& section, const std::string& name, uint8_t store);
void SettingsWriteWord(uint16_t value, const std::string& section, const std::string& name, uint8_t store);
void SettingsWriteByte(uint8_t value, const std::string& section, const std::string& name, uint8_t store);
void SettingsWriteInt64(int64_t value, const std::string& section, const std::string& name, uint8_t store);
void SettingsWriteFloat(double value, const std::string& section, const std::string& name, uint8_t store);
void SettingsWriteBool(bool value, const std::string& section, const std::string& name, uint8_t store);

// Readers give the default for a missing value (and for a store that is not open).
std::string SettingsReadString(const std::string& section, const std::string& name, uint8_t store, const std::string& def);
int32_t SettingsReadInteger(const std::string& section, const std::string& name, uint8_t store, int32_t def);
// A stored value outside 0..65535 reads as the default.
uint16_t SettingsReadWord(const std::string& section, const std::string& name, uint8_t store, uint16_t def);
// A stored value outside 0..255 reads as the default.
uint8_t SettingsReadByte(const std::string& section, const std::string& name, uint8_t store, uint8_t def);
// Decimal, "$" or "0x" hexadecimal text; the default when it does not convert.
int64_t SettingsReadInt64(const std::string& section, const std::string& name, uint8_t store, int64_t def);
double SettingsReadFloat(const std::string& section, const std::string& name, uint8_t store, double def);
bool SettingsReadBool(const std::string& section, const std::string& name, uint8_t store, bool def);

// ---- Placement of forms and windowed controls, in section "ControlSize\" + name: "Maximized" and
// "Minimized" (forms only), "Left", "Top", "Width", "Height". Saving never raises.
void SaveFormSizeByName(TWinControl* control, const std::string& name, uint8_t store);
void SaveFormSize(TCustomForm* form, uint8_t store);
// Restores the state and bounds; a form is kept within the desktop's size and its constraints.
void RestoreFormSizeByName(TWinControl* control, const std::string& name, bool withSize, uint8_t store);
void RestoreFormBounds(TWinControl* control, bool withSize, uint8_t store);
void RestoreFormSize(TCustomForm* form, uint8_t store);
void SaveFormPositionByName(TWinControl* control, const std::string& name, uint8_t store);
void SaveFormPosition(TCustomForm* form, uint8_t store);
void RestoreFormPositionByName(TWinControl* control, const std::string& name, uint8_t store);
void RestoreFormPosition(TCustomForm* form, uint8_t store);
