// Record-bound table data and the in-place editor: the help and pull-down of a cell come from
// the cell's field, and entering a cell tells the field its editor has come.
#include "datafw/JwDB.h"
#include "platform/rtl/SysUtils.h"
#include "tables/Tab.h"
#include "tables/TabEdit.h"
#include "tables/TabRecord.h"

namespace {

// Where a text picked from the field's list goes: inserted at the caret or replacing the text,
// as the field wants it.
TSetTextEvent TabRecordEditSetter(TTabEdit& Editor, const TCustomJwField& Field)
{
    if (Field.SetTextMode == stmInsert)
        return [&Editor](TObject* Sender, const std::string& Value, const std::string& Prefix) {
            Editor.InsertText(Sender, Value, Prefix);
        };
    return [&Editor](TObject* Sender, const std::string& Value, const std::string& Prefix) {
        Editor.ReplaceText(Sender, Value, Prefix);
    };
}

}  // namespace

void TCustomDBTabData::CellHelp(TObject* Editor, int32_t Row, int32_t Col, const std::string& Text,
                                const std::string& DefaultHelp, TSetTextMode& SetTextMode, bool& ShowDefaultHelp)
{
    TCustomTabData::CellHelp(Editor, Row, Col, Text, DefaultHelp, SetTextMode, ShowDefaultHelp);
    auto* editor = dynamic_cast<TTabEdit*>(Editor);
    if (Row < 0 || Col < 0 || !editor || !ShowDefaultHelp || !SelectRow(Row)) return;
    TCustomJwField* field = GetCellField(Row, Col);
    if (!field) return;
    ShowDefaultHelp = !field->PullDown(editor, Trim(Text), TabRecordEditSetter(*editor, *field));
}

bool TCustomDBTabData::CellPullDown(TObject* Editor, int32_t Row, int32_t Col, int32_t X, int32_t Y, int32_t W,
                                    int32_t H, const std::string& Text)
{
    if (!TCustomTabData::CellPullDown(Editor, Row, Col, X, Y, W, H, Text)) return false;
    auto* editor = dynamic_cast<TTabEdit*>(Editor);
    if (!editor || !SelectRow(Row)) return true;
    TCustomJwField* field = GetCellField(Row, Col);
    if (!field) return true;
    field->PullDownAt(editor, Trim(Text), TabRecordEditSetter(*editor, *field), X, Y, W, H);
    return false;
}

void TCustomDBTabData::CellEnter(int32_t Row, int32_t Col)
{
    if (FRowRecord) FRowRecord->UpdateControls(-1, false);
    TCustomTabData::CellEnter(Row, Col);
    TTab* tab = ActiveTab();
    TTabEdit* editor = tab ? tab->GetEditor() : nullptr;
    if (editor && editor->GetJwField()) editor->GetJwField()->DoControlEnter(editor);
}
