#include "foundation/Settings.h"

#include <memory>

#include "foundation/TextToValue.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Registry.h"

std::string EditionKey;
std::string VersionKey;

namespace {

const std::string KeyRoot = "Software\\Vexlan\\";

std::unique_ptr<TRegistryIniFile> Store0, Store1, Store2;
std::unique_ptr<TIniFile> Store3;

template <class F>
void Write(uint8_t store, F&& f)
{
    try {
        if (TCustomIniFile* s = SettingsStore(store)) f(*s);
    } catch (...) {
        // A setting that cannot be stored is not stored; the program goes on.
    }
}

}  // namespace

void OpenSettingsStores()
{
    Store2.reset();
    Store1.reset();
    Store0.reset();
    Store3.reset();
    Store2 = std::make_unique<TRegistryIniFile>(KeyRoot + EditionKey, HKEY_CURRENT_USER);
    Store1 = std::make_unique<TRegistryIniFile>(KeyRoot + VersionKey, HKEY_CURRENT_USER);
    Store0 = std::make_unique<TRegistryIniFile>(KeyRoot + EditionKey, HKEY_LOCAL_MACHINE);
}

void CloseSettingsStores()
{
    Store2.reset();
    Store1.reset();
    if (Store0) Store0->RegIniFile().CloseKey();
    Store0.reset();
    Store3.reset();
    EditionKey.clear();
    VersionKey.clear();
}

void OpenIniSettingsStore(const std::string& fileName)
{
    Store3.reset();
    Store3 = std::make_unique<TIniFile>(fileName);
}

void CloseIniSettingsStore()
{
    Store3.reset();
}

TCustomIniFile* SettingsStore(uint8_t store)
{
    switch (store) {
    case ssMachine: return Store0.get();
    case ssUserVersion: return Store1.get();
    case ssUserEdition: return Store2.get();
    case ssIniFile: return Store3.get();
    default: return nullptr;
    }
}

void SettingsWriteString(const std::string& value, const std::string& section, const std::string& name, uint8_t store)
{
    Write(store, [&](TCustomIniFile& s) { s.WriteString(section, name, value); });
}

void SettingsWriteInteger(int32_t value, const std::string& section, const std::string& name, uint8_t store)
{
    Write(store, [&](TCustomIniFile& s) { s.WriteInteger(section, name, value); });
}

void SettingsWriteWord(uint16_t value, const std::string& section, const std::string& name, uint8_t store)
{
    SettingsWriteInteger(value, section, name, store);
}

void SettingsWriteByte(uint8_t value, const std::string& section, const std::string& name, uint8_t store)
{
    SettingsWriteInteger(value, section, name, store);
}

void SettingsWriteInt64(int64_t value, const std::string& section, const std::string& name, uint8_t store)
{
    SettingsWriteString(std::to_string(value), section, name, store);
}

void SettingsWriteFloat(double value, const std::string& section, const std::string& name, uint8_t store)
{
    Write(store, [&](TCustomIniFile& s) { s.WriteFloat(section, name, value); });
}

void SettingsWriteBool(bool value, const std::string& section, const std::string& name, uint8_t store)
{
    Write(store, [&](TCustomIniFile& s) { s.WriteBool(section, name, value); });
}

std::string SettingsReadString(const std::string& section, const std::string& name, uint8_t store, const std::string& def)
{
    TCustomIniFile* s = SettingsStore(store);
    return s ? s->ReadString(section, name, def) : def;
}

int32_t SettingsReadInteger(const std::string& section, const std::string& name, uint8_t store, int32_t def)
{
    TCustomIniFile* s = SettingsStore(store);
    return s ? s->ReadInteger(section, name, def) : def;
}

uint16_t SettingsReadWord(const std::string& section, const std::string& name, uint8_t store, uint16_t def)
{
    const int32_t v = SettingsReadInteger(section, name, store, def);
    return v < 0 || v > 65535 ? def : static_cast<uint16_t>(v);
}

uint8_t SettingsReadByte(const std::string& section, const std::string& name, uint8_t store, uint8_t def)
{
    const int32_t v = SettingsReadInteger(section, name, store, def);
    return v < 0 || v > 255 ? def : static_cast<uint8_t>(v);
}

