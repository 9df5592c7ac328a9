// The catalog-card viewer: the entries' tree (references spliced in, a cycle cut), which page
// and destination a selected entry asks for, headings, absent documents, the page-list check,
// and the download into the documentation folder against a loopback server.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "catalog/CatDocItems.h"
#include "catalog/CatExtraItems.h"
#include "datafw/CustomCat.h"
#include "catalog/DocItemsPane.h"
#include "catalog/DocPdfViewer.h"
#include "catalog/FCatSplitForm.h"
#include "common/LocalHttpServer.h"
#include "common/TestUtil.h"
#include "foundation/ObjCollection.h"
#include "foundation/Settings.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/InputEvents.h"
#include "platform/gui/Messages.h"
#include "platform/gui/PdfView.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Files.h"

namespace {

size_t DocViewerOccurrences(const std::string& Part)
{
    const std::string log = SilentLogText();
    size_t n = 0;
    for (size_t at = log.find(Part); at != std::string::npos; at = log.find(Part, at + 1)) ++n;
    return n;
}

TDocItem* DocViewerEntry(TObjectCollection& Items, const std::string& Caption, int Level, const std::string& File = {},
                         const std::string& Pages = {}, const std::string& Destination = {})
{
    auto* entry = new TDocItem;
    entry->SetCaption(Caption);
    entry->SetLevel(Level);
    entry->SetFileName(File);
    entry->SetPages(Pages);
    entry->SetDestination(Destination);
    Items.Insert(entry);
    return entry;
}

// A PDF of Pages pages (a blue square on each), with the destination "sec2" on page 2 when it
// has one.
std::string DocViewerPdfBytes(int Pages)
{
    std::vector<std::string> objects;
    std::string kids;
    for (int i = 0; i < Pages; ++i) kids += std::to_string(3 + 2 * i) + " 0 R ";
    objects.push_back("<< /Type /Catalog /Pages 2 0 R" + std::string(Pages >= 2 ? " /Dests << /sec2 [5 0 R /Fit] >>" : "") +
                      " >>");
    objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(Pages) + " >>");
    const std::string content = "0 0 1 rg 20 20 160 160 re f";
    for (int i = 0; i < Pages; ++i) {
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents " + std::to_string(4 + 2 * i) +
                          " 0 R >>");
        objects.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream");
    }
    std::string pdf = "%PDF-1.4\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t at : offsets) {
        char line[32];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", at);
        pdf += line;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

void DocViewerWritePdf(const std::string& Name, int Pages)
{
    ForceDirectories(ExtractFileDir(Name));
    WriteFileAtomic(Name, DocViewerPdfBytes(Pages));
}

void DocViewerWrite(const std::string& Name, size_t Bytes)
{
    ForceDirectories(ExtractFileDir(Name));
    WriteFileAtomic(Name, std::string(Bytes, 'x'));
}

std::vector<std::string> DocViewerTree(TDocPdfTree* Tree)
{
    std::vector<std::string> rows;
    for (int i = 0; i < Tree->AbsoluteCount(); ++i) {
        TcxTreeListNode* node = Tree->AbsoluteItems(i);
        rows.push_back(std::string(static_cast<size_t>(node->Level()) * 2, ' ') + Tree->Entry(node)->GetCaption());
    }
    return rows;
}

class DocPdfViewer : public testing::Test {
protected:
    void SetUp() override
    {
        Folder = IncludeTrailingPathDelimiter(TempPath("docviewer" + std::to_string(++Serial)));
        ForceDirectories(Folder);
        SetDocumentationFolder(Folder);
        SavedDocCat = GetDocumentationCat();
        SetDocumentationCat(&DocCat);
        DocAutoDownload = false;
        DocViewerEnabled = true;
        DownloadsAllowed = true;
    }
    void TearDown() override
    {
        SetDocumentationCat(SavedDocCat);
        SetDocumentationFolder("");
    }
    TCat DocCat{nullptr};
    TCustomCat* SavedDocCat = nullptr;
    TObjectCollection Docs;
    TF_DocPDFViewer Viewer{nullptr};
    std::string Folder;
    static inline int Serial = 0;
};

