// Testing chat texts against the sensitive-word list: the filter against a naive scan that compares every word
// at every byte, on texts of 10 KB and 100 KB that hold no listed word, for a list of 10,003 Persian, Chinese
// and ASCII words and for one of 10,003 long words that share a prefix. Before timing, the two must agree on
// every text. The filter must be the faster, and its time must grow with the text's length alone: 100 KB
// may take at most 13 times as long as 10 KB. The 10 KB figure is the mean over ten different texts, which
// joined make the 100 KB one: one small text tested again and again would be learnt by the caches and the
// branch predictor, which makes it look cheaper than the same bytes in a long text. Times are the best of
// rounds on the thread's CPU clock (BestTimes), so load on the machine weighs on both sides alike.
#include "BestTimes.h"
#include "FilterWord.h"
#include "RecordingReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {
constexpr int kWords = 10003;

// Letters of each script; the last one of each is kept out of the texts and ends every listed word, so the
// texts share every start and most of the length of the words but hold none of them.
const char kLatin[] = "abcdefghijklmnopqrstuvwxyz";
const char kChinese[] = "的一是不了人我在有他这中大来上国个到说们为子和你地出道也时年得就那要下以生会自着去过家学对可里后"
                        "赌";
const char kPersian[] = "ابپتثجچحخدذرزژسشصضطظعغفقکگلمنوهی" "ء";

// The characters of a script's text as separate strings.
std::vector<std::string> characters(const char* text, std::size_t width)
{
    std::vector<std::string> out;
    for (std::size_t i = 0; text[i]; i += width)
        out.emplace_back(text + i, width);
    return out;
}

struct Scripts {
    std::vector<std::string> latin = characters(kLatin, 1);
    std::vector<std::string> chinese = characters(kChinese, 3);
    std::vector<std::string> persian = characters(kPersian, 2);
};

class Random {
public:
    std::size_t below(std::size_t n)
    {
        m_state = m_state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<std::size_t>((m_state >> 33) % n);
    }

private:
    unsigned long long m_state = 2024;
};

// Characters of the set but its last one.
std::string run(const std::vector<std::string>& set, std::size_t count, Random& random)
{
    std::string out;
    for (std::size_t i = 0; i < count; ++i)
        out += set[random.below(set.size() - 1)];
    return out;
}

// kWords different words from the generator, in the order it gives them.
template <class Generator>
std::vector<std::string> distinctWords(Generator next)
{
    std::vector<std::string> words;
    std::set<std::string> seen;
    while (words.size() < static_cast<std::size_t>(kWords)) {
        std::string word = next(words.size());
        if (seen.insert(word).second)
            words.push_back(std::move(word));
    }
    return words;
}

std::vector<std::string> mixedWords()
{
    Scripts s;
    Random random;
    return distinctWords([&](std::size_t i) {
        switch (i % 3) {
        case 0: return run(s.latin, 3 + random.below(6), random) + s.latin.back();
        case 1: return run(s.chinese, 1 + random.below(3), random) + s.chinese.back();
        default: return run(s.persian, 2 + random.below(4), random) + s.persian.back();
        }
    });
}

// The shared prefix and a tail of its own per word.
const std::string kPrefix = "thesharedbeginningofeverylongwordinthislistwhichgoesonandon";

std::vector<std::string> prefixWords()
{
    Scripts s;
    Random random;
    return distinctWords([&](std::size_t) { return kPrefix + run(s.latin, 24, random) + s.latin.back(); });
}

// The text cut back to its last space at or before the size and filled up with spaces: exactly that long,
// and no character cut.
std::string sized(std::string text, std::size_t bytes)
{
    text.resize(text.rfind(' ', bytes - 1) + 1);
    text.resize(bytes, ' ');
    return text;
}

// Words of the three scripts between spaces, in capitals now and then.
std::string mixedText(std::size_t bytes, Random& random)
{
    Scripts s;
    std::string text;
    while (text.size() < bytes) {
        switch (random.below(3)) {
        case 0: {
            std::string word = run(s.latin, 2 + random.below(8), random);
            if (random.below(4) == 0)
                word[0] = static_cast<char>(word[0] - 'a' + 'A');
            text += word;
            break;
        }
        case 1: text += run(s.chinese, 2 + random.below(6), random); break;
        default: text += run(s.persian, 2 + random.below(6), random); break;
        }
        text += ' ';
    }
    return sized(text, bytes);
}

// The shared prefix again and again, each time with other letters after it.
std::string prefixText(std::size_t bytes, Random& random)
{
    Scripts s;
    std::string text;
    while (text.size() < bytes)
        text += kPrefix + run(s.latin, 30 + random.below(40), random) + " ";
    return sized(text, bytes);
}

// Every word at every byte of the lower-cased text.
bool naiveScan(const std::vector<std::string>& words, const std::string& text)
{
    std::string lower = text;
    FilterWord::ToLower(lower);
    for (std::size_t p = 0; p < lower.size(); ++p) {
        for (const std::string& w : words) {
            if (w.size() <= lower.size() - p && lower[p] == w[0] && std::memcmp(lower.data() + p, w.data(), w.size()) == 0)
                return true;
        }
    }
    return false;
}

