// Installing the fonts of a folder.
//
//   BM_InstallFontFolder   the font manager reads the name tables of every font file of the folder
//   BM_ReadFilesBaseline   the same files read whole into memory, without parsing: what reading them costs
//
// The folder holds the test fixtures copied `range` times (14 fonts in 13 files per copy).
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <unistd.h>

#include "Driver.h"
#include "Fonts.h"

namespace {

namespace fs = std::filesystem;

fs::path MakeFolder(int copies)
{
    const fs::path folder = fs::temp_directory_path() / ("galley-fonts-bench-" + std::to_string(getpid()) + "-" +
                                                        std::to_string(copies));
    if (fs::exists(folder)) return folder;
    const fs::path fixtures = fs::path(GALLEY_SOURCE_DIR) / "tests/fixtures/fonts";
    for (int i = 0; i < copies; ++i) {
        const fs::path copy = folder / std::to_string(i);
        fs::create_directories(copy);
        for (const auto& entry : fs::directory_iterator(fixtures)) fs::copy_file(entry.path(), copy / entry.path().filename());
    }
    return folder;
}

void BM_InstallFontFolder(benchmark::State& state)
{
    const fs::path folder = MakeFolder(static_cast<int>(state.range(0)));
    host::driver::Driver driver;
    for (auto _ : state) {
        host::driver::SetFontFolder(driver, folder);
        benchmark::DoNotOptimize(host::driver::InstalledFonts(driver).size());
    }
    state.counters["files"] = static_cast<double>(13 * state.range(0));
}
BENCHMARK(BM_InstallFontFolder)->Arg(1)->Arg(50);

void BM_ReadFilesBaseline(benchmark::State& state)
{
    const fs::path folder = MakeFolder(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::size_t bytes = 0;
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            if (!entry.is_regular_file()) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            bytes += data.size();
        }
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_ReadFilesBaseline)->Arg(1)->Arg(50);

}  // namespace

BENCHMARK_MAIN();
