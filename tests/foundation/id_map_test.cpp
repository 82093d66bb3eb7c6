/*
 * Runs IdMap and IdTable through long pseudo-random sequences of inserts, lookups and removals
 * while a std::map receives the same operations, and fails where the two disagree. One shared
 * template does the work; each test supplies a table and a key generator. The seed is fixed, so a
 * failure repeats with the same operations.
 */
#include "foundation/stream/id_map.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>

#include "foundation/stream/id_table.h"

namespace nurax {
namespace {

// The runs store values from 1 up, so no stored Number is ever empty().
struct Number {
  std::int64_t value = 0;
  bool empty() const { return value == 0; }
};

// Random insertions, lookups and removals agree with std::map; the keys
// crowd a small range so that probe runs collide and removals shift them.
template <class Table, class Key, class MakeKey>
void agrees_with_map(Table& table, MakeKey make_key, int operations) {
  std::mt19937 random(12345);
  std::map<Key, std::int64_t> reference;
  for (int i = 0; i < operations; ++i) {
    const Key key = make_key(random);
    switch (random() % 3) {
      case 0: {
        const std::int64_t value = i + 1;
        const auto [slot, inserted] = table.try_emplace(key);
        EXPECT_EQ(inserted, reference.count(key) == 0);
        *slot = typename std::remove_reference_t<decltype(*slot)>{value};
        reference[key] = value;
        break;
      }
      case 1:
        table.erase(key);
        reference.erase(key);
        break;
      default: {
        const auto* found = table.find(key);
        const auto expected = reference.find(key);
        ASSERT_EQ(found != nullptr, expected != reference.end()) << i;
        if (found != nullptr) {
          // Brace initialization reads the value from a plain std::int64_t as well as from a
          // Number, so one template serves both tables.
          EXPECT_EQ(Number{*found}.value, expected->second);
        }
      }
    }
    ASSERT_EQ(table.size(), reference.size());
  }
  // The count catches an entry that is skipped or visited twice, which comparing values alone
  // would miss.
  std::size_t visited = 0;
  table.for_each([&](auto key, auto& value) {
    ++visited;
    EXPECT_EQ(Number{value}.value, reference.at(static_cast<Key>(key)));
  });
  EXPECT_EQ(visited, reference.size());
}

TEST(IdMap, AgreesWithAnOrderedMap) {
  // Keys are multiples of 16 from 16 to 48000: never null, and never dereferenced.
  IdMap<const void*, std::int64_t> by_address;
  agrees_with_map<decltype(by_address), const void*>(
      by_address, [](std::mt19937& r) { return reinterpret_cast<const void*>(16 * (1 + r() % 3000)); }, 40000);
  IdMap<std::uint64_t, std::int64_t> by_id;
  agrees_with_map<decltype(by_id), std::uint64_t>(
      by_id, [](std::mt19937& r) { return std::uint64_t{1} + r() % 3000; }, 40000);
}

TEST(IdTable, AgreesWithAnOrderedMapForDenseAndStrayIds) {
  IdTable<Number> table;
  agrees_with_map<decltype(table), std::uint64_t>(
      table,
      [](std::mt19937& r) {
        // Mostly a counter's ids, some far beyond it.
        return r() % 8 == 0 ? std::uint64_t{0xFFFF0000} + r() % 500 : std::uint64_t{1} + r() % 3000;
      },
      40000);
}

}  // namespace
}  // namespace nurax
