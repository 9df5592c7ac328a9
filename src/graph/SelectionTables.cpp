// The property tables of the selected drawing objects: four lists kept in step with the
// pictures' selections, shown as record-bound tables whose cell edits are undo steps of the
// object's picture.
#include "graph/DMGraph.h"

#include <algorithm>

#include "datafw/JwDB.h"
#include "datafw/JwDBBoolean.h"
#include "datafw/JwDBInteger.h"
#include "datafw/JwDBNumeric.h"
#include "datafw/JwDBString.h"
#include "datafw/LookUp.h"
#include "controls/DMStyles.h"
#include "datafw/CustomCat.h"
#include "foundation/EmptyValues.h"
#include "foundation/MsgBox.h"
#include "foundation/TextToValue.h"
#include "graph/BlockObjects.h"
#include "graph/Blocks.h"
#include "graph/CommandObjects.h"
#include "graph/DimAidObjects.h"
#include "graph/DrawWnd.h"
#include "graph/FSelectFontName.h"
#include "foundation/GlobalDrawConfig.h"
#include "graph/GraphObject.h"
#include "graph/LabelObjects.h"
#include "graph/Layer.h"
#include "graph/PictureObject.h"
#include "graph/PictureUndo.h"
#include "graph/TextObjects.h"
#include "graph/VectPicture.h"
#include "platform/gui/Graphics.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TypInfo.h"
#include "platform/rtl/Utf8.h"
#include "tables/TabRecord.h"
#include "tables/Tab.h"

namespace {

// The kind goes out through ShowTableCallback to say which table is wanted, so these values are
// part of what the receiver relies on. Inside this code only kRefPoint is tested for, where
// reference points behave differently.
enum : int32_t { kText = 1, kGraphic = 2, kRefPoint = 3, kDrawAid = 5 };

// Option sets: the look-up's item at index n names bit n by its key (the item's id text).
std::string OptionsToText(uint32_t Value, const TCustomLookUp& Keys)
{
    std::string text;
    // Bits are written from low to high, so a set has one text form: with the keys A, B, C the
    // value 5 gives "A;C". A bit beyond the last key is shown as its number.
    for (int bit = 0; bit < 32; ++bit) {
        if (!(Value & (uint32_t(1) << bit))) continue;
        if (!text.empty()) text += ';';
        text += bit < Keys.Count() ? Keys.GetItem(bit)->GetIdStr() : IntToStr(bit);
    }
    return text;
}

int KeyIndex(const std::string& Word, const TCustomLookUp& Keys)
{
    // The comparison is exact, so callers put the text in upper case first and a key with
    // lower-case letters would not be found. With a repeated key the first one wins.
    for (int i = 0; i < Keys.Count(); ++i)
        if (Keys.GetItem(i)->GetIdStr() == Word) return i;
    return -1;
}

std::vector<std::string> SplitOptions(const std::string& Text)
{
    std::vector<std::string> words;
    std::string word;
    // The added ";" closes the last word without a separate step after the loop. "A; B" gives "A"
    // and "B"; an empty text still gives one empty word, which callers have to expect.
    for (char c : Text + ";") {
        if (c != ';') {
            word += c;
            continue;
        }
        words.push_back(Trim(word));
        word.clear();
    }
    return words;
}

// An integer property field shown as option keys joined by ";".
uint32_t TextToOptions(const std::string& Text, const TCustomLookUp& Keys)
{
    // Unknown words are passed over silently, and order and repetition do not matter: with the
    // keys A, B, C the text "c;a;a" gives 5. The index serves as a shift count, so the look-up may
    // hold at most 32 items.
    uint32_t value = 0;
    for (const std::string& word : SplitOptions(AnsiUpperCase(Text)))
        if (const int bit = KeyIndex(word, Keys); bit >= 0) value |= uint32_t(1) << bit;
    return value;
}

// Its pull-down edits the cell's set as check boxes and hands the set's text back to the cell
// however the window closes; the cell's edit then changes the object, one undo step. The window
// works on a field of its own: the row record follows whichever row the table paints meanwhile.
void MakeOptionsField(TCustomJwField* Field, const TCustomLookUp* Keys, bool PointOptions)
{
    // Each handler below captures Keys as a raw pointer. The look-up has to exist before the field
    // is set up and must outlive it.
    Field->SetBtnStyle(btnsArrowDown);
    Field->OnPullDown = [Keys, PointOptions](TObject* Sender, const TSetTextEvent& OnSetText, const std::string& Text,
                                             int, int, int, int) {
        TJwDBRecord record(nullptr);
        auto* set = new TDataIntegerField(&record);
        set->SetRecord(&record);
        // The window starts from the text handed over by the cell and not from the object's stored
        // value, so what the user has typed so far is taken along.
        set->SetAsInteger(static_cast<int32_t>(TextToOptions(Text, *Keys)));
        auto* options = const_cast<TCustomLookUp*>(Keys);
        if (PointOptions)
            EditRefPointsOptions(nullptr, options, set);
        else
            EditMoveScaleOptions(nullptr, options, set);
        // The text is rebuilt from the set, so it comes back in bit order and without words that
        // are no key, even if nothing was changed in the window.
        if (OnSetText) OnSetText(Sender, OptionsToText(static_cast<uint32_t>(set->GetAsInteger()), *Keys), {});
    };
    Field->SetCharCase(ecUpperCase);
    Field->SetRequired(false);
    Field->OnGetText = [Keys](TCustomJwField* Sender, std::string& Text, bool, bool& UseDefaultProc) {
        UseDefaultProc = false;
        // Without a linked object there is no value to read, so the cell is blank. An empty set
        // looks the same, as no bit gives a word.
        Text = Sender->GetLinkedObject() ? OptionsToText(static_cast<uint32_t>(Sender->GetAsInteger()), *Keys)
                                         : std::string();
    };
    Field->OnSetText = [Keys](TCustomJwField* Sender, const std::string& Text, bool&) {
        Sender->SetAsInteger(static_cast<int32_t>(TextToOptions(Text, *Keys)));
    };
    Field->OnCheckText = [Keys](TCustomJwField*, bool ShowErrMsg, bool, const std::string& Text, uint8_t& Result,
                                bool& UseDefaultProc) {
        UseDefaultProc = false;
        const std::string text = AnsiUpperCase(Trim(Text));
        // An empty text stands for the empty set and is accepted: Result stays as the caller
        // prepared it.
        if (text.empty()) return;
        for (const std::string& word : SplitOptions(text)) {
            // Unlike TextToOptions, which drops unknown words, the check refuses the text at the
            // first one, so a mistyped key is reported instead of being lost when the value is
            // set.
            if (KeyIndex(word, *Keys) >= 0) continue;
            // The message is left in CheckResult in any case; the message box comes only when the
            // caller asked for it.
            CheckResult->SetMessage(0, 2916, {word});
            Result = ckMessage;
            if (ShowErrMsg) ShowErrorFmtById(2916, {word});
            return;
        }
    };
}

// Null both for a field with no linked object and for one linked to something other than a drawing
// object, so one test by the caller covers the two.
TGraphObject* ObjectOf(TCustomJwField* Field) { return dynamic_cast<TGraphObject*>(Field->GetLinkedObject()); }

void SetLayerByName(TGraphObject& Object, const std::string& Name)
{
    TVectPicture* picture = Object.GetPicture();
    TLayer* layer = picture ? picture->FindLayer(Trim(Name)) : nullptr;
    // An unknown name, the layer the object is already on, or a layer that does not accept it
    // leaves everything as it was, without a message.
    if (!layer || layer == Object.GetLayer() || !Object.AcceptsLayer(layer)) return;
    // Taken out of the old layer before it joins the new one, so the object is not listed in two
    // layers at once.
    if (Object.GetLayer()) Object.GetLayer()->Remove(&Object);
    layer->Add(&Object);
}

// The object properties the tables read and write.
void RegisterObjectProperties()
{
    using G = TGraphObject;
    // The names are what the fields refer to in their ValueProperty, so a name changed here has to
    // be changed in the record builders below as well. ObjClass has an empty setter, which makes
    // it read-only whatever the field allows. FLayerName moves the object between layers instead
    // of storing a text.
    RegisterPublishedProperties<G>({
        MakeProp<G>("ObjClass", [](const G& o) { return o.ObjClass; }, [](G&, uint8_t) {}),
        // Reading the style may make a pen that became wide solid (the tables hold live objects).
        MakeProp<G>("PenStyle", [](const G& o) { return const_cast<G&>(o).ReadPenStyle(); },
                    [](G& o, int32_t v) { o.SetPenStyle(v); }),
        MakeProp<G>("PenWidth", [](const G& o) { return o.GetPenWidth(); }, [](G& o, int32_t v) { o.SetPenWidth(v); }),
        MakeProp<G>("PenColor", [](const G& o) { return o.GetPenColor(); }, [](G& o, int32_t v) { o.SetPenColor(v); }),
        MakeProp<G>("BrushColor", [](const G& o) { return o.GetBrushColor(); },
                    [](G& o, int32_t v) { o.SetBrushColor(v); }),
        MakeProp<G>("BrushStyle", [](const G& o) { return o.GetBrushstyle(); },
                    [](G& o, int32_t v) { o.SetBrushstyle(v); }),
        MakeProp<G>("Filled", [](const G& o) { return o.GetFilled(); }, [](G& o, bool v) { o.SetFilled(v); }),
        MakeProp<G>("FLayerName", [](const G& o) { return o.GetLayerName(); },
                    [](G& o, std::string v) { SetLayerByName(o, v); }),
        MakeProp<G>("FontName", [](const G& o) { return o.GetFontName(); },
                    [](G& o, std::string v) { o.SetFontName(v); }),
        MakeProp<G>("FontSize", [](const G& o) { return o.GetFontSize(); }, [](G& o, int32_t v) { o.SetFontSize(v); }),
        MakeProp<G>("FontStyle", [](const G& o) { return o.GetFontStyle(); },
                    [](G& o, int32_t v) { o.SetFontStyle(v); }),
        MakeProp<G>("FontColor", [](const G& o) { return o.GetFontColor(); },
                    [](G& o, int32_t v) { o.SetFontColor(v); }),
        MakeProp<G>("MoveScaleOptions", [](const G& o) { return o.GetMoveScaleOptions(); },
                    [](G& o, int32_t v) { o.SetMoveScaleOptions(v); }),
        MakeProp<G>("MoveScaleIdStr", [](const G& o) { return o.GetMoveScaleIdStr(); },
                    [](G& o, std::string v) { o.SetMoveScaleIdStr(v); }),
        MakeProp<G>("IdStr", [](const G& o) { return o.GetIdStr(); }, [](G& o, std::string v) { o.SetIdStr(v); }),
    });
    using T = TTextObject;
    RegisterPublishedProperties<T>({
        MakeProp<T>("Text", [](const T& o) { return o.GetText(); }, [](T& o, std::string v) { o.SetText(v); }),
        MakeProp<T>("Align", [](const T& o) { return o.GetAlign(); }, [](T& o, int32_t v) { o.SetAlign(v); }),
    });
    // A text label shows its one line in the texts table; its alignment is always left.
    using TL = TTextLabelObject;
    RegisterPublishedProperties<TL>({
        MakeProp<TL>("Text", [](const TL& o) { return o.Text; }, [](TL& o, std::string v) { o.SetText(v); }),
        MakeProp<TL>("Align", [](const TL& o) { return o.GetAlign(); }, [](TL&, int32_t) {}),
    });
    using B = TBlockObject;
    RegisterPublishedProperties<B>({
        MakeProp<B>("BlockSymbol", [](const B& o) { return o.BlockSymbol; },
                    [](B& o, std::string v) { o.SetBlockSymbol(v); }),
    });
    using R = TRelativeInsertionPointObject;
    // These go straight to the members with no setter in between, so nothing else follows from a
    // write. The reset of ObjectType after a new RelatedClass is done by the field's OnChange in
    // CreateRefPointRecord.
    RegisterPublishedProperties<R>({
        MemberProp("Order", &R::Order),
        MemberProp("LayerId", &R::LayerId),
        MemberProp("RelatedClass", &R::RelatedClass),
        MemberProp("ObjectType", &R::ObjectType),
        MemberProp("PointId", &R::PointId),
        MemberProp("RotAngleRad", &R::RotAngleRad),
        MemberProp("Options", &R::Options),
    });
    using D = TDimAidGrid;
    RegisterPublishedProperties<D>({
        MakeProp<D>("GridDeltaXm", [](const D& o) { return o.GetGridDeltaXm(); },
                    [](D& o, double v) { o.SetGridDeltaXm(v); }),
        MakeProp<D>("GridDeltaYm", [](const D& o) { return o.GetGridDeltaYm(); },
                    [](D& o, double v) { o.SetGridDeltaYm(v); }),
    });
}

// Creates a field of the given type on the record and ties it to a published property of the
// linked object. Property must be one of the names registered in RegisterObjectProperties. The
// pointer returned is for further settings; callers do not delete it.
template <class F>
F* NewField(TJwDBRecord* Record, const char* Name, const std::string& Caption, const char* Property,
            const std::string& Hint)
{
    auto* f = new F(Record);
    f->SetName(Name);
    f->SetCaption(Caption);
    f->SetHint(Hint);
    f->SetRecord(Record);
    f->ValueProperty = Property;
    return f;
}

TJwDBRecord* NewRecord(TComponent* Owner, const char* Name)
{
    auto* r = new TJwDBRecord(Owner);
    r->SetName(Name);
    return r;
}

// A colour emptied by the user goes back to the layer's (-1).
void EmptyColorIsByLayer(TCustomJwField* Field)
{
    // Not required, so that an empty text gets through to the handler. The handler replaces one
    // set earlier on the field; a text that is not empty goes on to the default conversion.
    Field->SetRequired(false);
    Field->OnSetText = [](TCustomJwField* Sender, const std::string& Text, bool& UseDefaultProc) {
        if (Trim(Text).empty())
            Sender->SetAsInteger(-1);
        else
            UseDefaultProc = true;
    };
}

}  // namespace

