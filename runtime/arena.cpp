// The program's allocator: the replaceable global operator new and delete.
//
// A run lasts about a millisecond, allocates a few hundred small blocks and frees almost none of
// them before the process ends, so the general-purpose allocator's bookkeeping is nearly all of
// the cost of memory. Blocks up to kLargest bytes come from a bump arena in zero-initialised
// storage, whose untouched pages the process never maps. Freeing reclaims only the last block,
// and only when nothing was allocated after it: a string or vector that grows allocates its new
// buffer before it frees the old one, so its old buffers stay taken. Larger blocks go to malloc
// and back to free, so input of any length still releases its big buffers. Single-threaded,
// like the whole program.
//
// A small program takes a few dozen KiB of the static storage. A program that builds a large
// tree (a thousand commands take about 6 MiB) goes on in a second arena over address space
// reserved once, at the first block that the static storage cannot take: its pages too are
// mapped only as they are written, so the program's resident set is what it uses, and its
// blocks keep the arena's price instead of malloc's. When the reservation is refused or full,
// blocks go to malloc.
//
// A size that cannot be served takes malloc's failure path: the throwing forms report "out of
// memory" and abort (nothing in the program catches bad_alloc), the nothrow forms return
// nullptr.
//
// Builds with a sanitizer keep the sanitizer's allocator, which checks every access.
#include "runtime/arena.h"

#include <sys/mman.h>

#include <cstddef>
#include <cstdlib>
#include <new>

#include "runtime/failure.h"

namespace wavecast::runtime {

void* Arena::Allocate(std::size_t size) noexcept {
  // Checked before rounding, which would overflow for sizes near SIZE_MAX.
  if (size > largest_) return nullptr;
  const std::size_t rounded = size == 0 ? kAlignment : (size + kAlignment - 1) & ~(kAlignment - 1);
  if (rounded > size_ - used_) return nullptr;
  latest_ = used_;
  used_ += rounded;
  return storage_ + latest_;
}

bool Arena::Release(void* block) noexcept {
  auto* bytes = static_cast<unsigned char*>(block);
  if (bytes < storage_ || bytes >= storage_ + size_) return false;
  if (bytes == storage_ + latest_) used_ = latest_;
  return true;
}

}  // namespace wavecast::runtime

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

using wavecast::runtime::Arena;

constexpr std::size_t kArenaSize = std::size_t{256} * 1024;
constexpr std::size_t kLargest = std::size_t{16} * 1024;
// The most address space the second arena asks for, and the least it takes.
constexpr std::size_t kReserve = std::size_t{1} << 30;
constexpr std::size_t kLeastReserve = std::size_t{16} << 20;

alignas(Arena::kAlignment) unsigned char storage[kArenaSize];
constinit Arena arena(storage, kArenaSize, kLargest);
// Empty until the static storage first refuses a block.
constinit Arena reserved(nullptr, 0, kLargest);
constinit bool reservationTried = false;

// Address space for the second arena, asked for once: the largest of kReserve, and of its
// halves down to kLeastReserve, that the system grants. Without reserving swap for it, and
// without huge pages, which would make a page written a 2 MiB page resident.
void Reserve() noexcept {
  reservationTried = true;
  for (std::size_t size = kReserve; size >= kLeastReserve; size /= 2) {
    void* region = ::mmap(nullptr, size, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (region == MAP_FAILED) continue;
#ifdef MADV_NOHUGEPAGE
    (void)::madvise(region, size, MADV_NOHUGEPAGE);
#endif
    reserved = Arena(static_cast<unsigned char*>(region), size, kLargest);
    return;
  }
}

void* Allocate(std::size_t size) noexcept {
  if (void* block = arena.Allocate(size)) return block;
  if (size <= kLargest) {
    if (!reservationTried) Reserve();
    if (void* block = reserved.Allocate(size)) return block;
  }
  // malloc(0) may return nullptr, which operator new must not.
  return std::malloc(size == 0 ? 1 : size);
}

void* AllocateOrFail(std::size_t size) noexcept {
  void* block = Allocate(size);
  if (block == nullptr) wavecast::runtime::Fail("out of memory");
  return block;
}

void Release(void* block) noexcept {
  if (!arena.Release(block) && !reserved.Release(block)) std::free(block);
}

}  // namespace

void* operator new(std::size_t size) {
  return AllocateOrFail(size);
}
void* operator new[](std::size_t size) {
  return AllocateOrFail(size);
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
