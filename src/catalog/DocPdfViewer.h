#pragma once
// The catalog-card viewer: a tree of an item's document entries (references to documentation
// catalog items spliced in) beside the document shown. A document that is missing is offered
// for download from the documentation server into the documentation folder.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "controls/dxBarForm.h"
#include "platform/gui/TreeList.h"

class TButton;
class TCatFormSplitter;
class TCheckBox;
class TDocItem0;
class TLabel;
class TObjectCollection;
class TPanel;
class TPdfView;
class TSpeedButton;
class TTimer;

// Set by the user for the run: missing documents are fetched without asking.
extern bool DocAutoDownload;
// Off for the rest of the run after a failure of the viewer.
extern bool DocViewerEnabled;
// The shell's downloads-allowed switch (least: a program-wide value until the shell is built).
extern bool DownloadsAllowed;
// The viewer's full screen stays on top of other windows.
extern bool DocFullScreenStayOnTop;

// Frees the pooled PDF controls that no viewer uses.
void FreePdfPool();

// The documentation server's base address (settings "DocPDFViewer", "ServerAddress", store 1).
std::string DocServerAddress();
// The path of File below the documentation folder, with "/" between folders; false when File
// lies outside the folder or names ".." anywhere.
bool DocRelativePath(const std::string& File, std::string& Relative);
// Fetches Url into Target through a temporary file renamed over Target once it arrived whole
// (a Document also more than 100 bytes); a failure deletes only the temporary file. Answers
// whether Target was replaced.
bool DocFetchFile(const std::string& Url, const std::string& Target, bool Document);
// A page list holds digits, ",", ";" and "-" only: the first other character is reported with
// message 2947; false then.
bool CheckDocPages(const std::string& Pages);

// The entries' tree: every node shows its entry's caption and picture.
class TDocPdfTree : public TcxTreeList {
public:
    using TcxTreeList::TcxTreeList;
    std::map<const TcxTreeListNode*, int> Images;
    TDocItem0* Entry(const TcxTreeListNode* Node) const;

protected:
    std::string GetDisplayText(TcxTreeListNode* Node, TcxTreeListColumn* Column) override;
};

class TF_DocPDFViewer : public TdxBar_Form {
public:
    explicit TF_DocPDFViewer(TComponent* AOwner);
    ~TF_DocPDFViewer() override;

    TPanel* P_Left = nullptr;
    TPanel* P_LeftButtons = nullptr;
    TSpeedButton* SB_FullScreen = nullptr;
    TSpeedButton* SB_Normal = nullptr;
    TCheckBox* CB_ExpandAll = nullptr;
    TSpeedButton* SB_AutoDownloadOff = nullptr;
    TSpeedButton* SB_AutoDownloadOn = nullptr;
    TDocPdfTree* PdfTreeView = nullptr;
    // Sizes the tree's panel; closed by a double click, which folds the tree away.
    TCatFormSplitter* cxS_Left = nullptr;
    TPanel* P_Pdf = nullptr;
    TLabel* L_NoDocMsg = nullptr;
    // Shown when no PDF control can be made.
    TPanel* P_AcrobatSetup = nullptr;
    TButton* Btn_LoadFromServer = nullptr;
    TCheckBox* cb_AutoDownload = nullptr;
    TTimer* PDFUpdateTimer = nullptr;

    // Rebuilds the tree from the entries (not owned) and selects the first document.
    void BuildTree(TObjectCollection* Items);
    void ShowFileByName(const std::string& File);
    void ShowFile(const std::string& File, int Page, const std::string& Destination);
    void DownloadDocument();
    // Shows the pending entry (the update timer's tick).
    void UpdatePending();

    const std::string& GetRequestedFile() const { return FRequestedFile; }
    const std::string& GetLoadedFile() const { return FLoadedFile; }
    int GetShownPage() const { return FShownPage; }
    const std::string& GetShownDestination() const { return FShownDestination; }
    bool GetDownloadTried() const { return FDownloadTried; }
    // The PDF control in use (from the program-wide pool); nullptr until a document is shown.
    TPdfView* GetPdfView() const { return FPdf; }
    // The control goes back to the pool; the loaded file is forgotten.
    void ReleasePdfControl();
    // Where the viewer's owner stands when not full screen (the documents pane tells it).
    TWinControl* NormalParent = nullptr;
    // The owner form, taken out of its parent, covers the screen; the document shown goes on
    // at the same page and destination. NormalScreen puts it back.
    void FullScreen();
    void NormalScreen();
    bool IsFullScreen() const { return FFullScreen; }
    // SB_Normal in full screen, SB_FullScreen otherwise; neither without a normal-mode parent.
    void UpdateFullScreenButtons();

protected:
    void DoShow() override;

private:
    void AddEntries(TObjectCollection* Items, int BaseLevel, int Depth, std::vector<TcxTreeListNode*>& LastOfLevel);
    void NodeSelected();
    void ShowAbsent(bool Requested);
    void UpdateAutoDownloadButtons();
    TcxTreeListNode* FirstNodeWithFile(int CaptionTyp) const;
    bool AcquirePdfControl();
    // Turns the viewer off for the run.
    void Fail();

    std::string FRequestedFile;
    int FRequestedPage = 1;
    std::string FRequestedDestination;
    std::string FLoadedFile;
    int FShownPage = 0;
    std::string FShownDestination;
    TDocItem0* FPending = nullptr;
    TPdfView* FPdf = nullptr;
    int FLastCaptionTyp;
    bool FBuilding = false;
    bool FDownloadTried = false;
    bool FFullScreen = false;
    TFormBorderStyle FSavedBorderStyle = bsSizeable;
    TFormStyle FSavedFormStyle = fsNormal;
    void WriteSettings();
    // Hides the owner, runs Move and shows the owner again with the same document.
    void MoveOwner(TCustomForm& Owner, const std::function<void()>& Move);
};
