#include "common/PdfProbe.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <regex>
#include <sstream>

namespace {

std::string Quoted(const std::string& s)
{
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// a, b, c, d, e, f of an SVG matrix: x' = a x + c y + e, y' = b x + d y + f.
using TMatrix = std::array<double, 6>;

TMatrix MatrixOf(const std::string& transform)
{
    static const std::regex matrix(R"(matrix\(([^,]+),([^,]+),([^,]+),([^,]+),([^,]+),([^)]+)\))");
    std::smatch m;
    if (!std::regex_search(transform, m, matrix)) return {1, 0, 0, 1, 0, 0};
    TMatrix t{};
    for (size_t i = 0; i < 6; ++i) t[i] = std::stod(m[i + 1].str());
    return t;
}

} // namespace

std::string CommandOutput(const std::string& command)
{
    std::string out;
    FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
    return out;
}

std::string PdfText(const std::string& file) { return CommandOutput("pdftotext -enc UTF-8 " + Quoted(file) + " -"); }

std::string PdfInfo(const std::string& file) { return CommandOutput("pdfinfo " + Quoted(file)); }

int PdfPages(const std::string& file)
{
    std::smatch m;
    const std::string info = PdfInfo(file);
    static const std::regex pages(R"(Pages:\s+(\d+))");
    return std::regex_search(info, m, pages) ? std::stoi(m[1].str()) : 0;
}

double TPdfStroke::Length() const { return std::hypot(X2 - X1, Y2 - Y1); }

std::vector<TPdfStroke> PdfStrokes(const std::string& file, int page)
{
    const std::string p = std::to_string(page);
    const std::string svg = CommandOutput("pdftocairo -svg -f " + p + " -l " + p + " " + Quoted(file) + " -");
    // Stroked paths only: their style names a stroke width; fills say "stroke:none".
    static const std::regex path(R"re(<path style="fill:none;stroke-width:([0-9.eE+-]+);[^"]*" d="([^"]*)"( transform="([^"]*)")?)re");
    constexpr double mmPerPt = 25.4 / 72;
    std::vector<TPdfStroke> out;
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), path); it != std::sregex_iterator(); ++it) {
        const TMatrix t = MatrixOf((*it)[4].str());
        // The pen's width scaled as the path is (the matrices here do not shear).
        const double width = std::stod((*it)[1].str()) * std::sqrt(std::fabs(t[0] * t[3] - t[1] * t[2])) * mmPerPt;
        std::istringstream d((*it)[2].str());
        std::string token;
        double x = 0, y = 0, startX = 0, startY = 0;
        char op = 0;
        // A piece from the pen's place to (ex, ey), where the pen then is.
        auto piece = [&](double ex, double ey, bool curve) {
            TPdfStroke s{(t[0] * x + t[2] * y + t[4]) * mmPerPt, (t[1] * x + t[3] * y + t[5]) * mmPerPt,
                         (t[0] * ex + t[2] * ey + t[4]) * mmPerPt, (t[1] * ex + t[3] * ey + t[5]) * mmPerPt, width,
                         curve};
            out.push_back(s);
            x = ex, y = ey;
        };
        while (d >> token) {
            if (token == "M" || token == "L" || token == "C" || token == "Z") {
                op = token[0];
                if (op == 'Z' && (x != startX || y != startY)) piece(startX, startY, false);
                continue;
            }
            double px = std::stod(token), py = 0;
            if (!(d >> py)) break;
            if (op == 'C') {
                // A curve's two control points, then its end.
                double ex, ey;
                if (!(d >> ex >> ey >> ex >> ey)) break;
                piece(ex, ey, true);
            } else if (op == 'L') {
                piece(px, py, false);
            } else {
                startX = x = px, startY = y = py;
            }
        }
    }
    return out;
}

int PdfImageCount(const std::string& file)
{
    std::istringstream lines(CommandOutput("pdfimages -list " + Quoted(file)));
    std::string line;
    int count = 0;
    // Rows: page, number, type ("image", or "smask" for the transparency of one) ...
    for (int i = 0; std::getline(lines, line); ++i) {
        std::istringstream row(line);
        std::string page, number, type;
        if (i >= 2 && row >> page >> number >> type && type == "image") ++count;
    }
    return count;
}
