#include "foundation/ItemNumbers.h"

#include <cstdint>
#include <utility>

#include "foundation/EmptyValues.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"

namespace {
// (level, number): level -1 for a leading "-", 0 for a leading "0" or "O", 1 otherwise.
std::pair<int, int64_t> ItemNumberKey(const std::string& Text)
{
    const std::string s = AnsiUpperCase(Trim(Text));
    size_t bestStart = 0, bestLen = 0;
    for (size_t i = 0; i < s.size();) {
        if (s[i] < '0' || s[i] > '9') {
            ++i;
            continue;
        }
        size_t j = i;
        while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j;
        if (j - i > bestLen) {
            bestStart = i;
            bestLen = j - i;
        }
        i = j;
    }
    if (bestLen == 0) return {1, EmptyInt};
    int64_t n = 0;
    // Longer runs than 18 digits keep their first 18: they still order as numbers.
    for (size_t k = bestStart; k < bestStart + bestLen && k < bestStart + 18; ++k) n = n * 10 + (s[k] - '0');
    if (s[0] == '-') return {-1, -n};
    if (s[0] == '0' || s[0] == 'O') return {0, n};
    return {1, n};
}
}  // namespace

int CompareItemNumbers(const std::string& Text1, const std::string& Text2, bool ByLength)
{
    const auto k1 = ItemNumberKey(Text1);
    const auto k2 = ItemNumberKey(Text2);
    if (k1 != k2) return k1 < k2 ? -1 : 1;
    if (ByLength) {
        const size_t l1 = Utf8Length(Text1), l2 = Utf8Length(Text2);
        if (l1 != l2) return l1 > l2 ? 1 : -1;
    }
    return AnsiCompareStr(Text1, Text2);
}
