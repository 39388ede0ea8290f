#pragma once
// Shared code that reaches up into a subsystem.
#include "entry/Thing.h"
