#pragma once
// The update service's answer file and the installed setup's information line.
#include <string>

// What the update service answered ("FileExists", "URL", "NewDate"; names in any letter case).
struct TUpdateAnswer {
    bool FileExists = false;  // a missing or non-numeric element counts as no
    std::string Url;
    std::string NewDate;      // yyyymmdd, trimmed
};
// Reads the answer document; false when it is no XML document with a root element.
bool ParseUpdateAnswer(const std::string& xml, TUpdateAnswer& answer);

// Field n (from 1) of a ";"-separated line: the text between the n-th and the (n+1)-th ";".
std::string SetupInfoField(const std::string& line, int n);
