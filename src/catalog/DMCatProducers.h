#pragma once
// The producers catalog: producer items looked up by symbol, and their information shown.
// The least the older catalog items ask of it; the module's own catalog file, forms and
// pictures come with the producers catalog itself.
#include <string>

class TCatItem;
class TComponent;
class TCustomCat;

class TDM_CatProducers {
public:
    // The producer item of that symbol (case ignored, trimmed); false when there is none.
    bool FindProducer(const std::string& Symbol, TCatItem*& Item);
    // The information of the producer of that name, or message 1934 and false.
    bool ShowProducer(TComponent* Form, const std::string& Name);

    // The catalog of producer items (not owned; nil: no producers are known).
    TCustomCat* Cat = nullptr;
};

// The producers module of the running program (nil until the start-up creates it).
extern TDM_CatProducers* DM_CatProducers;
