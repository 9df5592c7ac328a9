// The toolkit's own dialogs speak the program's language: its Russian texts are installed with
// the application object.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/gui/Dialogs.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/FileDialogs.h"
#include "platform/gui/ToolkitDialogs.h"
#include "platform/rtl/Files.h"
#include "common/TestUtil.h"

namespace {

// Runs show (which opens a modal dialog of the toolkit) and answers what the dialog showed once
// it shows the awaited text (any text, or after two seconds); the dialog is cancelled.
std::vector<std::string> TextsOfDialog(const std::function<void()>& show, const std::string& awaited = {})
{
    std::vector<std::string> texts;
    TTimer timer(nullptr);
    timer.SetInterval(50);
    int ticks = 0;
    timer.OnTimer = [&](TObject*) {
        texts = ToolkitDialogTexts();
        const bool shown = awaited.empty() || std::find(texts.begin(), texts.end(), awaited) != texts.end();
        if (!texts.empty() && (shown || ++ticks > 40) && CancelToolkitDialog()) timer.SetEnabled(false);
    };
    timer.SetEnabled(true);
    show();
    timer.SetEnabled(false);
    return texts;
}

bool Shows(const std::vector<std::string>& texts, const std::string& text)
{
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

std::string Joined(const std::vector<std::string>& texts)
{
    std::string all;
    for (const std::string& t : texts) all += "[" + t + "]";
    return all;
}

TEST(StandardDialogs, FileDialogsAndMessageBoxesSpeakRussian)
{
    SetFileDialogRunner(nullptr);
    SetSystemMessageBoxHandler(nullptr);
    const struct {
        const char* What;
        std::function<void()> Show;
        std::vector<std::string> Texts;
    } cases[] = {
        {"open",
         [] {
             TOpenDialog d(nullptr);
             d.Title = "Открыть данные";
             d.Filter = "Файлы данных (*.grd)|*.grd";
             EXPECT_FALSE(d.Execute());
         },
         {"Открыть данные", "Перейти к:", "&Имя файла:", "Типы файлов:", "&Открыть", "Отмена"}},
        {"save",
         [] {
             TSaveDialog d(nullptr);
             d.Title = "Сохранить данные";
             EXPECT_FALSE(d.Execute());
         },
         {"Сохранить данные", "&Сохранить", "Отмена"}},
        {"question", [] { EXPECT_EQ(MessageBox("Сохранить?", "Подтверждение", MB_YESNOCANCEL), IDCANCEL); },
         {"Подтверждение", "Сохранить?", "&Да", "&Нет", "Отмена"}},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> texts = TextsOfDialog(c.Show);
        for (const std::string& t : c.Texts) EXPECT_TRUE(Shows(texts, t)) << c.What << ": " << t << " in " << Joined(texts);
        for (const char* english : {"Open", "&Open", "Save", "&Save", "Cancel", "&Yes", "&No", "File name:", "Look in:"})
            EXPECT_FALSE(Shows(texts, english)) << c.What << ": " << english;
    }
}

// The list of a folder names the kinds of its entries in Russian too.
TEST(StandardDialogs, TheFileListNamesFoldersAndFilesInRussian)
{
    SetFileDialogRunner(nullptr);
    const std::string folder = TempPath("file-kinds");
    ForceDirectories(folder + "/Проекты");
    WriteFileAtomic(folder + "/plan.grd", "data");
    WriteFileAtomic(folder + "/README", "text");
    const std::vector<std::string> texts = TextsOfDialog(
        [&] {
            TOpenDialog d(nullptr);
            d.InitialDir = folder;
            d.Filter = "Все файлы (*.*)|*";
            EXPECT_FALSE(d.Execute());
        },
        "Файл \"GRD\"");
    for (const char* kind : {"Проекты", "Папка", "plan.grd", "Файл \"GRD\"", "README", "Файл", "Тип"})
        EXPECT_TRUE(Shows(texts, kind)) << kind << " in " << Joined(texts);
    EXPECT_FALSE(Shows(texts, "Folder")) << Joined(texts);
}

}  // namespace
