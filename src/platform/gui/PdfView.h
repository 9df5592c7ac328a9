#pragma once
// A control that shows one page of a PDF document, scaled to the control's width.
#include <memory>
#include <string>

#include "platform/gui/Controls.h"

class TPdfView : public TCustomControl {
public:
    explicit TPdfView(TComponent* AOwner);
    ~TPdfView() override;

    // Replaces the document; false (and no document) when the file is no readable PDF.
    bool LoadFile(const std::string& FileName);
    bool HasDocument() const;
    int PageCount() const;
    // Pages count from 1; a page beyond the document shows its last page.
    int GetPage() const { return FPage; }
    void SetPage(int Page);
    // Shows the page of the named destination; false when the document has no such name.
    bool GoToDestination(const std::string& Name);
    // The page fills the control's width (the "FitH,0" view).
    void FitToWidth();

protected:
    void Paint() override;

private:
    struct TDocument;
    std::unique_ptr<TDocument> FDocument;
    int FPage = 1;
};

// The number of pages of a PDF file; -1 when the file is no readable PDF.
int PdfPageCount(const std::string& FileName);
