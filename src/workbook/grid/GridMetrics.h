#pragma once
// The sheet-unit conversions live in the engine, where printing shares them.
#include "../SheetMetrics.h"
