/*
 * Round-trips object graphs through counted, shared, weak and sole-owner references in memory
 * streams, then checks values, sharing and stream state. A reference is stored as an object record
 * followed by a counts record, and the damaged-stream cases pair these two by hand in ways that
 * must fail. Readers mostly live in an inner scope, because a reader can itself keep objects alive
 * and would disturb the counts checked after it. Many tests also compare the census of live
 * objects before and after, so cycles have to be broken and locals released first.
 */
#include "foundation/stream/shared_io.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "stream_test_support.h"

namespace nurax::io {
namespace {

using test::fixture;
using test::Leaf;
using test::MemoryIn;
using test::MemoryOut;
using test::Node;
using test::Owner;
using test::Shared;

TEST(SharedIo, ReferencesToOneBlockComeBackSharingOneBlock) {
  // The census is compared with this starting value and not with zero, since the leaves at
  // namespace scope further down stay alive throughout.
  const std::size_t before = test::live_objects();
  RefPtr<Leaf> leaf(new Leaf(7));
  {
    MemoryOut m;
    m.out.write_header();
    write_ref(m.out, leaf);
    write_ref(m.out, leaf);
    write_ref(m.out, RefPtr<Leaf>());  // 24 bytes of two null records
    EXPECT_EQ(m.bytes(), fixture("shared.bin"));
    // Checked while the writer still exists: it must not keep a strong count on what it wrote.
    EXPECT_EQ(leaf.counts()->strong, 1);
  }
  {
    // Shared pointers are stored in the very same form.
    MemoryOut m;
    m.out.write_header();
    const boost::shared_ptr<Leaf> shared(new Leaf(7));
    write_shared(m.out, shared);
    write_shared(m.out, shared);
    write_shared(m.out, boost::shared_ptr<Leaf>());
    EXPECT_EQ(m.bytes(), fixture("shared.bin"));
  }
  // The third target starts out full, so the null record has to clear it and free its leaf.
  RefPtr<Leaf> a, b, empty(new Leaf);
  {
    MemoryIn r(fixture("shared.bin"));
    r.in.read_header();
    read_ref(r.in, a);
    read_ref(r.in, b);
    read_ref(r.in, empty);
    EXPECT_EQ(r.in.state(), 0);
  }
  ASSERT_NE(a.get(), nullptr);
  EXPECT_EQ(a.get(), b.get());
  EXPECT_EQ(a.counts(), b.counts());
  // With the reader gone, a and b alone account for these counts.
  EXPECT_EQ(a.counts()->strong, 2);
  EXPECT_EQ(a.counts()->weak, 2);
  EXPECT_EQ(a->value, 7);
  EXPECT_FALSE(empty);
  a.reset();
  b.reset();
  leaf.reset();
  EXPECT_EQ(test::live_objects(), before);
}

TEST(SharedIo, SelfReferenceResolvesToItself) {
  const std::size_t before = test::live_objects();
  RefPtr<Node> node(new Node);
  node->value = 3;
  node->next = node;
  MemoryOut m;
  write_ref(m.out, node);
  // The node owns itself, so its count could not reach zero. The cycle is cut after writing, when
  // the bytes already hold it; the copy that was read needs the same cut before its reset.
  node->next.reset();

  RefPtr<Node> read;
  {
    // No header was written, so none is read. Writer and reader have to agree on this.
    MemoryIn r(m.bytes());
    read_ref(r.in, read);
    EXPECT_EQ(r.in.state(), 0);
  }
  ASSERT_NE(read.get(), nullptr);
  EXPECT_EQ(read->next.get(), read.get());
  EXPECT_EQ(read->value, 3);
  read->next.reset();
  read.reset();
  node.reset();
  EXPECT_EQ(test::live_objects(), before);
}

TEST(SharedIo, SharedPointersComeBackWithOneControlBlock) {
  const std::size_t before = test::live_objects();
  boost::shared_ptr<Shared> shared(new Shared);
  shared->label = "x";
  shared->numbers = {1, 2};
  shared->leaves.emplace_back(new Leaf(4));
  std::string bytes;
  {
    MemoryOut m;  // its table holds what it wrote
    m.out.write_header();
    write_shared(m.out, shared);
    write_shared(m.out, shared);
    bytes = m.bytes();
  }

  boost::shared_ptr<Shared> a, b;
  {
    MemoryIn r(bytes);
    r.in.read_header();
    read_shared(r.in, a);
    read_shared(r.in, b);
    EXPECT_EQ(r.in.state(), 0);
  }
  ASSERT_TRUE(a);
  EXPECT_EQ(a, b);
  // Equality compares just the object pointers, and two control blocks over one object would pass
  // it. Ownership order tells such blocks apart.
  EXPECT_FALSE(a.owner_before(b) || b.owner_before(a));
  EXPECT_EQ(a.use_count(), 2);
  EXPECT_EQ(a->label, "x");
  EXPECT_EQ(a->numbers, shared->numbers);
  ASSERT_EQ(a->leaves.size(), 1u);
  EXPECT_EQ(a->leaves[0]->value, 4);
  a.reset();
  b.reset();
  shared.reset();
  EXPECT_EQ(test::live_objects(), before);
}

TEST(SharedIo, WeakPointerStaysValidWhileTheStreamLives) {
  boost::shared_ptr<Leaf> leaf(new Leaf(1));
  MemoryOut m;
  write_weak(m.out, boost::weak_ptr<Leaf>(leaf));
  write_weak(m.out, boost::weak_ptr<Leaf>());

  boost::weak_ptr<Leaf> weak, expired;
  {
    MemoryIn r(m.bytes());
    read_weak(r.in, weak);
    read_weak(r.in, expired);
    // The original leaf is a different object. What keeps the one just read alive is the reader's
    // own set, which has one entry because the empty weak pointer adds none.
    EXPECT_FALSE(weak.expired());
    EXPECT_TRUE(expired.expired());
    EXPECT_EQ(r.in.keep_alive_set().size(), 1u);
  }
  // The set went away with the reader, and with it the last owner. A caller has to take a strong
  // reference before the stream ends.
  EXPECT_TRUE(weak.expired());
}

TEST(SharedIo, ReferencesThroughABaseClassKeepTheObjectsClass) {
  const std::size_t before = test::live_objects();
  std::string bytes;
  {
    MemoryOut m;
    write_shared(m.out, boost::shared_ptr<Leaf>(new Leaf(5)));
    write_ref(m.out, RefPtr<Leaf>(new Leaf(6)));
    bytes = m.bytes();
  }
  boost::shared_ptr<test::Counted> shared;
  RefPtr<test::Counted> counted;
  {
    MemoryIn r(bytes);
    read_shared(r.in, shared);
    read_ref(r.in, counted);
    EXPECT_EQ(r.in.state(), 0);
  }
  // The targets name just the base class, so a successful cast shows that the class stored in the
  // record decided what was built.
  const auto* shared_leaf = dynamic_cast<const Leaf*>(shared.get());
  const auto* counted_leaf = dynamic_cast<const Leaf*>(counted.get());
  ASSERT_NE(shared_leaf, nullptr);
  ASSERT_NE(counted_leaf, nullptr);
  EXPECT_EQ(shared_leaf->value, 5);
  EXPECT_EQ(counted_leaf->value, 6);
  EXPECT_EQ(shared.use_count(), 1);
  EXPECT_EQ(counted.counts()->strong, 1);
  shared.reset();
  counted.reset();
  EXPECT_EQ(test::live_objects(), before);
}

// Writes objects through a buffer that holds only `room` bytes.
class LimitedBuf : public std::streambuf {
 public:
  // The vector is sized before the put area is set to point into it. Once the area is full, the
  // inherited overflow refuses more, so the write comes up short.
  explicit LimitedBuf(std::size_t room) : data_(room) { setp(data_.data(), data_.data() + room); }

