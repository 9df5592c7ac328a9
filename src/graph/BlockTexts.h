#pragma once
// A block's texts filled with the values of a record: a text element whose id names a field
// of the record shows that field's text.
#include <string>
#include <utility>
#include <vector>

class TCustomJwDBRecord;
class TTextObject;
class TVectPicture;

// The texts a fill replaced, each with its former text, to be put back after drawing.
using TReplacedBlockTexts = std::vector<std::pair<TTextObject*, std::string>>;

// Every text element of the picture whose id is the name of a field of the record (case
// ignored) takes the field's shown text, trimmed; the others keep theirs. Replaced, when given,
// receives each changed element with its former text.
void FillBlockTextsFromRecord(TCustomJwDBRecord& Record, TVectPicture& Picture,
                              TReplacedBlockTexts* Replaced = nullptr);
// Puts the former texts back, the last replaced first; empties the list.
void RestoreBlockTexts(TReplacedBlockTexts& Replaced);
