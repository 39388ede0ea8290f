#include <gtest/gtest.h>
TEST(Placeholder, Window) {}