// Builds one table over a record and a live selection list. The handlers capture List by
// reference, so it has to be a member that outlives the table, and the table shows its current
// content without a copy: whoever changes the list must tell the table afterwards.
TCustomTabData* TDM_Graph::MakeSelectionTable(const char* Name, TJwDBRecord* Record, std::vector<TGraphObject*>& List,
                                               int32_t Kind)
{
    auto* table = new TDBTabData(this);
    table->SetName(Name);
    table->SetJwDBRecord(Record);
    table->SetJwDBRowRecord(Record);
    table->SortEnabled = true;
    table->SetShowUnits(false);
    table->SetRowMask(268435455);
    table->SetCompareKey(0);
    table->OnGetCount = [&List](TObject*, int32_t& Count) { Count = static_cast<int32_t>(List.size()); };
    table->OnGetRecordLinkedObject = [&List](TObject*, int32_t Row, TObject*& Object) {
        // The bounds are checked because a row number may be older than the list; a row that is
        // gone gives no object.
        Object = Row >= 0 && Row < static_cast<int32_t>(List.size()) ? List[Row] : nullptr;
    };
    // A column sort orders the list itself once, by the column's values, ties kept in order.
    table->OnCompareKeyChange = [table, Record, &List](TObject*, int32_t Key) {
        // AddItem sets the key to -1, which names no column and leaves the rows in their present
        // order.
        if (Key < 0 || Key >= Record->GetViewFieldCount()) return;
        // Only a result below 0 counts as "before". Equal values must compare as not less in both
        // directions, which std::stable_sort needs for a valid order.
        std::stable_sort(List.begin(), List.end(), [Record, Key](TGraphObject* A, TGraphObject* B) {
            return Record->CompareItemsByField(A, B, true, Key) < 0;
        });
        table->InvalidateTabs();
    };
    // A change of many lines at once (a paste, a fill) shows the rows and the drawing again.
    table->OnMultiLine = [table, &List](TObject*, uint8_t Flags) {
        // The picture to repaint is taken from the first row, which serves for the whole list as
        // long as its objects belong to one picture.
        if (!Flags || List.empty()) return;
        table->DataChanged();
        if (TVectPicture* picture = List.front()->GetPicture()) picture->RepaintWindows();
    };
    // Every cell edit is one undo step of the object's picture.
    table->OnChangeCell = [this, table, &List](TObject*, int32_t Row, int32_t Col, const std::string& OldCell,
                                               const std::string&, const std::string&) {
        if (Row < 0 || Row >= static_cast<int32_t>(List.size())) return;
        TGraphObject* object = List[Row];
        TVectPicture* picture = object->GetPicture();
        // Without a picture or an undo list the cell keeps its new value, but no step is recorded
        // and nothing is marked as modified.
        if (!picture || !picture->GetUndo()) return;
        // The table and rows of the last edit are published before the step is made.
        // ResetSelection sets both back to null.
        jwgraph::ObjectTableData = table;
        jwgraph::ObjectTableRows = &List;
        // The step gets the object and not its row number, which the next sort would make stale,
        // together with the column and the text the cell had before.
        auto* step = new jwgraph::TUndoChangeCell(object, Col, OldCell);
        // While either of these flags is set the step joins the last undo entry instead of opening
        // one of its own, so the cells changed by one operation stay together.
        if (table->MultiOperationFlags & (0x08 | 0x20))
            picture->GetUndo()->AddToLast(step);
        else
            picture->GetUndo()->Add(step);
        picture->Modified = true;
        picture->RepaintWindows();
    };
    if (Kind != kRefPoint) {
        table->OnCellEnter = [this, &List](TObject*, int32_t Row, int32_t) {
            if (Row < 0 || Row >= static_cast<int32_t>(List.size())) return;
            // The pointer is taken out of the list before the call, because showing the object
            // clears the picture's selection and can change this very list through
            // ObjectSelChange.
            TGraphObject* object = List[Row];
            ShowObjectInWindow(object, 0);
            TVectPicture* picture = object->GetPicture();
            // If clearing the selection emptied the list, the entered object is selected again.
            // Its mode goes back to dmNormal first, since AddToSelection does not append an object
            // that is already dmSelected.
            if (picture && List.empty()) {
                object->AssignDrawMode(dmNormal);
                picture->SelectObject(object, false);
            }
        };
    } else {
        // Reference points are shown without the second selection that the other tables make when
        // their list runs empty.
        table->OnCellEnter = [this, &List](TObject*, int32_t Row, int32_t) {
            if (Row >= 0 && Row < static_cast<int32_t>(List.size())) ShowObjectInWindow(List[Row], 0);
        };
    }
    return table;
}

