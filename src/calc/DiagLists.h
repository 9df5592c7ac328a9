#pragma once
// The diagnostics lists: the entries of the checks or of a diagnostics file, and the visible,
// numbered rows of them filtered by error level.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "calc/DMErrors.h"
#include "calc/ErrorWriters.h"

// Error levels as bits of a level set.
enum : uint8_t { msglHelp = 0, msglWarning = 1, msglSeriousWarning = 2, msglFatalError = 3 };
constexpr uint8_t AllMsgLevels = 0x0F;

// Entries that are listed but are no errors: "no errors found", "no errors file", "no import errors".
bool IsPlaceholderEntry(const TErrorItem& Item);
// The background of the error-level field: the kind's colour with each channel raised by 150
// (by 50 for $FF93FF), at most 255.
TColor ErrorLevelFieldColor(uint8_t Kind);

// The entries of a diagnostics file; placeholder 2776 when it cannot be read to its end, 2777
// when it holds none.
class TErrFileData : public TErrData {
public:
    void SetFilename(const std::string& fileName);
    const std::string& GetFilename() const { return FFilename; }
    int Count() const override { return static_cast<int>(FItems.size()); }
    TErrorItem& Items(int Index) const override { return *FItems.at(static_cast<size_t>(Index)); }

private:
    std::string FFilename;
    std::vector<std::unique_ptr<TErrorItem>> FItems;
};

// One visible row.
struct TErrorItemLink {
    TErrorItem* Item = nullptr;
    int32_t Height = 0;
    int32_t TextLeft = 0;
    // Running number; 0 for an entry that is not numbered.
    int32_t Number = 0;
};

// Which levels a list shows.
struct TErrListViewFormat {
    uint8_t ErrorLevelsVisiblity = AllMsgLevels;
};

class TErrListData {
public:
    explicit TErrListData(TErrData* Data = nullptr);
    ~TErrListData();
    TErrListData(const TErrListData&) = delete;
    TErrListData& operator=(const TErrListData&) = delete;

    TErrData* GetErrData() const { return FErrData; }
    void SetErrData(TErrData* Data);
    void SetHasViewFormat(bool On);
    TErrListViewFormat* ViewFormat() const { return FViewFormat.get(); }
    // Rows again from the entries, through the view format; selects row 0.
    void Rebuild();

    int RowCount() const { return static_cast<int>(Rows.size()); }
    // There are rows and the first is no placeholder.
    bool GetCanShowError() const;
    // Entries with levels are there but the view format hides them all: message 3066 shows.
    bool AllHidden() const { return LevelsPresent != 0 && Rows.empty(); }
    // Toggles the row's ticked-off flag when it has a tick box, and gives the rows after it of
    // deeper indent the same state.
    void ToggleTick(int Row);

    std::vector<TErrorItemLink> Rows;
    uint8_t LevelsPresent = 0;
    uint8_t LevelsShown = 0;
    int Selected = 0;

private:
    friend class TErrData;
    TErrData* FErrData = nullptr;
    std::unique_ptr<TErrListViewFormat> FViewFormat;
};
