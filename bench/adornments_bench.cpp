// The text draw pass of a page of text (about 2,000 characters) decorated with background glyphs by a
// paragraph style, against the same pass over undecorated text (the baseline: composition, runs and draw
// styles only); and the cost per decorated glyph. Both plug-ins are loaded and the fixture fonts installed.
//
//   cmake --preset bench && cmake --build --preset bench -j4 && build/bench/bin/adornments_bench
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "Documents.h"
#include "Fonts.h"
#include "Styles.h"
#include "TextDrawing.h"
#include "host/base/WideString.h"
#include "common/ids/GalleywareID.h"

namespace {

struct Page {
    Page()
    {
        host::driver::SetFontFolder(driver, GALLEY_SOURCE_DIR "/tests/fixtures/fonts");
        driver.LoadAll();
        docs.New("Bench", 612, 792);
        docs.AddSpread(1);
        std::string text;
        for (int i = 0; i < 2000; ++i) text += i % 40 == 39 ? "\r" : i % 2 ? "永" : "a";
        plain = docs.AddTextFrame(1, PMRect(20, 20, 590, 770), text);
        decorated = docs.AddTextFrame(1, PMRect(20, 20, 590, 770), text);
        const UID deco = styles.Create(kParagraphStyle, "Deco");
        auto set = [&](ClassID cls, const std::string& value) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "0x%X", cls.Get());
            styles.SetAttribute(deco, hex, value);
        };
        set(kBGGlyAdornmentBoss, "1");
        set(kBGGlyString1AttrBoss, "A");
        set(kBGGlyFontUID1AttrBoss, "Galley Serif");
        set(kBGGlyFontstyle1AttrBoss, "Regular");
        set(kBGGlyXscalAttrBoss, "100");
        set(kBGGlyYscalAttrBoss, "100");
        const UID story = docs.StoryOf(decorated);
        styles.Apply(story, 0, static_cast<int32>(WideString(text.c_str()).CharCount()), deco, false);
    }
    host::driver::Driver driver;
    host::driver::Documents docs{driver};
    host::driver::Styles styles{driver};
    UID plain, decorated;
};

Page& ThePage()
{
    static auto page = std::make_unique<Page>();
    return *page;
}

void Draw(benchmark::State& state, UID frame)
{
    std::size_t calls = 0;
    for (auto _ : state) {
        const auto drawn = host::driver::DrawTextOfFrame(ThePage().driver, frame);
        calls = drawn.size();
        benchmark::DoNotOptimize(calls);
    }
    state.counters["port calls"] = static_cast<double>(calls);
}

void BM_DrawPlainText(benchmark::State& state) { Draw(state, ThePage().plain); }
void BM_DrawDecoratedText(benchmark::State& state) { Draw(state, ThePage().decorated); }

BENCHMARK(BM_DrawPlainText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawDecoratedText)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
