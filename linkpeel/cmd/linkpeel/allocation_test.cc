// SPDX-License-Identifier: MIT
// The tool's operator new and delete, linked into this test as into the
// release tool: everything here, GoogleTest included, allocates through
// them.
#include <gtest/gtest.h>

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

bool aligned(const void* pointer) {
  return reinterpret_cast<std::uintptr_t>(pointer) %
             alignof(std::max_align_t) ==
         0;
}

std::uintptr_t address(const void* pointer) {
  return reinterpret_cast<std::uintptr_t>(pointer);
}

volatile std::uintptr_t kept;  // so that an allocation is not left out

// First, while the static block has room (the tests run in this order).
TEST(Allocation, FreeingTheNewestBlockGivesItsRoomBack) {
  char* first = new char[100];
  const std::uintptr_t firstAt = address(first);
  delete[] first;
  char* second = new char[100];
  const std::uintptr_t secondAt = address(second);
  EXPECT_EQ(secondAt, firstAt);
  char* third = new char[100];
  EXPECT_NE(address(third), secondAt);
  delete[] second;  // no longer the newest: its room stays taken
  char* fourth = new char[100];
  EXPECT_NE(address(fourth), secondAt);
  EXPECT_NE(address(fourth), address(third));
  delete[] fourth;
  delete[] third;
}

TEST(Allocation, LargeBlocksAndGrowingStringsKeepTheirBytes) {
  std::string grown;
  for (int i = 0; i < 300000; ++i)
    grown.push_back(static_cast<char>('a' + i % 26));
  for (int i = 0; i < 300000; ++i) {
    ASSERT_EQ(grown[static_cast<std::size_t>(i)],
              static_cast<char>('a' + i % 26))
        << i;
  }
  std::unique_ptr<char[]> large(new char[1 << 20]);
  EXPECT_TRUE(aligned(large.get()));
  large[0] = 'x';
  large[(1 << 20) - 1] = 'y';
  EXPECT_EQ(large[0], 'x');
  EXPECT_EQ(large[(1 << 20) - 1], 'y');
}

TEST(Allocation, AZeroSizedBlockIsAUniquePointer) {
  std::unique_ptr<char[]> a(new char[0]);
  std::unique_ptr<char[]> b(new char[0]);
  EXPECT_NE(a.get(), nullptr);
  EXPECT_NE(a.get(), b.get());
}

// After the tests that need room in the static block, since it fills it.
TEST(Allocation, BlocksAreAlignedAndApart) {
  // Past the static block too: 4,000 blocks of up to 63 bytes.
  std::vector<std::unique_ptr<unsigned char[]>> blocks;
  for (std::size_t i = 0; i < 4000; ++i) {
    const std::size_t size = i % 64;
    blocks.emplace_back(new unsigned char[size]);
    ASSERT_TRUE(aligned(blocks.back().get())) << i;
    for (std::size_t k = 0; k < size; ++k)
      blocks.back()[k] = static_cast<unsigned char>(i);
  }
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    for (std::size_t k = 0; k < i % 64; ++k) {
      ASSERT_EQ(blocks[i][k], static_cast<unsigned char>(i)) << i << " " << k;
    }
  }
}

[[noreturn]] void endWithStatus3() { std::_Exit(3); }

// After the others: the death tests leave the static block full in this
// process. A request so large that rounding it up to the alignment wraps past
// zero must not fit the static block: it is malloc's to refuse, and then the
// new handler's to end the run (without one, abort). Without the guard of the
// rounding such a request got a pointer into the block.
TEST(Allocation, ARequestThatCannotBeMetGoesToTheNewHandler) {
  for (const std::size_t size :
       {SIZE_MAX, SIZE_MAX - alignof(std::max_align_t) + 2, SIZE_MAX / 2}) {
    EXPECT_EXIT(
        {
          kept = address(operator new(size));
          std::_Exit(0);
        },
        testing::KilledBySignal(SIGABRT), "")
        << size;
    EXPECT_EXIT(
        {
          std::set_new_handler(endWithStatus3);
          kept = address(operator new(size));
          std::_Exit(0);
        },
        testing::ExitedWithCode(3), "")
        << size;
  }
}

}  // namespace
