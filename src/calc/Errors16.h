#pragma once
// The older error collection: every Add builds one error record and posts it at once, to the
// errors file while a calculation runs, as an error box otherwise. The least the catalog data use;
// the error checking completes it with its other Add operations and the errors file.
#include <cstdint>
#include <memory>
#include <string>

class TErrorItem16;
class TObjectStream16;

class TErrors {
public:
    TErrors();
    ~TErrors();
    TErrors(const TErrors&) = delete;
    TErrors& operator=(const TErrors&) = delete;

    // A bare message with one name for %S, without place or objects.
    void AddMessageName(uint16_t messageId, const std::string& name);
    // Writes the record being built to the errors file while a calculation runs (when enabled),
    // else shows its text in an error box.
    void Post();

    std::unique_ptr<TErrorItem16> Item;
    uint8_t Enabled = 1;
    uint8_t HasErrors = 0;
    // The open errors file of a calculation run; nil outside one.
    TObjectStream16* Stream = nullptr;
};

TErrors& Errors16();
