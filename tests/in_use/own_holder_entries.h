#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "in_use/holder.h"

namespace valmoro::test {

// The entries of `holders` for the process `own`, checking on the way that exactly those are
// marked as Valmoro's own.
inline std::vector<Holder> own_holder_entries(const std::vector<Holder>& holders,
                                              std::uint32_t own) {
  std::vector<Holder> found;
  for (const Holder& holder : holders) {
    EXPECT_EQ(holder.own, holder.pid == own) << holder.image << " " << holder.pid;
    if (holder.pid == own) found.push_back(holder);
  }
  return found;
}

}  // namespace valmoro::test
