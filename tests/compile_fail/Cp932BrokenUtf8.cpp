// Must not compile, with another diagnostic than Cp932Outside.cpp: the harness's own check
// that a compile error other than the one sought does not pass.
#include "io/Cp932.h"

constexpr Cp932Literal kText{"旧暦・\xff"};
static_assert(kText.size() == 10);
