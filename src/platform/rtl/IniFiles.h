#pragma once
// INI-style settings: the common interface of the settings adapters and the INI file.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/System.h"

// A store of values by section and name. Readers give the default for a missing value.
class TCustomIniFile : public TObject {
public:
    TCustomIniFile() = default;
    TCustomIniFile(const TCustomIniFile&) = delete;
    TCustomIniFile& operator=(const TCustomIniFile&) = delete;

    virtual std::string ReadString(const std::string& section, const std::string& ident,
                                   const std::string& def) = 0;
    virtual void WriteString(const std::string& section, const std::string& ident, const std::string& value) = 0;
    // Decimal, "$" or "0x" hexadecimal text; the default when the text does not convert.
    virtual int32_t ReadInteger(const std::string& section, const std::string& ident, int32_t def);
    virtual void WriteInteger(const std::string& section, const std::string& ident, int32_t value);
    // Read as an integer: any non-zero value is true. Written as "1" or "0".
    virtual bool ReadBool(const std::string& section, const std::string& ident, bool def);
    virtual void WriteBool(const std::string& section, const std::string& ident, bool value);
    virtual double ReadFloat(const std::string& section, const std::string& ident, double def);
    virtual void WriteFloat(const std::string& section, const std::string& ident, double value);

    // The value names of a section, in stored order.
    virtual std::vector<std::string> ReadSection(const std::string& section) = 0;
    virtual std::vector<std::string> ReadSections() = 0;
    virtual void EraseSection(const std::string& section) = 0;
    virtual void DeleteKey(const std::string& section, const std::string& ident) = 0;
    virtual bool SectionExists(const std::string& section);
    virtual bool ValueExists(const std::string& section, const std::string& ident);

    virtual const std::string& FileName() const = 0;
};

// An INI file in the syntax of the Windows profile routines: "[section]" lines, "name=value"
// lines, ";" comments; names are compared without regard to case, values are trimmed and lose
// one pair of enclosing quotes. Every write goes to the file at once, through a temporary file
// renamed over it, keeping the other lines and comments; it re-reads the file first, under a
// lock that the writers of all running copies share, so none loses another's values. The file is read as UTF-8 when it is
// valid UTF-8, else in the ANSI code page, and written back the way it was read (new files in
// the ANSI code page).
class TIniFile : public TCustomIniFile {
public:
    explicit TIniFile(std::string fileName);
    ~TIniFile() override;

    std::string ReadString(const std::string& section, const std::string& ident, const std::string& def) override;
    void WriteString(const std::string& section, const std::string& ident, const std::string& value) override;
    std::vector<std::string> ReadSection(const std::string& section) override;
    std::vector<std::string> ReadSections() override;
    void EraseSection(const std::string& section) override;
    void DeleteKey(const std::string& section, const std::string& ident) override;
    const std::string& FileName() const override { return FFileName; }

private:
    struct TLines;
    // Reads the file when it changed since it was last read (with reread, in any case); writers
    // read it afresh under the write lock, so that values others wrote meanwhile stay.
    void Load(bool reread = false);
    void Save();
    std::string FFileName;
    std::unique_ptr<TLines> FLines;
};
