// Writing and reading 100,000 small objects held by shared pointers, each
// referring to an earlier one, through our object streams and, over the same
// graph, through Boost.Serialization's binary archives, in the same kind of
// memory buffer. Each iteration runs both; the counter boost_over_nurax is
// Boost's time over ours (above 1: ours is faster).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <boost/archive/binary_iarchive.hpp>
#include <boost/archive/binary_oarchive.hpp>
#include <boost/serialization/shared_ptr.hpp>
#include <boost/serialization/vector.hpp>
#include <chrono>
#include <cstdint>
#include <streambuf>
#include <string>
#include <vector>

#include "foundation/stream/factory.h"
#include "foundation/stream/shared_io.h"
#include "foundation/stream/stream.h"

namespace {

using namespace nurax;

// Each library has its own way in: save and load for our streams, serialize for Boost. Both carry
// the same three fields in the same order, so a field added to one has to be added to the other to
// keep the comparison fair.
class Item : public io::Object {
 public:
  static constexpr const char* stream_name = "class nurax::bench::Item";

  void save(io::OStream& out) const override {
    io::write_byte(out, std::uint8_t{0});
    out.write_int32(value).write_int32(weight);
    io::write_shared(out, next);
  }
  // Reads in exactly the order save writes. The leading byte must be taken even though its value
  // isn't looked at, or the fields after it would be read one byte off.
  void load(io::IStream& in) override {
    std::uint8_t version = 0;
    io::read_byte(in, version);
    in.read_int32(value).read_int32(weight);
    io::read_shared(in, next);
  }

  // One template serves both directions: Boost's & writes for an output archive and reads for an
  // input one.
  template <class Archive>
  void serialize(Archive& archive, unsigned) {
    archive& value& weight& next;
  }

  std::int32_t value = 0;
  float weight = 0;
  boost::shared_ptr<Item> next;
};
NURAX_REGISTER_FACTORY(Item);

using Graph = std::vector<boost::shared_ptr<Item>>;

constexpr std::size_t item_count = 100000;

// Every item refers to the one at half its index: a shared graph whose
// references are met after the object, so nothing recurses deeply.
Graph make_graph() {
  Graph items(item_count);
  for (std::size_t i = 0; i < item_count; ++i) {
    items[i].reset(new Item);
    items[i]->value = static_cast<std::int32_t>(i);
    items[i]->weight = static_cast<float>(i) * 0.5f;
    // Item 7 refers to item 3 and item 1 to item 0, while item 0 keeps a null pointer. Since i / 2
    // is below i, the target already exists and no cycle can form, so the reference counts free
    // the whole graph.
    if (i > 0) items[i]->next = items[i / 2];
  }
  return items;
}

// A memory buffer both libraries write to and read from. It keeps its
// storage from one run to the next, so the runs measure the serialisation
// rather than the system's handing out of fresh memory.
class MemoryBuf : public std::streambuf {
 public:
  // Opens the whole kept capacity for writing and forgets the old contents. On first use the
  // capacity may be zero; the first byte then goes through overflow, which allocates.
  void start_writing() {
    data_.resize(data_.capacity());
    setp(data_.data(), data_.data() + data_.size());
    end_ = 0;
  }
  // Fixes the length before setting the read area. The write pointers stay as they are, so the
  // same contents can be read again by calling this once more.
  void start_reading() {
    end_ = std::max(end_, static_cast<std::size_t>(pptr() - pbase()));
    setg(data_.data(), data_.data(), data_.data() + end_);
  }
  // After a seek backwards the write pointer stands before the end of the data, so the larger of
  // the two is the true length.
  std::size_t size() const { return std::max(end_, static_cast<std::size_t>(pptr() - pbase())); }

