#pragma once
// Timing samples shared by the native benchmarks.

#include <chrono>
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

}  // namespace bench
