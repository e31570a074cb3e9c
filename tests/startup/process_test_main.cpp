#include <gtest/gtest.h>

#include "xvfb_environment.h"

// The program under test connects as another user, so it always gets this test's own
// display, never the caller's.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new valmoro::test::XvfbEnvironment(/*always=*/true));
  return RUN_ALL_TESTS();
}