 protected:
  // Called when the write area is full. The position is saved first, because resize may move the
  // storage and setp puts the pointer back at the start. The size doubles from at least 4096, to
  // 8192 and so on, so sputc then finds room and doesn't come back here.
  int_type overflow(int_type c) override {
    const std::size_t at = static_cast<std::size_t>(pptr() - pbase());
    end_ = std::max(end_, at);
    data_.resize(std::max<std::size_t>(data_.size() * 2, 4096));
    setp(data_.data(), data_.data() + data_.size());
    pbump(static_cast<int>(at));
    if (!traits_type::eq_int_type(c, traits_type::eof())) sputc(traits_type::to_char_type(c));
    return traits_type::not_eof(c);
  }
  // Turns a relative seek into an absolute one. A tell arrives as offset 0 from the current
  // position and so yields that position without moving it.
  pos_type seekoff(off_type offset, std::ios_base::seekdir direction, std::ios_base::openmode which) override {
    const bool out = (which & std::ios_base::out) != 0;
    const off_type here = out ? pptr() - pbase() : gptr() - eback();
    const off_type end = static_cast<off_type>(size());
    const off_type target = offset + (direction == std::ios_base::cur   ? here
                                      : direction == std::ios_base::end ? end
                                                                        : 0);
    return seekpos(pos_type(target), which);
  }
  pos_type seekpos(pos_type position, std::ios_base::openmode which) override {
    const auto target = static_cast<std::size_t>(off_type(position));
    // A negative position turns into a huge unsigned value and is refused here along with those
    // past the end.
    if (target > size()) return pos_type(off_type(-1));
    if ((which & std::ios_base::out) != 0) {
      // The length must be stored before setp, which resets the write pointer that size() reads.
      end_ = size();
      setp(data_.data(), data_.data() + data_.size());
      pbump(static_cast<int>(target));
    } else {
      setg(eback(), eback() + target, egptr());
    }
    return position;
  }

 private:
  std::vector<char> data_;
  // The furthest point written, as of the last overflow, seek or start of reading. Plain writes
  // don't update it, so ask size() for the current length.
  std::size_t end_ = 0;
};

void write_nurax(const Graph& items, MemoryBuf& buffer) {
  buffer.start_writing();
  io::OStream out(&buffer);
  out.write_header();
  out.write_int32(static_cast<std::uint32_t>(items.size()));
  for (const auto& item : items) io::write_shared(out, item);
}

Graph read_nurax(MemoryBuf& buffer) {
  buffer.start_reading();
  io::IStream in(&buffer);
  in.read_header();
  std::uint32_t count = 0;
  in.read_int32(count);
  Graph items;
  // Stops early if the stream fails, which leaves fewer items than announced; BM_Read checks for
  // that.
  for (std::uint32_t i = 0; i < count && in.good(); ++i) io::read_shared(in, items.emplace_back());
  return items;
}

void write_boost(const Graph& items, MemoryBuf& buffer) {
  buffer.start_writing();
  boost::archive::binary_oarchive archive(buffer);
  archive << items;
}

Graph read_boost(MemoryBuf& buffer) {
  buffer.start_reading();
  boost::archive::binary_iarchive archive(buffer);
  Graph items;
  archive >> items;
  return items;
}

// Uses the steady clock, which doesn't jump when the system time is set.
template <class F>
double seconds_of(F&& f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Takes seconds summed over all iterations; the times are divided by the iteration count, while in
// the ratio it cancels out.
void report(benchmark::State& state, double nurax, double boost, std::size_t nurax_bytes, std::size_t boost_bytes) {
  const double runs = static_cast<double>(state.iterations());
  state.counters["nurax_ms"] = nurax * 1000 / runs;
  state.counters["boost_ms"] = boost * 1000 / runs;
  state.counters["boost_over_nurax"] = boost / nurax;
  state.counters["nurax_bytes"] = static_cast<double>(nurax_bytes);
  state.counters["boost_bytes"] = static_cast<double>(boost_bytes);
}

// Both libraries run within each iteration, so a slow spell of the machine tends to hit both. The
// time column therefore covers the two together; the counters tell them apart.
void BM_Write(benchmark::State& state) {
  const Graph items = make_graph();
  MemoryBuf ours, theirs;
  double nurax = 0, boost = 0;
  for (auto _ : state) {
    nurax += seconds_of([&] { write_nurax(items, ours); });
    boost += seconds_of([&] { write_boost(items, theirs); });
  }
  report(state, nurax, boost, ours.size(), theirs.size());
}
BENCHMARK(BM_Write)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_Read(benchmark::State& state) {
  const Graph items = make_graph();
  MemoryBuf ours, theirs;
  // Both buffers are filled once, outside the timing, and rewound by start_reading for each run.
  write_nurax(items, ours);
  write_boost(items, theirs);
  double nurax = 0, boost = 0;
  for (auto _ : state) {
    nurax += seconds_of([&] {
      // The graph read back dies inside the timed lambda, so freeing its objects is counted, on
      // the Boost side as well.
      const Graph read = read_nurax(ours);
      if (read.size() != items.size()) state.SkipWithError("our stream read short");
    });
    boost += seconds_of([&] {
      const Graph read = read_boost(theirs);
      if (read.size() != items.size()) state.SkipWithError("Boost's archive read short");
    });
  }
  report(state, nurax, boost, ours.size(), theirs.size());
}
BENCHMARK(BM_Read)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
