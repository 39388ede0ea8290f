#pragma once
#include "history/Past.h"
