#include "controls/TextEditor.h"

#include "foundation/Settings.h"
#include "foundation/Tools.h"
#include "platform/gui/Edits.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/FileDialogs.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SettingsFiles.h"
#include "platform/rtl/Utf8.h"

namespace {

constexpr const char* kFilter = "Файлы текстовые (*.txt)|*.txt|Все файлы (*.*)|*.*";

// The characters of the insert buttons.
const char* const kInserts[] = {"€", "§", "°", "±", "÷", "o", "×", "Данные", "‹", "›", "\"", "\"", "…", "‰", "©", "®",
                                "¤", "φ", "†"};

std::vector<std::string> SplitAt(const std::string& text, char sep)
{
    std::vector<std::string> out(1);
    for (char c : text) {
        if (c == sep)
            out.emplace_back();
        else
            out.back() += c;
    }
    return out;
}

std::string Join(const std::vector<std::string>& parts, const std::string& sep)
{
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) out += (i ? sep : "") + parts[i];
    return out;
}

// A text file's bytes as text: UTF-8 (a byte-order mark dropped), UTF-16 with its mark, else
// the program's ANSI code page.
std::string FileText(const std::string& bytes)
{
    if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) return bytes.substr(3);
    if (bytes.size() >= 2 && (bytes.compare(0, 2, "\xFF\xFE") == 0 || bytes.compare(0, 2, "\xFE\xFF") == 0)) {
        const bool little = bytes[0] == '\xFF';
        std::u16string units;
        for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
            const auto lo = static_cast<uint8_t>(bytes[little ? i : i + 1]);
            const auto hi = static_cast<uint8_t>(bytes[little ? i + 1 : i]);
            units += static_cast<char16_t>(lo | (hi << 8));
        }
        return Utf16ToUtf8(units);
    }
    return SettingsIsUtf8WithNonAscii(bytes) ? bytes : AnsiToUtf8(bytes);
}

// The lines of a memo's text (its line breaks "\r\n" or "\n").
std::vector<std::string> MemoLines(const std::string& text)
{
    std::vector<std::string> lines = SplitAt(text, '\n');
    for (std::string& l : lines)
        if (!l.empty() && l.back() == '\r') l.pop_back();
    return lines;
}

} // namespace

TF_TextEditor::TF_TextEditor(TComponent* AOwner) : TdxBar_Form(AOwner)
{
    SetName("F_TextEditor");
    SetCaption("Текст");
    HelpContext = 62620;
    SetPosition(poScreenCenter);
    SetClientSize(520, 340);

    P_Bar = new TPanel(this);
    P_Bar->SetBevelOuter(bvNone);
    P_Bar->SetAnchors(akLeft | akTop | akRight);
    P_Bar->SetParent(this);
    int x = 4, y = 2;
    auto barButton = [&](const std::string& caption, int width) {
        if (x + width > 516) {
            x = 4;
            y += 26;
        }
        auto* b = new TButton(this);
        b->SetCaption(caption);
        b->SetBounds(x, y, width, 24);
        b->SetTabStop(false);
        b->SetParent(P_Bar);
        x += width + 2;
        return b;
    };
    Btn_Open = barButton("Открыть", 64);
    Btn_SaveAs = barButton("Сохранить как", 96);
    Btn_Undo = barButton("Отменить", 64);
    Btn_Cut = barButton("Вырезать", 64);
    Btn_Copy = barButton("Копировать", 74);
    Btn_Paste = barButton("Вставить", 64);
    Btn_Delete = barButton("Удалить", 60);
    for (const char* c : kInserts) {
        TButton* b = barButton(c, Utf8Length(c) > 1 ? 52 : 24);
        b->OnClick = [this, b](TObject*) { InsertText(b->GetCaption()); };
        InsertButtons.push_back(b);
    }

    // The bar is as tall as its rows of buttons.
    const int barHeight = y + 26;
    P_Bar->SetBounds(0, 0, 520, barHeight);

    M_Text = new TMemo(this);
    M_Text->SetBounds(4, barHeight + 2, 512, 300 - barHeight - 2);
    M_Text->SetAnchors(akLeft | akTop | akRight | akBottom);
    M_Text->WordWrap = false;
    M_Text->SetParent(this);
    if (WindowFont) M_Text->Font->Assign(*WindowFont);

    auto bottomButton = [&](const std::string& caption, int left, int result) {
        auto* b = new TButton(this);
        b->SetCaption(caption);
        b->SetBounds(left, 306, 88, 25);
        b->SetAnchors(akRight | akBottom);
        b->ModalResult = result;
        b->SetParent(this);
        return b;
    };
    Btn_Close = bottomButton("&Закрыть", 236, mrCancel);
    Btn_OK = bottomButton("OK", 236, mrOk);
    Btn_OK->SetDefault(true);
    Btn_Cancel = bottomButton("&Закрыть", 330, mrCancel);
    Btn_Cancel->Cancel = true;
    Btn_Help = bottomButton("Справк&а", 424, mrNone);

    Btn_Open->OnClick = [this](TObject*) { OpenFile(); };
    Btn_SaveAs->OnClick = [this](TObject*) { SaveFileAs(); };
    Btn_Undo->OnClick = [this](TObject*) { M_Text->Undo(); };
    Btn_Cut->OnClick = [this](TObject*) { M_Text->CutToClipboard(); };
    Btn_Copy->OnClick = [this](TObject*) { M_Text->CopyToClipboard(); };
    Btn_Paste->OnClick = [this](TObject*) { M_Text->PasteFromClipboard(); };
    Btn_Delete->OnClick = [this](TObject*) { M_Text->ClearSelection(); };
    G_NotReadOnly = {Btn_Open, Btn_Undo, Btn_Cut, Btn_Paste, Btn_Delete};
    G_NotReadOnly.insert(G_NotReadOnly.end(), InsertButtons.begin(), InsertButtons.end());
    SetReadOnly(false);
    RestoreFormSize(this, ssUserEdition);
}

