#pragma once
#include "entry/Thing.h"