int64_t SettingsReadInt64(const std::string& section, const std::string& name, uint8_t store, int64_t def)
{
    std::string text = SettingsReadString(section, name, store, "");
    if (text.size() >= 3 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text.replace(0, 2, "$");
    int64_t v = def;
    return StrToInt64Plain(text, v) ? v : def;
}

double SettingsReadFloat(const std::string& section, const std::string& name, uint8_t store, double def)
{
    TCustomIniFile* s = SettingsStore(store);
    return s ? s->ReadFloat(section, name, def) : def;
}

bool SettingsReadBool(const std::string& section, const std::string& name, uint8_t store, bool def)
{
    TCustomIniFile* s = SettingsStore(store);
    return s ? s->ReadBool(section, name, def) : def;
}

// ---------------------------------------------------------------------------------------------
// Placement

namespace {

std::string PlacementSection(const std::string& name)
{
    return "ControlSize\\" + name;
}

int DesktopWidth() { return Screen ? Screen->DesktopRect().Width() : 0; }
int DesktopHeight() { return Screen ? Screen->DesktopRect().Height() : 0; }

}  // namespace

void SaveFormSizeByName(TWinControl* control, const std::string& name, uint8_t store)
{
    try {
        if (!control) return;
        const std::string section = PlacementSection(name);
        auto* form = dynamic_cast<TCustomForm*>(control);
        if (form) {
            SettingsWriteBool(form->GetWindowState() == wsMaximized, section, "Maximized", store);
            SettingsWriteBool(form->GetWindowState() == wsMinimized, section, "Minimized", store);
        }
        // A maximised form keeps the normal bounds saved before.
        if (form && form->GetWindowState() == wsMaximized) return;
        SettingsWriteInteger(control->GetLeft(), section, "Left", store);
        SettingsWriteInteger(control->GetTop(), section, "Top", store);
        SettingsWriteInteger(control->GetWidth(), section, "Width", store);
        SettingsWriteInteger(control->GetHeight(), section, "Height", store);
    } catch (...) {
    }
}

void SaveFormSize(TCustomForm* form, uint8_t store)
{
    if (form) SaveFormSizeByName(form, form->GetName(), store);
}

void RestoreFormSizeByName(TWinControl* control, const std::string& name, bool withSize, uint8_t store)
{
    if (!control) return;
    const std::string section = PlacementSection(name);
    int left = SettingsReadInteger(section, "Left", store, control->GetLeft());
    int top = SettingsReadInteger(section, "Top", store, control->GetTop());
    auto* form = dynamic_cast<TCustomForm*>(control);
    if (form) {
        const bool maximized = SettingsReadBool(section, "Maximized", store, form->GetWindowState() == wsMaximized);
        const bool minimized = SettingsReadBool(section, "Minimized", store, form->GetWindowState() == wsMinimized);
        form->SetWindowState(maximized ? wsMaximized : minimized ? wsMinimized : wsNormal);
        TCustomIniFile* ini = SettingsStore(store);
        if (ini && ini->ValueExists(section, "Maximized")) form->SetPosition(poDesigned);
        if (form->GetWindowState() != wsNormal) {
            form->SetBounds(left, top, form->GetWidth(), form->GetHeight());
            return;
        }
    }
    left = SettingsReadInteger(section, "Left", store, control->GetLeft());
    top = SettingsReadInteger(section, "Top", store, control->GetTop());
    int width = control->GetWidth(), height = control->GetHeight();
    if (withSize) {
        width = SettingsReadInteger(section, "Width", store, width);
        height = SettingsReadInteger(section, "Height", store, height);
    }
    if (form) {
        const TSizeConstraints* c = form->GetConstraints();
        if (c->GetMinHeight() > 0 && height < c->GetMinHeight()) height = c->GetMinHeight();
        if (c->GetMaxHeight() > 0 && height > c->GetMaxHeight()) height = c->GetMaxHeight();
        if (c->GetMinWidth() > 0 && width < c->GetMinWidth()) width = c->GetMinWidth();
        if (c->GetMaxWidth() > 0 && width > c->GetMaxWidth()) width = c->GetMaxWidth();
        const int dw = DesktopWidth(), dh = DesktopHeight();
        if (dw > 0 && width > dw) width = dw;
        if (dh > 0 && height > dh) height = dh;
        if (dw > 0 && left > dw) left = dw - width;
        if (dh > 0 && top > dh) top = dh - height;
    }
    control->SetBounds(left, top, width, height);
}

void RestoreFormBounds(TWinControl* control, bool withSize, uint8_t store)
{
    if (control) RestoreFormSizeByName(control, control->GetName(), withSize, store);
}

void RestoreFormSize(TCustomForm* form, uint8_t store)
{
    RestoreFormBounds(form, true, store);
}

void SaveFormPositionByName(TWinControl* control, const std::string& name, uint8_t store)
{
    try {
        if (!control) return;
        const std::string section = PlacementSection(name);
        SettingsWriteInteger(control->GetLeft(), section, "Left", store);
        SettingsWriteInteger(control->GetTop(), section, "Top", store);
    } catch (...) {
    }
}

void SaveFormPosition(TCustomForm* form, uint8_t store)
{
    if (form) SaveFormPositionByName(form, form->GetName(), store);
}

void RestoreFormPositionByName(TWinControl* control, const std::string& name, uint8_t store)
{
    if (!control) return;
    const std::string section = PlacementSection(name);
    int left = SettingsReadInteger(section, "Left", store, control->GetLeft());
    int top = SettingsReadInteger(section, "Top", store, control->GetTop());
    if (auto* form = dynamic_cast<TCustomForm*>(control)) {
        const int dw = DesktopWidth(), dh = DesktopHeight();
        if (dw > 0 && left > dw) left = dw - form->GetWidth();
        if (dh > 0 && top > dh) top = dh - form->GetHeight();
        if (left != form->GetLeft() || top != form->GetTop()) form->SetPosition(poDesigned);
    }
    control->SetBounds(left, top, control->GetWidth(), control->GetHeight());
}

void RestoreFormPosition(TCustomForm* form, uint8_t store)
{
    if (form) RestoreFormPositionByName(form, form->GetName(), store);
}
