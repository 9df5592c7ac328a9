#include "catalog/DocPdfViewer.h"

#include "catalog/FCatSplitForm.h"

#include "catalog/CatDocItems.h"
#include "catalog/CatExtraItems.h"
#include "datafw/CatItems.h"
#include "catalog/FCatSplitForm.h"
#include "foundation/EmptyValues.h"
#include "foundation/Internet.h"
#include "foundation/MsgBox.h"
#include "foundation/ObjCollection.h"
#include "foundation/Settings.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/PdfView.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SysUtils.h"

bool DocAutoDownload = false;
bool DocViewerEnabled = true;
bool DownloadsAllowed = true;
bool DocFullScreenStayOnTop = false;

namespace {

constexpr int DocMaxNesting = 20;
constexpr int64_t DocMinFileSize = 100;

// A document counts only when it holds more than 100 bytes.
bool DocFilePresent(const std::string& File)
{
    return !File.empty() && FileExists(File) && FileSize(File) > DocMinFileSize;
}

bool DocEntryHasFile(TDocItem0* Entry) { return Entry && !Entry->GetFileName().empty(); }

// PDF controls outlive their viewers; one with a parent is in use.
constexpr size_t DocPdfPoolSize = 4;
std::vector<TPdfView*>& DocPdfPool()
{
    static std::vector<TPdfView*> pool;
    return pool;
}

}  // namespace

void FreePdfPool()
{
    auto& pool = DocPdfPool();
    for (auto it = pool.begin(); it != pool.end();) {
        if ((*it)->GetParent()) {
            ++it;
            continue;
        }
        delete *it;
        it = pool.erase(it);
    }
}

std::string DocServerAddress()
{
    return SettingsReadString("DocPDFViewer", "ServerAddress", 1, "http://localhost/download/dk/documentation/");
}

bool DocRelativePath(const std::string& File, std::string& Relative)
{
    const std::string native = NativePath(File);
    for (size_t at = 0; (at = native.find("..", at)) != std::string::npos; at += 2) {
        const bool startsPart = at == 0 || native[at - 1] == '/';
        const bool endsPart = at + 2 == native.size() || native[at + 2] == '/';
        if (startsPart && endsPart) return false;
    }
    const std::string folder = IncludeTrailingPathDelimiter(ExpandFileName(NativePath(GetDocumentationFolder())));
    const std::string full = ExpandFileName(native);
    if (full.size() <= folder.size() || full.compare(0, folder.size(), folder) != 0) return false;
    Relative = full.substr(folder.size());
    return true;
}

bool DocFetchFile(const std::string& Url, const std::string& Target, bool Document)
{
    ForceDirectories(ExtractFileDir(Target));
    // Only a whole download (for a document, one that holds one) replaces the file; else the file
    // stays as it was.
    try {
        ReplaceFile(Target, [&](const std::string& temp) {
            if (!DownloadUrlToFile(Url, temp) || (Document && !DocFilePresent(temp))) throw EAbort("not fetched");
        });
        return true;
    } catch (const Exception&) {
        return false;
    }
}

bool CheckDocPages(const std::string& Pages)
{
    for (const char c : Pages) {
        if ((c >= '0' && c <= '9') || c == ',' || c == ';' || c == '-') continue;
        ShowErrorFmtById(2947, {std::string(1, c)});
        return false;
    }
    return true;
}

// ------------------------------------------------------------------------ TDocPdfTree

TDocItem0* TDocPdfTree::Entry(const TcxTreeListNode* Node) const
{
    return Node ? dynamic_cast<TDocItem0*>(Node->Data) : nullptr;
}

std::string TDocPdfTree::GetDisplayText(TcxTreeListNode* Node, TcxTreeListColumn*)
{
    TDocItem0* entry = Entry(Node);
    return entry ? entry->GetCaption() : std::string();
}

// ------------------------------------------------------------------------ TF_DocPDFViewer

