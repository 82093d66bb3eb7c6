// The object-stream reader over arbitrary bytes: after the header, records
// of one kind are read until the stream fails, in one pass per kind and one
// pass that mixes them. Whatever the bytes, nothing may crash, and once the
// reference cycles a stream can build are broken, every object read must be
// freed exactly once.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/stream/allocator.h"
#include "foundation/stream/shared_io.h"
#include "foundation/stream/str_map.h"
#include "foundation/stream/stream.h"
#include "foundation/stream_test_classes.h"

namespace {

using namespace nurax;

// Bounds the work of one input.
constexpr int max_reads = 64;

// What the reads of one pass hold.
struct Targets {
  std::vector<RefPtr<test::Node>> nodes;
  std::vector<RefPtr<test::Leaf>> leaves;
  std::vector<boost::shared_ptr<test::Shared>> shared;
  std::vector<boost::weak_ptr<test::Shared>> weak;
  std::vector<std::unique_ptr<test::Owner>> owners;
  std::vector<std::unique_ptr<io::Object>> objects;  // new objects of plain records
  std::vector<void*> blocks;                         // raw records' data
  std::vector<std::string> texts;
  std::vector<std::vector<std::int32_t>> numbers;
  std::vector<StrMap> maps;

  ~Targets() {
    for (void* block : blocks) Allocator::free(block);
  }
};

void read_one(io::IStream& in, int kind, Targets& t) {
  switch (kind) {
    case 0:
      io::read_ref(in, t.nodes.emplace_back());
      break;
    case 1:
      io::read_ref(in, t.leaves.emplace_back());
      break;
    case 2:
      io::read_shared(in, t.shared.emplace_back());
      break;
    case 3:
      io::read_weak(in, t.weak.emplace_back());
      break;
    case 4:
      io::read_unique(in, t.owners.emplace_back());
      break;
    case 5: {
      bool created = false;
      io::Object* object = in.read_object(nullptr, &created);
      if (created) t.objects.emplace_back(object);
      break;
    }
    case 6: {
      bool created = false;
      void* block = in.read_raw_object(nullptr, &created);
      if (created) t.blocks.push_back(block);
      break;
    }
    case 7:
      in.read_string(t.texts.emplace_back());
      break;
    case 8:
      io::read_vector(in, t.numbers.emplace_back());
      break;
    default:
      t.maps.emplace_back().load(in);
      break;
  }
}
constexpr int kinds = 10;

// A pass reads `kind` records, or every kind in turn when kind is -1.
void pass(const std::string& bytes, int kind) {
  Targets targets;  // outlives the stream, as a reader's objects do
  std::stringbuf buffer(bytes, std::ios::in | std::ios::binary);
  io::IStream in(&buffer);
  in.read_header();
  for (int i = 0; i < max_reads && in.good(); ++i) {
    read_one(in, kind >= 0 ? kind : i % kinds, targets);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  for (int kind = -1; kind < kinds; ++kind) pass(bytes, kind);
  test::Counted::free_all();
  if (!test::Counted::live().empty()) __builtin_trap();
  return 0;
}
