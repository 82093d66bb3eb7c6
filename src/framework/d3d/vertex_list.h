// A growable list of vertices that holds its first 100 inside the object, so
// that clipping a quad or a triangle never touches the heap.
#pragma once

#include <algorithm>
#include <array>
#include <memory>

namespace Lark {

template <class Vertex>
class VertexList {
 public:
  static constexpr int inside_capacity = 100;

  VertexList() = default;
  VertexList(const VertexList&) = delete;
  VertexList& operator=(const VertexList&) = delete;

  int size() const { return mCount; }
  bool empty() const { return mCount == 0; }
  Vertex* data() { return mElements; }
  const Vertex* data() const { return mElements; }
  Vertex& operator[](int i) { return mElements[i]; }
  const Vertex& operator[](int i) const { return mElements[i]; }

  void clear() { mCount = 0; }
  void push_back(const Vertex& vertex) {
    if (mCount == mCapacity) Grow(mCapacity * 2);
    mElements[mCount++] = vertex;
  }
  void CopyFrom(const VertexList& other) {
    if (other.mCount > mCapacity) Grow(other.mCount);
    std::copy_n(other.mElements, other.mCount, mElements);
    mCount = other.mCount;
  }

 private:
  // Past the first 100 vertices only: kept out of the callers' loops.
  [[gnu::noinline]] void Grow(int capacity) {
    auto grown = std::make_unique<Vertex[]>(static_cast<std::size_t>(capacity));
    std::copy_n(mElements, mCount, grown.get());
    mHeap = std::move(grown);
    mElements = mHeap.get();
    mCapacity = capacity;
  }

  int mCount = 0;
  int mCapacity = inside_capacity;
  std::array<Vertex, inside_capacity> mInside{};
  std::unique_ptr<Vertex[]> mHeap;
  Vertex* mElements = mInside.data();
};

}  // namespace Lark
