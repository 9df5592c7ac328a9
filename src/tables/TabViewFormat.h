#pragma once
// The view format of a table data source: which parts of the table (body, header with its units
// line, legend, columns and rows) are shown on the screen, the printer, a file and the
// spreadsheet export. The tree's links store the table's format.
#include <memory>
#include <vector>

#include "datafw/JwDBViewFormats.h"

class TCustomTabData;

class TCustomTabItemVisibilityFormat : public TCustomItemViewVisibilityFormat {
public:
    using TCustomItemViewVisibilityFormat::TCustomItemViewVisibilityFormat;
};

class TTabItemVisibilityFormat : public TCustomTabItemVisibilityFormat {
public:
    static int32_t GetRegistrationCode() { return 165; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
    using TCustomTabItemVisibilityFormat::TCustomTabItemVisibilityFormat;
};

class TTabHeaderVisibilityFormat : public TTabItemVisibilityFormat {
public:
    static int32_t GetRegistrationCode() { return 164; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
    TTabHeaderVisibilityFormat(TComponent* AOwner, int32_t AIndex, int32_t ACaptionId, int32_t AHintId);
    explicit TTabHeaderVisibilityFormat(TObjectStream& S) : TTabItemVisibilityFormat(S) {}
    ~TTabHeaderVisibilityFormat() override;

    std::unique_ptr<TTabItemVisibilityFormat> UnitsVisibility;
};

// One column (or row) of the table; caption and hint come from the data source.
class TColumnVisibilityFormat : public TCustomTabItemVisibilityFormat {
public:
    TColumnVisibilityFormat(TComponent* AOwner, int32_t AColumn);
    int32_t Column;
    std::string GetCaption() override;
    std::string GetHint() override;
};

class TRowVisibilityFormat : public TCustomTabItemVisibilityFormat {
public:
    TRowVisibilityFormat(TComponent* AOwner, int32_t ARow);
    int32_t Row;
    std::string GetCaption() override;
    std::string GetHint() override;
};

// A label item that owns the items put under it.
class TColumnsLabelViewFormat : public TCustomLabelViewFormat {
public:
    static int32_t GetRegistrationCode() { return 166; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
    using TCustomLabelViewFormat::TCustomLabelViewFormat;
    // Frees its items from the first before the base's destruction.
    ~TColumnsLabelViewFormat() override;

    void AddItem(std::unique_ptr<TCustomItemViewFormat> Item);
    void FreeItems();
    int32_t ItemCount() const { return static_cast<int32_t>(FItems.size()); }
    TCustomItemViewFormat* Item(int32_t Index) const { return FItems.at(static_cast<size_t>(Index)).get(); }

private:
    std::vector<std::unique_ptr<TCustomItemViewFormat>> FItems;
};

class TTabViewFormat : public TCustomItemViewVisibilityFormat {
public:
    static int32_t GetRegistrationCode() { return 162; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }

    TTabViewFormat(TCustomTabData* AOwner, int32_t AIndex, int32_t ACaptionId, int32_t AHintId);
    explicit TTabViewFormat(TObjectStream& S) : TCustomItemViewVisibilityFormat(S) {}
    ~TTabViewFormat() override;

    TCustomTabData* GetTabData() const;
    std::string GetCaption() override;
    std::string GetHint() override;
    int32_t GetCompareKey() const;
    void SetCompareKey(int32_t Value);
    // After the base, the data source hears of the change.
    void PropagateChange() override;
    // A link to another format (a record's) under the root.
    void AddLinkedFormat(TCustomItemViewFormat* Format);
    // The column and row items follow the data source; their places follow its masks.
    virtual void RebuildItems();
    void CopyRowMask(TDisplayDevice Place, int32_t RowMask);
    void CopyColMask(TDisplayDevice Place, int64_t ColMask);

    bool NewDataTypeBegin = true;
    std::unique_ptr<TJwFieldObjectValueViewFormat> CompareVisibility;
    std::unique_ptr<TTabHeaderVisibilityFormat> HeaderVisibility;
    std::unique_ptr<TTabItemVisibilityFormat> BodyVisibility;
    std::unique_ptr<TTabItemVisibilityFormat> LegendVisibility;
    std::unique_ptr<TColumnsLabelViewFormat> ColumnsViewFormat;
    // The rows item stands beside the tree: it has no parent.
    std::unique_ptr<TColumnsLabelViewFormat> RowsItem;

    // The parts that decide whether the header and the units line show (none in a format read
    // from a stream).
    TCustomItemViewFormat* HeaderItem = nullptr;
    TCustomItemViewFormat* UnitsItem = nullptr;
};

// The nearest table format above an item (nil when none).
TTabViewFormat* FindTableViewFormat(TCustomItemViewFormat* Item);

// Registers the stream classes and the signature of table format files.
void InitTabViewFormatUnit();
void DoneTabViewFormatUnit();
