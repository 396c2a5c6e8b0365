// Reading a catalogue-shaped document of about 1 MB: our reader into the document model
// against nlohmann/json parsing the same text into its own value.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <string>

#include "util/JsonReader.h"

namespace {
// Generates one catalogue text of at least 1 MiB and times two parsers on it, each building its
// own document model. Text() keeps the string for the whole run, so both read the same bytes and
// the building is not timed. The parsed value dies at the end of each pass, so freeing it is part
// of the measured time.
std::string Catalogue() {
    std::string s = "{\"Categories\":[";
    for (int i = 0; s.size() < (1u << 20); ++i) {
        if (i) s += ',';
        const std::string n = std::to_string(i);
        s += "{\"id\":" + n + ",\"name\":\"Category " + n + "\",\"title\":\"A title with some words \\u00e9 " + n +
             "\",\"image\":\"https://img.example/cat/" + n + ".png\",\"order\":" + std::to_string(i % 17) +
             ",\"score\":" + std::to_string(i % 10) + ".25,\"isActive\":" + (i % 3 ? "true" : "false") +
             ",\"parent\":null,\"tags\":[\"alpha\",\"beta\",\"gamma\"],\"items\":[";
        for (int k = 0; k < 4; ++k) {
            if (k) s += ',';
            // Letters wrap round the alphabet: record 25 holds z, a, b and c.
            s += "{\"letter\":\"" + std::string(1, static_cast<char>('a' + (i + k) % 26)) + "\",\"sound\":\"Sounds/" +
                 n + "_" + std::to_string(k) + "\",\"canShow\":true,\"weight\":" + std::to_string(k) + ".5}";
        }
        s += "]}";
    }
    s += "]}";
    return s;
}

const std::string& Text() {
    static const std::string text = Catalogue();
    return text;
}

void BM_ReadIntoOurModel(benchmark::State& state) {
    const std::string& text = Text();
    for (auto _ : state) {
        JsonValue v = JsonReader::Read(text);
        benchmark::DoNotOptimize(v);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void BM_NlohmannParse(benchmark::State& state) {
    const std::string& text = Text();
    for (auto _ : state) {
        nlohmann::json v = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(v);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
}  // namespace

BENCHMARK(BM_ReadIntoOurModel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NlohmannParse)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