void TDM_Graph::CreateTextItemRecord()
{
    R_TextItem = NewRecord(this, "R_TextItem");
    auto* cls = NewField<TPropertyByteField>(R_TextItem, "PF_TObjClass", "Тип", "ObjClass",
                                             "Тип текстового объекта. Поле только для считывания.");
    cls->SetReadOnly(true);
    auto* text = NewField<TPropertyStringField>(R_TextItem, "PF_TText", "Тексты", "Text", "Текст");
    text->SetBtnStyle(btnsDots);
    // Only a text object holds several lines ("|" between them); labels and the like hold one.
    R_TextItem->OnLinkObject = R_TextItem->OnFLinkObject = [text](TCustomJwDBRecord* Sender) {
        // One field serves all rows, so the flag has to be set again each time the record is
        // linked to another object.
        text->MultyLine = dynamic_cast<TTextObject*>(Sender->GetLinkedObject()) != nullptr;
    };
    NewField<TPropertyIntegerField>(R_TextItem, "PF_TAlign", "Выров.", "Align", "Способ выравнивания текста");
    auto* font = NewField<TPropertyStringField>(R_TextItem, "PF_TFontName", "Шрифт", "FontName", "Название шрифта");
    font->SetMaxLength(20);
    font->SetRequired(false);
    // An empty stored name means the layer's font. The cell shows the by-layer text for it, while
    // the editor (Display false) gets an empty text to type into.
    font->OnGetText = [](TCustomJwField* Sender, std::string& Text, bool Display, bool& UseDefaultProc) {
        UseDefaultProc = false;
        TGraphObject* o = ObjectOf(Sender);
        Text = o ? o->GetFontName() : std::string();
        if (Text.empty() && Display && o) Text = LoadStr(2794);
    };
    font->OnSetText = [](TCustomJwField* Sender, const std::string& Text, bool&) {
        TGraphObject* o = ObjectOf(Sender);
        if (!o) return;
        // The by-layer text is turned back into an empty name, so that the caption itself is not
        // stored as a font. The comparison is exact apart from outer blanks.
        const std::string name = Trim(Text);
        o->SetFontName(name == LoadStr(2794) ? std::string() : name);
    };
    NewField<TPropertyIntegerField>(R_TextItem, "PF_TFontStyle", "Стиль", "FontStyle", "Стиль шрифта")
        ->SetRequired(false);
    auto* size = NewField<TPropertyIntegerField>(R_TextItem, "PF_TFontSize", "Размер", "FontSize", "Размер шрифта");
    size->SetMinValue(2);
    size->SetMaxValue(500);
    size->SetRequired(false);
    // Below 0 the text takes the layer's size: shown as "Как слой", edited as an empty text.
    size->OnGetText = [](TCustomJwField* Sender, std::string& Text, bool Display, bool& UseDefaultProc) {
        UseDefaultProc = false;
        if (!Sender->GetLinkedObject()) return;
        // For example 12 shows as "12", while -1 shows the by-layer text in the cell and nothing
        // in the editor.
        const int32_t v = Sender->GetAsInteger();
        Text = v >= 0 ? IntToStr(v) : Display ? LoadStr(2794) : std::string();
    };
    size->OnSetText = [](TCustomJwField* Sender, const std::string& Text, bool& UseDefaultProc) {
        // The cell's own by-layer text is accepted in any letter case, so a displayed value can be
        // copied or pasted back. Other texts take the default conversion to a number.
        if (Trim(Text).empty() || AnsiUpperCase(Trim(Text)) == AnsiUpperCase(LoadStr(2794)))
            Sender->SetAsInteger(-1);
        else
            UseDefaultProc = true;
    };
    size->OnCheckText = [](TCustomJwField*, bool, bool, const std::string& Text, uint8_t&, bool& UseDefaultProc) {
        // Has to accept the same texts as OnSetText above. They are kept from the default check,
        // which expects a number within the limits; all others still go through it.
        const std::string t = AnsiUpperCase(Trim(Text));
        UseDefaultProc = !(t.empty() || t == AnsiUpperCase(LoadStr(2794)));
    };
    auto* color = NewField<TPropertyIntegerField>(R_TextItem, "PF_TFontColor", "Цвет", "FontColor", "Цвет шрифта");
    EmptyColorIsByLayer(color);
    NewField<TPropertyStringField>(R_TextItem, "PF_TLayerName", "Слой", "FLayerName",
                                   "Название слоя, на котором расположен текстовый объект")
        ->SetMaxLength(64);
    auto* id = NewField<TPropertyStringField>(R_TextItem, "PF_IdStr", "IdStr", "IdStr", "Идентификатор текстового поля");
    id->SetRequired(false);
    id->SetMaxLength(255);
    id->SetCharCase(ecUpperCase);
    auto* options = NewField<TPropertyIntegerField>(R_TextItem, "PF_TxtMoveScaleOptions", "Опции Перем/Масшт",
                                                    "MoveScaleOptions",
                                                    "Опции текста, используемые при перемещении и масштабировании");
    MakeOptionsField(options, LUp_MoveScaleOptions.get(), false);
    auto* mark = NewField<TPropertyStringField>(R_TextItem, "PF_TextMoveScaleIdStr", "Марк. Перем/Масшт",
                                                "MoveScaleIdStr",
                                                "Идентификатор текста, используемый при перемещении и масштабировании.");
    mark->SetRequired(false);
    // Both the text and the graphic record add to this one list, which ShowAdvancedObjectFields
    // walks to show or hide the fields. They are appended, so the order in which the records are
    // created does not matter.
    FAdvancedFields.insert(FAdvancedFields.end(), {id, options, mark});
}

