#pragma once
// Reading PDF files back with the system's PDF tools: their texts, their page facts and the
// lines drawn on a page as vectors.
#include <string>
#include <vector>

// What the command (run by the shell) wrote to its standard output.
std::string CommandOutput(const std::string& command);

// The texts of the file, page after page.
std::string PdfText(const std::string& file);
// The file's facts as "Name: value" lines ("Pages: 3", "Page size: 595.28 x 841.89 pts (A4)").
std::string PdfInfo(const std::string& file);
// Pages of the file, 0 when it is not a readable PDF file.
int PdfPages(const std::string& file);

// A piece of a stroked line on a page, in millimetres from the paper's top-left: straight, or a
// curve from (X1, Y1) to (X2, Y2).
struct TPdfStroke {
    double X1, Y1, X2, Y2;
    // The pen's width in millimetres.
    double Width;
    bool Curve = false;
    double Length() const;
};
// The pieces of the lines stroked on a page (1-based).
std::vector<TPdfStroke> PdfStrokes(const std::string& file, int page);
// The embedded images of the file.
int PdfImageCount(const std::string& file);
