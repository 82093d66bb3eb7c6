// Small classes for the object-stream tests and the fuzz target: every kind
// of member a stored class has (values, strings, vectors, counted and shared
// references, weak pointers, sole owners) and a census of live objects, so
// a test can tell that reading freed everything exactly once.
#pragma once

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/stream/factory.h"
#include "foundation/stream/ref_ptr.h"
#include "foundation/stream/shared_io.h"
#include "foundation/stream/str_map.h"
#include "foundation/stream/stream.h"

namespace nurax::test {

class Leaf;
class Node;
class Shared;

// Takes the pointer members of live objects, so that reference cycles a
// stream built come apart when it is cleared.
struct Graveyard {
  std::vector<RefPtr<Node>> nodes;
  std::vector<RefPtr<Leaf>> leaves;
  std::vector<boost::shared_ptr<Shared>> shared;
  std::vector<boost::shared_ptr<Leaf>> shared_leaves;
  std::vector<std::unique_ptr<Leaf>> owned_leaves;
};

class Counted : public io::Object {
 public:
  Counted() { live().insert(this); }
  Counted(const Counted&) : Counted() {}
  Counted& operator=(const Counted&) = default;
  ~Counted() override { live().erase(this); }

  virtual void bury(Graveyard&) {}

  static std::set<Counted*>& live() {
    static std::set<Counted*> objects;
    return objects;
  }
  // Breaks every cycle among the live objects and frees them all.
  static void free_all() {
    Graveyard graveyard;
    const std::set<Counted*> objects = live();
    for (Counted* object : objects) object->bury(graveyard);
  }
};

// A version byte and one int32.
class Leaf : public Counted {
 public:
  static constexpr const char* stream_name = "class nurax::test::Leaf";
  Leaf() = default;
  explicit Leaf(std::int32_t value) : value(value) {}

  void save(io::OStream& out) const override {
    io::write_byte(out, std::uint8_t{0});
    out.write_int32(value);
  }
  void load(io::IStream& in) override {
    std::uint8_t version = 0;
    io::read_byte(in, version);
    in.read_int32(value);
  }

  std::int32_t value = 0;
};

// Counted references, cycles allowed.
class Node : public Counted {
 public:
  static constexpr const char* stream_name = "class nurax::test::Node";

  void save(io::OStream& out) const override {
    out.write_int32(value);
    io::write_ref(out, next);
    io::write_ref(out, leaf);
  }
  void load(io::IStream& in) override {
    in.read_int32(value);
    io::read_ref(in, next);
    io::read_ref(in, leaf);
  }
  void bury(Graveyard& g) override {
    g.nodes.push_back(std::move(next));
    g.leaves.push_back(std::move(leaf));
  }

  std::int32_t value = 0;
  RefPtr<Node> next;
  RefPtr<Leaf> leaf;
};

// Boost pointers, strings and vectors.
class Shared : public Counted {
 public:
  static constexpr const char* stream_name = "class nurax::test::Shared";

  void save(io::OStream& out) const override {
    out.write_block(label);
    io::write_vector(out, numbers);
    io::write_shared(out, child);
    io::write_weak(out, parent);
    out.write_int32(static_cast<std::uint32_t>(leaves.size()));
    for (const auto& leaf : leaves) io::write_shared(out, leaf);
  }
  void load(io::IStream& in) override {
    in.read_string(label);
    io::read_vector(in, numbers);
    io::read_shared(in, child);
    io::read_weak(in, parent);
    leaves.clear();
    std::uint32_t count = 0;
    in.read_int32(count);
    for (std::uint32_t i = 0; i < count && in.good(); ++i) {
      io::read_shared(in, leaves.emplace_back());
    }
  }
  void bury(Graveyard& g) override {
    g.shared.push_back(std::move(child));
    for (auto& leaf : leaves) g.shared_leaves.push_back(std::move(leaf));
    leaves.clear();
  }

  std::string label;
  std::vector<std::int32_t> numbers;
  boost::shared_ptr<Shared> child;
  boost::weak_ptr<Shared> parent;
  std::vector<boost::shared_ptr<Leaf>> leaves;
};

// Sole owners of leaves, and a substitution map.
class Owner : public Counted {
 public:
  static constexpr const char* stream_name = "class nurax::test::Owner";
  Owner() = default;
  Owner(const Owner&) = delete;  // its factory then refuses to copy
  Owner& operator=(const Owner&) = delete;

  void save(io::OStream& out) const override {
    out.write_int32(static_cast<std::uint32_t>(leaves.size()));
    for (const auto& leaf : leaves) io::write_unique(out, leaf.get());
    texts.save(out);
  }
  void load(io::IStream& in) override {
    leaves.clear();
    std::uint32_t count = 0;
    in.read_int32(count);
    for (std::uint32_t i = 0; i < count && in.good(); ++i) {
      io::read_unique(in, leaves.emplace_back());
    }
    texts.load(in);
  }
  void bury(Graveyard& g) override {
    for (auto& leaf : leaves) g.owned_leaves.push_back(std::move(leaf));
    leaves.clear();
  }

  std::vector<std::unique_ptr<Leaf>> leaves;
  StrMap texts;
};

inline Factory<Leaf> leaf_factory;
inline Factory<Node> node_factory;
inline Factory<Shared> shared_factory;
inline Factory<Owner> owner_factory;

}  // namespace nurax::test