TEST_F(DocPdfViewer, ReferencesAreSplicedAndACycleIsCutAtDepthTwenty)
{
    auto* shared = new TCatDocViewerItem;
    shared->SetProdSymbol("SHARED");
    DocViewerEntry(*shared->GetDocItems(), "Manual", 0, Folder + "manual.pdf");
    DocCat.AddItem(shared, false);
    auto* loop = new TCatDocViewerItem;
    loop->SetProdSymbol("LOOP");
    DocViewerEntry(*loop->GetDocItems(), "<LOOP>", 0);
    DocCat.AddItem(loop, false);

    DocViewerEntry(Docs, "Cards", 0);
    DocViewerEntry(Docs, "<SHARED>", 1);
    DocViewerEntry(Docs, "Leaflet", 1, Folder + "leaflet.pdf");
    DocViewerEntry(Docs, "Hidden", 0)->Visible = false;
    const size_t cuts = DocViewerOccurrences("<LOOP>");
    DocViewerEntry(Docs, "<LOOP>", 0);
    Viewer.BuildTree(&Docs);
    EXPECT_EQ(DocViewerTree(Viewer.PdfTreeView), (std::vector<std::string>{"Cards", "  Manual", "  Leaflet"}));
    EXPECT_EQ(DocViewerOccurrences("<LOOP>") - cuts, 1u) << "message 2949 once for the cut";
    TcxTreeListNode* cards = Viewer.PdfTreeView->AbsoluteItems(0);
    EXPECT_EQ(Viewer.PdfTreeView->Images[cards], 0) << "a heading over deeper entries: folder picture";
    EXPECT_TRUE(cards->GetExpanded()) << "expanded while the expand box is ticked";
    EXPECT_EQ(Viewer.PdfTreeView->GetFocusedNode(), Viewer.PdfTreeView->AbsoluteItems(1))
        << "the first entry with a file is selected";
}

TEST_F(DocPdfViewer, ASelectedEntryAsksForItsFirstPageAndDestination)
{
    DocViewerWritePdf(Folder + "a.pdf", 1);
    DocViewerWritePdf(Folder + "b.pdf", 3);
    DocViewerEntry(Docs, "Whole", 0, Folder + "a.pdf");
    DocViewerEntry(Docs, "Pages", 0, Folder + "b.pdf", "3-5;7");
    DocViewerEntry(Docs, "Place", 0, Folder + "b.pdf", "3", "sec2");
    Viewer.BuildTree(&Docs);
    ASSERT_TRUE(WaitFor([&] { return Viewer.GetLoadedFile() == Folder + "a.pdf"; }, 3000));
    ASSERT_NE(Viewer.GetPdfView(), nullptr);
    EXPECT_EQ(Viewer.GetShownPage(), 1) << "no pages: the first";
    EXPECT_EQ(Viewer.GetPdfView()->PageCount(), 1);
    Viewer.PdfTreeView->SetFocusedNode(Viewer.PdfTreeView->AbsoluteItems(1));
    ASSERT_TRUE(WaitFor([&] { return Viewer.GetLoadedFile() == Folder + "b.pdf"; }, 3000));
    EXPECT_EQ(Viewer.GetShownPage(), 3) << "the page list's first page";
    EXPECT_EQ(Viewer.GetPdfView()->GetPage(), 3);
    Viewer.PdfTreeView->SetFocusedNode(Viewer.PdfTreeView->AbsoluteItems(2));
    ASSERT_TRUE(WaitFor([&] { return Viewer.GetShownDestination() == "sec2"; }, 3000));
    EXPECT_EQ(Viewer.GetPdfView()->GetPage(), 2) << "the named destination decides";
    EXPECT_FALSE(Viewer.L_NoDocMsg->GetVisible());
}

