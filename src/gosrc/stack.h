// Deep recursion on bad input runs on a fresh, large stack (base/stack.h).
#pragma once

#include "base/stack.h"

namespace gosrc {

using base::deepCall;
using base::runOnFreshStack;
using base::stackLow;

}  // namespace gosrc
