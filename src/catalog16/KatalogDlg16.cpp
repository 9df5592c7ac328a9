#include "catalog16/KatalogDlg16.h"

#include "catalog16/Kat0.h"
#include "foundation/HvFileStream.h"
#include "platform/gui/FileDialogs.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/StringList.h"

namespace {
std::string BlockFileName;

// The block-file dialogs of the shell: "*.blo" files, starting in the folder of the name given.
bool BlockFileDialog(TComponent* owner, bool save, std::string& fileName)
{
    std::unique_ptr<TOpenDialog> dialog =
        save ? std::make_unique<TSaveDialog>(owner) : std::make_unique<TOpenDialog>(owner);
    dialog->Title = save ? "Сохранить блоки" : "Открыть блоки";
    dialog->Filter = save ? "Файлы с блоками (*.blo)|*.blo|Все файлы (*.*)|*.*"
                          : "Файлы с блоками(*.blo)|*.blo|Все файлы (*.*)|*.*";
    dialog->DefaultExt = "blo";
    dialog->HelpContext = save ? 60014 : 60013;
    dialog->FileEditStyle = fsComboBox;
    dialog->Options = OpenOptionBit(ofHideReadOnly) | OpenOptionBit(ofShowHelp) | OpenOptionBit(ofPathMustExist) |
                      OpenOptionBit(ofEnableSizing) | (save ? OpenOptionBit(ofOverwritePrompt) : 0);
    dialog->FileName = fileName;
    dialog->InitialDir = ExtractFilePath(fileName);
    if (!dialog->Execute()) return false;
    fileName = dialog->FileName;
    dialog->GetHistoryList()->Add(fileName);
    return true;
}
}  // namespace

const std::string& LastBlockFileName() { return BlockFileName; }

void OpenBlockCatalog(TComponent* owner, std::unique_ptr<TKat0>& katalog)
{
    std::string name = BlockFileName;
    if (!BlockFileDialog(owner, false, name)) return;
    auto read = std::make_unique<TKat0>(20, 0, nullptr);
    read->LoadFromFile(name, true, &BlockCatalogTable16);
    katalog = std::move(read);
    BlockFileName = name;
}

void SaveBlockCatalog(TComponent* owner, TKat0& katalog)
{
    std::string name = BlockFileName;
    if (!BlockFileDialog(owner, true, name)) return;
    BlockCatalogTable16.VersionIndex = 0;
    TKat0::SaveToFile(katalog, name, BlockCatalogTable16);
    BlockFileName = name;
}
