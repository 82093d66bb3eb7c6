#include "config/xml_attributes.h"

#include <algorithm>

namespace Lark {

namespace {

// Up to this many entries an insertion sort orders them.
constexpr std::uint32_t sorted_by_insertion = 16;

// Names are mostly a few characters long: plain loops beat calls to the
// C library's wide-character routines. The order is std::wstring's.
bool SameName(std::wstring_view a, std::wstring_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

bool NameBefore(std::wstring_view a, std::wstring_view b) {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    if (a[i] != b[i]) return a[i] < b[i];
  }
  return a.size() < b.size();
}

}  // namespace

XMLAttributes::XMLAttributes(const XMLAttributes& other)
    : mEntries(other.mEntries.begin(), other.mEntries.begin() + other.mGiven),
      mGiven(other.mGiven),
      mPrefixes(other.mPrefixes),
      mByName(other.mByName),
      mKept(other.mKept) {}

XMLAttributes& XMLAttributes::operator=(const XMLAttributes& other) {
  if (this != &other) *this = XMLAttributes(other);
  return *this;
}

XMLAttributes::XMLAttributes(XMLAttributes&& other) noexcept
    : mEntries(std::move(other.mEntries)),
      mGiven(std::exchange(other.mGiven, 0)),
      mPrefixes(std::move(other.mPrefixes)),
      mByName(std::move(other.mByName)),
      mKept(std::move(other.mKept)) {
  other.Clear();
}

XMLAttributes& XMLAttributes::operator=(XMLAttributes&& other) noexcept {
  if (this != &other) {
    mEntries = std::move(other.mEntries);
    mGiven = std::exchange(other.mGiven, 0);
    mPrefixes = std::move(other.mPrefixes);
    mByName = std::move(other.mByName);
    mKept = std::move(other.mKept);
    other.Clear();
  }
  return *this;
}

XMLAttributes::const_iterator XMLAttributes::find(std::wstring_view name) const {
  const auto at = std::lower_bound(
      mByName.begin(), mByName.end(), name,
      [this](std::uint32_t place, std::wstring_view n) { return NameBefore(mEntries[place].first, n); });
  if (at == mByName.end() || !SameName(mEntries[*at].first, name)) return end();
  return {mEntries.data(), mByName.data() + (at - mByName.begin())};
}

void XMLAttributes::Clear() {
  mGiven = 0;
  mPrefixes.clear();
  mByName.clear();
  mKept.clear();
}

// Of two entries whose names start alike: by name, and entries of one name
// in the order given.
bool XMLAttributes::Before(std::uint32_t a, std::uint32_t b) const {
  const std::wstring& name_a = mEntries[a].first;
  const std::wstring& name_b = mEntries[b].first;
  if (!SameName(name_a, name_b)) return NameBefore(name_a, name_b);
  return a < b;
}

const std::vector<std::uint32_t>* XMLAttributes::RecentOrders::Find(const std::vector<std::uint64_t>& prefixes) const {
  for (const Shape& shape : mShapes) {
    if (shape.prefixes.size() != prefixes.size()) continue;
    std::size_t i = 0;
    while (i < prefixes.size() && shape.prefixes[i] == prefixes[i]) ++i;
    if (i == prefixes.size()) return &shape.order;
  }
  return nullptr;
}

void XMLAttributes::RecentOrders::Keep(const std::vector<std::uint64_t>& prefixes,
                                       const std::vector<std::uint32_t>& order) {
  Shape& shape = mShapes[mNext];
  mNext = (mNext + 1) % mShapes.size();
  shape.prefixes.assign(prefixes.begin(), prefixes.end());
  shape.order.assign(order.begin(), order.end());
}

void XMLAttributes::OrderSeveralByName(RecentOrders& recent) {
  mByName.clear();
  if (const std::vector<std::uint32_t>* known = recent.Find(mPrefixes)) {
    mByName.assign(known->begin(), known->end());
    return;
  }
  for (std::uint32_t place = 0; place < mGiven; ++place) mByName.push_back(place);
  const std::uint64_t* const prefixes = mPrefixes.data();
  // Whether two names started alike: only then can a name be given twice.
  bool alike = false;
  const auto before = [this, prefixes, &alike](std::uint32_t a, std::uint32_t b) {
    if (prefixes[a] != prefixes[b]) return prefixes[a] < prefixes[b];
    alike = true;
    return Before(a, b);
  };
  if (mGiven > sorted_by_insertion) {
    std::sort(mByName.begin(), mByName.end(), before);
    // The sort need not have compared every two neighbours.
    alike = true;
  } else {
    // Every two neighbours of the result were compared on the way.
    std::uint32_t* const order = mByName.data();
    for (std::uint32_t i = 1; i < mGiven; ++i) {
      const std::uint32_t place = order[i];
      std::uint32_t j = i;
      for (; j > 0 && before(place, order[j - 1]); --j) order[j] = order[j - 1];
      order[j] = place;
    }
  }
  if (!alike) {
    recent.Keep(mPrefixes, mByName);
    return;
  }
  // A name given more than once: its entries are neighbours now, the last
  // given last; that one is kept and stands for the others.
  const auto same = [this, prefixes](std::uint32_t a, std::uint32_t b) {
    return prefixes[a] == prefixes[b] && SameName(mEntries[a].first, mEntries[b].first);
  };
  std::size_t kept = 0;
  for (std::size_t first = 0; first < mByName.size();) {
    std::size_t last = first;
    while (last + 1 < mByName.size() && same(mByName[first], mByName[last + 1])) ++last;
    const std::uint32_t keeper = mByName[last];
    if (last != first) {
      if (mKept.empty()) {
        mKept.resize(mGiven);
        for (std::uint32_t place = 0; place < mGiven; ++place) mKept[place] = place;
      }
      for (std::size_t i = first; i < last; ++i) mKept[mByName[i]] = keeper;
    }
    mByName[kept++] = keeper;
    first = last + 1;
  }
  mByName.resize(kept);
}

}  // namespace Lark