TF_TextEditor::~TF_TextEditor() = default;

void TF_TextEditor::SetReadOnly(bool ReadOnly)
{
    M_Text->SetReadOnly(ReadOnly);
    Btn_Close->SetVisible(ReadOnly);
    Btn_OK->SetVisible(!ReadOnly);
    // Closing a read-only text is all the close button does; one button says so.
    Btn_Cancel->SetVisible(!ReadOnly);
    for (TControl* c : G_NotReadOnly) c->SetEnabled(!ReadOnly);
}

void TF_TextEditor::SetEditedText(const std::string& Text) { M_Text->SetText(Join(SplitAt(Text, '|'), "\n")); }

std::string TF_TextEditor::EditedText() const
{
    if (MultiLine && dynamic_cast<TCustomMemo*>(Owner())) return M_Text->GetText();
    return Join(MemoLines(M_Text->GetText()), MultiLine ? "|" : " ");
}

bool TF_TextEditor::LoadFromFile(const std::string& FileName)
{
    std::string bytes;
    if (!ReadFileBytes(FileName, bytes)) return false;
    std::string text = Join(MemoLines(FileText(bytes)), "\n");
    if (M_Text->GetMaxLength() > 0 && Utf8Length(text) > static_cast<size_t>(M_Text->GetMaxLength()))
        text = Utf8Left(text, M_Text->GetMaxLength());
    M_Text->SetText(text);
    return true;
}

bool TF_TextEditor::SaveToFile(const std::string& FileName)
{
    try {
        WriteFileAtomic(FileName, Join(MemoLines(M_Text->GetText()), "\r\n") + "\r\n");
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void TF_TextEditor::InsertText(const std::string& Text)
{
    if (M_Text->GetReadOnly()) return;
    M_Text->SetSelText(Text);
    if (M_Text->CanFocus()) M_Text->SetFocus();
}

void TF_TextEditor::OpenFile()
{
    if (M_Text->GetReadOnly()) return;
    TOpenDialog d(this);
    d.Title = "Otwórz";
    d.Filter = kFilter;
    d.DefaultExt = "txt";
    d.Options |= OpenOptionBit(ofFileMustExist);
    if (d.Execute()) LoadFromFile(d.FileName);
}

void TF_TextEditor::SaveFileAs()
{
    TSaveDialog d(this);
    d.Title = "Zachowaj jako";
    d.Filter = kFilter;
    d.DefaultExt = "txt";
    d.Options |= OpenOptionBit(ofOverwritePrompt);
    if (d.Execute()) SaveToFile(d.FileName);
}

void TF_TextEditor::DoShow()
{
    TdxBar_Form::DoShow();
    if (M_Text->CanFocus()) M_Text->SetFocus();
    M_Text->SetSelStart(0);
    M_Text->SetSelLength(0);
}

void TF_TextEditor::DoClose(TCloseAction& Action)
{
    SaveFormSize(this, ssUserEdition);
    TdxBar_Form::DoClose(Action);
}

bool EditTextInEditor(TControl* Control, bool MultiLine, bool ReadOnly, const TSetTextEvent& OnSetText,
                      const std::string& Text, int CharSet, int MaxLength)
{
    TF_TextEditor editor(Control);
    editor.MultiLine = MultiLine;
    editor.M_Text->SetMaxLength(MaxLength);
    if (CharSet) editor.M_Text->Font->SetCharset(CharSet);
    editor.SetReadOnly(ReadOnly);
    editor.SetEditedText(Text);
    if (editor.ShowModal() != mrOk) return false;
    const std::string edited = editor.EditedText();
    if (OnSetText)
        OnSetText(Control, edited, "");
    else if (auto* edit = dynamic_cast<TCustomEdit*>(Control))
        edit->SetText(edited);
    return true;
}
