// Loading the 91 design tables from a synthetic set of about 5.5 MB with realistic row counts, enciphered
// with the build's key, against the reference decipher of the same bytes (ReferenceXxtea.h): the whole load
// at most 3 times it and at most 2 heap allocations a row; and lookups by key in a table of 10,000 rows at
// most 1.5 times as slow as in one of 1,000. Ratios are best rounds taken in turn.
#include "AllocationCounter.h"
#include "AutoreleasePool.h"
#include "BestTimes.h"
#include "DataFile.h"
#include "DataFileFixture.h"
#include "EnumStaticTable.h"
#include "RecordingReporter.h"
#include "ReferenceXxtea.h"
#include "StaticTable.h"
#include "TableCatalogue.h"
#include "TempResourceRoots.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {
// Rows of the large tables of a live game; every other table gets 60.
const std::map<unsigned int, unsigned int> kRowsOfLargeTables = {
    {EnumStaticTable_PetsTemplate, 900},      {EnumStaticTable_PetsExp, 3000},
    {EnumStaticTable_MonsterTemplate, 5000},  {EnumStaticTable_SkillTemplate, 5000},
    {EnumStaticTable_ItemTemplate, 4000},     {EnumStaticTable_PetsTalk, 900},
    {EnumStaticTable_SubcheckpointTemplate, 3000}, {EnumStaticTable_DropAwardTemplate, 10000},
    {EnumStaticTable_FateTemplate, 1500},     {EnumStaticTable_SkillPoolTemplate, 900},
    {EnumStaticTable_AchieveTemplate, 800},   {EnumStaticTable_EquipTemplate, 1200},
    {EnumStaticTable_MeetTemplate, 600},      {EnumStaticTable_StatusTemplate, 1500},
    {EnumStaticTable_NpcTalk, 4000},          {EnumStaticTable_Shop, 1500},
    {EnumStaticTable_TreasureUp, 800},        {EnumStaticTable_hallroad_monster, 3000},
    {EnumStaticTable_UpEquip, 1200},          {EnumStaticTable_BuffPerformance, 600},
};
const unsigned int kOtherRows = 60;

// A row of plausible cells: the key column(s) count up, numbers of a few digits, short texts and lists.
std::string syntheticRow(const TableCatalogue::Table& table, unsigned int row, std::mt19937& random)
{
    static const char* const kWords[] = {"Ember", "Tide", "Storm", "Moss", "Night", "Fox", "Hawk", "Golem",
                                         "reward", "chest", "gate", "the", "of", "battle", "gold", "stone"};
    std::vector<std::string> cells(table.columns[table.columnCount - 1].cell + 1, "0");
    for (unsigned int c = 0; c < table.columnCount; ++c) {
        const TableCatalogue::Column& column = table.columns[c];
        std::string& cell = cells[column.cell];
        switch (column.kind) {
        case TableCatalogue::Kind::Text: {
            cell.clear();
            const unsigned int words = 1 + random() % 5;
            for (unsigned int w = 0; w < words; ++w)
                cell += std::string(w ? " " : "") + kWords[random() % 16];
            if (random() % 3 == 0)
                cell = "1_" + std::to_string(4000 + random() % 900) + "_" + std::to_string(random() % 50);
            break;
        }
        case TableCatalogue::Kind::Scale:
            cell = std::to_string(50 + random() % 100) + ".5";
            break;
        default:
            cell = std::to_string(random() % 20000);
        }
    }
    cells[table.keyColumn] = std::to_string(row + 1);
    if (table.keySecondColumn >= 0) {
        cells[table.keyColumn] = std::to_string(row / 100 + 1);
        cells[unsigned(table.keySecondColumn)] = std::to_string(row % 100);
    }
    std::string line;
    for (const std::string& cell : cells)
        line += cell + "|";
    return line + "\n";
}

struct TableSet {
    TempResourceRoots roots;
    std::vector<ReferenceBlock> blocks;
    unsigned long long rows = 0;
    unsigned long long plaintextBytes = 0;
    unsigned long long fileBytes = 0;

    // The set, the drop-award table (the largest) with the given rows.
    explicit TableSet(unsigned int dropAwardRows = 10000)
    {
        std::mt19937 random(20240611);
        for (unsigned int index = 1; index <= TableCatalogue::kTableCount; ++index) {
            const TableCatalogue::Table& table = *TableCatalogue::table(index);
            auto large = kRowsOfLargeTables.find(index);
            unsigned int count = large != kRowsOfLargeTables.end() ? large->second : kOtherRows;
            if (index == EnumStaticTable_DropAwardTemplate)
                count = dropAwardRows;
            std::string plaintext;
            for (unsigned int row = 0; row < count; ++row)
                plaintext += syntheticRow(table, row, random);
            const std::string enciphered = encipherDataFile(plaintext);
            blocks.emplace_back(enciphered);
            roots.writeResource(DataFile::nameOf(table.fileName), enciphered);
            rows += count;
            plaintextBytes += plaintext.size();
            fileBytes += enciphered.size();
        }
    }

