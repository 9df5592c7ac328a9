#pragma once
// A message code with typed parameters, turned into the message text on demand. Patterns hold
// "%D" (integer), "%F" (real, fixed), "%G" (real, general), "%I" (catalog item), "%S" (text)
// and "%%"; "%D" and "%F" may carry a width and precision ("%8.2F").
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/Format.h"
#include "platform/rtl/System.h"

// A catalog item: catalog id, series symbol (0xFFFF none) and item symbol (0x80000001 none).
struct TItemRef {
    int32_t CatalogId = 0;
    uint16_t SeriesSymbol = 0xFFFF;
    int32_t ItemSymbol = static_cast<int32_t>(0x80000001u);
};

class TParamsObject : public TObject {
public:
    TParamsObject() = default;
    // Code 12: the pattern is the next text parameter; a negative code: an empty pattern.
    int32_t MessageCode = 0;
    // 0, or a message appended after the main one.
    int32_t SecondMessageCode = 0;
    std::vector<std::string> Texts;
    std::vector<int32_t> Integers;
    std::vector<double> Reals;
    std::vector<TItemRef> ItemRefs;

    void Clear();
    virtual void SetMessageCode(int32_t code);
    virtual void GetText(std::string& text);
    // Creates dest when empty, else clears it, and copies the codes and every parameter.
    virtual void CopyTo(std::unique_ptr<TParamsObject>& dest);

    void AddText(const std::string& text) { Texts.push_back(text); }
    void AddInteger(int32_t value) { Integers.push_back(value); }
    void AddReal(double value) { Reals.push_back(value); }
    void AddItemRef(const TItemRef& ref) { ItemRefs.push_back(ref); }
    // Integers add integers; 64-bit integers and reals add reals; characters and texts add
    // texts; other kinds are skipped. At most 8191 values are taken.
    void AddParams(const TFormatArgs& args);

    int32_t TextCount() const { return static_cast<int32_t>(Texts.size()); }
    std::string GetTextParam(int32_t index) const;
    int32_t GetIntegerParam(int32_t index) const;
    double GetRealParam(int32_t index) const;
    // The index must be valid.
    const TItemRef& GetItemRef(int32_t index) const { return ItemRefs.at(static_cast<size_t>(index)); }

    // The text of one message; the indexes advance past the parameters it used, so that a second
    // message continues with the following ones.
    void FormatParams(int32_t code, int32_t& textIndex, std::string& text, const std::string& boldOn,
                      const std::string& boldOff, bool appendRest, int32_t& intIndex, int32_t& realIndex,
                      int32_t& refIndex) const;

protected:
    void CopyParamsTo(TParamsObject& dest) const;
};
