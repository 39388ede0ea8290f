#pragma once
#include "export/Out.h"
