#pragma once
// POSIX only: a file descriptor that closes itself.

#include <unistd.h>

#include "base/owned_handle.h"

namespace valmoro {

struct DescriptorTraits {
  using Value = int;
  static int empty() { return -1; }
  static bool valid(int fd) { return fd >= 0; }
  static void close(int fd) { ::close(fd); }
};
using Descriptor = OwnedHandle<DescriptorTraits>;

}  // namespace valmoro
