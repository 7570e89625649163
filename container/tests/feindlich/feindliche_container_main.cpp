// Writes the crafted hostile containers into a folder, for measuring by hand:
//   feindliche_container FOLDER
// bomb.pgx (a picture that inflates to 3.9 GB), frames_self.pgx, frames_pair.pgx,
// links_1m.pgx and links_1m.htm (the same page of a million links as a plain file).
//   feindliche_container FOLDER N
// only links_N.pgx and links_N.htm, with N links.
#include <fstream>
#include <iostream>
#include <string>

#include "feindliche_container.h"

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::cerr << "usage: feindliche_container FOLDER [LINKS]\n";
    return 2;
  }
  namespace fs = std::filesystem;
  using namespace pagora::feindlich;
  const fs::path ordner = argv[1];
  fs::create_directories(ordner);
  if (argc == 3) {
    const std::size_t n = std::stoul(argv[2]);
    linkContainer(ordner / ("links_" + std::to_string(n) + ".pgx"), n);
    std::ofstream(ordner / ("links_" + std::to_string(n) + ".htm"), std::ios::binary) << linkSeite(n);
    return 0;
  }
  bombenContainer(ordner / "bomb.pgx", std::uint64_t{3900} << 20);
  selbstRahmenContainer(ordner / "frames_self.pgx");
  paarRahmenContainer(ordner / "frames_pair.pgx");
  linkContainer(ordner / "links_1m.pgx", 1'000'000);
  std::ofstream(ordner / "links_1m.htm", std::ios::binary) << linkSeite(1'000'000);
  std::cout << "written to " << ordner.string() << '\n';
  return 0;
}