TF_DocPDFViewer::TF_DocPDFViewer(TComponent* AOwner) : TdxBar_Form(AOwner), FLastCaptionTyp(EmptyInt)
{
    SetName("F_DocPDFViewer");
    SetCaption("Karty katalogowe");
    SetBorderStyle(bsNone);
    SetClientSize(600, 400);
    P_Left = new TPanel(this);
    P_Left->SetName("P_Left");
    P_Left->SetParent(this);
    P_Left->SetBevelOuter(bvNone);
    P_Left->SetWidth(200);
    P_Left->SetAlign(alLeft);
    // The button row stays above the tree however short the viewer is.
    P_LeftButtons = new TPanel(this);
    P_LeftButtons->SetParent(P_Left);
    P_LeftButtons->SetBevelOuter(bvNone);
    P_LeftButtons->SetCaption("");
    P_LeftButtons->SetHeight(26);
    P_LeftButtons->SetAlign(alTop);
    CB_ExpandAll = new TCheckBox(this);
    CB_ExpandAll->SetName("CB_ExpandAll");
    CB_ExpandAll->SetParent(P_LeftButtons);
    CB_ExpandAll->SetBounds(52, 4, 90, 18);
    CB_ExpandAll->SetCaption("Rozwijaj");
    CB_ExpandAll->SetChecked(true);
    CB_ExpandAll->Hint = "Automatycznie rozwijaj wszystkie elementy spisu dokumentów.";
    // Two buttons share each place of the row: one of them shows at a time.
    const auto button = [this](const char* name, int left, const char* hint) {
        auto* b = new TSpeedButton(this);
        b->SetName(name);
        b->SetParent(P_LeftButtons);
        b->SetBounds(left, 2, 22, 22);
        b->Hint = hint;
        return b;
    };
    SB_AutoDownloadOff = button("SB_AutoDownloadOff", 4,
                                "Automatyczne ściąganie dokumentacji z internetu włączone. Kliknij przycisk aby "
                                "wyłączyć automatyczne ściąganie.");
    SB_AutoDownloadOn = button("SB_AutoDownloadOn", 4,
                               "Automatyczne ściąganie dokumentacji z internetu wyłączone. Kliknij przycisk aby "
                               "włączyć automatyczne ściąganie.");
    SB_FullScreen = button("SB_FullScreen", 28, "Pełny ekran");
    SB_FullScreen->OnClick = [this](TObject*) { FullScreen(); };
    SB_Normal = button("SB_Normal", 28, "Zamknij pełny ekran");
    SB_Normal->OnClick = [this](TObject*) { NormalScreen(); };
    PdfTreeView = new TDocPdfTree(this);
    PdfTreeView->SetName("PdfTreeView");
    PdfTreeView->SetParent(P_Left);
    PdfTreeView->SetBounds(0, 26, 200, 374);
    PdfTreeView->SetAlign(alClient);
    PdfTreeView->CreateColumn();
    PdfTreeView->OnFocusedNodeChanged = [this](TObject*) { NodeSelected(); };

    cxS_Left = new TCatFormSplitter(this, true);
    cxS_Left->SetName("cxS_Left");
    cxS_Left->SetParent(this);
    cxS_Left->SetBounds(P_Left->GetWidth(), 0, 6, 400);
    cxS_Left->SetAlign(alLeft);
    cxS_Left->ResizeControl = P_Left;
    cxS_Left->OnMoved = [this](int Size) {
        P_Left->SetVisible(Size > 0);
        if (Size > 0) P_Left->SetWidth(Size);
    };

    P_Pdf = new TPanel(this);
    P_Pdf->SetName("P_Pdf");
    P_Pdf->SetParent(this);
    P_Pdf->SetBevelOuter(bvLowered);
    P_Pdf->SetAlign(alClient);
    L_NoDocMsg = new TLabel(this);
    L_NoDocMsg->SetName("L_NoDocMsg");
    L_NoDocMsg->SetParent(P_Pdf);
    L_NoDocMsg->SetBounds(8, 8, 300, 16);
    L_NoDocMsg->SetCaption("Brak dokumentacji.");
    P_AcrobatSetup = new TPanel(this);
    P_AcrobatSetup->SetName("P_AcrobatSetup");
    P_AcrobatSetup->SetParent(P_Pdf);
    P_AcrobatSetup->SetBevelOuter(bvNone);
    P_AcrobatSetup->SetBounds(8, 90, 560, 60);
    P_AcrobatSetup->SetCaption("");
    P_AcrobatSetup->SetVisible(false);
    int setupTop = 0;
    for (const char* text : {"Na komputerze nie został zainstalowany program Acrobat Reader przeznaczony do "
                             "przeglądania dokumentacji",
                             "Wersja instalacyjna programu Acrobat Reader znajduje się na płycie w folderze: "
                             "'\\setup\\acrobat\\'."}) {
        auto* label = new TLabel(this);
        label->SetParent(P_AcrobatSetup);
        label->SetBounds(0, setupTop, 560, 18);
        label->SetCaption(text);
        setupTop += 22;
    }
    Btn_LoadFromServer = new TButton(this);
    Btn_LoadFromServer->SetName("Btn_LoadFromServer");
    Btn_LoadFromServer->SetParent(P_Pdf);
    Btn_LoadFromServer->SetBounds(8, 32, 240, 25);
    Btn_LoadFromServer->SetCaption("Ściągnij dokumentację z Internetu.");
    Btn_LoadFromServer->SetVisible(false);
    Btn_LoadFromServer->OnClick = [this](TObject*) {
        FDownloadTried = false;
        DownloadDocument();
    };
    cb_AutoDownload = new TCheckBox(this);
    cb_AutoDownload->SetName("cb_AutoDownload");
    cb_AutoDownload->SetParent(P_Pdf);
    cb_AutoDownload->SetBounds(8, 62, 240, 18);
    cb_AutoDownload->SetCaption("Ściągaj automatycznie z Internetu");
    cb_AutoDownload->SetVisible(false);
    cb_AutoDownload->SetChecked(DocAutoDownload);
    cb_AutoDownload->OnClick = [this](TObject*) {
        DocAutoDownload = cb_AutoDownload->GetChecked();
        UpdateAutoDownloadButtons();
    };
    SB_AutoDownloadOff->OnClick = [this](TObject*) { cb_AutoDownload->SetChecked(false); };
    SB_AutoDownloadOn->OnClick = [this](TObject*) { cb_AutoDownload->SetChecked(true); };
    PDFUpdateTimer = new TTimer(this);
    PDFUpdateTimer->SetEnabled(false);
    PDFUpdateTimer->SetInterval(100);
    PDFUpdateTimer->OnTimer = [this](TObject*) { UpdatePending(); };
    CB_ExpandAll->SetChecked(SettingsReadBool("DocPDFViewer", "AutoExpandTree", 1, true));
    P_Left->SetWidth(SettingsReadInteger("DocPDFViewer", "TreeWidth", 1, P_Left->GetWidth()));
    cxS_Left->PositionAfterOpen = P_Left->GetWidth();
    // 0: the tree is open, 1: folded away.
    if (SettingsReadInteger("DocPDFViewer", "TreeState", 1, 0) == 1) cxS_Left->CloseSplitter();
    UpdateAutoDownloadButtons();
}

