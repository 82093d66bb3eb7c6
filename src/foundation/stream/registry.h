// The per-stream tables that give object records their identity and their
// factory tags, and the two encodings of the tag: Registry2 for streams with
// a header, Registry1 for legacy streams.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "foundation/exception.h"
#include "foundation/stream/id_map.h"
#include "foundation/stream/id_table.h"

namespace nurax {
class AbstractFactory;
}

namespace nurax::io {

class IStream;
class OStream;

// What a remembered identity stands for. A record that refers back to an
// identity of another kind is a damaged stream, never a reinterpretation.
enum class RecordKind : std::uint8_t { object, counts, bytes };

// The longest factory name a stream may carry.
inline constexpr std::uint32_t max_factory_name_length = 4096;

// The first word of every record a writer makes: a reference part with
// prefix, id and reserved word.
inline constexpr std::uint32_t record_prefix = 0xFFFFFF01u;

// Identity keys that never name a tracked object.
inline constexpr std::uint32_t null_id = 0;
inline constexpr std::uint32_t untracked_id = 1;

struct ReadResult {
  void* object = nullptr;
  AbstractFactory* factory = nullptr;
};

class Registry {
 public:
  Registry() = default;
  Registry(const Registry&) = delete;
  Registry& operator=(const Registry&) = delete;
  virtual ~Registry() = default;

  virtual void clear_all() {
    clear_objects();
    clear_factories();
  }
  virtual void clear_objects() = 0;
  virtual void clear_factories() = 0;
  // Writes prefix, id and reserved word, and the factory tag when a body has
  // to follow; true when it does.
  virtual bool write_reference(OStream& out, const void* object, const char* factory_name, bool untracked) = 0;
  // Reads the reference part: false for a null reference, a known id (the
  // result's object is then what was remembered) or a failure; true when a
  // new object follows, after its factory tag. `expected` is what the caller
  // reads; a known id of another kind fails the stream.
  virtual bool read_reference(IStream& in, ReadResult& result, std::uint32_t& id, RecordKind expected) = 0;
  virtual void remember(void* object, std::uint32_t id, RecordKind kind) = 0;
  virtual void forget(std::uint32_t id) = 0;
  // Reads a reference part keeping nothing; true when a body follows.
  virtual bool skip_reference(IStream& in) = 0;
};

class BasicRegistry : public Registry {
 public:
  // Also starts the identities over: a new opening writes the same bytes.
  void clear_all() override;
  void clear_objects() override;
  void clear_factories() override;
  bool write_reference(OStream& out, const void* object, const char* factory_name, bool untracked) override;
  bool read_reference(IStream& in, ReadResult& result, std::uint32_t& id, RecordKind expected) override;
  void remember(void* object, std::uint32_t id, RecordKind kind) override;
  void forget(std::uint32_t id) override;
  bool skip_reference(IStream& in) override;

  virtual bool write_factory(OStream& out, std::string_view name) = 0;
  virtual AbstractFactory* read_factory(IStream& in, bool warn_missing) = 0;

  // The name bytes; enters the name with the next tag id while the stream is good.
  bool write_factory_name(OStream& out, std::string_view name);
  AbstractFactory* read_factory_name(IStream& in, std::uint32_t length, bool warn_missing);
  // The report of a tag id beyond the factories read so far.
  void fail_factory_id(IStream& in, std::uint32_t id);

  std::size_t loaded_factory_count() const { return loaded_factories_.size(); }

 protected:
  // The tag id of a name written before, or 0.
  std::uint32_t written_factory_id(std::string_view name) const;
  AbstractFactory* loaded_factory(std::uint32_t id) const;

 private:
  struct Loaded {
    void* object = nullptr;
    RecordKind kind = RecordKind::object;
    bool present = false;
    bool empty() const { return !present; }
  };
  // Reads the prefix (when there is one), the id and the reserved word.
  bool read_prefix_and_id(IStream& in, std::uint32_t& id);
  // The identity the next new object gets; 0 once they are used up.
  std::uint32_t next_written_id() const;

  IdTable<Loaded> loaded_objects_;
  std::vector<AbstractFactory*> loaded_factories_;
  // The identities handed out by this opening: a counter, so that no
  // address reaches a file.
  IdMap<const void*, std::uint32_t> written_objects_;
  std::uint32_t last_written_id_ = untracked_id;
  // Written names own their text; the views point into it.
  std::deque<std::string> written_names_text_;
  std::unordered_map<std::string_view, std::uint32_t> written_names_;
};

// Tags of streams with a header: u32 id of a name introduced before, or u32
// 0, u32 length and the name.
class Registry2 final : public BasicRegistry {
 public:
  bool write_factory(OStream& out, std::string_view name) override;
  AbstractFactory* read_factory(IStream& in, bool warn_missing) override;
};

// Tags of legacy streams: u32 length and the name, or u32 0 and the id of a
// name introduced before.
class Registry1 final : public BasicRegistry {
 public:
  bool write_factory(OStream& out, std::string_view name) override;
  AbstractFactory* read_factory(IStream& in, bool warn_missing) override;
};

class InvalidFactoryNameLengthError : public ErrorInfo {
 public:
  explicit InvalidFactoryNameLengthError(std::uint32_t length, const char* subject = nullptr,
                                         const ErrorInfo* inner = nullptr)
      : ErrorInfo(subject, inner), length(length) {}
  int format(char* out, int size) const override;

  std::uint32_t length;
};

class InvalidFactoryIdError : public ErrorInfo {
 public:
  InvalidFactoryIdError(std::uint32_t id, std::uint32_t count, const char* subject = nullptr,
                        const ErrorInfo* inner = nullptr)
      : ErrorInfo(subject, inner), id(id), count(count) {}
  int format(char* out, int size) const override;

  std::uint32_t id;
  std::uint32_t count;
};

}  // namespace nurax::io