void TDM_Graph::CreateGraphItemRecord()
{
    R_GraphItem = NewRecord(this, "R_GraphItem");
    NewField<TPropertyByteField>(R_GraphItem, "PF_GObjClass", "Тип", "ObjClass",
                                 "Тип графического объекта. Поле только для считывания.")
        ->SetReadOnly(true);
    auto* style = NewField<TPropertyIntegerField>(R_GraphItem, "PF_GPenStyle", "Стиль линии", "PenStyle", "Стиль линии.");
    style->SetTabCaption("Стиль");
    style->SetRequired(false);
    auto* width =
        NewField<TPropertyIntegerField>(R_GraphItem, "PF_GPenWidth", "Толщина линии", "PenWidth", "Толщина линии.");
    width->SetTabCaption("Толщина");
    width->SetRequired(false);
    auto* pen = NewField<TPropertyIntegerField>(R_GraphItem, "PF_GPenColor", "Цвет линии", "PenColor", "Цвет линии.");
    pen->SetTabCaption("Цвет");
    EmptyColorIsByLayer(pen);
    auto* brush = NewField<TPropertyIntegerField>(R_GraphItem, "PF_GBrushColor", "Цвет заливки", "BrushColor",
                                                  "Цвет заливки выделенного объекта.");
    brush->SetTabCaption("Цвет зал.");
    EmptyColorIsByLayer(brush);
    auto* brushStyle = NewField<TPropertyIntegerField>(R_GraphItem, "PF_GBrushStyle", "Стиль заливки", "BrushStyle",
                                                       "Стиль заливки объекта.");
    brushStyle->SetTabCaption("Стиль з.");
    brushStyle->SetRequired(false);
    auto* filled = NewField<TPropertyBooleanField>(R_GraphItem, "PF_GFilled", "Зал.", "Filled",
                                                   "Информация о том, должен ли быть залит выделенный объект.");
    filled->SetDisplayValues("Д;Н");
    // "Н" is shown too: a plain yes/no field leaves "no" blank.
    filled->OnGetText = [](TCustomJwField* Sender, std::string& Text, bool, bool& UseDefaultProc) {
        UseDefaultProc = false;
        // Text is left as it came when the record has no object, so a row without one is not shown
        // as "no".
        if (Sender->GetLinkedObject()) Text = Sender->GetAsBoolean() ? "Д" : "Н";
    };
    NewField<TPropertyStringField>(R_GraphItem, "PF_GLayerName", "Слой", "FLayerName",
                                   "Название слоя, на котором расположен графический объект.")
        ->SetMaxLength(64);
    // The dots of this cell open the row object's own properties dialog (a placed picture's).
    auto* properties = new TEventStringField(R_GraphItem);
    properties->SetName("PF_GPictureProp");
    properties->SetCaption("Св");
    properties->SetHint("Свойства элемента. Поле является активным в случае рисунков DWG, DXF, TIFF, JPG и т.д.");
    properties->SetRecord(R_GraphItem);
    properties->SetReadOnly(true);
    properties->SetRequired(false);
    properties->SetBtnStyle(btnsDots);
    // The cell is blank for every row; it is there for its button.
    properties->OnGetText = [](TCustomJwField*, std::string& Text, bool, bool& UseDefaultProc) {
        UseDefaultProc = false;
        Text.clear();
    };
    properties->OnPullDown = [this](TObject*, const TSetTextEvent&, const std::string&, int, int, int, int) {
        TGraphObject* object = CurrentGraphItem();
        // The tests run from left to right: the dialog opens only for an object that has an
        // editor, and when EditProperties answers false the picture is not marked as modified.
        if (!object || !object->HasPropertiesEditor() || !object->EditProperties()) return;
        if (TVectPicture* picture = object->GetPicture()) {
            picture->Modified = true;
            picture->RepaintWindows();
        }
        // The dialog may have changed what other columns of the row show, so the table is painted
        // again.
        TD_GraphItems->InvalidateTabs();
    };
    auto* symbol = NewField<TPropertyStringField>(R_GraphItem, "PF_BlockSymbol", "Символ:", "BlockSymbol", "");
    symbol->SetMaxLength(32);
    symbol->SetCharCase(ecUpperCase);
    // A block's symbol is picked from the block catalog of the block's picture.
    R_GraphItem->OnFLinkObject = [symbol](TCustomJwDBRecord* Sender) {
        auto* block = dynamic_cast<TBlockObject*>(Sender->GetLinkedObject());
        // Only class 27 gets a catalog. For every other row the pointer ends up null, which takes
        // away the catalog left by the row linked before.
        TVectPicture* picture = block && block->ObjClass == 27 ? block->GetPicture() : nullptr;
        TCustomCat* catalog = picture ? dynamic_cast<TCustomCat*>(picture->Catalog) : nullptr;
        // The record is linked anew as the table goes from row to row, so the catalog is set only
        // when it differs.
        if (symbol->GetCat() != catalog) symbol->SetCat(catalog);
    };
    auto* options = NewField<TPropertyIntegerField>(R_GraphItem, "PF_MoveScaleOptions", "Опции Перем/Масшт",
                                                    "MoveScaleOptions",
                                                    "Опции объекта, используемые при перемещении и масштабировании.");
    MakeOptionsField(options, LUp_MoveScaleOptions.get(), false);
    auto* mark = NewField<TPropertyStringField>(R_GraphItem, "PF_MoveScaleIdStr", "Марк. Перем/Масшт", "MoveScaleIdStr",
                                                "Марекер объекта, используемый при его перемешении и мсаштабировании.");
    mark->SetRequired(false);
    FAdvancedFields.insert(FAdvancedFields.end(), {symbol, options, mark});
}

