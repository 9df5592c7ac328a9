#pragma once
// The adapter that lets the current table services (printing, spreadsheet export) read the
// lines of an older table data source through its own handlers.
#include "tables/TabData.h"

class TTabData16;

class TTabData16Interface : public TCustomTabData {
public:
    explicit TTabData16Interface(TComponent* AOwner = nullptr);
    ~TTabData16Interface() override;

    TTabData16* GetTabData16() const { return FTabData16; }
    // Takes a snapshot of the older data's header lines and forwards the line, count and
    // printed-line queries to its handlers; nullptr drops the forwarding (the header lines stay).
    void SetTabData16(TTabData16* Value);

    // Spreadsheet exports take every column the older lines may hold.
    int32_t GetColumnCount() override { return 100; }
    int32_t GetDataColumnCount() override { return 100; }

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    TTabData16* FTabData16 = nullptr;
};
