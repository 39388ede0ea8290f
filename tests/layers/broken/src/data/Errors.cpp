#include "common/UiServices.h"
