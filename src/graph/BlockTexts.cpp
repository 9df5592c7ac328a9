/*
 * Overwrites the texts of a picture in place with a record's values and undoes this from a list of
 * plain pointers, so the elements must outlive the list.
 */
#include "graph/BlockTexts.h"

#include "datafw/JwDB.h"
#include "graph/Layer.h"
#include "graph/TextObjects.h"
#include "graph/VectPicture.h"
#include "platform/rtl/SysUtils.h"

void FillBlockTextsFromRecord(TCustomJwDBRecord& Record, TVectPicture& Picture, TReplacedBlockTexts* Replaced)
{
    for (TLayer* layer : Picture.Layers())
        for (int32_t i = 0; i < layer->Count(); ++i) {
            auto* text = dynamic_cast<TTextObject*>(layer->Object(i));
            if (!text || text->GetIdStr().empty()) continue;
            TCustomJwField* field = Record.FieldByName(text->GetIdStr());
            if (!field) continue;
            if (Replaced) Replaced->emplace_back(text, text->GetText());
            text->AssignText(Trim(field->GetDisplayText()));
        }
}

void RestoreBlockTexts(TReplacedBlockTexts& Replaced)
{
    // Backwards, so that an element filled twice, from A to B and then to C, ends at A and not at
    // B.
    for (auto it = Replaced.rbegin(); it != Replaced.rend(); ++it) it->first->AssignText(it->second);
    Replaced.clear();
}
