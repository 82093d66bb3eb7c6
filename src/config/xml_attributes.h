// The attributes of one start tag as the XML parser hands them out: each
// name once with the last value given for it, read in ascending order of
// names, like a std::map of wide strings. The entries live in one array in
// the order they were given, so that filling them again for the next tag
// reuses their strings' buffers.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Lark {

class XMLAttributes {
 public:
  using value_type = std::pair<std::wstring, std::wstring>;

  // Walks the entries in ascending order of names.
  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = XMLAttributes::value_type;
    using difference_type = std::ptrdiff_t;
    using pointer = const value_type*;
    using reference = const value_type&;

    const_iterator() = default;
    reference operator*() const { return mEntries[*mAt]; }
    pointer operator->() const { return &mEntries[*mAt]; }
    const_iterator& operator++() {
      ++mAt;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator before = *this;
      ++mAt;
      return before;
    }
    friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.mAt == b.mAt; }

   private:
    friend class XMLAttributes;
    const_iterator(const value_type* entries, const std::uint32_t* at) : mEntries(entries), mAt(at) {}

    const value_type* mEntries = nullptr;
    const std::uint32_t* mAt = nullptr;
  };
  using iterator = const_iterator;

  XMLAttributes() = default;
  XMLAttributes(const XMLAttributes& other);
  XMLAttributes& operator=(const XMLAttributes& other);
  // A moved-from object is left empty.
  XMLAttributes(XMLAttributes&& other) noexcept;
  XMLAttributes& operator=(XMLAttributes&& other) noexcept;
  ~XMLAttributes() = default;

  bool empty() const { return mByName.empty(); }
  std::size_t size() const { return mByName.size(); }
  const_iterator begin() const { return {mEntries.data(), mByName.data()}; }
  const_iterator end() const { return {mEntries.data(), mByName.data() + mByName.size()}; }
  const_iterator find(std::wstring_view name) const;
  bool contains(std::wstring_view name) const { return find(name) != end(); }

 private:
  // Filled by the parser alone: cleared, given its attributes one by one
  // through the spare entry, then ordered by name once for reading.
  friend class XMLParser;

  // Empties the attributes; the strings keep their buffers.
  void Clear();
  // The entry after the attributes as an earlier tag left it: the next
  // attribute may be written over its strings, which mostly have the room
  // already. Taking it may move the other entries.
  value_type& Reused() {
    if (mEntries.size() == mGiven) mEntries.emplace_back();
    return mEntries[mGiven];
  }
  // The same entry emptied, for an attribute read character by character.
  value_type& Spare() {
    value_type& spare = Reused();
    spare.first.clear();
    spare.second.clear();
    return spare;
  }
  // Adds the spare entry as given; returns its place in the order given.
  std::uint32_t Commit() {
    mPrefixes.push_back(PrefixOf(mEntries[mGiven].first));
    return mGiven++;
  }
  value_type& Entry(std::uint32_t place) { return mEntries[place]; }
  // The orders of the names of recent tags by the prefixes of the names:
  // tags of one kind give their names in one order, and then that order is
  // known. Only orders that the prefixes settle alone (no two alike) are
  // kept.
  class RecentOrders {
   public:
    const std::vector<std::uint32_t>* Find(const std::vector<std::uint64_t>& prefixes) const;
    void Keep(const std::vector<std::uint64_t>& prefixes, const std::vector<std::uint32_t>& order);

   private:
    struct Shape {
      std::vector<std::uint64_t> prefixes;
      std::vector<std::uint32_t> order;
    };
    std::array<Shape, 4> mShapes;
    std::size_t mNext = 0;
  };
  // Orders the entries by name for reading, after the last Commit. Of the
  // entries given for one name the last stays, with the last value.
  void OrderByName(RecentOrders& recent) {
    // Most tags have an attribute or none.
    if (mGiven > 1) {
      OrderSeveralByName(recent);
      return;
    }
    mByName.clear();
    if (mGiven == 1) mByName.push_back(0);
  }
  void OrderSeveralByName(RecentOrders& recent);
  // The entry that stands for the one given at the place.
  std::uint32_t Kept(std::uint32_t place) const { return mKept.empty() ? place : mKept[place]; }

  // The first three characters, each plus one so that a shorter name
  // orders before a longer one that starts the same: 21 bits each, as
  // characters are at most U+10FFFF.
  static std::uint64_t PrefixOf(const std::wstring& name) {
    const auto at = [&name](std::size_t i) -> std::uint64_t {
      return i < name.size() ? static_cast<std::uint64_t>(static_cast<std::uint32_t>(name[i])) + 1 : 0;
    };
    return (at(0) << 42) | (at(1) << 21) | at(2);
  }
  bool Before(std::uint32_t a, std::uint32_t b) const;

  // mEntries[0, mGiven) were given; the rest are spare.
  std::vector<value_type> mEntries;
  std::uint32_t mGiven = 0;
  // Per entry given, its name's first three characters packed into one
  // number that orders and tells names apart mostly by itself.
  std::vector<std::uint64_t> mPrefixes;
  // The places of the entries kept, in ascending order of names.
  std::vector<std::uint32_t> mByName;
  // When a name was given twice: per place, the place of the entry kept.
  std::vector<std::uint32_t> mKept;
};

}  // namespace Lark
