#include <windows.h>

#include "tools/tool_output.h"

namespace valmoro {
namespace {

void* allocate(std::size_t size) {
  return VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

void release(void* data, std::size_t) { VirtualFree(data, 0, MEM_RELEASE); }

void prepare(void*, std::size_t) {}

}  // namespace

BlockMemory page_memory() { return {allocate, release, prepare}; }

}  // namespace valmoro
