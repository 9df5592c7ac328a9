// Sorted collections side by side with a B-tree and a red-black tree of item pointers under the
// same comparison: shuffled insert, find and delete of one heap item per key at 10k, 100k and 1M
// keys, for the class registry (ordered by a number it keeps beside the items) and for a
// collection ordered by a virtual Compare, and an ascending insert by symbol against a B-tree of
// strings. Each figure is the median of
// interleaved repetitions, in nanoseconds per key.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#ifdef HV_BENCH_ABSL
#include <absl/container/btree_set.h>
#endif

#include "app/Units.h"
#include "foundation/MsgBox.h"
#include "foundation/ObjStream.h"
#include "foundation/SortedColl.h"

namespace {

class TBenchKey : public TObject {
public:
    int32_t Key = 0;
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

// The class registry's order: codes as unsigned numbers.
struct TCodeLess {
    bool operator()(const TStreamRec* a, const TStreamRec* b) const
    {
        return static_cast<uint32_t>(a->Code) < static_cast<uint32_t>(b->Code);
    }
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
    std::string Name;
    std::function<void()> Insert, Find, Delete;
};

// Items of one kind, allocated in insertion (shuffled) order as a load would, and search keys of
// the same kind in another shuffled order.
template <class Item>
struct TKeySet {
    std::vector<std::unique_ptr<Item>> Owned;
    std::vector<Item*> Items;
    std::vector<Item> Probes;

    template <class Make>
    TKeySet(int n, Make make)
    {
        std::vector<int32_t> keys(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) keys[static_cast<size_t>(i)] = 2 * i;
        std::shuffle(keys.begin(), keys.end(), std::mt19937(12345));
        for (int32_t k : keys) {
            Owned.push_back(std::make_unique<Item>());
            make(*Owned.back(), k);
            Items.push_back(Owned.back().get());
        }
        std::shuffle(keys.begin(), keys.end(), std::mt19937(54321));
        Probes.resize(keys.size());
        for (size_t i = 0; i < keys.size(); ++i) make(Probes[i], keys[i]);
    }
};

// A B-tree and a red-black tree of item pointers under the same comparison.
template <class Item, class Less>
void AddTrees(std::vector<TContender>& contenders, TKeySet<Item>& set, long& sink)
{
#ifdef HV_BENCH_ABSL
    auto tree = std::make_shared<absl::btree_set<Item*, Less>>();
    contenders.push_back({"absl::btree_set",
                          [tree, &set] {
                              for (Item* p : set.Items) tree->insert(p);
                          },
                          [tree, &set, &sink] {
                              for (Item& k : set.Probes) sink += tree->find(&k) != tree->end();
                          },
                          [tree, &set] {
                              for (Item& k : set.Probes) tree->erase(&k);
                          }});
#endif
    auto rb = std::make_shared<std::set<Item*, Less>>();
    contenders.push_back({"std::set",
                          [rb, &set] {
                              for (Item* p : set.Items) rb->insert(p);
                          },
                          [rb, &set, &sink] {
                              for (Item& k : set.Probes) sink += rb->find(&k) != rb->end();
                          },
                          [rb, &set] {
                              for (Item& k : set.Probes) rb->erase(&k);
                          }});
}

void Run(const char* title, int n, int reps, std::vector<TContender>& contenders)
{
    std::map<std::string, std::vector<double>> ins, fnd, del;
    const auto keys = static_cast<size_t>(n);
    for (int r = 0; r < reps; ++r)
        for (TContender& c : contenders) {
            ins[c.Name].push_back(NsPerKey(keys, c.Insert));
            fnd[c.Name].push_back(NsPerKey(keys, c.Find));
            del[c.Name].push_back(NsPerKey(keys, c.Delete));
        }
    for (TContender& c : contenders)
        std::printf("%9d  %-8s %-20s insert %8.1f  find %8.1f  delete %8.1f  ns/key\n", n, title, c.Name.c_str(),
                    Median(ins[c.Name]), Median(fnd[c.Name]), Median(del[c.Name]));
}

// A collection of the program's own kind, ordered by a virtual Compare of the items' keys.
void RunKeys(int n, int reps)
{
    TKeySet<TBenchKey> set(n, [](TBenchKey& k, int32_t key) { k.Key = key; });
    long sink = 0;
    std::vector<TContender> contenders;
    auto addCollection = [&](const char* name, auto make) {
        auto coll = std::make_shared<std::unique_ptr<TBenchSorted>>();
        contenders.push_back({name,
                              [coll, make, &set] {
                                  *coll = make();
                                  for (TBenchKey* p : set.Items) (*coll)->Insert(p);
                              },
                              [coll, &set, &sink] {
                                  int32_t index;
                                  for (TBenchKey& k : set.Probes) sink += (*coll)->Search(&k, index) ? index : 0;
                              },
                              [coll, &set] {
                                  int32_t index;
                                  for (TBenchKey& k : set.Probes)
                                      if ((*coll)->Search(&k, index)) (*coll)->AtDelete(index);
                                  coll->reset();
                              }});
    };
    addCollection("collection", [] { return std::make_unique<TBenchSorted>(); });
    addCollection("coll, plain probes",
                  []() -> std::unique_ptr<TBenchSorted> { return std::make_unique<TBenchSortedPlain>(); });
    AddTrees<TBenchKey, TKeyLess>(contenders, set, sink);
    Run("compare", n, reps, contenders);
    if (sink == 42) std::printf(" ");
}

// The class registry, a collection ordered by a 32-bit number: records looked up by code.
void RunRegistry(int n, int reps)
{
    TKeySet<TStreamRec> set(n, [](TStreamRec& r, int32_t key) { r.Code = key; });
    long sink = 0;
    std::vector<TContender> contenders;
    auto coll = std::make_shared<std::unique_ptr<TStreamRecordsColl>>();
    contenders.push_back({"TStreamRecordsColl",
                          [coll, &set] {
                              *coll = std::make_unique<TStreamRecordsColl>(false, false);
                              for (TStreamRec* p : set.Items) (*coll)->Insert(p);
                          },
                          [coll, &set, &sink] {
                              int32_t index;
                              for (TStreamRec& r : set.Probes) sink += (*coll)->Search(r.Code, index) ? index : 0;
                          },
                          [coll, &set] {
                              int32_t index;
                              for (TStreamRec& r : set.Probes)
                                  if ((*coll)->Search(r.Code, index)) (*coll)->AtDelete(index);
                              coll->reset();
                          }});
    AddTrees<TStreamRec, TCodeLess>(contenders, set, sink);
    Run("registry", n, reps, contenders);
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

// Arguments, both optional: which runs (registry, compare or symbols; all when absent) and one
// size of them (10k, 100k and 1M when absent).
int main(int argc, char** argv)
{
    // The start-up's messages go to the log: a message box would wait for a click.
    SilentMode = true;
    InitProgramUnits();
    const std::string only = argc > 1 ? argv[1] : "";
    std::vector<int> sizes = {10'000, 100'000, 1'000'000};
    if (argc > 2) sizes = {std::atoi(argv[2])};
    const std::pair<const char*, void (*)(int, int)> runs[] = {
        {"registry", RunRegistry}, {"compare", RunKeys}, {"symbols", RunSymbols}};
    for (const auto& [name, run] : runs)
        if (only.empty() || only == name)
            for (int n : sizes) run(n, n >= 1'000'000 ? 5 : 11);
    DoneProgramUnits();
    return 0;
}
