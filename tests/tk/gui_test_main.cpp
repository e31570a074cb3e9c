#include <gtest/gtest.h>

#include "xvfb_environment.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new valmoro::test::XvfbEnvironment());
  return RUN_ALL_TESTS();
}