constexpr int kPieces = 10;
constexpr std::size_t kPieceBytes = 10 * 1024;

struct Case {
    const char* list;
    std::vector<std::string> words;
    FilterWord filter;
    std::vector<std::string> pieces; // ten texts of 10 KB
    std::string whole;               // the ten joined: 100 KB
};

Case* makeCase(const char* list, std::vector<std::string> words, std::string (*text)(std::size_t, Random&))
{
    Case* c = new Case{list, std::move(words), {}, {}, {}};
    for (const std::string& w : c->words)
        c->filter.GetKeyWord(w.c_str());
    Random random;
    for (int i = 0; i < kPieces; ++i) {
        c->pieces.push_back(text(kPieceBytes, random));
        c->whole += c->pieces.back();
    }
    return c;
}

// Rounds of the filter's timing, each piece's best kept; the naive scan, hundreds of times slower, runs in
// the first round only.
constexpr int kRounds = 30;

std::string runName(const Case& c) { return std::string("scan/") + c.list + "/iterations:" + std::to_string(kRounds); }

void scan(benchmark::State& state, const Case& c)
{
    enum { Filter10, Filter100, Naive10, Naive100 };
    BestTimes best(4);
    bool round0 = true;
    for (auto _ : state) {
        best.time(Filter10, [&] {
            for (const std::string& piece : c.pieces)
                benchmark::DoNotOptimize(c.filter.HasFilterWord(piece));
        });
        best.time(Filter100, [&] { benchmark::DoNotOptimize(c.filter.HasFilterWord(c.whole)); });
        if (round0) {
            best.time(Naive10, [&] { benchmark::DoNotOptimize(naiveScan(c.words, c.pieces[0])); });
            best.time(Naive100, [&] { benchmark::DoNotOptimize(naiveScan(c.words, c.whole)); });
            round0 = false;
        }
    }
    // Seconds for one text of 10 KB, as the mean of the ten.
    const double filter10 = best.best(Filter10) / kPieces;
    const double filter100 = best.best(Filter100);
    state.counters["filter_10KB_MB/s"] = kPieceBytes / filter10 / 1e6;
    state.counters["filter_100KB_MB/s"] = c.whole.size() / filter100 / 1e6;
    state.counters["naive_10KB_MB/s"] = kPieceBytes / best.best(Naive10) / 1e6;
    state.counters["naive_100KB_MB/s"] = c.whole.size() / best.best(Naive100) / 1e6;
    state.counters["speed-up_10KB"] = best.best(Naive10) / filter10;
    state.counters["speed-up_100KB"] = best.best(Naive100) / filter100;
    state.counters["filter/naive_10KB"] = filter10 / best.best(Naive10);
    state.counters["filter/naive_100KB"] = filter100 / best.best(Naive100);
    state.counters["100KB/10KB"] = filter100 / filter10;
}

// The filter holds every word; both scans on every text must agree, and find nothing.
bool agree(const Case& c)
{
    std::size_t listed = 0;
    for (const auto& entry : c.filter.getWordMap())
        listed += entry.second.size();
    if (listed != c.words.size()) {
        std::printf("%s list: the filter holds %zu of its %zu words\n", c.list, listed, c.words.size());
        return false;
    }
    std::vector<const std::string*> texts{&c.whole};
    for (const std::string& piece : c.pieces)
        texts.push_back(&piece);
    for (const std::string* text : texts) {
        const bool filter = c.filter.HasFilterWord(*text);
        const bool naive = naiveScan(c.words, *text);
        if (filter != naive || filter) {
            std::printf("%s list: the filter answers %d, the naive scan %d, on a text of %zu bytes that holds no "
                        "listed word\n", c.list, filter, naive, text->size());
            return false;
        }
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    std::vector<Case*> cases = {makeCase("mixed", mixedWords(), mixedText), makeCase("prefix", prefixWords(), prefixText)};
    for (Case* c : cases) {
        if (!agree(*c))
            return 1;
        benchmark::RegisterBenchmark((std::string("scan/") + c->list).c_str(), [c](benchmark::State& state) { scan(state, *c); })
            ->Iterations(kRounds)
            ->Unit(benchmark::kMillisecond);
    }
    const int status = RecordingReporter::runThenCheck(argc, argv, [&cases](RecordingReporter& reporter) {
        for (const Case* c : cases) {
            const std::string run = runName(*c);
            const std::string list = std::string(" (") + c->list + " list)";
            // The filter must be the faster, at both lengths.
            reporter.checkAtMost(("filter / naive time, 10 KB" + list).c_str(), run, reporter.counter(run, "filter/naive_10KB"), 1.0);
            reporter.checkAtMost(("filter / naive time, 100 KB" + list).c_str(), run, reporter.counter(run, "filter/naive_100KB"), 1.0);
            reporter.checkAtMost(("filter time, 100 KB / 10 KB" + list).c_str(), run, reporter.counter(run, "100KB/10KB"), 13.0);
        }
    });
    for (Case* c : cases)
        delete c;
    return status;
}