TF_DocPDFViewer::~TF_DocPDFViewer()
{
    PDFUpdateTimer->SetEnabled(false);
    // Pooled controls are not this viewer's children to free.
    ReleasePdfControl();
    FreePdfPool();
    WriteSettings();
}

void TF_DocPDFViewer::WriteSettings()
{
    // A folded tree keeps the width it reopens with.
    const int width = cxS_Left->GetOpened() ? P_Left->GetWidth() : cxS_Left->PositionAfterOpen;
    SettingsWriteInteger(width, "DocPDFViewer", "TreeWidth", 1);
    SettingsWriteInteger(cxS_Left->GetOpened() ? 0 : 1, "DocPDFViewer", "TreeState", 1);
    SettingsWriteBool(CB_ExpandAll->GetChecked(), "DocPDFViewer", "AutoExpandTree", 1);
}

void TF_DocPDFViewer::DoShow()
{
    TdxBar_Form::DoShow();
    UpdateFullScreenButtons();
}

void TF_DocPDFViewer::UpdateFullScreenButtons()
{
    SB_FullScreen->SetVisible(NormalParent && !FFullScreen);
    SB_Normal->SetVisible(NormalParent && FFullScreen);
}

void TF_DocPDFViewer::MoveOwner(TCustomForm& Owner, const std::function<void()>& Move)
{
    // The PDF control goes back to the pool while the owner moves; the document goes on after.
    const std::string file = FLoadedFile;
    const int page = FShownPage;
    const std::string destination = FShownDestination;
    ReleasePdfControl();
    Owner.Hide();
    Move();
    Owner.Show();
    UpdateFullScreenButtons();
    if (!file.empty()) ShowFile(file, page, destination);
}

