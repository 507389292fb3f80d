// Font glyphs: a message line measured from kept glyphs (every frame), and a font's first drawing
// of the 258 characters its full-width cache starts with (once per font at start-up).
#include <benchmark/benchmark.h>

#include "platform/font.h"

namespace {

const char LINE[] = "ステージに挑む！　スコア 123456　残り時間 300";
const char SEED[] = "０１２３４５６７８９ー～、。．！？「」（）｛｝・…※→↑↓←＋－＝○●×"
                    "ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸＹＺａｂｃｄｅｆｇｈｉｊｋｌｍｎｏｐｑｒｓｔｕｖｗｘｙｚ"
                    "あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろわをん"
                    "がぎぐげござじずぜぞだぢづでどばびぶべぼぱぴぷぺぽぁぃぅぇぉっゃゅょ"
                    "アイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワヲン"
                    "ガギグゲゴザジズゼゾダヂヅデトバビブベボヴパピプペポァィゥェォッャュョ□■☆★％＆＜＞：";

void BM_TextWidthKept(benchmark::State& state) {
    auto f = platform::FontFace::Open("ＭＳ ゴシック", 16);
    if (!f) {
        state.SkipWithError("no font");
        return;
    }
    f->TextWidth(LINE);
    for (auto _ : state) benchmark::DoNotOptimize(f->TextWidth(LINE));
}
BENCHMARK(BM_TextWidthKept);

void BM_OpenAndRenderSeed(benchmark::State& state) {
    const int height = int(state.range(0));
    for (auto _ : state) {
        auto f = platform::FontFace::Open("ＭＳ ゴシック", height);
        if (!f) {
            state.SkipWithError("no font");
            return;
        }
        benchmark::DoNotOptimize(f->TextWidth(SEED));
    }
}
BENCHMARK(BM_OpenAndRenderSeed)->Arg(10)->Arg(16)->Arg(30)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
