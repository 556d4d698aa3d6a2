#pragma once

#include <QApplication>

#include <benchmark/benchmark.h>

// The main() of a benchmark that builds windows: a Qt application on the offscreen platform
// unless another one is asked for, then the registered benchmarks.
#define QUILLET_WINDOW_BENCHMARK_MAIN()                                                                      \
    int main(int argc, char** argv)                                                                          \
    {                                                                                                        \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))                                                  \
            qputenv("QT_QPA_PLATFORM", "offscreen");                                                         \
        QApplication app(argc, argv);                                                                        \
        benchmark::Initialize(&argc, argv);                                                                  \
        if (benchmark::ReportUnrecognizedArguments(argc, argv))                                              \
            return 1;                                                                                        \
        benchmark::RunSpecifiedBenchmarks();                                                                 \
        benchmark::Shutdown();                                                                               \
        return 0;                                                                                            \
    }
