#pragma once
// The worksheet functions the engine knows.
#include "Evaluator.h"

namespace orlimet {

// Calls the function the node names; #NAME? for an unknown name, #VALUE! for a wrong
// number of arguments. Arguments are evaluated only as the function needs them.
Operand callFunction(Evaluator& ev, const FunctionNode& fn);

} // namespace orlimet
