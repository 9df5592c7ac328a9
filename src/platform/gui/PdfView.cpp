#include "platform/gui/PdfView.h"

#include <poppler-qt6.h>

#include <QImage>
#include <QString>

#include <algorithm>

#include "platform/gui/GuiInternal.h"
#include "platform/gui/Graphics.h"

struct TPdfView::TDocument {
    std::unique_ptr<Poppler::Document> Doc;
};

TPdfView::TPdfView(TComponent* AOwner) : TCustomControl(AOwner), FDocument(std::make_unique<TDocument>())
{
    SetColor(clWindow);
}

TPdfView::~TPdfView() = default;

bool TPdfView::LoadFile(const std::string& FileName)
{
    FDocument->Doc.reset();
    FPage = 1;
    std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(QString::fromStdString(FileName));
    const bool ok = doc && !doc->isLocked() && doc->numPages() > 0;
    if (ok) {
        doc->setRenderHint(Poppler::Document::Antialiasing, true);
        doc->setRenderHint(Poppler::Document::TextAntialiasing, true);
        FDocument->Doc = std::move(doc);
    }
    Invalidate();
    return ok;
}

bool TPdfView::HasDocument() const { return FDocument->Doc != nullptr; }

int TPdfView::PageCount() const { return FDocument->Doc ? FDocument->Doc->numPages() : 0; }

void TPdfView::SetPage(int Page)
{
    FPage = std::clamp(Page, 1, std::max(PageCount(), 1));
    Invalidate();
}

bool TPdfView::GoToDestination(const std::string& Name)
{
    if (!FDocument->Doc || Name.empty()) return false;
    std::unique_ptr<Poppler::LinkDestination> dest = FDocument->Doc->linkDestination(QString::fromStdString(Name));
    if (!dest || dest->pageNumber() < 1 || dest->pageNumber() > PageCount()) return false;
    SetPage(dest->pageNumber());
    return true;
}

void TPdfView::FitToWidth() { Invalidate(); }

void TPdfView::Paint()
{
    TCanvas& c = *Canvas();
    c.Brush->SetColor(GetColor());
    c.FillRect(GetClientRect());
    if (!FDocument->Doc) return;
    std::unique_ptr<Poppler::Page> page = FDocument->Doc->page(FPage - 1);
    if (!page) return;
    const double pointsWide = page->pageSizeF().width();
    if (pointsWide <= 0 || ClientWidth() <= 0) return;
    const double dpi = 72.0 * ClientWidth() / pointsWide;
    const QImage image = page->renderToImage(dpi, dpi, 0, 0, ClientWidth(), ClientHeight());
    if (!image.isNull()) CanvasDrawImage(c, 0, 0, image);
}

int PdfPageCount(const std::string& FileName)
{
    std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(QString::fromStdString(FileName));
    if (!doc || doc->isLocked()) return -1;
    return doc->numPages();
}