void TDM_Graph::CreateRefPointRecord()
{
    R_RefPoint = NewRecord(this, "R_RefPoint");
    NewField<TPropertyByteField>(R_RefPoint, "PF_ObjClass_", "Тип", "ObjClass", "")->SetReadOnly(true);
    NewField<TPropertyIntegerField>(R_RefPoint, "PF_Order", "Позиция", "Order",
                                    "|Позиция, имеющая решающее значение в очередности поиска слоев.")
        ->SetRequired(false);
    NewField<TPropertyIntegerField>(R_RefPoint, "PF_LayerId", "Слой с объектами", "LayerId",
                                    "|Слой, на котором находятся объекты.");
    auto* related = NewField<TPropertyIntegerField>(R_RefPoint, "PF_RelatedClass", "Класс объекта", "RelatedClass",
                                                    "|Класс объекта");
    auto* type = NewField<TPropertyIntegerField>(R_RefPoint, "PF_ObjectType", "Тип объекта", "ObjectType",
                                                 "|Тип объекта в рамках класса");
    type->SetRequired(false);
    // Another class makes the object type meaningless.
    related->OnChange = [this, type](TCustomJwField*) {
        // Written through the field, so it reaches the object the record is linked to at that
        // moment, the same one whose class has just been changed.
        type->SetAsInteger(EmptyInt);
        // TD_RefPoints is made after this record, so the handler relies on no change happening
        // before CreateSelectionTables is through.
        TD_RefPoints->InvalidateTabs();
    };
    auto* id = NewField<TPropertyIntegerField>(
        R_RefPoint, "PF_PointId", "Ид", "PointId",
        "|Рабочий идентификатор. В случае подключения трубопровода содержит индекс связи (конектора), созданный при "
        "подключении трубопровода к объекту. F1 - Справка.");
    id->SetMinValue(-1);
    id->SetRequired(false);
    auto* angle = NewField<TPropertyFloatField>(
        R_RefPoint, "PF_RotAngleRad", "Пов.", "RotAngleRad",
        "Угол, на который может быть повернут объект после подключения в этой точке, [°].");
    // The property holds radians and the cell shows degrees: the factor is 180 / pi, so a stored
    // 1.5708 appears as 90.0.
    angle->SetDisplayScale(57.2957795130823);
    angle->SetUnits("°");
    angle->SetNumFp(1);
    angle->SetMinValue(-360);
    angle->SetMaxValue(360);
    auto* options = NewField<TPropertyIntegerField>(R_RefPoint, "PF_Options", "Параметр", "Options", "");
    // The last argument chooses the window: true opens the one for reference point options, false
    // the one for move and scale options. It has to match the look-up passed with it.
    MakeOptionsField(options, LUp_PointsOptions.get(), true);
    // Unlike their counterparts in the text and graphic records, these two fields are not put into
    // FAdvancedFields, so ShowAdvancedObjectFields does not hide them.
    auto* msOptions = NewField<TPropertyIntegerField>(R_RefPoint, "PF_RPMoveScaleOptions", "Опции Перем/Масшт",
                                                      "MoveScaleOptions",
                                                      "Опции точки, используемые при перемещении и масштабировании.");
    MakeOptionsField(msOptions, LUp_MoveScaleOptions.get(), false);
    auto* mark = NewField<TPropertyStringField>(R_RefPoint, "PF_RPMoveScaleIdStr", "Марк. Перем/Масшт", "MoveScaleIdStr",
                                                "Идентификатор точки, используемый при перемещении и масштабировании.");
    mark->SetRequired(false);
    mark->SetMaxLength(17);
}

void TDM_Graph::CreateDrawAidRecord()
{
    R_DrawAidGraphItem = NewRecord(this, "R_DrawAidGraphItem");
    for (auto [name, caption, property, hint] :
         {std::tuple{"PF_GridDeltaXm", "!^D!~X", "GridDeltaXm", "Шаг сетки по оси X, [%U]."},
          std::tuple{"PF_GridDeltaYm", "!^D!~Y", "GridDeltaYm", "Шаг сетки по оси Y, [%U]."}}) {
        // Both grid steps share unit, decimals and limits (0.1 to 99 m); only name, caption,
        // property and hint differ, so they are made in one loop.
        auto* f = NewField<TPropertyFloatField>(R_DrawAidGraphItem, name, caption, property, hint);
        f->SetUnits("м");
        f->SetNumFp(2);
        f->SetMinValue(0.1);
        f->SetMaxValue(99);
    }
    auto* layer = NewField<TPropertyStringField>(R_DrawAidGraphItem, "PF_DALayer", "Слой", "FLayerName",
                                                 "Имя слоя, в котором находится графический объект.");
    // The layer is only shown here, which is why CreateSelectionTables binds no layer picker to
    // this field.
    layer->SetReadOnly(true);
    layer->SetMaxLength(64);
}

namespace {

// The rows of the object being inserted are framed by two lines (top and bottom) in every cell
// that is neither selected nor the cursor's: the command tool's pending object, else the object
// following the pointer.
void DrawInsertMarker(TCanvas& Canvas, const TRect& Rect)
{
    // The canvas is shared with the painting of the other cells, so the pen colour is remembered
    // and put back at the end.
    const TColor pen = Canvas.Pen->GetColor();
    Canvas.Pen->SetColor(DM_Styles()->St_ObjectToInsertCell.Color);
    Canvas.MoveTo(Rect.Left, Rect.Top);
    Canvas.LineTo(Rect.Right, Rect.Top);
    // Bottom lies just outside the rectangle. MarkInsertedRow has already taken off the grid line,
    // so a cell from 0 to 20 arrives as 0 to 19 and gets its lines at 0 and 18.
    Canvas.MoveTo(Rect.Left, Rect.Bottom - 1);
    Canvas.LineTo(Rect.Right, Rect.Bottom - 1);
    Canvas.Pen->SetColor(pen);
}

bool IsObjectBeingInserted(TObject* Object)
{
    // A row without an object has to stop here: with nothing being inserted the pointer below is
    // null too, and the comparison would match.
    if (!Object || !GlobalDrawConfig) return false;
    TGraphObject* inserted = GlobalDrawConfig->CurrentCommandObject;
    if (!inserted) inserted = GlobalDrawConfig->InsertingObject;
    return Object == inserted;
}

void MarkInsertedRow(TCanvas& Canvas, TObject* Object, const TRect& Rect, uint16_t Style)
{
    // The cell's last pixel row is the table's grid line.
    if (!(Style & (tsHeader | tsPrinting | tsFillHighlight | tsCursorRow)) && IsObjectBeingInserted(Object))
        DrawInsertMarker(Canvas, TRect{Rect.Left, Rect.Top, Rect.Right, Rect.Bottom - 1});
}

// The painter of every cell of the text and graphic tables: the row marker over the default
// painting.
void PaintRowMarker(TCustomJwField* Sender, TCanvas* Canvas, const TRect& Rect, uint16_t Style, bool& UseDefaultProc)
{
    UseDefaultProc = true;
    if (Canvas) MarkInsertedRow(*Canvas, Sender->GetLinkedObject(), Rect, Style);
}

// The layer cells show the layer's glyph before its name (the painter has filled the cell).
void PaintLayerCell(TCustomJwField* Sender, TCanvas* Canvas, const TRect& Rect, uint16_t Style, bool& UseDefaultProc)
{
    UseDefaultProc = true;
    TGraphObject* object = ObjectOf(Sender);
    TLayer* layer = object ? object->GetLayer() : nullptr;
    // Header cells and rows without a layer are left to the default painting; from here on the
    // cell's content is drawn by this function alone.
    if (!Canvas || !layer || (Style & tsHeader)) return;
    UseDefaultProc = false;
    // The glyph is a square of 4 to 14 pixels that leaves 2 pixels above and below where it can. A
    // cell 20 high gets side 14 starting 3 down, one 12 high gets side 8 starting 2 down. The text
    // begins 4 pixels to the right of the glyph.
    const int32_t side = std::max(4, std::min<int32_t>(14, Rect.Height() - 4));
    const int32_t top = Rect.Top + (Rect.Height() - side) / 2;
    DrawLayerGlyph(*Canvas, *layer, TRect{Rect.Left + 2, top, Rect.Left + 2 + side, top + side});
    // With a clear brush the text does not paint over the background already filled in. The brush
    // is set back to solid afterwards for the painting that follows.
    Canvas->Brush->SetStyle(bsClear);
    Canvas->TextRect(TRect{Rect.Left + side + 6, Rect.Top, Rect.Right, Rect.Bottom}, Rect.Left + side + 6,
                     Rect.Top + (Rect.Height() - Canvas->TextHeight("W")) / 2, layer->GetName());
    Canvas->Brush->SetStyle(bsSolid);
    // Layer cells have this painter in place of PaintRowMarker, so they have to draw the row
    // marker themselves or the frame would have a gap.
    MarkInsertedRow(*Canvas, object, Rect, Style);
}

// A layer chosen in the layers dialog of the active window's picture, starting at the cell's.
void PickLayer(TObject* Sender, const TSetTextEvent& OnSetText, const std::string& Text)
{
    // The dialog works on the picture in the active window and not on one found through the row's
    // object. Without such a window, or when no layer comes back, the cell keeps its text.
    TDrawWnd* wnd = GlobalDrawConfig ? GlobalDrawConfig->ActiveWindow : nullptr;
    TVectPicture* picture = wnd ? wnd->GetPicture() : nullptr;
    if (!picture) return;
    if (TLayer* layer = picture->EditLayers(Trim(Text), 1); layer && OnSetText) OnSetText(Sender, layer->GetName(), {});
}

void PickFontName(TObject* Sender, const TSetTextEvent& OnSetText, const std::string& Text)
{
    // The name goes in as the starting choice and comes back changed. The cell is written only if
    // SelectFontName answers true.
    std::string name = Trim(Text);
    if (SelectFontName(name) && OnSetText) OnSetText(Sender, name, {});
}

void BindPicker(TCustomJwField* Field, void (*Pick)(TObject*, const TSetTextEvent&, const std::string&))
{
    // The pull-down button and the help event run the same picker; the position and size given to
    // the pull-down are not used. A pull-down handler set earlier on the field is replaced.
    Field->SetBtnStyle(btnsArrowDown);
    Field->OnPullDown = [Pick](TObject* Sender, const TSetTextEvent& OnSetText, const std::string& Text, int, int, int,
                               int) { Pick(Sender, OnSetText, Text); };
    Field->OnHelp = Pick;
}

// Which fields do not apply to a row's object: its cell gets the "not applicable" style.
bool FieldNotApplicable(const std::string& Field, TGraphObject& O)
{
    // The tests go by field name and object class, so they have to follow the names given to
    // NewField. The answer serves to choose the cell's style; it does not itself stop an edit.
    const int kind = O.ObjClass;
    const bool pictureOrBlock = kind == 24 || kind == 27;
    // Alignment applies to classes 19 to 21 only.
    if (Field == "PF_TAlign") return kind < 19 || kind > 21;
    if (Field == "PF_TText") return kind >= 28 && kind <= 32;
    if (Field == "PF_TFontColor") return kind == 28;
    if (Field == "PF_GPenStyle" || Field == "PF_GPenWidth" || Field == "PF_GPenColor") return pictureOrBlock;
    if (Field == "PF_GBrushColor") return pictureOrBlock || !O.CanFill();
    if (Field == "PF_GFilled") return !O.CanFill();
    if (Field == "PF_GPictureProp") return kind != 24;
    if (Field == "PF_BlockSymbol") return kind != 27;
    // These fields apply to classes 34 and 36. The reference point table also takes 37 to 39 and
    // 57, whose rows show the cells as not applicable.
    if (Field == "PF_ConnPointsGroup" || Field == "PF_LayerId" || Field == "PF_RelatedClass" ||
        Field == "PF_ObjectType" || Field == "PF_PointId" || Field == "PF_RotAngleRad" || Field == "PF_Options")
        return kind != 34 && kind != 36;
    if (Field == "PF_GridDeltaXm" || Field == "PF_GridDeltaYm") return !dynamic_cast<TDimAidGrid*>(&O);
    // A field not named above counts as applicable to every object, so a new field with limits
    // needs a line of its own here.
    return false;
}

constexpr char NotApplicableStyle = 45;

}  // namespace

