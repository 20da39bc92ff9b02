// The arena over a buffer of the test's own, and the program's operator new built on it: a huge
// size fails as malloc fails, loudly for the throwing form and with nullptr for nothrow.
#include "runtime/arena.h"

#include <errno.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <string>
#include <vector>

namespace wavecast::runtime {
namespace {

constexpr std::size_t kSize = 1024;
constexpr std::size_t kLargest = 256;
constexpr std::size_t kMax = std::numeric_limits<std::size_t>::max();

class ArenaTest : public ::testing::Test {
 protected:
  alignas(Arena::kAlignment) unsigned char storage_[kSize] = {};
  Arena arena_{storage_, kSize, kLargest};

  std::size_t OffsetOf(const void* block) const {
    return static_cast<std::size_t>(static_cast<const unsigned char*>(block) - storage_);
  }
};

TEST_F(ArenaTest, BlocksAreAlignedAndFollowEachOther) {
  static_assert(Arena::kAlignment == 16, "the offsets below are those of x86-64");
  struct Row {
    std::size_t size;
    std::size_t offset;  // where the block starts
    std::size_t used;    // the bytes taken after it
  };
  // Each block is rounded up to 16 bytes, and a zero size takes 16 as well.
  const Row rows[] = {
      {1, 0, 16}, {15, 16, 32}, {16, 32, 48}, {17, 48, 80}, {0, 80, 96}, {kLargest, 96, 352},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.size);
    void* block = arena_.Allocate(row.size);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(OffsetOf(block), row.offset);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % Arena::kAlignment, 0u);
    EXPECT_EQ(arena_.Used(), row.used);
  }
}

TEST_F(ArenaTest, RefusesWhatIsTooLargeOrNoLongerFits) {
  EXPECT_EQ(arena_.Allocate(kLargest + 1), nullptr);
  // Four largest blocks fill the storage; the next byte does not fit.
  for (int i = 0; i < 4; ++i)
    ASSERT_NE(arena_.Allocate(kLargest), nullptr) << i;
  EXPECT_EQ(arena_.Used(), kSize);
  EXPECT_EQ(arena_.Allocate(1), nullptr);
  EXPECT_EQ(arena_.Allocate(0), nullptr);
  EXPECT_EQ(arena_.Used(), kSize);
}

TEST_F(ArenaTest, HugeSizesAreRefusedWithoutWrappingAround) {
  // Rounded up first, these would wrap to a few bytes and be served.
  const std::size_t kSizes[] = {kMax, kMax - 3, kMax - Arena::kAlignment + 2, kMax / 2 + 1};
  ASSERT_NE(arena_.Allocate(8), nullptr);
  for (const std::size_t size : kSizes) {
    SCOPED_TRACE(size);
    EXPECT_EQ(arena_.Allocate(size), nullptr);
    EXPECT_EQ(arena_.Used(), Arena::kAlignment);
  }
}

TEST_F(ArenaTest, OnlyTheLastBlockFreedBeforeTheNextAllocationIsReclaimed) {
  void* first = arena_.Allocate(100);
  void* second = arena_.Allocate(100);
  // A block that is not the latest stays taken.
  EXPECT_TRUE(arena_.Release(first));
  void* third = arena_.Allocate(10);
  EXPECT_GT(OffsetOf(third), OffsetOf(second));
  // The latest block is reused by the next allocation...
  const std::size_t used = arena_.Used();
  EXPECT_TRUE(arena_.Release(third));
  EXPECT_LT(arena_.Used(), used);
  EXPECT_EQ(arena_.Allocate(20), third);
  // ...but not once another block came after it: growth lands after the previous buffer.
  void* grown = arena_.Allocate(40);
  EXPECT_TRUE(arena_.Release(third));
  EXPECT_GT(OffsetOf(arena_.Allocate(40)), OffsetOf(grown));
}

TEST_F(ArenaTest, BlocksOutsideTheStorageAreNotItsOwn) {
  unsigned char outside[16];
  EXPECT_FALSE(arena_.Release(outside));
  EXPECT_FALSE(arena_.Release(storage_ + kSize));
  EXPECT_FALSE(arena_.Release(nullptr));
  EXPECT_TRUE(arena_.Release(storage_ + kSize - 1));
}

// The sizes go through a volatile so that the compiler cannot reason about the calls.
volatile std::size_t hugeSize = kMax - 3;

TEST(OperatorNewTest, NothrowFormsReturnNullForAnImpossibleSize) {
  EXPECT_EQ(::operator new(hugeSize, std::nothrow), nullptr);
  EXPECT_EQ(::operator new[](hugeSize, std::nothrow), nullptr);
  void* small = ::operator new(hugeSize - (kMax - 8), std::nothrow);
  EXPECT_NE(small, nullptr);
  ::operator delete(small);
}

// A large tree outgrows the static storage: its small blocks still follow each other, as arena
// blocks do (malloc would put its bookkeeping between them), and the latest one is reused.
TEST(OperatorNewTest, SmallBlocksPastTheStaticStorageStayInAnArena) {
  constexpr std::size_t kBlock = 1024;
  constexpr std::size_t kBlocks = 1024;  // 1 MiB, four times the static storage
  std::vector<unsigned char*> blocks;
  blocks.reserve(kBlocks);
  for (std::size_t i = 0; i < kBlocks; ++i)
    blocks.push_back(static_cast<unsigned char*>(::operator new(kBlock)));
  for (std::size_t i = kBlocks - 100; i + 1 < kBlocks; ++i)
    ASSERT_EQ(blocks[i + 1], blocks[i] + kBlock) << i;
  ::operator delete(blocks.back());
  EXPECT_EQ(::operator new(kBlock), blocks.back());
}

TEST(OperatorNewDeathTest, AnImpossibleSizeReportsOutOfMemoryUnderTheProgramsName) {
  const std::string line = std::string("^") + program_invocation_short_name + ": out of memory\n$";
  void* volatile block = nullptr;
  EXPECT_EXIT(block = ::operator new(hugeSize), ::testing::KilledBySignal(SIGABRT), line);
  EXPECT_EXIT(block = ::operator new[](hugeSize), ::testing::KilledBySignal(SIGABRT), line);
  EXPECT_EQ(block, nullptr);
}

}  // namespace
}  // namespace wavecast::runtime
