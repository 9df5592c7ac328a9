#include "platform/gui/FileDialogs.h"

#include <QFileDialog>
#include <QFileIconProvider>
#include <QStringList>

#include "platform/gui/GuiInternal.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/StringList.h"

namespace {

TFileDialogRunner& Runner()
{
    static TFileDialogRunner runner;
    return runner;
}

std::function<std::string()>& StartFolderSource()
{
    static std::function<std::string()> source;
    return source;
}

bool IsFolder(const std::string& Folder) { return !Folder.empty() && DirectoryExists(Folder); }

// The folder a dialog given none starts in: the document's, else the user's home.
std::string StartFolder()
{
    if (StartFolderSource()) {
        const std::string folder = StartFolderSource()();
        if (IsFolder(folder)) return folder;
    }
    const std::string home = GetEnvironmentVariable("HOME");
    return IsFolder(home) ? home : std::string();
}

std::vector<std::string> SplitBar(const std::string& s)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t bar = s.find('|', start);
        parts.push_back(s.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) return parts;
        start = bar + 1;
    }
}

// "Text (*.txt)|*.txt;*.text" becomes the filter "Text (*.txt) (*.txt *.text)"; the patterns
// in the last brackets are the ones the dialog applies, the description is shown without them.
QStringList NameFilters(const std::string& filter)
{
    QStringList out;
    if (filter.empty()) return out;
    const auto parts = SplitBar(filter);
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = ToQString(parts[i + 1]);
        patterns.replace(';', ' ');
        out << ToQString(parts[i]) + " (" + patterns.simplified() + ")";
    }
    return out;
}

// The kinds in the file list speak Russian whatever the desktop's language: the toolkit's own
// translation leaves a folder "Folder", and names a file's kind in the desktop's language.
class TFileKindNames : public QFileIconProvider {
public:
    QString type(const QFileInfo& info) const override
    {
        if (info.isRoot()) return QStringLiteral("Диск");
        if (info.isFile()) {
            const QString suffix = info.suffix().toUpper();
            return suffix.isEmpty() ? QStringLiteral("Файл") : QStringLiteral("Файл \"%1\"").arg(suffix);
        }
        if (info.isDir()) return QStringLiteral("Папка");
        if (info.isSymLink()) return QStringLiteral("Ярлык");
        return QStringLiteral("Неизвестно");
    }
};

bool SystemDialog(TOpenDialog& d)
{
    EnsureQtApplication();
    TFileKindNames kinds;
    QFileDialog dialog(nullptr, ToQString(d.Title));
    dialog.setIconProvider(&kinds);
    const auto has = [&](TOpenOption o) { return (d.Options & OpenOptionBit(o)) != 0; };
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !has(ofOverwritePrompt));
    if (d.IsSaveDialog()) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(has(ofAllowMultiSelect) ? QFileDialog::ExistingFiles
                                                   : has(ofFileMustExist) ? QFileDialog::ExistingFile
                                                                          : QFileDialog::AnyFile);
    }
    if (has(ofForceShowHidden)) dialog.setFilter(dialog.filter() | QDir::Hidden);
    const QStringList filters = NameFilters(d.Filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        if (d.FilterIndex >= 1 && d.FilterIndex <= filters.size()) dialog.selectNameFilter(filters[d.FilterIndex - 1]);
    }
    if (!d.DefaultExt.empty()) dialog.setDefaultSuffix(ToQString(d.DefaultExt));
    if (!d.InitialDir.empty()) dialog.setDirectory(ToQString(d.InitialDir));
    if (!d.FileName.empty()) dialog.selectFile(ToQString(d.FileName));
    QStringList history;
    for (int i = 0; i < d.GetHistoryList()->Count(); ++i) history << ToQString(d.GetHistoryList()->Get(i));
    dialog.setHistory(history);

    QObject::connect(&dialog, &QFileDialog::currentChanged, [&d](const QString&) { d.DoSelectionChange(); });
    QObject::connect(&dialog, &QFileDialog::directoryEntered, [&d](const QString&) { d.DoFolderChange(); });
    QObject::connect(&dialog, &QFileDialog::filterSelected, [&d](const QString&) { d.DoTypeChange(); });
    // A dialog that has started is in its first folder: say so, as the system dialog does.
    d.DoFolderChange();
    if (dialog.exec() != QDialog::Accepted) return false;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return false;
    for (const QString& f : chosen) d.GetFiles()->Add(FromQString(f));
    d.FileName = FromQString(chosen.first());
    d.FilterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
    return true;
}

}  // namespace

void SetFileDialogRunner(TFileDialogRunner runner)
{
    Runner() = std::move(runner);
}

TOpenDialog::TOpenDialog(TComponent* AOwner)
    : TComponent(AOwner), FFiles(std::make_unique<TStringList>()), FHistoryList(std::make_unique<TStringList>())
{
}

TOpenDialog::~TOpenDialog() = default;

TStrings* TOpenDialog::GetFiles() const { return FFiles.get(); }
TStrings* TOpenDialog::GetHistoryList() const { return FHistoryList.get(); }

void TOpenDialog::DoSelectionChange()
{
    if (OnSelectionChange) OnSelectionChange(this);
}

void TOpenDialog::DoFolderChange()
{
    if (OnFolderChange) OnFolderChange(this);
}

void TOpenDialog::DoTypeChange()
{
    if (OnTypeChange) OnTypeChange(this);
}

void SetFileDialogStartFolder(std::function<std::string()> Folder) { StartFolderSource() = std::move(Folder); }

bool TOpenDialog::Execute()
{
    FFiles->Clear();
    // Given no folder, the dialog would open in the program's working folder, which is no
    // place of the user's.
    const std::string given = InitialDir;
    if (!IsFolder(InitialDir) && !IsFolder(ExtractFilePath(FileName))) InitialDir = StartFolder();
    const bool ok = Runner() ? Runner()(*this) : SystemDialog(*this);
    InitialDir = given;
    if (ok && FFiles->Count() == 0 && !FileName.empty()) FFiles->Add(FileName);
    return ok;
}
