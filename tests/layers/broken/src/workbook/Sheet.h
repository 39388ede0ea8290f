#pragma once
#include "workbook/Cell.h"
#include "common/Shared.h"
