#pragma once
// The data drawings window as the program shows it, on a fresh project.
#include <memory>

#include "app/FDRozwin.h"
#include "common/TestUtil.h"
#include "drawing16/Config.h"
#include "model/Dane.h"

namespace {

struct TDataWindow {
    TDane project;
    TConfig savedConfig = Config();
    std::unique_ptr<TF_DaneRozw> form;
    TDataWindow()
    {
        form = std::make_unique<TF_DaneRozw>(nullptr);
        form->SetBounds(0, 0, 900, 600);
        form->Show();
        WaitFor([&] { return !form->FirstShow; }, 2000);
    }
    ~TDataWindow()
    {
        form.reset();
        Config() = savedConfig;
    }
};

}  // namespace
