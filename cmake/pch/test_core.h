// GoogleTest is the largest header a test parses.
#pragma once
#include "core.h"

#include <gtest/gtest.h>
