#pragma once
// What the older engine's copying asks of the model: each copy an installation object makes of
// itself is finished from its source while a copy wizard copies a selection (nothing otherwise).
class TGraphObject16;

class TCopyServices {
public:
    virtual ~TCopyServices() = default;
    virtual void ObjectCopied(TGraphObject16& Source, TGraphObject16& Copy);
};
TCopyServices* SetCopyServices(TCopyServices* Services);
TCopyServices& CopyServices();

// Hands the source and its copy on when a copy was made.
void RunCopyHook(TGraphObject16& source, TGraphObject16* copy);
