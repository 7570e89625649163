// Timing helpers of the search benchmarks: medians, runs in turns, and the machine's load.
#pragma once

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace pagora::bench {

using Uhr = std::chrono::steady_clock;

inline double sekunden(Uhr::duration d) { return std::chrono::duration<double>(d).count(); }

// The median of `zeiten` (for an even count, the upper of the two middle values).
inline double median(std::vector<double> zeiten) {
  std::sort(zeiten.begin(), zeiten.end());
  return zeiten[zeiten.size() / 2];
}

// Seconds that `lauf` takes.
template <class F>
double gemessen(F&& lauf) {
  const auto anfang = Uhr::now();
  lauf();
  return sekunden(Uhr::now() - anfang);
}

// The median of `runden` runs of `lauf`.
template <class F>
double medianVon(int runden, F&& lauf) {
  std::vector<double> zeiten;
  for (int i = 0; i < runden; ++i) zeiten.push_back(gemessen(lauf));
  return median(std::move(zeiten));
}

// `a` and `b` take turns `runden` times, so that both see the machine in the same state; the
// medians of each.
template <class A, class B>
std::pair<double, double> imWechsel(int runden, A&& a, B&& b) {
  std::vector<double> zeitenA;
  std::vector<double> zeitenB;
  for (int i = 0; i < runden; ++i) {
    zeitenA.push_back(gemessen(a));
    zeitenB.push_back(gemessen(b));
  }
  return {median(std::move(zeitenA)), median(std::move(zeitenB))};
}

// The load average of the last minute, so that every figure says how busy the machine was.
inline std::string last() {
  std::ifstream f("/proc/loadavg");
  std::string eins;
  f >> eins;
  return eins.empty() ? "?" : eins;
}

}  // namespace pagora::bench