TEST_F(DocPdfViewer, AFileThatIsNoPdfTurnsTheViewerOff)
{
    DocViewerWrite(Folder + "broken.pdf", 500);
    Viewer.ShowFile(Folder + "broken.pdf", 1, "");
    EXPECT_FALSE(DocViewerEnabled);
    EXPECT_EQ(Viewer.GetPdfView(), nullptr);
    DocViewerWritePdf(Folder + "good.pdf", 1);
    Viewer.ShowFile(Folder + "good.pdf", 1, "");
    EXPECT_EQ(Viewer.GetLoadedFile(), "") << "off for the run";
}

TEST_F(DocPdfViewer, HeadingsExpandAndSmallFilesCountAsMissing)
{
    DocViewerWrite(Folder + "tiny.pdf", 100);
    DocViewerEntry(Docs, "Heading", 0);
    DocViewerEntry(Docs, "Sub", 1);
    DocViewerEntry(Docs, "Leaf", 2);
    Viewer.CB_ExpandAll->SetChecked(false);
    Viewer.BuildTree(&Docs);
    EXPECT_EQ(Viewer.PdfTreeView->GetFocusedNode(), nullptr) << "no entry has a file";
    EXPECT_TRUE(Viewer.L_NoDocMsg->GetVisible());
    EXPECT_FALSE(Viewer.Btn_LoadFromServer->GetVisible()) << "nothing asked for, nothing to fetch";
    TcxTreeListNode* heading = Viewer.PdfTreeView->AbsoluteItems(0);
    EXPECT_FALSE(heading->GetExpanded());
    Viewer.PdfTreeView->SetFocusedNode(heading);
    EXPECT_TRUE(heading->GetExpanded());

    Viewer.ShowFile(Folder + "tiny.pdf", 1, "");
    EXPECT_EQ(Viewer.GetLoadedFile(), "") << "100 bytes count as missing";
    EXPECT_TRUE(Viewer.L_NoDocMsg->GetVisible());
    EXPECT_TRUE(Viewer.Btn_LoadFromServer->GetVisible()) << "offered for download";
    EXPECT_TRUE(Viewer.cb_AutoDownload->GetVisible());
    // The box is stored for the next viewers.
    Viewer.CB_ExpandAll->SetChecked(true);
}

TEST(DocPdfViewerPages, AListHoldsDigitsAndSeparatorsOnly)
{
    const struct {
        const char* Pages;
        bool Ok;
        const char* Refused;
    } cases[] = {{"", true, ""}, {"1,2;3-", true, ""}, {"1-3", true, ""}, {"1 2", false, "' '"}, {"4a", false, "'a'"}};
    for (const auto& c : cases) {
        const size_t before = DocViewerOccurrences(std::string("Неправильный элемент ") + c.Refused);
        EXPECT_EQ(CheckDocPages(c.Pages), c.Ok) << c.Pages;
        const size_t reported = DocViewerOccurrences(std::string("Неправильный элемент ") + c.Refused) - before;
        EXPECT_EQ(reported, c.Ok ? 0u : 1u) << c.Pages;
    }
}