void TDM_Graph::CreateSelectionTables()
{
    // The order is fixed by what each step uses: the look-ups are made before the records, whose
    // option fields keep pointers to them; the records come before the tables built on them; the
    // painters and pickers come last, when all the fields exist.
    RegisterObjectProperties();
    LUp_PointsOptions = std::make_unique<TCustomLookUp>();
    LUp_PointsOptions->SetName("LUp_PointsOptions");
    AddPointsOptions(*LUp_PointsOptions);
    LUp_MoveScaleOptions = std::make_unique<TCustomLookUp>();
    LUp_MoveScaleOptions->SetName("LUp_MoveScaleOptions");
    AddMoveScaleOptions(*LUp_MoveScaleOptions);
    CreateTextItemRecord();
    CreateGraphItemRecord();
    CreateRefPointRecord();
    CreateDrawAidRecord();
    // Columns as wide as their captions, the texts and layer names wider.
    for (TJwDBRecord* r : {R_TextItem, R_GraphItem, R_RefPoint, R_DrawAidGraphItem})
        for (int i = 0; i < r->GetFieldCount(); ++i) {
            TCustomJwField* f = r->GetField(i);
            // Characters are counted, not bytes, as Cyrillic letters take two bytes each in UTF-8:
            // "Толщина" has 7 letters and gets width 8, where its byte length would give 15.
            int width = std::max<int>(5, static_cast<int>(Utf8Length(f->GetTabCaption())) + 1);
            if (f->GetName() == "PF_TText") width = 30;
            if (f->GetName() == "PF_TFontName") width = 14;
            if (f->GetName() == "PF_TFontSize") width = 9;  // room for the by-layer text
            // Goes by part of the name, so PF_LayerId gets this width as well as the layer name
            // fields.
            if (f->GetName().find("Layer") != std::string::npos) width = 16;
            f->SetDisplayLength(width);
            f->SetTabDisplayLength(width);
            f->OnGetTabCellStyle = [](TCustomJwField* Sender, char& Style) {
                // Style is touched only for a cell that does not apply; otherwise the style chosen
                // by the table stays.
                if (TGraphObject* o = ObjectOf(Sender); o && FieldNotApplicable(Sender->GetName(), *o))
                    Style = NotApplicableStyle;
            };
        }
    // Each call pairs a record with the selection list its rows come from. The same pairing is
    // used when objects are added and removed below, so the two places have to agree.
    TD_TxtItems = MakeSelectionTable("TD_TxtItems", R_TextItem, TextSelection, kText);
    TD_TxtItems->TabTitle = "Elementy tekstowe";
    TD_GraphItems = MakeSelectionTable("TD_GraphItems", R_GraphItem, GraphicSelection, kGraphic);
    TD_GraphItems->TabTitle = "Elementy graficzne";
    TD_RefPoints = MakeSelectionTable("TD_RefPoints", R_RefPoint, RefPointSelection, kRefPoint);
    TD_RefPoints->TabTitle = "Punkty odniesienia";
    TD_DrawAidGraphItems = MakeSelectionTable("TD_DrawAidGraphItems", R_DrawAidGraphItem, DrawAidSelection, kDrawAid);
    TD_DrawAidGraphItems->TabTitle = "Elementy graficzne";
    for (TJwDBRecord* r : {R_TextItem, R_GraphItem})
        for (int i = 0; i < r->GetFieldCount(); ++i) r->GetField(i)->OnDraw = PaintRowMarker;
    // Comes after the loop that gives every text and graphic field the row marker; in the other
    // order the layer painter would be overwritten.
    for (TCustomJwField* f : {R_TextItem->FieldByName("PF_TLayerName"), R_GraphItem->FieldByName("PF_GLayerName"),
                              R_DrawAidGraphItem->FieldByName("PF_DALayer")})
        f->OnDraw = PaintLayerCell;
    BindPicker(R_TextItem->FieldByName("PF_TLayerName"), PickLayer);
    BindPicker(R_GraphItem->FieldByName("PF_GLayerName"), PickLayer);
    BindPicker(R_TextItem->FieldByName("PF_TFontName"), PickFontName);
    ShowAdvancedObjectFields(false);
}

void TDM_Graph::ShowAdvancedObjectFields(bool Visible)
{
    // The tables are told afterwards, because hiding a field changes their columns. Only these two
    // have advanced fields, and either may still be null when this is called before the tables
    // exist.
    for (TCustomJwField* f : FAdvancedFields) f->SetVisible(Visible);
    for (TCustomTabData* t : {TD_TxtItems, TD_GraphItems})
        if (t) t->RecordChanged();
}

// ---- selection changes

void TDM_Graph::BindSelectionTables(TVectPicture* Picture)
{
    // From here on the picture reports its selection changes to this module. A multiple selection
    // is framed by the two calls below, so the tables are refreshed once at its end and not for
    // each object.
    Picture->OnObjectSelChange = [this](TVectPicture* Sender, TGraphObject* Object, bool Selected, bool Extra) {
        ObjectSelChange(Sender, Object, Selected, Extra ? 1 : 0);
    };
    Picture->OnBeginMulSelect = [this](TObject*) { BeginSelectionUpdate(); };
    Picture->OnEndMulSelect = [this](TObject*) { EndSelectionUpdate(); };
}

