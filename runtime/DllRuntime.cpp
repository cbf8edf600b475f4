// Replacements for the parts of the C++ runtime that would pull in the library's exception
// classes, their strings and the name demangler. The DLLs only ever catch (...), so every
// container or allocation failure may surface as std::bad_alloc.
#include <cstdlib>
#include <new>

namespace __gnu_cxx {
// Nothing can be printed from a GUI process anyway.
void __verbose_terminate_handler() {
    std::abort();
}
} // namespace __gnu_cxx

namespace std {
void __throw_bad_alloc() {
    throw bad_alloc();
}
void __throw_bad_array_new_length() {
    throw bad_alloc();
}
void __throw_length_error(const char*) {
    throw bad_alloc();
}
void __throw_logic_error(const char*) {
    throw bad_alloc();
}
void __throw_out_of_range(const char*) {
    throw bad_alloc();
}
void __throw_out_of_range_fmt(const char*, ...) {
    throw bad_alloc();
}
void __throw_invalid_argument(const char*) {
    throw bad_alloc();
}
} // namespace std
