// The first Instance of a catalogue whose document is about 1 MB (read the cache file, build
// the document model and one model per record, sort by "sq") against nlohmann/json reading
// and parsing the same file.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "catalogue/CategoryManager.h"
#include "platform/engine/DataFolders.h"

namespace {

// Builds a catalogue of generated records, stores it once in a temporary folder and times two ways
// of loading it. Both benchmarks get the path from Folder(), whose first call writes the file and
// points the engine's data folder at it, so either can run alone or first. The program has its own
// main because the folder must outlast both benchmarks and be deleted after them.
std::string Document() {
    std::string s = "{\"Categories\":[";
    for (int i = 0; s.size() < (1u << 20); ++i) {
        if (i) s += ',';
        const std::string n = std::to_string(i);
        // Multiplying by 7919 modulo the prime 10007 scatters the sort keys without repeats:
        // records 0, 1, 2, 3 get 0, 7919, 5831, 3743, so the sort has real work to do.
        s += "{\"id\":\"category_" + n + "\",\"sq\":" + std::to_string((i * 7919) % 10007) + ",\"nm\":\"Category " + n +
             "\",\"ds\":\"Crayons, chalk and stickers for the slate, set " + n + "\",\"tn\":\"cat_texture_" + n +
             "\",\"cost\":" + std::to_string(i % 50) + ",\"qt\":\"" + std::to_string(1 + i % 12) +
             " pieces\",\"url\":\"https://img.example/categories/" + n + ".png\",\"type\":\"type_" +
             std::to_string(i % 6) + "\"}";
    }
    s += "]}";
    return s;
}

// A writable folder holding the document as the "Categories" cache file.
const std::filesystem::path& Folder() {
    static const std::filesystem::path dir = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "slate-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        // The stream is a temporary, closed at the end of this statement, so the whole document is
        // on disk before anything reads it.
        std::ofstream(std::filesystem::path(pattern) / "Categories", std::ios::binary) << Document();
        engine::DataFolders::SetWritable(pattern);
        return std::filesystem::path(pattern);
    }();
    return dir;
}

void BM_CatalogueFirstInstance(benchmark::State& state) {
    Folder();
    std::size_t items = 0;
    for (auto _ : state) {
        // Without the reset, iterations after the first would find the catalogue already loaded.
        // It sits inside the timed loop, so dropping the previous catalogue counts too.
        CategoryManager::ResetForTesting();
        items = CategoryManager::Instance()->Items()->size();
        benchmark::DoNotOptimize(items);
    }
    state.counters["items"] = static_cast<double>(items);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(std::filesystem::file_size(Folder() / "Categories")));
}

void BM_NlohmannReadAndParse(benchmark::State& state) {
    const auto file = Folder() / "Categories";
    for (auto _ : state) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        nlohmann::json v = nlohmann::json::parse(text.str());
        benchmark::DoNotOptimize(v);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(std::filesystem::file_size(file)));
}

}  // namespace

BENCHMARK(BM_CatalogueFirstInstance)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NlohmannReadAndParse)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Drops the loaded catalogue before its folder is removed.
    CategoryManager::ResetForTesting();
    std::filesystem::remove_all(Folder());
    return 0;
}