 private:
  std::vector<char> data_;
};

TEST(SharedIo, WritingLeavesTheStrongCountAsItWas) {
  RefPtr<Leaf> leaf(new Leaf);
  const RefPtr<Leaf> second = leaf;
  // Room for the object record (48 bytes) but not for the counts record.
  LimitedBuf buffer(60);
  OStream out(&buffer);
  out.set_flags(0);
  out.exceptions(fail_bit);
  EXPECT_THROW(write_ref(out, leaf), Failure);
  // The exception leaves write_ref halfway. The count must still be 2, for leaf and second, so a
  // change made during the write has to be undone on unwinding as well.
  EXPECT_EQ(leaf.counts()->strong, 2);
}

TEST(SharedIo, SoleOwnersReadTheirObjects) {
  const std::size_t before = test::live_objects();
  Owner owner;
  owner.leaves.emplace_back(new Leaf(1));
  owner.leaves.emplace_back(new Leaf(2));
  owner.texts.set("%a%", "b");
  MemoryOut m;
  // Writing takes a plain pointer and no ownership, so an object on the stack will do.
  write_unique(m.out, &owner);

  std::unique_ptr<Owner> read;
  {
    MemoryIn r(m.bytes());
    read_unique(r.in, read);
    EXPECT_EQ(r.in.state(), 0);
  }
  ASSERT_NE(read, nullptr);
  ASSERT_EQ(read->leaves.size(), 2u);
  EXPECT_EQ(read->leaves[1]->value, 2);
  EXPECT_EQ(read->texts.entries().at("%a%"), "b");
  read.reset();
  // The owner on the stack and its two leaves are still alive, hence the 3.
  EXPECT_EQ(test::live_objects(), before + 3);
}

// A class this program cannot read (no factory).
class Stranger : public Leaf {
 public:
  static constexpr const char* stream_name = "class nurax::test::Stranger";
};

TEST(SharedIo, ObjectOfAnUnknownClassReadsAsAnEmptyReference) {
  RefPtr<Stranger> stranger(new Stranger);
  MemoryOut m;
  m.out.write_header();
  write_ref(m.out, stranger);
  write_ref(m.out, stranger);
  // Both start out full, so reading has to empty them.
  RefPtr<Leaf> a(new Leaf), b(new Leaf);
  MemoryIn r(m.bytes());
  r.in.read_header();
  read_ref(r.in, a);
  read_ref(r.in, b);
  EXPECT_FALSE(a);
  EXPECT_FALSE(b);
  // An exact match: neither skipping the object nor referring to it a second time may set the fail
  // bit.
  EXPECT_EQ(r.in.state(), skipped_bit);
}

// A stream without body lengths of `depth` nodes, each the next of the one before.
std::string nested_nodes(int depth) {
  using test::le32;
  // A record head is three words: a marker, the id and a zero. Id 0 stands for null, and a null
  // reference takes two such heads, one for the object and one for its counts.
  const auto head = [](std::uint32_t id) { return le32(0xFFFFFF01u) + le32(id) + le32(0); };
  const std::string null_ref = head(0) + head(0);
  // Node k: its record's start, node k + 1 (or null), a null leaf, its counts.
  std::string starts = std::string("nurax::io::Stream") + le32(0);
  std::string ends;
  // Runs from the deepest node outwards, because a node's counts follow everything nested in it.
  // For depth 2 the ids come out as 2, 4, then 5, 3: node k has 2k and its counts 2k + 1.
  for (int k = depth; k >= 1; --k) {
    const auto id = static_cast<std::uint32_t>(2 * k);
    // A class name is spelled out at its first use and given by number afterwards. The deepest
    // counts come first in the stream, so they carry the name; Node was named earlier and is
    // number 1, which makes this one 2.
    const std::string counts_tag = k == depth ? le32(0) + le32(4) + "long" : le32(2);
    ends += null_ref + head(id + 1) + counts_tag + le32(4) + le32(0);
  }
  for (int k = 1; k <= depth; ++k) {
    const auto id = static_cast<std::uint32_t>(2 * k);
    const std::string tag = k == 1 ? le32(0) + le32(23) + Node::stream_name : le32(1);
    starts += head(id) + tag + le32(static_cast<std::uint32_t>(k));
  }
  return starts + null_ref + ends;
}

TEST(SharedIo, NestingIsBoundedOnReadingAndWriting) {
  const std::size_t before = test::live_objects();
  // Tries the deepest nesting allowed and one level more, which must fail, leave the reference
  // empty and free the nodes already built.
  for (const int depth : {max_object_depth, max_object_depth + 1}) {
    RefPtr<Node> first;
    {
      MemoryIn r(nested_nodes(depth));
      r.in.read_header();
      read_ref(r.in, first);
      EXPECT_EQ(r.in.good(), depth <= max_object_depth) << depth;
    }
    EXPECT_EQ(first != RefPtr<Node>(), depth <= max_object_depth);
    // Taken apart from the end, so no destructor recurses deeply.
    std::vector<RefPtr<Node>> chain;
    for (RefPtr<Node> n = first; n; n = n->next) chain.push_back(n);
    EXPECT_EQ(static_cast<int>(chain.size()), depth <= max_object_depth ? depth : 0);
    first.reset();
    while (!chain.empty()) {
      // Popping a node leaves it held by the next of the one before. Resetting that link in the
      // following round frees a single node.
      chain.back()->next.reset();
      chain.pop_back();
    }
    EXPECT_EQ(test::live_objects(), before);
  }

  // One node more than may be nested, so the write has to fail.
  std::vector<RefPtr<Node>> chain(max_object_depth + 1);
  for (auto& node : chain) node = RefPtr<Node>(new Node);
  for (std::size_t i = 0; i + 1 < chain.size(); ++i) chain[i]->next = chain[i + 1];
  MemoryOut m;
  write_ref(m.out, chain.front());
  EXPECT_EQ(m.out.state() & fail_bit, fail_bit);
  // The vector still holds each node, so cutting the links frees nothing here and spares the
  // destructors a long recursion.
  for (auto& node : chain) node->next.reset();
}

// A stream that a damaged or crafted file could hold, read through typed
// references: each must fail the stream, leave the target empty and leak
// nothing.
struct DamagedCase {
  const char* name;
  std::function<void(OStream&)> write;
  // Reads the stream; answers whether the last reference read came back empty.
  std::function<bool(IStream&)> read;
};
// GoogleTest finds this by its name and prints the case by name instead of by its bytes.
void PrintTo(const DamagedCase& c, std::ostream* out) { *out << c.name; }

// Created before a test takes its census, so these count on both sides of the comparison. Being at
// namespace scope, they can be used by lambdas without captures.
RefPtr<Leaf> leaf_a(new Leaf(1));
RefPtr<Leaf> leaf_b(new Leaf(2));
// A counts block that belongs to no reference.
PtrRefsData stray_counts;

// The readers answer for the second reference, as the first may well be sound. Their locals are
// gone on return, before the census is compared.
bool read_two_refs(IStream& in) {
  RefPtr<Leaf> first, second;
  read_ref(in, first);
  read_ref(in, second);
  return !second;
}

bool read_ref_then_shared(IStream& in) {
  RefPtr<Leaf> first;
  boost::shared_ptr<Leaf> second;
  read_ref(in, first);
  read_shared(in, second);
  return !second;
}

bool read_shared_then_ref(IStream& in) {
  boost::shared_ptr<Leaf> first;
  RefPtr<Leaf> second;
  read_shared(in, first);
  read_ref(in, second);
  return !second;
}

bool read_unique_then_ref(IStream& in) {
  std::unique_ptr<Leaf> first;
  RefPtr<Leaf> second;
  read_unique(in, first);
  read_ref(in, second);
  return !second;
}

bool read_two_uniques(IStream& in) {
  std::unique_ptr<Leaf> first, second;
  read_unique(in, first);
  read_unique(in, second);
  return !second;
}

const DamagedCase damaged_cases[] = {
    {"other_class",
     [](OStream& out) {
       // A Node is not a Leaf, so the object built from the record has to be freed again rather
       // than handed out.
       RefPtr<Node> node(new Node);
       write_ref(out, node);
     },
     [](IStream& in) {
       RefPtr<Leaf> leaf;
       read_ref(in, leaf);
       return !leaf;
     }},
    {"other_class_shared", [](OStream& out) { write_shared(out, boost::shared_ptr<Node>(new Node)); },
     [](IStream& in) {
       boost::shared_ptr<Leaf> leaf;
       read_shared(in, leaf);
       return !leaf;
     }},
    {"second_block_for_an_object",
     [](OStream& out) {
       // Two counts blocks for one leaf would each free it when they ran out.
       write_ref(out, leaf_a);
       out.write_object(leaf_a.get(), Leaf::stream_name);
       out.write_raw_object(&stray_counts, 4, "long");
     },
     read_two_refs},
    {"block_of_another_object",
     [](OStream& out) {
       // Here the second leaf would be governed by the first one's counts.
       write_ref(out, leaf_a);
       out.write_object(leaf_b.get(), Leaf::stream_name);
       out.write_raw_object(leaf_a.counts()->data(), 4, "long");
     },
     read_two_refs},
    {"block_without_its_object",
     [](OStream& out) {
       write_ref(out, leaf_a);
       out.write_object(nullptr, Leaf::stream_name);
       out.write_raw_object(leaf_a.counts()->data(), 4, "long");
     },
     read_two_refs},
    {"object_identity_as_block",
     [](OStream& out) {
       // The identity is known to the reader, but as that of a leaf, not of a block of counts.
       write_ref(out, leaf_a);
       out.write_object(leaf_a.get(), Leaf::stream_name);
       out.write_raw_object(leaf_a.get(), 4, "long");
     },
     read_two_refs},
    {"counted_then_shared",
     [](OStream& out) {
       // These bytes are sound by themselves, as both pointer kinds share one form. It is reading
       // them as different kinds that would give the leaf two independent owners.
       write_ref(out, leaf_a);
       write_ref(out, leaf_a);
     },
     read_ref_then_shared},
    {"shared_then_counted",
     [](OStream& out) {
       write_ref(out, leaf_a);
       write_ref(out, leaf_a);
     },
     read_shared_then_ref},
    {"sole_owner_then_counted",
     [](OStream& out) {
       // The unique pointer would delete a leaf that counted references still use.
       write_unique(out, leaf_a.get());
       write_ref(out, leaf_a);
     },
     read_unique_then_ref},
    {"sole_owner_twice",
     [](OStream& out) {
       out.write_object(leaf_a.get(), Leaf::stream_name);
       out.write_object(leaf_a.get(), Leaf::stream_name);
     },
     read_two_uniques},
};

class SharedIoDamaged : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(SharedIoDamaged, FailsWithoutTrustingTheFile) {
  MemoryOut m;
  m.out.write_header();
  GetParam().write(m.out);
  // Taken after writing, since the writer can hold objects it wrote and lives to the end of the
  // test.
  const std::size_t before = test::live_objects();
  {
    MemoryIn r(m.bytes());
    r.in.read_header();
    EXPECT_TRUE(GetParam().read(r.in));
    EXPECT_EQ(r.in.state() & fail_bit, fail_bit);
  }
  EXPECT_EQ(test::live_objects(), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, SharedIoDamaged, ::testing::ValuesIn(damaged_cases),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace nurax::io
