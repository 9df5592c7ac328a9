#pragma once
// Pipes, bypasses, plan-view pipes, distant-pipe connections and one-pipe loops read back from the
// results file: each is its model object under the model's code plus 10000, with the results the
// run wrote.
#include <cstdint>
#include <string>
#include <vector>

#include "drawing16/BasgrobjLabels.h"
#include "model/HvVectPicture.h"
#include "model/Pipe1.h"
#include "model/Pom.h"
#include "model/PrzewCon.h"
#include "model/PrzewRzut.h"
#include "model/Przew.h"
#include "model/ZCObject.h"

// A result object whose results record is its model's own record.
template <class Model, uint16_t Code>
class TWSameRecord : public Model {
public:
    static constexpr uint16_t ClassCode = Code;
    uint16_t GetRegistrationCode() const override { return Code; }
};

// A pipe or bypass read with its results: the data record, the calculated values, the chosen size
// and the fitting list; its kind set again. Saving it writes the record it read.
template <class Model, uint16_t Code, uint8_t Kind>
class TWResultPipe : public Model {
public:
    static constexpr uint16_t ClassCode = Code;
    uint16_t GetRegistrationCode() const override { return Code; }
    void Load(TObjectStream16& s) override
    {
        this->LoadResults(s);
        this->ObjectKind = Kind;
    }
    void Store(TObjectStream16& s) override { this->StoreResults(s); }
    // In result tables a pipe takes its line and one line per fitting listed under it.
    int32_t GetLineCount() override { return this->LineCount(); }
    int32_t GetMinPrnLines(int32_t line) override { return this->LineCount() - line; }
    void GetResultTableLine(int32_t index, std::string& text) override
    {
        text.clear();
        this->GetLineText(index, text);
    }
    // m as the calculation took it.
    double Length() override { return this->CalculatedLength; }
    // Picked on the results drawing, or by its label: the pipe tables go to its first line. None
    // of the data pipe's selection notices is given.
    void OnSelect() override { TellResultObjectSelected(PipesResultTab, *this); }
    void DoUnselect() override {}
    void AttachedSelected(TGraphObject16* obj) override
    {
        if (dynamic_cast<v16::TLabelObject*>(obj)) OnSelect();
    }

protected:
    void LoadDataRecord(TObjectStream16& s) override { Model::Load(s); }
};

class TWPrzewodZ : public TWResultPipe<TPrzewodZ, 10800, okSupplyPipe> {};
class TWPrzewodP : public TWResultPipe<TPrzewodP, 10801, okReturnPipe> {};
class TWPipe1Pipe : public TWResultPipe<TPipe1Pipe, 10828, okOnePipe> {};
class TWByPass1PipeV : public TWResultPipe<TByPass1PipeV, 10830, okBypassV> {};
// The horizontal and the ZZ bypass are read as the vertical one, with their own kinds.
class TWByPass1PipeH : public TWResultPipe<TByPass1PipeV, 10831, okBypassH> {};
class TWByPass1PipeZZ : public TWResultPipe<TByPass1PipeV, 10833, okBypassZZ> {
public:
    // The results draw it 5 units higher than stored.
    static constexpr int32_t Shift = 5;
    void Load(TObjectStream16& s) override;
    void Store(TObjectStream16& s) override;
    // Selected as the data bypass is: it moves no table.
    void OnSelect() override { TByPass1PipeV::OnSelect(); }
    void DoUnselect() override { TByPass1PipeV::DoUnselect(); }
    void AttachedSelected(TGraphObject16* obj) override { TByPass1PipeV::AttachedSelected(obj); }
};

// A plan-view pipe of the results: selected as on the data drawing, then the pipe it stands for
// is highlighted and the pipe tables go to that pipe's first line.
template <class Model, uint16_t Code>
class TWResultPipeView : public TWSameRecord<Model, Code> {
public:
    void OnSelect() override
    {
        Model::OnSelect();
        if (TGraphObject16* linked = this->GetLinkedObject()) {
            linked->Highlight();
            TellResultObjectSelected(PipesResultTab, *linked);
        }
    }
};

class TWPrzewCONObject : public TWSameRecord<TPrzewCONObject, 10802> {};
class TWPrzewodZRzut : public TWResultPipeView<TPrzewodZRzut, 10825> {};
class TWPrzewodPRzut : public TWResultPipeView<TPrzewodPRzut, 10826> {};
class TWPipe1PipeView : public TWResultPipeView<TPipe1PipeView, 10829> {};
class TWZCObject : public TWSameRecord<TZCObject, 10810> {};
// A room rectangle; it joins the room of its stored number in its picture's room list.
class TWPomObject : public TWSameRecord<TPomObject, 10804> {
public:
    // Picked on the results drawing, or by its label: the rooms tables go to its room's row. A
    // rectangle without a room moves nothing and gets none.
    void OnSelect() override
    {
        if (Room) TellResultObjectSelected(RoomsResultTab, *this);
    }
    void AttachedSelected(TGraphObject16* obj) override
    {
        if (dynamic_cast<v16::TLabelObject*>(obj)) OnSelect();
    }
};

// A one-pipe loop read back: its record, the ids of its members and of its supply and return
// sections; the links come once the picture is read.
class TWOnePipeOdb : public TOnePipeOdb {
public:
    static constexpr uint16_t ClassCode = 10832;
    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void Load(TObjectStream16& s) override;
    // Writes the results record it read, with the ids of the members and sections it found.
    void Store(TObjectStream16& s) override;
    // The members found by their ids in stored order (ids naming nothing are skipped), the
    // bypasses of kinds 75 and 76 among them, and the two sections; the id list goes.
    void ResolveLinks() override;
    TDzialka* ResultSupplySection() const { return FSupply; }
    // The loop is one item of the receivers' result tables: its members' lines one after the
    // other, in member order.
    int32_t GetLineCount() override;
    int32_t GetMinPrnLines(int32_t line) override;
    void GetResultTableLine(int32_t line, std::string& text) override;
    void GetCircuitHeaderText(std::string& text) override;
    // The member holding the line and the line inside it; nil past the members.
    TGraphObject16* GetMemberAtLine(int32_t line, int32_t& offset) const;
    TDzialka* ResultReturnSection() const { return FReturn; }

    // The loop's pieces in stored order (on the picture; not owned).
    std::vector<TGraphObject16*> Members;

private:
    TDzialka* FSupply = nullptr;
    TDzialka* FReturn = nullptr;
};
