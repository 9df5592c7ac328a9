// Sorted collections side by side with a B-tree of item pointers under the same comparison:
// shuffled insert, find and delete of one heap item per key at 10k, 100k and 1M keys, and an
// ascending insert by symbol against a B-tree of strings. Each figure is the median of
// interleaved repetitions, in nanoseconds per key.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#ifdef HV_BENCH_ABSL
#include <absl/container/btree_set.h>
#endif

#include "app/Units.h"
#include "foundation/SortedColl.h"

namespace {

class TBenchKey : public TObject {
public:
    explicit TBenchKey(int32_t key) : Key(key) {}
    int32_t Key;
};

class TBenchSorted : public TCustomSortedCollection {
public:
    TBenchSorted() { Duplicates = 0; }
    int32_t Compare(const void* k1, const void* k2) override
    {
        const int32_t a = static_cast<const TBenchKey*>(k1)->Key, b = static_cast<const TBenchKey*>(k2)->Key;
        return a < b ? -1 : (a > b ? 1 : 0);
    }
};

// The same collection searching with the probes of a bisection over the whole array, as it does
// for a comparison that may not follow its order: the baseline of the block-first search.
class TBenchSortedPlain : public TBenchSorted {
protected:
    bool CompareFollowsOrder() const override { return false; }
};

struct TKeyLess {
    bool operator()(const TBenchKey* a, const TBenchKey* b) const { return a->Key < b->Key; }
};

double NsPerKey(size_t keys, const std::function<void()>& work)
{
    const auto t0 = std::chrono::steady_clock::now();
    work();
    const auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::nano>(t1 - t0).count() / static_cast<double>(keys);
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// One container under test: the three phases run in this order on the same keys.
struct TContender {
    const char* Name;
    std::function<void(const std::vector<TBenchKey*>&)> Insert, Find, Delete;
};

void RunKeys(int n, int reps)
{
    std::vector<std::unique_ptr<TBenchKey>> owned;
    std::vector<TBenchKey*> items, probes;
    // Items are allocated in insertion (shuffled) order, as a load would.
    std::vector<int32_t> keys(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) keys[static_cast<size_t>(i)] = 2 * i;
    std::shuffle(keys.begin(), keys.end(), std::mt19937(12345));
    for (int32_t k : keys) {
        owned.push_back(std::make_unique<TBenchKey>(k));
        items.push_back(owned.back().get());
    }
    probes = items;
    std::shuffle(probes.begin(), probes.end(), std::mt19937(54321));
    std::vector<TBenchKey> probeKeys;
    probeKeys.reserve(probes.size());
    for (TBenchKey* p : probes) probeKeys.emplace_back(p->Key);
    long sink = 0;

    std::vector<TContender> contenders;
    auto addCollection = [&](const char* name, auto make) {
        auto coll = std::make_shared<std::unique_ptr<TBenchSorted>>();
        contenders.push_back({name,
                              [coll, make](const std::vector<TBenchKey*>& v) {
                                  *coll = make();
                                  for (TBenchKey* p : v) (*coll)->Insert(p);
                              },
                              [coll, &probeKeys, &sink](const std::vector<TBenchKey*>&) {
                                  int32_t index;
                                  for (TBenchKey& k : probeKeys) sink += (*coll)->Search(&k, index) ? index : 0;
                              },
                              [coll, &probeKeys](const std::vector<TBenchKey*>&) {
                                  int32_t index;
                                  for (TBenchKey& k : probeKeys)
                                      if ((*coll)->Search(&k, index)) (*coll)->AtDelete(index);
                                  coll->reset();
                              }});
    };
    addCollection("collection", [] { return std::make_unique<TBenchSorted>(); });
    addCollection("coll, plain probes",
                  []() -> std::unique_ptr<TBenchSorted> { return std::make_unique<TBenchSortedPlain>(); });
#ifdef HV_BENCH_ABSL
    auto tree = std::make_shared<absl::btree_set<TBenchKey*, TKeyLess>>();
    contenders.push_back({"absl::btree_set",
                          [tree](const std::vector<TBenchKey*>& v) {
                              for (TBenchKey* p : v) tree->insert(p);
                          },
                          [tree, &probeKeys, &sink](const std::vector<TBenchKey*>&) {
                              for (TBenchKey& k : probeKeys) sink += tree->find(&k) != tree->end();
                          },
                          [tree, &probeKeys](const std::vector<TBenchKey*>&) {
                              for (TBenchKey& k : probeKeys) tree->erase(&k);
                          }});
#endif
    auto rb = std::make_shared<std::set<TBenchKey*, TKeyLess>>();
    contenders.push_back({"std::set",
                          [rb](const std::vector<TBenchKey*>& v) {
                              for (TBenchKey* p : v) rb->insert(p);
                          },
                          [rb, &probeKeys, &sink](const std::vector<TBenchKey*>&) {
                              for (TBenchKey& k : probeKeys) sink += rb->find(&k) != rb->end();
                          },
                          [rb, &probeKeys](const std::vector<TBenchKey*>&) {
                              for (TBenchKey& k : probeKeys) rb->erase(&k);
                          }});

    std::map<std::string, std::vector<double>> ins, fnd, del;
    for (int r = 0; r < reps; ++r)
        for (TContender& c : contenders) {
            ins[c.Name].push_back(NsPerKey(items.size(), [&] { c.Insert(items); }));
            fnd[c.Name].push_back(NsPerKey(items.size(), [&] { c.Find(items); }));
            del[c.Name].push_back(NsPerKey(items.size(), [&] { c.Delete(items); }));
        }
    for (TContender& c : contenders)
        std::printf("%9d  %-20s insert %8.1f  find %8.1f  delete %8.1f  ns/key\n", n, c.Name,
                    Median(ins[c.Name]), Median(fnd[c.Name]), Median(del[c.Name]));
    if (sink == 42) std::printf(" ");
}

class TBenchBySymbol : public TCustomSortedBySymbolCollection {
public:
    TBenchBySymbol() { Duplicates = 0; }
};

// Catalog-like symbols sharing a long prefix, in ascending order.
std::vector<std::string> Symbols(int n)
{
    std::vector<std::string> v;
    v.reserve(static_cast<size_t>(n));
    char buf[32];
    for (int i = 0; i < n; ++i) {
        std::snprintf(buf, sizeof buf, "%07d", i);
        v.push_back(std::string(i % 2 ? "КОТЁЛ-ГАЗ " : "PUMP-TOP ") + buf);
    }
    // Ascending in the collection's order: every Latin text before every Cyrillic one.
    std::stable_partition(v.begin(), v.end(), [](const std::string& s) { return s[0] == 'P'; });
    return v;
}

void RunSymbols(int n, int reps)
{
    const std::vector<std::string> syms = Symbols(n);
    std::vector<std::unique_ptr<TSymbolLinesItem>> owned;
    for (const std::string& s : syms) owned.push_back(std::make_unique<TSymbolLinesItem>(s, 0));
    std::vector<double> coll, tree;
    long sink = 0;
    for (int r = 0; r < reps; ++r) {
        coll.push_back(NsPerKey(syms.size(), [&] {
            TBenchBySymbol c;
            for (auto& p : owned) c.Insert(p.get());
            sink += c.Count();
            c.DeleteAll();
        }));
#ifdef HV_BENCH_ABSL
        tree.push_back(NsPerKey(syms.size(), [&] {
            absl::btree_set<std::string> t;
            for (const std::string& s : syms) t.insert(s);
            sink += static_cast<long>(t.size());
        }));
#endif
    }
    std::printf("%9d  by symbol, ascending insert: collection %8.1f", n, Median(coll));
    if (!tree.empty()) std::printf("  absl::btree_set<std::string> %8.1f", Median(tree));
    std::printf("  ns/key\n");
    if (sink == 42) std::printf(" ");
}

} // namespace

int main()
{
    InitProgramUnits();
    for (int n : {10'000, 100'000, 1'000'000}) RunKeys(n, n >= 1'000'000 ? 5 : 11);
    for (int n : {10'000, 100'000, 1'000'000}) RunSymbols(n, n >= 1'000'000 ? 5 : 11);
    DoneProgramUnits();
    return 0;
}