TEST_F(DocPdfViewer, DownloadsLandInTheDocumentationFolderOnly)
{
    TLocalHttpServer server;
    const std::string card = DocViewerPdfBytes(1);
    server.Serve("/download/dk/documentation/cards/pump.pdf",
                 {"HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(card.size()), card});
    server.Serve("/download/dk/documentation/cards/description.txt",
                 {"HTTP/1.1 200 OK\r\nContent-Length: 10", "Pump cards"});
    server.Serve("/download/dk/documentation/cards/short.pdf", {"HTTP/1.1 200 OK\r\nContent-Length: 5", "short"});
    SettingsWriteString(server.Url("/download/dk/documentation/"), "DocPDFViewer", "ServerAddress", 1);

    // The files of the cards' folder: no temporary file stays beside the fetched ones.
    const auto cards = [&] {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(Folder + "Cards"))
            names.insert(entry.path().filename().string());
        return names;
    };
    // Success: fetched through a temporary file, then shown.
    const std::string pump = Folder + "Cards/Pump.pdf";
    Viewer.ShowFile(pump, 1, "");
    ASSERT_TRUE(Viewer.Btn_LoadFromServer->GetVisible());
    Viewer.Btn_LoadFromServer->Click();
    EXPECT_EQ(ReadAll(pump), card);
    EXPECT_EQ(cards(), (std::set<std::string>{"Pump.pdf", "description.txt"}));
    EXPECT_EQ(ReadAll(Folder + "Cards/description.txt"), "Pump cards") << "the folder's description comes first";
    ASSERT_TRUE(WaitFor([&] { return Viewer.GetLoadedFile() == pump; }, 3000));

    // Failures keep the user's own small file and leave no temporary file behind.
    for (const char* name : {"Cards/Missing.pdf", "Cards/Short.pdf"}) {
        const std::string own = Folder + name;
        DocViewerWrite(own, 50);
        const size_t failures = DocViewerOccurrences("Скачивание файла");
        Viewer.ShowFile(own, 1, "");
        Viewer.Btn_LoadFromServer->Click();
        EXPECT_EQ(DocViewerOccurrences("Скачивание файла") - failures, 1u) << name << ": message 2955";
        EXPECT_EQ(ReadAll(own), std::string(50, 'x')) << name;
    }
    EXPECT_EQ(cards(), (std::set<std::string>{"Missing.pdf", "Pump.pdf", "Short.pdf", "description.txt"}));

    // Names that leave the folder are refused before anything is asked of the server.
    const int asked = server.Connections();
    for (const std::string& bad : {Folder + "..\\outside.pdf", Folder + "cards/../../outside.pdf",
                                   TempPath("elsewhere.pdf")}) {
        const size_t failures = DocViewerOccurrences("Скачивание файла");
        Viewer.ShowFile(bad, 1, "");
        Viewer.Btn_LoadFromServer->Click();
        EXPECT_EQ(DocViewerOccurrences("Скачивание файла") - failures, 1u) << bad;
    }
    EXPECT_EQ(server.Connections(), asked);
    EXPECT_FALSE(FileExists(TempPath("outside.pdf")));
}

TEST_F(DocPdfViewer, TheDocumentsPaneShowsItsEntriesInTheViewer)
{
    DocViewerWritePdf(Folder + "a.pdf", 1);
    DocViewerEntry(Docs, "Card", 0, Folder + "a.pdf");
    TF_DocItems pane(nullptr);
    pane.SetBounds(0, 0, 640, 400);
    ASSERT_NE(pane.Viewer, nullptr);
    pane.SetDocItems(&Docs);
    EXPECT_EQ(DocViewerTree(pane.Viewer->PdfTreeView), std::vector<std::string>{"Card"});
    ASSERT_TRUE(WaitFor([&] { return pane.Viewer->GetLoadedFile() == Folder + "a.pdf"; }, 3000));
    pane.Show();
    TBitmap shot;
    pane.PaintTo(shot);
    shot.SaveToFile(ScreenshotPath("doc_pdf_viewer.png"));
    EXPECT_GT(CountColor(shot, Rect(0, 0, shot.GetWidth(), shot.GetHeight()), 0xFF0000), 1000)
        << "the page's blue square is drawn";
}

TEST_F(DocPdfViewer, FullScreenTakesThePaneOutOfItsHostAndPutsItBack)
{
    DocViewerWritePdf(Folder + "b.pdf", 3);
    DocViewerEntry(Docs, "Place", 0, Folder + "b.pdf", "3", "sec2");
    TForm host(nullptr);
    host.SetBounds(0, 0, 700, 500);
    auto* pane = new TF_DocItems(&host);
    pane->SetBorderStyle(bsSizeable);
    pane->SetParent(&host);
    pane->SetBounds(4, 4, 640, 400);
    host.Show();
    pane->Show();
    TF_DocPDFViewer* v = pane->Viewer;
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->NormalParent, &host) << "learnt on the pane's first show";
    EXPECT_TRUE(v->SB_FullScreen->GetVisible());
    EXPECT_FALSE(v->SB_Normal->GetVisible());
    EXPECT_GE(v->PdfTreeView->GetTop(), v->SB_FullScreen->GetTop() + v->SB_FullScreen->GetHeight())
        << "the tree leaves the button row free";
    pane->SetDocItems(&Docs);
    ASSERT_TRUE(WaitFor([&] { return v->GetShownDestination() == "sec2"; }, 3000));
    const auto click = [v](TSpeedButton* b) {
        const TPoint at{b->GetLeft() + 5, b->GetTop() + 5};
        SendMouseEvent(v->P_LeftButtons, WM_LBUTTONDOWN, at, ssLeft);
        SendMouseEvent(v->P_LeftButtons, WM_LBUTTONUP, at);
    };

    click(v->SB_FullScreen);
    EXPECT_TRUE(v->IsFullScreen());
    EXPECT_EQ(pane->GetParent(), nullptr);
    EXPECT_EQ(pane->GetBorderStyle(), bsNone);
    const TRect screen = Screen->DesktopRect();
    EXPECT_EQ(pane->GetWidth(), screen.Width());
    EXPECT_TRUE(pane->GetVisible());
    EXPECT_TRUE(v->SB_Normal->GetVisible());
    EXPECT_FALSE(v->SB_FullScreen->GetVisible());
    EXPECT_EQ(v->GetLoadedFile(), Folder + "b.pdf") << "the document goes on in full screen";
    EXPECT_EQ(v->GetShownDestination(), "sec2");
    ASSERT_NE(v->GetPdfView(), nullptr);
    EXPECT_EQ(v->GetPdfView()->GetParent(), v->P_Pdf);
    EXPECT_FALSE(pane->CloseQuery()) << "the pane does not close while it covers the screen";

    click(v->SB_Normal);
    EXPECT_FALSE(v->IsFullScreen());
    EXPECT_EQ(pane->GetParent(), &host);
    EXPECT_EQ(pane->GetBorderStyle(), bsSizeable);
    EXPECT_TRUE(v->SB_FullScreen->GetVisible());
    EXPECT_EQ(v->GetLoadedFile(), Folder + "b.pdf");
    EXPECT_EQ(v->GetShownDestination(), "sec2");
    EXPECT_TRUE(pane->CloseQuery());
}

