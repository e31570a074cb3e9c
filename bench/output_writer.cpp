// The child of the output benchmarks: writes the given number of bytes, split over standard
// output and standard error in alternating chunks, so a reader that serves one stream only
// stalls it.
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "output_pattern.h"

namespace {

bool write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  std::size_t left = std::strtoull(argv[1], nullptr, 10);
  const std::string chunk = valmoro::bench::output_chunk();
  int fd = STDOUT_FILENO;
  while (left > 0) {
    const std::size_t size = left < chunk.size() ? left : chunk.size();
    if (!write_all(fd, chunk.data(), size)) return 1;
    left -= size;
    fd = fd == STDOUT_FILENO ? STDERR_FILENO : STDOUT_FILENO;
  }
  return 0;
}
