#pragma once
// The parameters' page and plot layouts as print layouts.
struct TConfigPageLayout;
class TPageLayOut;

// The page values between the parameters and a print layout (the printer goes by name and is
// left to the caller).
void ConfigPageToLayout(const TConfigPageLayout& p, TPageLayOut& l);
void LayoutToConfigPage(const TPageLayOut& l, TConfigPageLayout& p);