TEST_F(DocPdfViewer, WithoutAHostTheFullScreenButtonsStayHidden)
{
    Viewer.Show();
    EXPECT_FALSE(Viewer.SB_FullScreen->GetVisible());
    EXPECT_FALSE(Viewer.SB_Normal->GetVisible());
}

TEST(DocPdfViewerSettings, TheFoldedTreeAndItsWidthComeBackInTheNextViewer)
{
    SettingsWriteInteger(0, "DocPDFViewer", "TreeState", 1);
    SettingsWriteInteger(230, "DocPDFViewer", "TreeWidth", 1);
    const auto doubleClick = [](TWinControl* Bar) {
        for (uint32_t msg : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP})
            SendMouseEvent(Bar, msg, {2, 10}, msg == WM_LBUTTONUP ? TShiftState{} : ssLeft);
    };
    {
        TF_DocPDFViewer viewer(nullptr);
        viewer.Show();
        EXPECT_EQ(viewer.P_Left->GetWidth(), 230);
        EXPECT_TRUE(viewer.P_Left->GetVisible());
        doubleClick(viewer.cxS_Left);
        EXPECT_FALSE(viewer.P_Left->GetVisible()) << "a double click on the splitter folds the tree away";
    }
    EXPECT_EQ(SettingsReadInteger("DocPDFViewer", "TreeState", 1, -1), 1);
    EXPECT_EQ(SettingsReadInteger("DocPDFViewer", "TreeWidth", 1, -1), 230) << "the width it reopens with";
    {
        TF_DocPDFViewer viewer(nullptr);
        viewer.Show();
        EXPECT_FALSE(viewer.P_Left->GetVisible());
        doubleClick(viewer.cxS_Left);
        EXPECT_TRUE(viewer.P_Left->GetVisible());
        EXPECT_EQ(viewer.P_Left->GetWidth(), 230);
        EXPECT_LT(viewer.cxS_Left->GetLeft(), viewer.P_Pdf->GetLeft()) << "the splitter stands between tree and page";
    }
    EXPECT_EQ(SettingsReadInteger("DocPDFViewer", "TreeState", 1, -1), 0);
}

}  // namespace
