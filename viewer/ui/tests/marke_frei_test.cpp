// Checks that a program file holds no container marker: an executable output is that file with
// a container appended, and the viewer takes the first marker it finds.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <program file>\n", argv[0]);
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "cannot open %s\n", argv[1]);
    return 2;
  }
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Assembled at run time, so that this test's own file does not hold it either.
  std::string marke = "*M";
  marke += '2';
  marke += "E*";
  const auto pos = bytes.find(marke);
  if (pos != std::string::npos) {
    std::fprintf(stderr, "%s holds the container marker at offset %zu\n", argv[1], pos);
    return 1;
  }
  std::printf("%s: %zu bytes, no container marker\n", argv[1], bytes.size());
  return 0;
}
