// The program's allocator: the replaceable global operator new and delete.
//
// A run lasts about a millisecond, allocates a few hundred small blocks and frees almost none of
// them before the process ends, so the general-purpose allocator's bookkeeping is nearly all of
// the cost of memory. Blocks up to kLargest bytes come from a bump arena in zero-initialised
// storage, whose untouched pages the process never maps; freeing one returns it only when it is
// the latest block, which is what a growing string or vector does to its previous buffer. Larger
// blocks, and everything once the arena is full, go to malloc and back to free, so input of any
// length still releases its big buffers. Single-threaded, like the whole program.
//
// Builds with a sanitizer keep the sanitizer's allocator, which checks every access.
#include <cstddef>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define WAVECAST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || \
    __has_feature(memory_sanitizer)
#define WAVECAST_SANITIZED 1
#endif
#endif

#ifndef WAVECAST_SANITIZED

namespace {

constexpr std::size_t kAlignment = alignof(std::max_align_t);
constexpr std::size_t kArenaSize = 256 * 1024;
constexpr std::size_t kLargest = 16 * 1024;

alignas(kAlignment) unsigned char arena[kArenaSize];
std::size_t used = 0;
std::size_t latest = 0;  // offset of the latest arena block

void* Allocate(std::size_t size) noexcept {
  const std::size_t rounded = size == 0 ? kAlignment : (size + kAlignment - 1) & ~(kAlignment - 1);
  if (rounded <= kLargest && rounded <= kArenaSize - used) {
    latest = used;
    used += rounded;
    return arena + latest;
  }
  return std::malloc(size);
}

void* AllocateOrAbort(std::size_t size) noexcept {
  void* block = Allocate(size);
  // Nothing catches bad_alloc in this program; running out of memory ends it either way.
  if (block == nullptr) std::abort();
  return block;
}

void Release(void* block) noexcept {
  auto* bytes = static_cast<unsigned char*>(block);
  if (bytes >= arena && bytes < arena + kArenaSize) {
    if (bytes == arena + latest) used = latest;
    return;
  }
  std::free(block);
}

}  // namespace

void* operator new(std::size_t size) {
  return AllocateOrAbort(size);
}
void* operator new[](std::size_t size) {
  return AllocateOrAbort(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size);
}

void operator delete(void* block) noexcept {
  Release(block);
}
void operator delete[](void* block) noexcept {
  Release(block);
}
void operator delete(void* block, std::size_t) noexcept {
  Release(block);
}
void operator delete[](void* block, std::size_t) noexcept {
  Release(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
  Release(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
  Release(block);
}

#endif  // WAVECAST_SANITIZED
