#include <sys/mman.h>

#include <cstdint>

#include "tools/tool_output.h"

namespace valmoro {
namespace {

// Large output is otherwise mostly page faults: one per 4 KiB. Huge pages cut them by a
// factor of 512 where the system allows them.
void prefer_huge_pages(void* data, std::size_t size) {
  constexpr std::uintptr_t kHuge = 2 * 1024 * 1024;
  const auto begin = (reinterpret_cast<std::uintptr_t>(data) + kHuge - 1) & ~(kHuge - 1);
  const auto end = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(kHuge - 1);
  if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

void* allocate(std::size_t size) {
  void* data = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (data == MAP_FAILED) return nullptr;
  prefer_huge_pages(data, size);
  return data;
}

void release(void* data, std::size_t size) { ::munmap(data, size); }

}  // namespace

BlockMemory page_memory() { return {allocate, release, prefer_huge_pages}; }

}  // namespace valmoro
