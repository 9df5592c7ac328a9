#pragma once
// The incremental search behind the search window of the editable catalog trees: it walks the
// rows of a list and reports every row part that contains the typed text.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/rtl/System.h"

// Offered by lists that the search can walk.
class ICatIncSearchList {
public:
    virtual ~ICatIncSearchList() = default;
    // The row after Index (-1: the first): its index, its search text and its entry object;
    // false after the last row.
    virtual bool GetNextSearchText(int32_t Index, int32_t& NextIndex, std::string& Text, TObject*& Entry) = 0;
};

// Part: the matching part of the row text (as the row writes it).
using TIncSearchFoundEvent =
    std::function<void(const std::string& Part, const std::string& RowText, int32_t Index, TObject* Entry)>;

class TIncSearchEngine : public TObject {
public:
    explicit TIncSearchEngine(TObject* AList) : List(AList) {}

    // Reports every match, else stops at the first.
    bool FindAll = false;
    bool Stopped = false;
    // Cuts a row text into the parts tested one by one.
    std::string Separator = "|@|";
    // The list searched (not owned); one that offers no ICatIncSearchList finds nothing.
    TObject* List;
    TIncSearchFoundEvent OnFound;
    bool CaseSensitive = false;

    // True when at least one match was reported. Waiting window messages run between rows,
    // so that typing and Stop reach a long search.
    bool Search(const std::string& Text);
    void Stop() { Stopped = true; }
};
