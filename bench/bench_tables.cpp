// Loading the 91 design tables from a synthetic set of about 5 MB with realistic row counts, enciphered
// with the build's key: rows/s, MB/s and allocations per row, against deciphering the same files alone
// (the whole load must stay within 4 times that); and lookups by key as the tables grow.
#include "AllocationCounter.h"
#include "AutoreleasePool.h"
#include "DataFile.h"
#include "DataFileFixture.h"
#include "EnumStaticTable.h"
#include "RecordingReporter.h"
#include "StaticTable.h"
#include "TableCatalogue.h"
#include "TempResourceRoots.h"
#include "Xxtea.h"

#include <benchmark/benchmark.h>

#include <chrono>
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
    std::vector<std::string> enciphered;
    std::string key = DataFile::key();
    unsigned long long rows = 0;
    unsigned long long plaintextBytes = 0;
    unsigned long long fileBytes = 0;

    TableSet()
    {
        std::mt19937 random(20240611);
        for (unsigned int index = 1; index <= TableCatalogue::kTableCount; ++index) {
            const TableCatalogue::Table& table = *TableCatalogue::table(index);
            auto large = kRowsOfLargeTables.find(index);
            const unsigned int count = large != kRowsOfLargeTables.end() ? large->second : kOtherRows;
            std::string plaintext;
            for (unsigned int row = 0; row < count; ++row)
                plaintext += syntheticRow(table, row, random);
            enciphered.push_back(encipherDataFile(plaintext));
            roots.writeResource(DataFile::nameOf(table.fileName), enciphered.back());
            rows += count;
            plaintextBytes += plaintext.size();
            fileBytes += enciphered.back().size();
        }
        std::printf("synthetic set: %llu rows, %.2f MB of plaintext\n", rows, double(plaintextBytes) / 1e6);
    }
};

TableSet& tableSet()
{
    static TableSet set;
    return set;
}

// Deciphers every file of the set once.
void decipherAll(const TableSet& set)
{
    for (const std::string& file : set.enciphered) {
        unsigned int length = 0;
        std::unique_ptr<unsigned char[]> plain(xxtea_decrypt(reinterpret_cast<const unsigned char*>(file.data()),
                                                             static_cast<unsigned int>(file.size()),
                                                             reinterpret_cast<const unsigned char*>(set.key.data()), 3,
                                                             &length));
        benchmark::DoNotOptimize(plain.get());
    }
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_DecipherAllTables(benchmark::State& state)
{
    TableSet& set = tableSet();
    for (auto _ : state)
        decipherAll(set);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(set.fileBytes));
}
BENCHMARK(BM_DecipherAllTables)->Unit(benchmark::kMillisecond);

// Records live for the process, so every load keeps its own: a few iterations keep the memory in bounds.
// Each load is followed by deciphering the same files alone, so the ratio of the two compares times taken
// on the same machine at the same moment, whatever else the machine does.
void BM_LoadAllTables(benchmark::State& state)
{
    TableSet& set = tableSet();
    unsigned long long allocations = 0;
    double loading = 0;
    double deciphering = 0;
    for (auto _ : state) {
        StaticTable* store = new StaticTable();
        const unsigned long long before = AllocationCounter::total();
        const auto start = std::chrono::steady_clock::now();
        const bool loaded = store->init(0);
        const double seconds = secondsSince(start);
        allocations += AllocationCounter::total() - before;
        state.SetIterationTime(seconds);
        loading += seconds;

        const auto decipherStart = std::chrono::steady_clock::now();
        decipherAll(set);
        deciphering += secondsSince(decipherStart);

        const bool whole = loaded && store->getTableKeyCount(EnumStaticTable_DropAwardTemplate) == 10000;
        store->release();
        AutoreleasePool::shared().drain();
        if (!whole) {
            state.SkipWithError("the tables did not load whole");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(set.fileBytes));
    state.counters["rows/s"] = benchmark::Counter(double(set.rows * state.iterations()), benchmark::Counter::kIsRate);
    state.counters["allocs/row"] = double(allocations) / double(set.rows * state.iterations());
    state.counters["load/decipher"] = loading / deciphering;
}
BENCHMARK(BM_LoadAllTables)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(8);

// A lookup by key in a table of n keys: logarithmic in n.
void BM_LookupByKey(benchmark::State& state)
{
    const int keys = static_cast<int>(state.range(0));
    StaticTable* store = new StaticTable();
    StaticTable::RecordDictionary* byKey = store->setDictTable(EnumStaticTable_Load_Txt);
    for (int key = 0; key < keys; ++key) {
        TableBasic* record = getTableRecord(EnumStaticTable_Load_Txt);
        byKey->setObject(record, key * 2);
        record->release();
    }
    std::mt19937 random(7);
    std::vector<int> wanted(4096);
    for (int& key : wanted)
        key = static_cast<int>(random() % unsigned(keys)) * 2;
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(store->getTableBasic(wanted[next], EnumStaticTable_Load_Txt));
        next = (next + 1) % wanted.size();
    }
    state.SetComplexityN(keys);
    store->release();
    AutoreleasePool::shared().drain();
}
BENCHMARK(BM_LookupByKey)->RangeMultiplier(8)->Range(1 << 6, 1 << 18)->Complexity(benchmark::oLogN);

} // namespace

int main(int argc, char** argv)
{
    return RecordingReporter::runThenCheck(argc, argv, [](RecordingReporter& reporter) {
        const char* load = "BM_LoadAllTables/iterations:8/manual_time";
        reporter.checkAtMost("whole load / decipher", load, reporter.counter(load, "load/decipher"), 4.0);
    });
}
