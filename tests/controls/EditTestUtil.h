#pragma once
// A shown form with a few edits, typing as the keyboard does, and the messages the silent-mode
// log received meanwhile.
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "foundation/MsgBox.h"
#include "platform/gui/Edits.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Utf8.h"

struct TEditForm {
    TEditForm()
    {
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(20, 20, 360, 200);
        Other = new TEdit(Form.get());
        Other->SetParent(Form.get());
        Other->SetBounds(8, 160, 100, 21);
    }
    template <class T>
    T* Add(int top = 8, int width = 150)
    {
        auto* e = new T(Form.get());
        e->SetParent(Form.get());
        e->SetBounds(8, top, width, 21);
        return e;
    }
    void Show()
    {
        Form->Show();
        Other->SetFocus();
    }
    // Enters the edit, types the text over what it holds and leaves it.
    void TypeInto(TCustomEdit* e, const std::string& text)
    {
        e->SetFocus();
        e->SelectAll();
        KeyboardKeyDown(e, VK_DELETE, 0);
        for (char32_t c : Utf8Decode(text)) KeyboardChar(e, c);
        Other->SetFocus();
    }
    std::unique_ptr<TForm> Form;
    TEdit* Other = nullptr;
};

// Collects the lines the silent-mode log gets from now on.
class TLogWatch {
public:
    TLogWatch() : FStart(Size()) {}
    std::string Text() const
    {
        std::ifstream f(SilentLogFileName, std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        const std::string all = ss.str();
        // The log is written in the ANSI code page.
        return FStart < all.size() ? AnsiToUtf8(all.substr(FStart)) : std::string();
    }
    int Count(const std::string& part) const
    {
        const std::string t = Text();
        int n = 0;
        for (size_t p = t.find(part); p != std::string::npos; p = t.find(part, p + part.size())) ++n;
        return n;
    }

private:
    static size_t Size()
    {
        std::ifstream f(SilentLogFileName, std::ios::binary | std::ios::ate);
        return f ? static_cast<size_t>(f.tellg()) : 0;
    }
    size_t FStart;
};
