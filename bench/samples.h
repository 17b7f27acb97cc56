#pragma once
// Timing samples and checks shared by the native benchmarks.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <vector>

namespace bench {

// Wall-clock and processor time of each run, in microseconds. The processor time shows the
// work itself when other programs share the machine's cores.
struct Samples {
  std::vector<double> wall;
  std::vector<double> cpu;

  void measure(const std::function<void()>& work) {
    std::clock_t cpuStart = std::clock();
    auto start = std::chrono::steady_clock::now();
    work();
    wall.push_back(
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
            .count());
    cpu.push_back(double(std::clock() - cpuStart) * 1e6 / CLOCKS_PER_SEC);
  }
};

// A step the figures depend on: its failure ends the benchmark.
inline void must(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "benchmark step failed: %s\n", what);
    std::exit(1);
  }
}

// The same for a Result or Status, with the error's message.
template <class R>
void mustOk(const R& result, const char* what) {
  if (!result.ok()) {
    std::fprintf(stderr, "benchmark step failed: %s: %s\n", what, result.error().message.c_str());
    std::exit(1);
  }
}

}  // namespace bench
