// Must not compile: 한 (U+D55C) has no CP932 code. Cp932Inside.cpp is the same with 十干.
#include "io/Cp932.h"

constexpr Cp932Literal kText{"旧暦・한"};
static_assert(kText.size() == 10);
