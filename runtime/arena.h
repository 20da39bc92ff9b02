// The bump arena behind the program's operator new (arena.cpp): blocks carved in order from
// storage that the owner provides, with only the latest block given back.
#pragma once

#include <cstddef>

namespace wavecast::runtime {

class Arena {
 public:
  static constexpr std::size_t kAlignment = alignof(std::max_align_t);

  // An arena over `size` bytes at `storage` (aligned to kAlignment) that serves blocks of up to
  // `largest` bytes, which is at most `size`. Constant, so a global arena needs no constructor
  // at start-up.
  constexpr Arena(unsigned char* storage, std::size_t size, std::size_t largest) noexcept
      : storage_(storage), size_(size), largest_(largest) {}

  // A block of `size` bytes aligned to kAlignment (a zero size takes kAlignment bytes), or
  // nullptr when `size` is above `largest` or the rest of the storage is too small.
  void* Allocate(std::size_t size) noexcept;

  // Whether `block` lies in the storage. The latest block, given back before the next
  // allocation, is reused by it; any other block stays taken until the arena ends.
  bool Release(void* block) noexcept;

  // The bytes taken so far, rounding included.
  std::size_t Used() const noexcept { return used_; }

 private:
  unsigned char* storage_;
  std::size_t size_;
  std::size_t largest_;
  std::size_t used_ = 0;
  std::size_t latest_ = 0;  // offset of the latest block
};

}  // namespace wavecast::runtime
