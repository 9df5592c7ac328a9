#pragma once
// The data source of the older line windows: line count, line and header texts, printed lines
// and cell drawing, asked of its events or of the derived data classes.
#include <cstdint>
#include <functional>
#include <string>

#include "foundation/Lines16.h"
#include "platform/gui/Graphics.h"

namespace v16 {
using TGetCountEvent = std::function<void(TObject* Sender, int32_t& aCount)>;
using TGetMinPrnLinesEvent = std::function<void(int32_t Index, int32_t& aCount)>;
using TGetRowPrnLinesEvent = std::function<void(int32_t Index, int32_t cXChar, int32_t LineHeight, int32_t FreeLines,
                                                int32_t BodyWidth, int32_t& aCount)>;
} // namespace v16

class TLinesDataSource16 : public TCompare16 {
public:
    explicit TLinesDataSource16(TComponent* AOwner);

    // 10 at design time; otherwise 0 unless OnGetCount sets it.
    virtual int32_t GetCount();
    // The derived data classes answer these; the base raises the abstract-call error.
    virtual std::string GetLine(int32_t index);
    virtual std::string GetHeaderLine(int32_t index);
    // The index becomes current when it is a line of GetCount; answers whether it did.
    virtual bool SetCurrent(int32_t index);
    // Printed lines the row takes (1 unless the event says).
    virtual int32_t GetRowPrnLines(int32_t index, int32_t cXChar, int32_t LineHeight, int32_t FreeLines,
                                   int32_t BodyWidth);
    virtual void DrawCell(int32_t index, TCanvas& canvas, const TRect& rect);

    // Lines that must stay together on a printed page from the current line on.
    int32_t GetMinPrnLines();
    int32_t GetCurrent() const { return FCurrent; }

    v16::TGetCountEvent OnGetCount;
    v16::TGetMinPrnLinesEvent OnGetMinPrnLines;
    v16::TGetRowPrnLinesEvent OnGetRowPrnLinesNo;

private:
    int32_t FCurrent = 0;
};