void TF_DocPDFViewer::FullScreen()
{
    if (FFullScreen) return;
    WriteSettings();
    FFullScreen = true;
    auto* owner = dynamic_cast<TCustomForm*>(Owner());
    if (!owner) {
        UpdateFullScreenButtons();
        return;
    }
    MoveOwner(*owner, [this, owner] {
        owner->SetParent(nullptr);
        FSavedBorderStyle = owner->GetBorderStyle();
        FSavedFormStyle = owner->GetFormStyle();
        owner->SetBorderStyle(bsNone);
        if (DocFullScreenStayOnTop) owner->SetFormStyle(fsStayOnTop);
        const TRect screen = Screen ? Screen->DesktopRect() : TRect{0, 0, 800, 600};
        owner->SetBounds(screen.Left, screen.Top, screen.Width(), screen.Bottom - screen.Top);
    });
}

void TF_DocPDFViewer::NormalScreen()
{
    if (!FFullScreen) return;
    auto* owner = dynamic_cast<TCustomForm*>(Owner());
    FFullScreen = false;
    if (!owner || !NormalParent) {
        UpdateFullScreenButtons();
        return;
    }
    MoveOwner(*owner, [this, owner] {
        owner->SetFormStyle(FSavedFormStyle);
        owner->SetParent(NormalParent);
        owner->SetBorderStyle(FSavedBorderStyle);
        // The host lays the pane out again.
        if (TCustomForm* host = GetParentForm(NormalParent)) host->Realign();
        if (auto* form = dynamic_cast<TCustomForm*>(NormalParent))
            form->SetBounds(form->GetLeft(), form->GetTop(), form->GetWidth(), form->GetHeight());
    });
}

void TF_DocPDFViewer::UpdateAutoDownloadButtons()
{
    SB_AutoDownloadOff->SetVisible(DownloadsAllowed && DocAutoDownload);
    SB_AutoDownloadOff->SetDown(DocAutoDownload);
    SB_AutoDownloadOn->SetVisible(DownloadsAllowed && !DocAutoDownload);
}

void TF_DocPDFViewer::AddEntries(TObjectCollection* Items, int BaseLevel, int Depth,
                                 std::vector<TcxTreeListNode*>& LastOfLevel)
{
    if (!Items) return;
    for (int32_t i = 0; i < Items->Count(); ++i) {
        auto* entry = dynamic_cast<TDocItem0*>(Items->At(i));
        if (!entry || entry->IsParentRelatedDocItem() || !entry->IsShownEntry()) continue;
        const int level = entry->GetLevel() + BaseLevel;
        auto* reference = dynamic_cast<TDocItem*>(entry);
        TCatItem* referred = reference && entry->IsDocItem() ? reference->GetCatDocItem() : nullptr;
        if (referred && dynamic_cast<TCatDocViewerItem*>(referred)) {
            if (Depth + 1 > DocMaxNesting) {
                ShowErrorFmtById(2949, {entry->GetCaption()});
                continue;
            }
            AddEntries(referred->GetDocItems(), level, Depth + 1, LastOfLevel);
            continue;
        }
        if (entry->IsDocItem()) continue;
        TcxTreeListNode* parent = level > 0 && static_cast<size_t>(level - 1) < LastOfLevel.size()
                                      ? LastOfLevel[static_cast<size_t>(level - 1)]
                                      : nullptr;
        TcxTreeListNode* node = parent ? parent->AddChild() : PdfTreeView->Add();
        node->Data = entry;
        if (LastOfLevel.size() <= static_cast<size_t>(level)) LastOfLevel.resize(static_cast<size_t>(level) + 1);
        LastOfLevel[static_cast<size_t>(level)] = node;
        // A heading over deeper entries shows the folder picture.
        int image = entry->GetCaptionTypImage() >= 0 ? entry->GetCaptionTypImage() : 2;
        for (int32_t j = i + 1; j < Items->Count(); ++j) {
            auto* next = dynamic_cast<TDocItem0*>(Items->At(j));
            if (!next || next->IsParentRelatedDocItem() || !next->IsShownEntry()) continue;
            if (next->GetLevel() > entry->GetLevel()) image = 0;
            break;
        }
        PdfTreeView->Images[node] = image;
    }
}

