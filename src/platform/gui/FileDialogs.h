#pragma once
// File open and save dialogs. The dialog itself can be replaced by a runner (unattended runs,
// tests) that answers it and may send the notifications a real dialog sends.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/rtl/Classes.h"

class TStrings;
class TStringList;

// Options as bit numbers of a set: (1u << ofOverwritePrompt) | ...
enum TOpenOption {
    ofReadOnly, ofOverwritePrompt, ofHideReadOnly, ofNoChangeDir, ofShowHelp, ofNoValidate, ofAllowMultiSelect,
    ofExtensionDifferent, ofPathMustExist, ofFileMustExist, ofCreatePrompt, ofShareAware, ofNoReadOnlyReturn,
    ofNoTestFileCreate, ofNoNetworkButton, ofNoLongNames, ofOldStyleDialog, ofNoDereferenceLinks,
    ofEnableIncludeNotify, ofEnableSizing, ofDontAddToRecent, ofForceShowHidden
};
using TOpenOptions = uint32_t;
constexpr TOpenOptions OpenOptionBit(TOpenOption o) { return 1u << o; }

enum TFileEditStyle { fsEdit, fsComboBox };

class TOpenDialog : public TComponent {
public:
    explicit TOpenDialog(TComponent* AOwner);
    ~TOpenDialog() override;

    // "Description|pattern;pattern|Description|pattern ..."
    std::string Filter;
    int FilterIndex = 1;
    std::string FileName;
    std::string DefaultExt;
    std::string InitialDir;
    std::string Title;
    TOpenOptions Options = OpenOptionBit(ofHideReadOnly) | OpenOptionBit(ofEnableSizing);
    int HelpContext = 0;
    TFileEditStyle FileEditStyle = fsEdit;
    // The chosen files of the last run (one with single selection).
    TStrings* GetFiles() const;
    // Names offered in the file edit's drop-down list.
    TStrings* GetHistoryList() const;

    TNotifyEvent OnSelectionChange;
    TNotifyEvent OnFolderChange;
    TNotifyEvent OnTypeChange;
    // Called by the dialog (or a runner) as the user moves about.
    void DoSelectionChange();
    void DoFolderChange();
    void DoTypeChange();

    virtual bool IsSaveDialog() const { return false; }
    // Shows the dialog; true when the user chose a file (FileName and Files then hold it).
    virtual bool Execute();

private:
    std::unique_ptr<TStringList> FFiles;
    std::unique_ptr<TStringList> FHistoryList;
};

class TSaveDialog : public TOpenDialog {
public:
    using TOpenDialog::TOpenDialog;
    bool IsSaveDialog() const override { return true; }
};

// An open dialog for pictures.
class TOpenPictureDialog : public TOpenDialog {
public:
    using TOpenDialog::TOpenDialog;
};

// Replaces the system dialog: the runner sees the dialog set up, answers through its FileName
// and Files, and returns what Execute returns (nullptr restores the system dialog).
using TFileDialogRunner = std::function<bool(TOpenDialog& dialog)>;
void SetFileDialogRunner(TFileDialogRunner runner);
// Where a dialog starts that is given no existing folder, neither as InitialDir nor with its
// FileName: the folder Folder answers (the open document's), else the user's home folder. The
// runner sees that folder as the dialog's InitialDir; the dialog keeps its own afterwards.
void SetFileDialogStartFolder(std::function<std::string()> Folder);
