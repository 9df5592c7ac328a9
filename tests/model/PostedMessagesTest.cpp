// Every message the program can post into the calculation's error list has a text, so the list
// never shows "unknown error N". The ids are gathered from the sources: each call of an error
// list's Add routine, following a forwarded id back to the callers of the helper or lambda that
// forwards it, and a named id to its constant.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/MsgBox16.h"

namespace fs = std::filesystem;

namespace {

struct TSource {
    std::string Path;
    std::string Text;  // comments and the insides of string and character literals blanked
};

bool IsIdent(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Blanks comments and literal contents with spaces, keeping every offset (and so line numbers).
std::string BlankNoise(const std::string& s)
{
    std::string out = s;
    size_t i = 0;
    const auto blank = [&](size_t from, size_t to) {
        for (size_t k = from; k < to && k < out.size(); ++k)
            if (out[k] != '\n') out[k] = ' ';
    };
    while (i < s.size()) {
        if (s.compare(i, 2, "//") == 0) {
            const size_t e = s.find('\n', i);
            blank(i, e == std::string::npos ? s.size() : e);
            i = e == std::string::npos ? s.size() : e;
        } else if (s.compare(i, 2, "/*") == 0) {
            const size_t e = s.find("*/", i + 2);
            const size_t end = e == std::string::npos ? s.size() : e + 2;
            blank(i, end);
            i = end;
        } else if (s[i] == '"' && i > 0 && s[i - 1] == 'R') {
            const size_t open = s.find('(', i);
            const std::string close = ")" + s.substr(i + 1, open - i - 1) + "\"";
            const size_t e = s.find(close, open);
            const size_t end = e == std::string::npos ? s.size() : e + close.size();
            blank(i + 1, end - 1);
            i = end;
        } else if (s[i] == '"' || (s[i] == '\'' && (i == 0 || !IsIdent(s[i - 1])))) {
            const char q = s[i];
            size_t k = i + 1;
            while (k < s.size() && s[k] != q && s[k] != '\n') k += s[k] == '\\' ? 2 : 1;
            blank(i + 1, k);
            i = k + 1;
        } else {
            ++i;
        }
    }
    return out;
}

std::string Trim(const std::string& s)
{
    const size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

// The arguments of the call whose "(" is at open, split at the commas of its own level; npos in
// *end when the parenthesis is not closed.
std::vector<std::string> SplitArgs(const std::string& t, size_t open, size_t* end = nullptr)
{
    std::vector<std::string> args;
    int depth = 0;
    size_t start = open + 1;
    for (size_t i = open; i < t.size(); ++i) {
        const char c = t[i];
        if (c == '(' || c == '[' || c == '{') {
            ++depth;
        } else if (c == ')' || c == ']' || c == '}') {
            if (--depth == 0) {
                const std::string last = Trim(t.substr(start, i - start));
                if (!last.empty() || !args.empty()) args.push_back(last);
                if (end) *end = i;
                return args;
            }
        } else if (c == ',' && depth == 1) {
            args.push_back(Trim(t.substr(start, i - start)));
            start = i + 1;
        }
    }
    if (end) *end = std::string::npos;
    return args;
}

size_t MatchBack(const std::string& t, size_t close, char openChar, char closeChar)
{
    int depth = 0;
    for (size_t i = close + 1; i-- > 0;) {
        if (t[i] == closeChar) ++depth;
        if (t[i] == openChar && --depth == 0) return i;
    }
    return std::string::npos;
}

size_t SkipSpaceBack(const std::string& t, size_t i)
{
    while (i > 0 && std::isspace(static_cast<unsigned char>(t[i - 1]))) --i;
    return i;
}

// "uint16_t id", "const T& x": the arguments of a declaration, not of a call.
bool LooksLikeDeclaration(const std::vector<std::string>& args)
{
    for (const std::string& a : args) {
        const std::string d = Trim(a.substr(0, a.find('=')));
        size_t e = d.size();
        while (e > 0 && IsIdent(d[e - 1])) --e;
        if (e == 0 || e == d.size()) continue;
        const char c = d[e - 1];
        if (c == ' ' || c == '&' || c == '*') {
            const std::string type = Trim(d.substr(0, e));
            if (!type.empty() && IsIdent(type.front()) &&
                (IsIdent(type.back()) || type.back() == '&' || type.back() == '*' || type.back() == '>'))
                return true;
        }
    }
    return false;
}

int LineOf(const std::string& t, size_t pos) { return 1 + static_cast<int>(std::count(t.begin(), t.begin() + pos, '\n')); }

// An error list routine: its name and the overloads' argument counts and id positions.
struct TAddRoutine {
    size_t MinArgs, MaxArgs, IdIndex;
};

class TIdScanner {
public:
    explicit TIdScanner(const fs::path& root)
    {
        for (const auto& e : fs::recursive_directory_iterator(root)) {
            const auto ext = e.path().extension();
            if (ext != ".cpp" && ext != ".h") continue;
            std::ifstream in(e.path(), std::ios::binary);
            std::stringstream ss;
            ss << in.rdbuf();
            Sources.push_back({fs::relative(e.path(), root.parent_path()).string(), BlankNoise(ss.str())});
        }
    }

    // The overloads of the error list's Add routines, read from its class declaration.
    void ReadRoutines(const std::string& header, const std::string& className)
    {
        const TSource* h = Find(header);
        ASSERT_NE(h, nullptr) << header;
        const std::string& t = h->Text;
        const size_t cls = t.find("class " + className + " {");
        ASSERT_NE(cls, std::string::npos);
        size_t end = 0;
        SplitArgs(t, t.find('{', cls), &end);
        for (size_t p = t.find("void Add", cls); p < end; p = t.find("void Add", p + 1)) {
            const size_t open = t.find('(', p);
            const std::string name = Trim(t.substr(p + 5, open - p - 5));
            const std::vector<std::string> params = SplitArgs(t, open);
            size_t idIndex = params.size(), defaults = 0;
            for (size_t k = 0; k < params.size(); ++k) {
                if (params[k].find('=') != std::string::npos) ++defaults;
                if (params[k].find("messageId") != std::string::npos) idIndex = k;
            }
            ASSERT_LT(idIndex, params.size()) << name;
            Routines.insert({name, {params.size() - defaults, params.size(), idIndex}});
        }
        RoutineFile = header;
        RoutineSource = header.substr(0, header.size() - 2) + ".cpp";
    }

    // Every id posted through the routines, with where it is posted; the expressions that could
    // not be followed to a number go to Unresolved.
    void Scan()
    {
        for (const TSource& s : Sources) {
            if (s.Path == RoutineFile || s.Path == RoutineSource) continue;
            const std::string& t = s.Text;
            for (size_t p = t.find("Add"); p != std::string::npos; p = t.find("Add", p + 1)) {
                if (p > 0 && IsIdent(t[p - 1])) continue;
                size_t e = p;
                while (e < t.size() && IsIdent(t[e])) ++e;
                const std::string name = t.substr(p, e - p);
                const size_t open = t.find_first_not_of(" \t\r\n", e);
                if (open == std::string::npos || t[open] != '(' || !Routines.count(name)) continue;
                // A declaration or definition has a type or a class before the name.
                const size_t before = SkipSpaceBack(t, p);
                if (before > 0 && (IsIdent(t[before - 1]) || t[before - 1] == ':' || t[before - 1] == '&' ||
                                   t[before - 1] == '*'))
                    continue;
                const std::vector<std::string> args = SplitArgs(t, open);
                bool matched = false;
                const auto range = Routines.equal_range(name);
                for (auto it = range.first; it != range.second && !matched; ++it) {
                    const TAddRoutine& r = it->second;
                    if (args.size() < r.MinArgs || args.size() > r.MaxArgs) continue;
                    matched = true;
                    Resolve(s, open, args[r.IdIndex], s.Path + ":" + std::to_string(LineOf(t, p)), 0);
                }
                // Another class's routine of the same name (the newer errors writer) takes other
                // arguments: it is not this list's.
            }
        }
    }

    std::map<long, std::set<std::string>> Ids;  // id -> where posted
    std::vector<std::string> Unresolved;

private:
    const TSource* Find(const std::string& path) const
    {
        for (const TSource& s : Sources)
            if (s.Path == path) return &s;
        return nullptr;
    }

    static bool IsNumber(const std::string& e)
    {
        return !e.empty() && std::all_of(e.begin(), e.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
    }

    // The values NAME = <number> defines, in this file when it defines it, else anywhere.
    std::vector<long> Constants(const TSource& here, const std::string& name)
    {
        if (ConstantIndex.empty()) IndexConstants();
        std::vector<long> local, anywhere;
        const auto range = ConstantIndex.equal_range(name);
        for (auto it = range.first; it != range.second; ++it)
            (it->second.first == here.Path ? local : anywhere).push_back(it->second.second);
        return local.empty() ? anywhere : local;
    }

    void IndexConstants()
    {
        for (const TSource& s : Sources) {
            const std::string& t = s.Text;
            for (size_t k = t.find('='); k != std::string::npos; k = t.find('=', k + 1)) {
                if (k + 1 < t.size() && t[k + 1] == '=') {
                    ++k;
                    continue;
                }
                const size_t e = SkipSpaceBack(t, k);
                if (e == 0 || !IsIdent(t[e - 1])) continue;
                const std::string name = IdentBeforeAt(t, e);
                size_t d = t.find_first_not_of(" \t", k + 1), v = d;
                while (d < t.size() && std::isdigit(static_cast<unsigned char>(t[d]))) ++d;
                if (d == v || d >= t.size() || IsIdent(t[d])) continue;
                const size_t after = t.find_first_not_of(" \t\r\n", d);
                if (after == std::string::npos || (t[after] != ';' && t[after] != ',' && t[after] != '}')) continue;
                ConstantIndex.insert({name, {s.Path, std::stol(t.substr(v, d - v))}});
            }
        }
    }

    // Splits "c ? a : b" at its own level; false when the expression is no choice.
    static bool SplitChoice(const std::string& e, std::string& a, std::string& b)
    {
        int depth = 0;
        size_t q = std::string::npos;
        for (size_t i = 0; i < e.size(); ++i) {
            const char c = e[i];
            if (c == '(' || c == '[' || c == '{') ++depth;
            if (c == ')' || c == ']' || c == '}') --depth;
            if (depth != 0) continue;
            if (c == '?' && q == std::string::npos) q = i;
            if (c == ':' && q != std::string::npos && e[i + 1] != ':' && e[i - 1] != ':') {
                a = e.substr(q + 1, i - q - 1);
                b = e.substr(i + 1);
                return true;
            }
        }
        return false;
    }

    void Resolve(const TSource& s, size_t at, std::string expr, const std::string& site, int depth)
    {
        expr = Trim(expr);
        for (const char* cast : {"static_cast<uint16_t>", "static_cast<int>", "static_cast<int32_t>"}) {
            if (expr.rfind(cast, 0) == 0) expr = expr.substr(std::string(cast).size());
        }
        while (expr.size() > 1 && expr.front() == '(' && expr.back() == ')' &&
               MatchBack(expr, expr.size() - 1, '(', ')') == 0)
            expr = Trim(expr.substr(1, expr.size() - 2));
        std::string a, b;
        if (SplitChoice(expr, a, b)) {
            Resolve(s, at, a, site, depth);
            Resolve(s, at, b, site, depth);
            return;
        }
        if (IsNumber(expr)) {
            // 0 stands for no message: the routines that forward an id post none for it.
            if (std::stol(expr) != 0) Ids[std::stol(expr)].insert(site);
            return;
        }
        // A field of a record: each value given to it, and its place in the record's initialisers.
        const size_t dot = std::min(expr.rfind('.'), expr.rfind("->"));
        if (dot != std::string::npos && dot > 0 && depth < 5) {
            const std::string field = expr.substr(expr.find_first_not_of(".->", dot));
            const bool plain = std::all_of(expr.begin(), expr.begin() + static_cast<long>(dot), IsIdent);
            if (plain && std::all_of(field.begin(), field.end(), IsIdent) && FollowField(s, field, site, depth))
                return;
        }
        const bool ident = !expr.empty() && std::all_of(expr.begin(), expr.end(), IsIdent);
        if (ident && depth < 5) {
            // A parameter or a local hides a constant of the same name.
            if (FollowParameter(s, at, expr, site, depth) || FollowLocal(s, at, expr, site, depth)) return;
            const std::vector<long> values = Constants(s, expr);
            if (!values.empty()) {
                for (long v : values) Ids[v].insert(site);
                return;
            }
        }
        Unresolved.push_back(site + ": " + expr);
    }

    // The id is a parameter of a function or lambda around the call: each caller's argument.
    bool FollowParameter(const TSource& s, size_t at, const std::string& name, const std::string& site, int depth)
    {
        const std::string& t = s.Text;
        for (size_t brace = OuterBrace(t, at); brace != std::string::npos; brace = OuterBrace(t, brace)) {
            size_t close = SkipSpaceBack(t, brace);
            // Past "const", "override", "mutable", "noexcept" and a trailing return type.
            while (close > 0 && t[close - 1] != ')') {
                if (!IsIdent(t[close - 1]) && !std::isspace(static_cast<unsigned char>(t[close - 1])) &&
                    t[close - 1] != '>' && t[close - 1] != '-' && t[close - 1] != ':')
                    break;
                --close;
            }
            if (close == 0 || t[close - 1] != ')') continue;
            const size_t open = MatchBack(t, close - 1, '(', ')');
            if (open == std::string::npos) continue;
            const std::vector<std::string> params = SplitArgs(t, open);
            size_t index = params.size(), defaults = 0;
            for (size_t k = 0; k < params.size(); ++k) {
                if (params[k].find('=') != std::string::npos) ++defaults;
                const std::string decl = Trim(params[k].substr(0, params[k].find('=')));
                if (decl.size() > name.size() && decl.compare(decl.size() - name.size(), name.size(), name) == 0 &&
                    !IsIdent(decl[decl.size() - name.size() - 1]))
                    index = k;
            }
            if (index == params.size()) continue;
            std::string callee;
            bool lambda = false;
            const size_t b = SkipSpaceBack(t, open);
            if (b > 0 && t[b - 1] == ']') {
                const size_t capture = MatchBack(t, b - 1, '[', ']');
                const size_t eq = SkipSpaceBack(t, capture);
                if (eq == 0 || t[eq - 1] != '=') return false;
                callee = IdentBeforeAt(t, eq - 1);
                lambda = true;
            } else {
                callee = IdentBeforeAt(t, b);
            }
            if (callee.empty()) return false;
            // A lambda, or a function of a class or an unnamed namespace of a source file, is
            // called from that file only.
            bool fileOnly = lambda;
            if (!lambda && s.Path.size() > 4 && s.Path.compare(s.Path.size() - 4, 4, ".cpp") == 0) {
                const size_t scope = OuterBrace(t, open);
                if (scope != std::string::npos) {
                    const std::string before = IdentBeforeAt(t, scope);
                    fileOnly = before == "namespace" ||
                               IdentBeforeAt(t, SkipSpaceBack(t, scope) - before.size()) != "namespace";
                }
            }
            bool any = false;
            for (const TSource& c : Sources) {
                if (fileOnly && c.Path != s.Path) continue;
                const std::string& u = c.Text;
                for (size_t p = u.find(callee); p != std::string::npos; p = u.find(callee, p + 1)) {
                    if ((p > 0 && IsIdent(u[p - 1])) || !IsCallAt(u, p + callee.size())) continue;
                    const size_t before = SkipSpaceBack(u, p);
                    if (before > 0 && (IsIdent(u[before - 1]) || u[before - 1] == ':' || u[before - 1] == '*' ||
                                       u[before - 1] == '&'))
                        continue;  // a declaration
                    const size_t o = u.find('(', p + callee.size());
                    const std::vector<std::string> args = SplitArgs(u, o);
                    if (LooksLikeDeclaration(args)) continue;
                    // Another function of the name takes other arguments.
                    if (args.size() < params.size() - defaults || args.size() > params.size()) continue;
                    any = true;
                    Resolve(c, o, args[index], site + " <- " + c.Path + ":" + std::to_string(LineOf(u, p)), depth + 1);
                }
            }
            return any;
        }
        return false;
    }

    // The id is a local variable of the function around the call: each value given to it there.
    bool FollowLocal(const TSource& s, size_t at, const std::string& name, const std::string& site, int depth)
    {
        const std::string& t = s.Text;
        size_t body = OuterBrace(t, at);
        if (body == std::string::npos) return false;
        while (true) {  // the outermost brace that is still inside the file's functions
            const size_t outer = OuterBrace(t, body);
            if (outer == std::string::npos || IdentBeforeAt(t, outer) == "namespace") break;
            body = outer;
        }
        size_t end = 0;
        SplitArgs(t, body, &end);
        if (end == std::string::npos) return false;
        bool any = false;
        for (size_t p = t.find(name, body); p < end; p = t.find(name, p + 1)) {
            if ((p > 0 && IsIdent(t[p - 1])) || IsIdent(t[p + name.size()])) continue;
            size_t k = t.find_first_not_of(" \t", p + name.size());
            if (t[k] != '=' || t[k + 1] == '=') continue;
            const size_t semi = t.find(';', k);
            any = true;
            Resolve(s, p, t.substr(k + 1, semi - k - 1), site, depth + 1);
        }
        return any;
    }

    // Assignments to the field anywhere in the file (also its default), and the field's place in
    // brace initialisers of the record of this file that declares it.
    bool FollowField(const TSource& s, const std::string& field, const std::string& site, int depth)
    {
        const std::string& t = s.Text;
        bool any = false;
        for (size_t p = t.find(field); p != std::string::npos; p = t.find(field, p + 1)) {
            if ((p > 0 && IsIdent(t[p - 1])) || IsIdent(t[p + field.size()])) continue;
            const size_t k = t.find_first_not_of(" \t", p + field.size());
            if (t[k] == '=' && t[k + 1] != '=') {
                any = true;
                Resolve(s, p, t.substr(k + 1, t.find(';', k) - k - 1), site, depth + 1);
                continue;
            }
            // A declaration of the field in a record's body: "struct Name { ... uint16_t A, Field; ... }".
            const size_t body = OuterBrace(t, p);
            if (body == std::string::npos) continue;
            const std::string record = IdentBeforeAt(t, body);
            const size_t kw = SkipSpaceBack(t, body) - record.size();
            const std::string keyword = IdentBeforeAt(t, kw);
            if (record.empty() || (keyword != "struct" && keyword != "class")) continue;
            const int index = FieldIndex(t, body, p, field);
            if (index < 0) continue;
            for (size_t q = t.find(record); q != std::string::npos; q = t.find(record, q + 1)) {
                if ((q > 0 && IsIdent(t[q - 1])) || IsIdent(t[q + record.size()])) continue;
                size_t b = t.find_first_not_of(" \t", q + record.size());
                if (IsIdent(t[b])) {  // "Record name{...}" or "Record name = {...}"
                    while (IsIdent(t[b])) ++b;
                    b = t.find_first_not_of(" \t=", b);
                }
                if (t[b] != '{' || b == body) continue;
                const std::vector<std::string> items = SplitArgs(t, b);
                if (static_cast<size_t>(index) >= items.size()) continue;
                any = true;
                Resolve(s, b, items[static_cast<size_t>(index)], site + " <- " + s.Path + ":" + std::to_string(LineOf(t, q)),
                        depth + 1);
            }
        }
        return any;
    }

    // The place of the data member named field, declared at pos, among the record's data
    // members; -1 when that is no data member.
    static int FieldIndex(const std::string& t, size_t body, size_t pos, const std::string& field)
    {
        size_t end = 0;
        SplitArgs(t, body, &end);
        int index = 0, depth = 0;
        size_t start = body + 1;
        for (size_t i = body + 1; i < end; ++i) {
            const char c = t[i];
            if (c == '(' || c == '{' || c == '[') ++depth;
            if (c == ')' || c == '}' || c == ']') --depth;
            if (depth != 0 || c != ';') continue;
            const std::string stmt = t.substr(start, i - start);
            const bool data = stmt.find('(') == std::string::npos && stmt.find("using ") == std::string::npos &&
                              stmt.find("static ") == std::string::npos;
            if (data) {
                // Each declarator of "type a, b = 1" is one member.
                for (const std::string& part : SplitArgs("(" + stmt + ")", 0)) {
                    const size_t cut = part.find_first_of("={");
                    if (IdentBeforeAt(part, cut == std::string::npos ? part.size() : cut) == field && pos >= start &&
                        pos < i)
                        return index;
                    ++index;
                }
            }
            start = i + 1;
        }
        return -1;
    }

    static bool IsCallAt(const std::string& t, size_t i)
    {
        const size_t k = t.find_first_not_of(" \t\r\n", i);
        return k != std::string::npos && t[k] == '(';
    }

    static std::string IdentBeforeAt(const std::string& t, size_t i)
    {
        i = SkipSpaceBack(t, i);
        size_t b = i;
        while (b > 0 && IsIdent(t[b - 1])) --b;
        return t.substr(b, i - b);
    }

    // The "{" that opens the block around position at (npos at file level).
    static size_t OuterBrace(const std::string& t, size_t at)
    {
        int depth = 0;
        for (size_t i = at; i-- > 0;) {
            if (t[i] == '}') ++depth;
            if (t[i] == '{' && depth-- == 0) return i;
        }
        return std::string::npos;
    }

    std::vector<TSource> Sources;
    std::multimap<std::string, TAddRoutine> Routines;
    std::multimap<std::string, std::pair<std::string, long>> ConstantIndex;
    std::string RoutineFile, RoutineSource;
};

}  // namespace

TEST(PostedMessages, EveryIdTheErrorListCanPostHasAText)
{
    TIdScanner scanner(fs::path(HV_TEST_DATA_DIR) / ".." / ".." / "src");
    scanner.ReadRoutines("src/foundation/Errors16.h", "TErrors");
    scanner.Scan();

    EXPECT_TRUE(scanner.Unresolved.empty()) << "ids the scan cannot follow to a number:\n" << [&] {
        std::string all;
        for (const auto& u : scanner.Unresolved) all += "  " + u + "\n";
        return all;
    }();
    // The scan reaches the general data's check (a helper forwards its ids), the valve sets'
    // placement check (a lambda does) and a named id.
    for (long id : {59020L, 59045L, 59124L, 59132L, 59112L})
        EXPECT_TRUE(scanner.Ids.count(id)) << id << " not found by the scan";
    EXPECT_GT(scanner.Ids.size(), 300u);

    for (const auto& [id, sites] : scanner.Ids)
        EXPECT_FALSE(LoadResStr16(static_cast<int>(id)).empty()) << "no text for " << id << ", posted at " << *sites.begin();
}
