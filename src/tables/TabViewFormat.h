#pragma once
// The view format of a table data source, as far as the data source needs it: the root item
// whose links store the table's format. The header and units parts join it when built.
#include "datafw/ViewFormat.h"

class TCustomTabData;

class TTabViewFormat : public TCustomItemViewVisibilityFormat {
public:
    static int32_t GetRegistrationCode() { return 162; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }

    TTabViewFormat(TCustomTabData* AOwner, int32_t AIndex, int32_t ACaptionId, int32_t AHintId);
    explicit TTabViewFormat(TObjectStream& S) : TCustomItemViewVisibilityFormat(S) {}

    TCustomTabData* GetTabData() const;
    // The column and row items follow the data source's titles.
    virtual void RebuildItems() {}

    // The parts that decide whether the header and the units line show; none until built.
    TCustomItemViewFormat* HeaderItem = nullptr;
    TCustomItemViewFormat* UnitsItem = nullptr;
};
