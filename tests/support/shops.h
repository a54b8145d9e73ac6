// The shops of the registry, by program name, for tests that need one shop in particular.
#pragma once

#include "shops/registry.h"

namespace minaton::testing {

inline const ShopConfig& Shop(const char* program) { return ShopNamed(program).configuration(); }
inline const ShopConfig& Grocer() { return Shop("grocer"); }
inline const ShopConfig& Stationer() { return Shop("stationer"); }
inline const ShopConfig& Diner() { return Shop("diner"); }

}  // namespace minaton::testing
