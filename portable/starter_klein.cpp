// The launcher is static: the C++ library's default handler for an uncaught exception would
// bring its whole symbol demangler along. Here it ends the program as abort() does.
#include <cstdlib>

namespace __gnu_cxx {
[[noreturn]] void __verbose_terminate_handler();
[[noreturn]] void __verbose_terminate_handler() { std::abort(); }
}  // namespace __gnu_cxx