void TDM_Graph::ObjectSelChange(TVectPicture* Sender, TGraphObject* Object, bool Selected, int32_t Extra)
{
    if (!Object) return;
    CursorMoved = false;
    const int32_t kind = Object->ObjClass;
    LastSelKind = Selected ? kind : -1;
    // Opens an update and closes it in the destructor, so the depth is counted down again even
    // when adding or removing a row throws.
    struct TBracket {
        TDM_Graph* M;
        explicit TBracket(TDM_Graph* AM) : M(AM) { M->BeginSelectionUpdate(); }
        ~TBracket() { M->EndSelectionUpdate(); }
    };
    if (kind == 19) {
        TBracket b(this);
        Selected ? AddTextItem(Object) : RemoveTextItem(Object);
    } else if ((kind >= 20 && kind <= 21) || kind == 23 || (kind >= 28 && kind <= 32)) {
        TBracket b(this);
        if (Selected) {
            AddTextItem(Object);
        } else {
            // An object of these classes is added to the text table alone but taken out of both
            // lists. RemoveFromList leaves a list that does not hold the object unchanged.
            RemoveTextItem(Object);
            RemoveGraphicItem(Object);
        }
    } else if (kind == 22 || kind == 58) {
        // These classes get no row of their own. The change is passed on as one of the owner,
        // which then comes back through the picture's event; without an owner or a sender nothing
        // happens.
        if (TGraphObject* owner = Object->GetOwner(); owner && Sender)
            Sender->DoObjectSelChange(owner, Selected, (Extra & 0xFF) != 0);
    } else if (kind == 34 || (kind >= 36 && kind <= 39) || kind == 57) {
        // No bracket here: AddToSelection and RemoveFromList notify the table themselves when
        // updates are allowed.
        Selected ? AddRefPoint(Object) : RemoveRefPoint(Object);
    } else if (kind == 59) {
        TBracket b(this);
        Selected ? AddDrawAidItem(Object) : RemoveDrawAidItem(Object);
    } else if (kind < 60 && kind != 25 && kind != 35 && kind != 40 && kind != 42) {
        // Takes what is left below 60 except 25, 35, 40 and 42, so a new class below 60 shows up
        // in the graphic table unless it is excluded here. Classes from 60 on are ignored.
        TBracket b(this);
        Selected ? AddGraphicItem(Object) : RemoveGraphicItem(Object);
    }
    // Cleared only now, after the brackets above have closed: EndSelectionUpdate still has to see
    // the flag that AddToSelection may have set.
    CursorMoved = false;
}

void TDM_Graph::BeginSelectionUpdate()
{
    // Updates nest, and only the outermost one raises the flag; an inner one must not raise it
    // again after the first object has been dealt with.
    if (UpdateDepth == 0) FirstInUpdate = true;
    ++UpdateDepth;
}

void TDM_Graph::EndSelectionUpdate()
{
    FirstInUpdate = false;
    --UpdateDepth;
    // The refresh waits for the outermost update to end. It is skipped when AddToSelection has
    // just moved the cursor to an existing row, as the rows have not changed then.
    if (UpdateDepth <= 0 && !CursorMoved) {
        try {
            for (TCustomTabData* t : {TD_TxtItems, TD_GraphItems, TD_RefPoints}) t->DataChanged();
        } catch (const std::exception&) {
            // A table that cannot show its rows must not keep rows whose objects may be gone.
            TextSelection.clear();
            GraphicSelection.clear();
            DrawAidSelection.clear();
            RefPointSelection.clear();
        }
    }
    // ResetSelection may zero the depth while an update is open; its end then takes 0 to -1. Left
    // there, the next begin would not find 0 and would not raise FirstInUpdate.
    if (UpdateDepth < 0) UpdateDepth = 0;
}

void TDM_Graph::ShowTable(int32_t Kind)
{
    if (ShowTableCallback && UpdateAllowed()) ShowTableCallback(this, Kind);
    // Dropped whether or not the callback ran; the next outermost BeginSelectionUpdate raises it
    // again.
    FirstInUpdate = false;
}

void TDM_Graph::AddToSelection(TGraphObject* Object, std::vector<TGraphObject*>& List, TCustomTabData* Table)
{
    // While the flag is set, ShowObjectInWindow and ShowCounterpart return at once, so a cursor
    // move caused by the table work below cannot change the selection halfway through. The
    // destructor clears it on the early return too.
    struct TBusy {
        bool& B;
        explicit TBusy(bool& AB) : B(AB) { B = true; }
        ~TBusy() { B = false; }
    } busy(SelectionBusy);
    const auto find = [&List](TGraphObject* o) {
        const auto it = std::find(List.begin(), List.end(), o);
        return it == List.end() ? -1 : static_cast<int32_t>(it - List.begin());
    };
    // An object marked as found among several selected ones only has its row sought out; the list
    // stays as it is. With a single row or none it is added like any other.
    if (Object->GetDrawMode() == dmFoundSelected && List.size() > 1) {
        if (const int32_t row = find(Object); row >= 0) {
            CursorMoved = true;
            if (UpdateAllowed()) Table->GotoCell(row, false, false);
        }
        return;
    }
    CursorMoved = false;
    // Neither an object already listed nor one already in dmSelected mode is appended, so a
    // repeated event does not give a second row.
    if (Object->GetDrawMode() != dmSelected && find(Object) < 0) List.push_back(Object);
    // The object the current command inserts stays the last row.
    if (GlobalDrawConfig && GlobalDrawConfig->CurrentCommandObject) {
        TGraphObject* pending = GlobalDrawConfig->CurrentCommandObject;
        const int32_t at = find(pending);
        // Moved only when it is listed and not last yet: with the rows A, P, B and P pending, the
        // order becomes A, B, P.
        if (at >= 0 && at < static_cast<int32_t>(List.size()) - 1) {
            List.erase(List.begin() + at);
            List.push_back(pending);
        }
    }
    if (UpdateAllowed()) {
        if (const int32_t row = find(Object); row >= 0) Table->NotifyRowsChanged(false);
    }
}

void TDM_Graph::AddItem(TGraphObject* Object, std::vector<TGraphObject*>& List, TCustomTabData* Table, int32_t Kind)
{
    // The table is asked for before the row goes in, so that a cursor move in AddToSelection finds
    // it shown.
    if (UpdateAllowed()) ShowTable(Kind);
    AddToSelection(Object, List, Table);
    // The list and table of the latest addition are remembered as the current ones.
    CurrentSelectionList = &List;
    CurrentSelectionTable = Table;
    // The reference points keep their sort column; the others go back to selection order.
    if (Kind != kRefPoint) Table->SetCompareKey(-1);
}

void TDM_Graph::AddTextItem(TGraphObject* Object) { AddItem(Object, TextSelection, TD_TxtItems, kText); }
void TDM_Graph::AddGraphicItem(TGraphObject* Object) { AddItem(Object, GraphicSelection, TD_GraphItems, kGraphic); }
void TDM_Graph::AddDrawAidItem(TGraphObject* Object)
{
    AddItem(Object, DrawAidSelection, TD_DrawAidGraphItems, kDrawAid);
}
void TDM_Graph::AddRefPoint(TGraphObject* Object) { AddItem(Object, RefPointSelection, TD_RefPoints, kRefPoint); }

