#pragma once

// Times of single iterations, in milliseconds, and what a benchmark reports of them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace minaton::bench {

class Timings {
public:
    void Add(double ms) { ms_.push_back(ms); }
    void AddSince(std::chrono::steady_clock::time_point start) {
        Add(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    template <typename Step>
    void Time(Step&& step) {
        const auto start = std::chrono::steady_clock::now();
        step();
        AddSince(start);
    }
    // Times `step` at each iteration, then reports.
    template <typename Step>
    void EachIteration(benchmark::State& state, Step&& step) {
        for (auto _ : state) Time(step);
        Report(state);
    }

    double Last() const { return ms_.empty() ? 0 : ms_.back(); }
    double Percentile(std::size_t percent) const {
        if (ms_.empty()) return 0;
        std::vector<double> sorted = ms_;
        std::sort(sorted.begin(), sorted.end());
        return sorted[std::min(sorted.size() - 1, sorted.size() * percent / 100)];
    }
    // The median, the 95th percentile and the slowest, as `name`_median_ms and so on.
    void Report(benchmark::State& state, const std::string& name = {}) const {
        if (ms_.empty()) return;
        const std::string prefix = name.empty() ? name : name + "_";
        state.counters[prefix + "median_ms"] = Percentile(50);
        state.counters[prefix + "p95_ms"] = Percentile(95);
        state.counters[prefix + "max_ms"] = Percentile(100);
    }

private:
    std::vector<double> ms_;
};

}  // namespace minaton::bench
