#pragma once
// What the older catalogs ask of the pipes catalog, which sits above them: the pipe series
// chosen for the current text, empty when none was chosen. None is chosen until the shell
// installs the pipes catalog's choice.
#include <string>

class TPipeChooserServices {
public:
    virtual ~TPipeChooserServices() = default;
    virtual std::string ChoosePipe(const std::string& CurrentText);
};
TPipeChooserServices* SetPipeChooserServices(TPipeChooserServices* Services);
TPipeChooserServices& PipeChooserServices();
