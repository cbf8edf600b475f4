// Replacements for the parts of the C++ runtime that would pull in the library's exception
// classes, their strings and the name demangler. The DLLs only ever catch (...), so every
// container or allocation failure may surface as std::bad_alloc. In a DLL built without
// exceptions these calls mean a fault in the program (an index past the end), never a
// condition of the machine: they end the process.
#include <cstdlib>
#include <new>

#if __cpp_exceptions
#define TP_RUNTIME_FAULT() throw std::bad_alloc()
#else
#define TP_RUNTIME_FAULT() std::abort()
#endif

namespace __gnu_cxx {
// Nothing can be printed from a GUI process anyway.
void __verbose_terminate_handler() {
    std::abort();
}
} // namespace __gnu_cxx

namespace std {
void __throw_bad_alloc() {
    TP_RUNTIME_FAULT();
}
void __throw_bad_array_new_length() {
    TP_RUNTIME_FAULT();
}
void __throw_length_error(const char*) {
    TP_RUNTIME_FAULT();
}
void __throw_logic_error(const char*) {
    TP_RUNTIME_FAULT();
}
void __throw_out_of_range(const char*) {
    TP_RUNTIME_FAULT();
}
void __throw_out_of_range_fmt(const char*, ...) {
    TP_RUNTIME_FAULT();
}
void __throw_invalid_argument(const char*) {
    TP_RUNTIME_FAULT();
}
} // namespace std
