// A process whose threads open their first member archives all at the same moment: exit status
// 0 when every one of them packed and unpacked its member, 1 otherwise.
#include <cstdio>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "member_zip.h"

int main() {
  constexpr int kThreads = 8;
  std::latch start(kThreads);
  std::vector<int> fehler(kThreads, 0);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      const std::string inhalt = "page " + std::to_string(i);
      start.arrive_and_wait();
      try {
        if (pagora::Entpacken(pagora::mitgliedPacken(inhalt)) != inhalt) fehler[i] = 1;
      } catch (const std::exception& e) {
        std::fprintf(stderr, "thread %d: %s\n", i, e.what());
        fehler[i] = 1;
      }
    });
  }
  for (std::thread& t : threads) t.join();
  for (const int f : fehler) {
    if (f != 0) return 1;
  }
  return 0;
}