void TDM_Graph::RemoveFromList(TGraphObject* Object, std::vector<TGraphObject*>& List, TCustomTabData* Table,
                               int32_t Index, bool ApplyEdit)
{
    const auto it = std::find(List.begin(), List.end(), Object);
    const int32_t row = it == List.end() ? -1 : static_cast<int32_t>(it - List.begin());
    if (TTab* tab = Table->ActiveTab()) {
        // An open edit is ended while the record is still linked to the object, because its value
        // has to go there. RemoveTextItem passes false, so there the editor is just hidden.
        if (ApplyEdit && tab->HasEditor()) tab->EndEdit(false);
        tab->HideEditor();
    }
    // No record may keep a reference to an object that leaves its list.
    for (TJwDBRecord* r : {R_TextItem, R_GraphItem, R_DrawAidGraphItem, R_RefPoint})
        if (r->GetLinkedObject() == Object) r->LinkObjectQuiet(nullptr);
    // The records have let go of the object even if it is not in this list; the remembered row and
    // the notice to the table are for a real removal only.
    if (row < 0) return;
    List.erase(List.begin() + row);
    // The slot is given by the caller: 0 text, 1 graphic, 2 drawing aid, 3 reference point.
    // ClearSelectionTables sets all of them back to 0.
    if (TTab* tab = Table->ActiveTab()) RememberedRow[Index] = tab->FCursor.Y;
    if (UpdateAllowed()) Table->NotifyRowsChanged(false);
}

void TDM_Graph::RemoveTextItem(TGraphObject* Object) { RemoveFromList(Object, TextSelection, TD_TxtItems, 0, false); }

void TDM_Graph::RemoveGraphicItem(TGraphObject* Object)
{
    // Reset so that a cursor move noted earlier does not keep EndSelectionUpdate from refreshing
    // the rows after this removal.
    CursorMoved = false;
    RemoveFromList(Object, GraphicSelection, TD_GraphItems, 1, true);
}

void TDM_Graph::RemoveDrawAidItem(TGraphObject* Object)
{
    CursorMoved = false;
    RemoveFromList(Object, DrawAidSelection, TD_DrawAidGraphItems, 2, true);
}

void TDM_Graph::RemoveRefPoint(TGraphObject* Object) { RemoveFromList(Object, RefPointSelection, TD_RefPoints, 3, true); }

void TDM_Graph::ForgetListedObject(TGraphObject* Object)
{
    // The tables are made together, so this one stands for all of them: before that there is no
    // list to clean. Object is only compared as a pointer in this method and none of its members
    // is used.
    if (!Object || !TD_TxtItems) return;
    const auto listed = [Object](const std::vector<TGraphObject*>& l) {
        return std::find(l.begin(), l.end(), Object) != l.end();
    };
    const bool any = listed(TextSelection) || listed(GraphicSelection) || listed(DrawAidSelection) ||
                     listed(RefPointSelection);
    for (TJwDBRecord* r : {R_TextItem, R_GraphItem, R_DrawAidGraphItem, R_RefPoint})
        if (r->GetLinkedObject() == Object) r->LinkObjectQuiet(nullptr);
    // The records are unlinked for an unlisted object as well, but the refresh of all four tables
    // is spared when no row goes away.
    if (!any) return;
    std::erase(TextSelection, Object);
    std::erase(GraphicSelection, Object);
    std::erase(DrawAidSelection, Object);
    std::erase(RefPointSelection, Object);
    for (TCustomTabData* t : {TD_TxtItems, TD_GraphItems, TD_RefPoints, TD_DrawAidGraphItems}) t->DataChanged();
}

void TDM_Graph::ClearSelectionTables()
{
    // The records let go of their objects first, then the lists are emptied, and the tables hear
    // of it last, so that none of them reads a row that is on its way out.
    for (TJwDBRecord* r : {R_TextItem, R_GraphItem, R_DrawAidGraphItem, R_RefPoint}) r->LinkObjectQuiet(nullptr);
    TextSelection.clear();
    GraphicSelection.clear();
    DrawAidSelection.clear();
    RefPointSelection.clear();
    std::fill(std::begin(RememberedRow), std::end(RememberedRow), 0);
    for (TCustomTabData* t : {TD_TxtItems, TD_GraphItems, TD_DrawAidGraphItems, TD_RefPoints}) t->DataChanged();
}

void TDM_Graph::ResetSelection()
{
    ClearSelectionTables();
    // These may still point at the table and list of the last cell edit, so they are dropped along
    // with the rows.
    jwgraph::ObjectTableData = nullptr;
    jwgraph::ObjectTableRows = nullptr;
    TD_TxtItems->Modified = false;
    LastSelKind = -1;
    ResetCommandTool();
    // Any open update is given up. Its closing call still comes later, and EndSelectionUpdate
    // copes with that by holding the depth at 0.
    UpdateDepth = 0;
}

// ---- showing objects

void TDM_Graph::ShowObjectInWindow(TGraphObject* Object, int32_t Extra)
{
    // A busy selection means that the call comes from a row being added, whose object is being
    // selected already.
    if (!Object || SelectionBusy) return;
    TLayer* layer = Object->GetLayer();
    TVectPicture* picture = Object->GetPicture();
    if (!layer || !picture) return;
    // An object on a hidden layer could not be seen, so its layer is switched on and stays on.
    if (!layer->GetVisible()) layer->SetVisible(true);
    if (TDrawWnd* wnd = GlobalDrawConfig ? GlobalDrawConfig->ActiveWindow : nullptr)
        if (wnd->GetPicture() != picture) wnd->SetPicture(picture);
    // The old selection goes before the object is selected, so it ends up as the one shown. Both
    // steps may report back through ObjectSelChange and change the lists, which callers must allow
    // for.
    picture->ClearSelection(Object, false);
    picture->SelectObject(Object, false);
    ShowCounterpart(Object, Extra);
}

void TDM_Graph::ShowCounterpart(TGraphObject* Object, int32_t)
{
    TVectPicture* picture = Object ? Object->GetPicture() : nullptr;
    if (!picture || SelectionBusy) return;
    // The option is looked up by name; when the record or the field is missing, the second window
    // is left alone.
    TCustomJwField* synchro = R_GlobalDrawConfig ? R_GlobalDrawConfig->FindField("PF_DiagramPlanSynchro") : nullptr;
    if (synchro && synchro->GetAsBoolean() && GlobalDrawConfig) {
        TDrawWnd* active = GlobalDrawConfig->ActiveWindow;
        TDrawWnd* other = picture->IsForResults() ? GlobalDrawConfig->FindResWindow(active)
                                                  : GlobalDrawConfig->FindDataWindow(active);
        // The other window takes the picture only when it is empty or shows one of the same Kind,
        // is visible with a real size, and does not show this picture already.
        if (other && (!other->GetPicture() || other->GetPicture()->Kind == picture->Kind) && other->GetVisible() &&
            other->GetWidth() > 1 && other->GetHeight() > 1 && other->GetPicture() != picture)
            other->SetPicture(picture);
    }
    // Done regardless of the option above, which governs only the switching of the other window's
    // picture.
    SyncObject(Object, true);
}

TGraphObject* TDM_Graph::CurrentGraphItem() const { return dynamic_cast<TGraphObject*>(R_GraphItem->GetLinkedObject()); }
TGraphObject* TDM_Graph::CurrentDrawAid() const
{
    return dynamic_cast<TGraphObject*>(R_DrawAidGraphItem->GetLinkedObject());
}
TGraphObject* TDM_Graph::CurrentRefPoint() const { return dynamic_cast<TGraphObject*>(R_RefPoint->GetLinkedObject()); }

std::string TDM_Graph::GetPointIdCaption(int32_t) const { return {}; }

std::string TDM_Graph::PointOptionsText() const
{
    TGraphObject* o = CurrentRefPoint();
    // A null object passes through the cast as null, so one test covers both an empty record and
    // an object of another class.
    auto* p = dynamic_cast<TRelativeInsertionPointObject*>(o);
    return p ? OptionsToText(static_cast<uint32_t>(p->Options), *LUp_PointsOptions) : std::string();
}

std::string TDM_Graph::MoveScaleOptionsText(TCustomJwField* Field) const
{
    // Accepts a null field as well as one without an object; both give an empty text, the same as
    // a set with no option.
    return Field && Field->GetLinkedObject()
               ? OptionsToText(static_cast<uint32_t>(Field->GetAsInteger()), *LUp_MoveScaleOptions)
               : std::string();
}