TcxTreeListNode* TF_DocPDFViewer::FirstNodeWithFile(int CaptionTyp) const
{
    for (int i = 0; i < PdfTreeView->AbsoluteCount(); ++i) {
        TcxTreeListNode* node = PdfTreeView->AbsoluteItems(i);
        TDocItem0* entry = PdfTreeView->Entry(node);
        if (DocEntryHasFile(entry) && (CaptionTyp == EmptyInt || entry->CaptionTyp == CaptionTyp)) return node;
    }
    return nullptr;
}

void TF_DocPDFViewer::BuildTree(TObjectCollection* Items)
{
    FBuilding = true;
    PdfTreeView->SetFocusedNode(nullptr);
    PdfTreeView->Clear();
    PdfTreeView->Images.clear();
    std::vector<TcxTreeListNode*> lastOfLevel;
    AddEntries(Items, 0, 0, lastOfLevel);
    FBuilding = false;
    if (CB_ExpandAll->GetChecked()) PdfTreeView->FullExpand();
    TcxTreeListNode* node = FLastCaptionTyp != EmptyInt ? FirstNodeWithFile(FLastCaptionTyp) : nullptr;
    if (!node) node = FirstNodeWithFile(EmptyInt);
    if (node) {
        PdfTreeView->SetFocusedNode(node);
        return;
    }
    FDownloadTried = false;
    ShowFile("", 1, "");
}

void TF_DocPDFViewer::NodeSelected()
{
    if (FBuilding) return;
    PDFUpdateTimer->SetEnabled(false);
    TcxTreeListNode* node = PdfTreeView->GetFocusedNode();
    TDocItem0* entry = PdfTreeView->Entry(node);
    if (!entry) return;
    if (!DocEntryHasFile(entry)) {
        node->Expand(false);
        return;
    }
    FDownloadTried = false;
    FPending = entry;
    FLastCaptionTyp = entry->CaptionTyp;
    PDFUpdateTimer->SetEnabled(true);
}

void TF_DocPDFViewer::UpdatePending()
{
    PDFUpdateTimer->SetEnabled(false);
    TDocItem0* entry = FPending;
    FPending = nullptr;
    if (entry)
        ShowFile(entry->GetFileName(), entry->FirstPage(), entry->GetDestination());
    else if (!FRequestedFile.empty() && FLoadedFile != FRequestedFile)
        ShowFile(FRequestedFile, FRequestedPage, FRequestedDestination);
}

void TF_DocPDFViewer::ShowFileByName(const std::string& File)
{
    for (int i = 0; i < PdfTreeView->AbsoluteCount(); ++i) {
        TcxTreeListNode* node = PdfTreeView->AbsoluteItems(i);
        if (TDocItem0* entry = PdfTreeView->Entry(node); entry && entry->GetFileName() == File) {
            PdfTreeView->SetFocusedNode(node);
            return;
        }
    }
    ShowFile(File, 1, "");
}

