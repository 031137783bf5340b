#include <gtest/gtest.h>
#include "app/Form1.h"
TEST(Placeholder, Builds) { SUCCEED(); }
