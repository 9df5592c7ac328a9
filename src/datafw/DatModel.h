#pragma once
// The data model of the model framework: the least that line items ask of it (its emptiness,
// symbol and in-use state, all line-item operations); the record framework completes it.
#include "foundation/LinesItem.h"

class TCustomDatModel : public TLinesItem {
public:
    TCustomDatModel() = default;
};
