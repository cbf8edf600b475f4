// Forced first in every source of the small DLLs: the string templates they use are compiled
// into them, so the library's whole narrow and wide string instantiations stay out.
#pragma once
#include <bits/c++config.h>
#undef _GLIBCXX_EXTERN_TEMPLATE
#define _GLIBCXX_EXTERN_TEMPLATE 0