void TF_DocPDFViewer::ShowAbsent(bool Requested)
{
    L_NoDocMsg->SetVisible(!DocAutoDownload);
    const bool offer = DownloadsAllowed && Requested;
    Btn_LoadFromServer->SetVisible(offer);
    cb_AutoDownload->SetVisible(offer);
    if (offer && DocAutoDownload) DownloadDocument();
}

bool TF_DocPDFViewer::AcquirePdfControl()
{
    auto& pool = DocPdfPool();
    for (TPdfView* p : pool)
        if (!p->GetParent()) {
            FPdf = p;
            break;
        }
    if (!FPdf && pool.size() < DocPdfPoolSize) {
        FPdf = new TPdfView(nullptr);
        pool.push_back(FPdf);
    }
    if (!FPdf) return false;
    FPdf->SetParent(P_Pdf);
    FPdf->SetBounds(1, 1, P_Pdf->ClientWidth() - 2, P_Pdf->ClientHeight() - 2);
    FPdf->SetAlign(alClient);
    FPdf->Show();
    return true;
}

void TF_DocPDFViewer::ReleasePdfControl()
{
    if (FPdf) FPdf->SetParent(nullptr);
    FPdf = nullptr;
    FLoadedFile.clear();
}

void TF_DocPDFViewer::Fail()
{
    DocViewerEnabled = false;
    ReleasePdfControl();
    L_NoDocMsg->SetVisible(true);
}

void TF_DocPDFViewer::ShowFile(const std::string& File, int Page, const std::string& Destination)
{
    if (FBuilding || !DocViewerEnabled) return;
    FRequestedFile = File;
    FRequestedPage = Page;
    FRequestedDestination = Destination;
    if (!DocFilePresent(File)) {
        if (FPdf) FPdf->Hide();
        FLoadedFile.clear();
        ShowAbsent(!File.empty());
        return;
    }
    if (!FPdf && !AcquirePdfControl()) {
        Fail();
        P_AcrobatSetup->SetVisible(true);
        return;
    }
    L_NoDocMsg->SetVisible(false);
    Btn_LoadFromServer->SetVisible(false);
    cb_AutoDownload->SetVisible(false);
    if (File != FLoadedFile) {
        // A file that does not open as a PDF turns the viewer off for the run.
        if (!FPdf->LoadFile(File)) {
            Fail();
            return;
        }
        FLoadedFile = File;
    }
    FPdf->Show();
    if (Page >= 0) FPdf->SetPage(Page);
    if (Destination.empty())
        FPdf->FitToWidth();
    else
        FPdf->GoToDestination(Destination);
    FShownPage = Page;
    FShownDestination = Destination;
}

void TF_DocPDFViewer::DownloadDocument()
{
    if (!DownloadsAllowed || FDownloadTried) return;
    FDownloadTried = true;
    DocViewerEnabled = false;
    struct TEnableAgain {
        TTimer* Timer;
        ~TEnableAgain()
        {
            DocViewerEnabled = true;
            Timer->SetEnabled(true);
        }
    } again{PDFUpdateTimer};
    const std::string base = DocServerAddress();
    std::string relative;
    if (!DocRelativePath(FRequestedFile, relative)) {
        ShowErrorFmtById(2955, {FRequestedFile});
        return;
    }
    const std::string folder = IncludeTrailingPathDelimiter(ExpandFileName(NativePath(GetDocumentationFolder())));
    // The server names its files in lower case; the local file keeps the name asked for.
    if (const size_t slash = relative.find('/'); slash != std::string::npos) {
        const std::string part = relative.substr(0, slash + 1);
        const std::string description = folder + part + "description.txt";
        const std::string url = base + AnsiLowerCase(part) + "description.txt";
        if (!FileExists(description) && !DocFetchFile(url, description, false)) ShowErrorFmtById(2955, {url});
    }
    const std::string source = base + AnsiLowerCase(relative);
    if (!DocFetchFile(source, folder + relative, true)) {
        ShowErrorFmtById(2955, {source});
        return;
    }
    // The next update loads the fetched file.
    FLoadedFile.clear();
}
