// Must compile: the control for Cp932Outside.cpp, which differs in one character.
#include "io/Cp932.h"

constexpr Cp932Literal kText{"旧暦・十干"};
static_assert(kText.size() == 10);
