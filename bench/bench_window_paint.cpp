// SPDX-License-Identifier: GPL-3.0-or-later
// What a paint of the window's background costs: the picture is computed for each painted area instead of
// kept, so every repaint of a control that lets it show through pays for its pixels. Painted into an image
// of the backing store's format, as the window system's paint does.

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include "ui/look/Pictures.h"

namespace keyvora {
namespace {

void BM_BackgroundPaint(benchmark::State& state) {
    const QRect area(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                     static_cast<int>(state.range(2)), static_cast<int>(state.range(3)));
    QImage surface(1000, 600, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&surface);
    for (auto _ : state) {
        paintBackground(painter, area);
        benchmark::DoNotOptimize(surface.constBits());
    }
    state.counters["pixels"] = static_cast<double>(area.width()) * area.height();
}
// The whole picture (the first show of the window in advanced mode); the window in simple mode; a slider
// with its caption above the waves and one across them; a one-line caption.
BENCHMARK(BM_BackgroundPaint)
    ->Args({0, 0, 1000, 565})
    ->Args({0, 0, 795, 510})
    ->Args({600, 120, 180, 40})
    ->Args({600, 360, 180, 40})
    ->Args({20, 200, 120, 16})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace keyvora