    // Deciphers every file of the set with the reference, each from a fresh copy of its words.
    void decipherAll(std::vector<std::vector<uint32_t>>& scratch) const
    {
        for (size_t i = 0; i < blocks.size(); ++i) {
            referenceDecipher(scratch[i].data(), static_cast<uint32_t>(scratch[i].size()), blocks[i].key);
            benchmark::DoNotOptimize(scratch[i].data());
        }
    }
    std::vector<std::vector<uint32_t>> words() const
    {
        std::vector<std::vector<uint32_t>> all;
        for (const ReferenceBlock& block : blocks)
            all.push_back(block.words);
        return all;
    }
};

// Records live for the process, so every load keeps its own: a few rounds keep the memory in bounds.
void BM_LoadAgainstReference(benchmark::State& state)
{
    TableSet set;
    std::printf("synthetic set: %llu rows, %.2f MB of plaintext\n", set.rows, double(set.plaintextBytes) / 1e6);
    enum { Reference, Load };
    BestTimes best(2);
    unsigned long long fewestAllocations = ~0ull;
    bool whole = true;
    for (auto _ : state) {
        std::vector<std::vector<uint32_t>> scratch = set.words();
        best.time(Reference, [&] { set.decipherAll(scratch); });
        StaticTable* store = new StaticTable();
        const unsigned long long before = AllocationCounter::total();
        best.time(Load, [&] { whole = store->init(0) && whole; });
        fewestAllocations = std::min(fewestAllocations, AllocationCounter::total() - before);
        whole = whole && store->getTableKeyCount(EnumStaticTable_DropAwardTemplate) == 10000;
        store->release();
        AutoreleasePool::shared().drain();
    }
    if (!whole)
        state.SkipWithError("the tables did not load whole");
    state.counters["rows"] = double(set.rows);
    state.counters["load_ms"] = best.best(Load) * 1e3;
    state.counters["MB/s"] = double(set.fileBytes) / best.best(Load) / 1e6;
    state.counters["allocs/row"] = double(fewestAllocations) / double(set.rows);
    state.counters["load/reference"] = best.ratio(Load, Reference);
}
BENCHMARK(BM_LoadAgainstReference)->Iterations(12)->Unit(benchmark::kMillisecond);

// Lookups of present keys in the drop-award table loaded with 1,000 rows and with 10,000.
void BM_LookupsAtTenTimesTheRows(benchmark::State& state)
{
    const unsigned int sizes[2] = {1000, 10000};
    StaticTable* stores[2];
    std::vector<int> wanted[2];
    for (int i = 0; i < 2; ++i) {
        TableSet set(sizes[i]);
        stores[i] = new StaticTable();
        stores[i]->init(0);
        std::mt19937 random(7);
        for (int n = 0; n < 4096; ++n)
            wanted[i].push_back(stores[i]->getTabelKey(1 + int(random() % sizes[i]), EnumStaticTable_DropAwardTemplate));
    }
    // Many short rounds: the larger table's keys outgrow the nearest cache, so a neighbour's burst of memory
    // traffic slows that side most, and a short round is more likely to fit in a quiet moment.
    constexpr int kLookups = 10 * 4096;
    BestTimes best(2);
    bool found = true;
    for (auto _ : state)
        for (int i = 0; i < 2; ++i)
            best.time(i, [&] {
                for (int n = 0; n < kLookups; ++n)
                    found = stores[i]->getTableBasic(wanted[i][size_t(n) % 4096], EnumStaticTable_DropAwardTemplate) &&
                            found;
            });
    if (!found)
        state.SkipWithError("a key was not found");
    state.counters["ns/lookup_1000"] = best.best(0) * 1e9 / kLookups;
    state.counters["ns/lookup_10000"] = best.best(1) * 1e9 / kLookups;
    state.counters["10x_rows/1x"] = best.ratio(1, 0);
    for (StaticTable* store : stores)
        store->release();
    AutoreleasePool::shared().drain();
}
BENCHMARK(BM_LookupsAtTenTimesTheRows)->Iterations(600)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RecordingReporter::runThenCheck(argc, argv, [](RecordingReporter& reporter) {
        const char* load = "BM_LoadAgainstReference/iterations:12";
        const char* lookups = "BM_LookupsAtTenTimesTheRows/iterations:600";
        reporter.checkAtMost("whole load / reference decipher", load, reporter.counter(load, "load/reference"), 3.0);
        reporter.checkAtMost("heap allocations a row", load, reporter.counter(load, "allocs/row"), 2.0);
        reporter.checkAtMost("lookup at 10,000 rows / at 1,000", lookups, reporter.counter(lookups, "10x_rows/1x"), 1.5);
    });
}
