#pragma once
// A record-bound table of the tests: rows are objects with a name, a length and a note; the
// record has a required text field, a real field with range, step and units, and a note field
// that is not required.
#include <memory>
#include <string>
#include <vector>

#include "datafw/JwDB.h"
#include "datafw/JwDBNumeric.h"
#include "datafw/JwDBString.h"
#include "platform/gui/Forms.h"
#include "tables/Tab.h"
#include "tables/TabRecord.h"

struct TTabRecordRow : public TObject {
    TTabRecordRow(std::string name, double length, std::string note)
        : Name(std::move(name)), Length(length), Note(std::move(note))
    {
    }
    std::string Name;
    double Length;
    std::string Note;
};

struct TabRecordFixture {
    explicit TabRecordFixture(int rows = 3)
    {
        Root = std::make_unique<TComponent>(nullptr);
        Rec = new TJwDBRecord(Root.get());
        Name = AddText("Name", "Name", 8, [](TTabRecordRow& r) -> std::string& { return r.Name; });
        Length = new TEventFloatField(Rec);
        Length->SetName("Length");
        Length->SetRecord(Rec);
        Length->SetTabCaption("Length");
        Length->SetUnits("m");
        Length->SetTabDisplayLength(8);
        Length->SetAlignment(taRightJustify);
        Length->SetNumFp(1);
        Length->SetMinValue(0);
        Length->SetMaxValue(100);
        Length->Increment = 0.5;
        Length->OnGetValue = [](TCustomJwField* f, double& v) {
            if (auto* r = dynamic_cast<TTabRecordRow*>(f->GetLinkedObject())) v = r->Length;
        };
        Length->OnSetValue = [](TCustomJwField* f, double v) {
            if (auto* r = dynamic_cast<TTabRecordRow*>(f->GetLinkedObject())) r->Length = v;
        };
        Note = AddText("Note", "Note", 6, [](TTabRecordRow& r) -> std::string& { return r.Note; });
        Note->SetRequired(false);
        for (int i = 0; i < rows; ++i)
            Rows.push_back(std::make_unique<TTabRecordRow>("p" + std::to_string(i), i * 1.5, "n" + std::to_string(i)));
        Data = new TDBTabData(Root.get());
        Data->OnGetCount = [this](TObject*, int32_t& n) { n = static_cast<int32_t>(Rows.size()); };
        Data->OnGetRecordLinkedObject = [this](TObject*, int32_t row, TObject*& o) {
            o = row >= 0 && row < static_cast<int32_t>(Rows.size()) ? Rows[static_cast<size_t>(row)].get() : nullptr;
        };
        Data->OnInsRow = [this](TObject*, int32_t row, bool& ok) {
            ok = static_cast<int32_t>(Rows.size()) < MaxRows;
            if (ok) Rows.insert(Rows.begin() + row, std::make_unique<TTabRecordRow>("", -1e17, ""));
        };
        Data->OnDelRow = [this](TObject*, int32_t row, bool& ok) {
            ok = row >= 0 && row < static_cast<int32_t>(Rows.size());
            if (ok) Rows.erase(Rows.begin() + row);
        };
        Data->SetJwDBRecord(Rec);
    }

    template <class Access>
    TEventStringField* AddText(const std::string& name, const std::string& caption, int width, Access access)
    {
        auto* f = new TEventStringField(Rec);
        f->SetName(name);
        f->SetRecord(Rec);
        f->SetTabCaption(caption);
        f->SetTabDisplayLength(width);
        f->OnGetText = [access](TCustomJwField* s, std::string& t, bool, bool& useDefault) {
            useDefault = false;
            if (auto* r = dynamic_cast<TTabRecordRow*>(s->GetLinkedObject())) t = access(*r);
        };
        f->OnSetText = [access](TCustomJwField* s, const std::string& t, bool&) {
            if (auto* r = dynamic_cast<TTabRecordRow*>(s->GetLinkedObject())) access(*r) = t;
        };
        return f;
    }

    // A window on a shown form over the data.
    TTab* ShowWindow(int width = 400, int height = 200)
    {
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(10, 10, width + 20, height + 20);
        Window = new TTab(Form.get());
        Window->SetParent(Form.get());
        Window->SetBounds(0, 0, width, height);
        Window->SetColor(clWhite);
        Window->NoAppend = true;
        Window->SetTabData(Data);
        Form->Show();
        return Window;
    }

    void Select(TPoint from, TPoint to)
    {
        Window->MoveCursor(from, false);
        Window->MoveCursor(to, true);
    }
    void Send(uint32_t msg) { Window->Perform(msg, 0, 0); }

    std::string Line(int row)
    {
        std::string s;
        Data->GetLineText(row, s);
        return s;
    }

    // Rows outlive the records linked to them; the window goes before its data.
    std::vector<std::unique_ptr<TTabRecordRow>> Rows;
    std::unique_ptr<TComponent> Root;
    std::unique_ptr<TForm> Form;
    TJwDBRecord* Rec = nullptr;
    TEventStringField* Name = nullptr;
    TEventFloatField* Length = nullptr;
    TEventStringField* Note = nullptr;
    TDBTabData* Data = nullptr;
    TTab* Window = nullptr;
    int32_t MaxRows = 100;
};

// "¦" written as "|".
inline std::string TabRecordBars(std::string s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s.compare(i, 2, "\xC2\xA6") == 0) {
            out += '|';
            ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}
