#include <unistd.h>

bool gone(const char* p) { return ::unlink(p) == 0; }
