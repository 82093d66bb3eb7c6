// Factories create the objects an input stream names by their stored class
// name. Each registers itself in one process-wide table while it lives;
// finding a name falls back to the older, longer namespace spellings.
//
// Registering a class for streaming is one line in the class's source file:
//   NURAX_REGISTER_FACTORY(nurax::ob::logic::Way);
// and an extra stored name of the same class (older files) one more:
//   NURAX_REGISTER_FACTORY_ALIAS("class nurax::g::VisibilityController", VisibilityController);
#pragma once

#include <cstdint>
#include <new>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "foundation/exception.h"
#include "foundation/stream/io_object.h"
#include "foundation/stream/registry.h"

namespace nurax {

class AbstractFactory {
 public:
  // Registers the factory under the name (an empty name stays unregistered).
  explicit AbstractFactory(std::string name);
  AbstractFactory(const AbstractFactory&) = delete;
  AbstractFactory& operator=(const AbstractFactory&) = delete;
  // Unregisters it; an earlier factory of the same name is found again.
  virtual ~AbstractFactory();

  // Raw storage of one object, or null.
  virtual void* allocate() = 0;
  // Deletes what create() made (null is ignored).
  virtual void destroy(void* object) = 0;
  // A new default object: for object factories an io::Object*.
  virtual void* create() = 0;
  // Copy-constructs the source object in storage from allocate().
  virtual void* uninitialized_copy(void* storage, const void* source) = 0;

  // What create() makes, and for raw records the exact size of its data.
  virtual io::RecordKind record_kind() const { return io::RecordKind::object; }
  virtual std::uint32_t raw_size() const { return 0; }

  const std::string& name() const { return name_; }
  // The factory registered earlier under the same name.
  AbstractFactory* next() const { return next_; }

  // The newest factory of the name; a name that the legacy rewrites
  // ("windows::" to "win::", "graphics::" to "g::", "mathematics::" to
  // "math::", "scene_graph::" to "sg::", "direct3d::" to "d3d::") change is
  // looked up once more. Null when absent.
  static AbstractFactory* find(const std::string& name);
  static AbstractFactory* find_cstr(const char* name);

 protected:
  // A factory that stays unregistered: its name is empty.
  AbstractFactory() = default;

 private:
  std::string name_;
  AbstractFactory* next_ = nullptr;
};

// A factory that is missing or cannot do what was asked. Its message reads
// "Factory<" + name + "> not found".
class FactoryExc : public Exception {
 public:
  explicit FactoryExc(std::string name, std::int32_t code = 0) : name(std::move(name)), code(code) {}
  void default_message(char* buffer) const override;

  std::string name;
  std::int32_t code;
};

[[noreturn]] void throw_factory_exception(const std::string& text);
[[noreturn]] void throw_factory_exception(const char* text);

namespace io {
// Records the stored name of a class, so that writers name an object by its
// dynamic class; the first name recorded for a class stays.
void register_stream_name(const std::type_info& type, const char* name);
// The stored name of the object's dynamic class; null when unregistered.
const char* stream_name_of(const Object& object);
}  // namespace io

// The factory of an ordinary class: registered under the class's stream
// name, or under an extra name given to the constructor. A class that cannot
// be copied deletes its copy constructor; its factory then refuses to copy.
template <class T, int N = 3>
class Factory final : public AbstractFactory {
  static_assert(std::is_base_of_v<io::Object, T>, "streamed classes derive from io::Object");

 public:
  Factory() : AbstractFactory(io::stream_name_v<T>) { io::register_stream_name(typeid(T), io::stream_name_v<T>); }
  explicit Factory(const char* extra_name) : AbstractFactory(extra_name) {}

  // The factory made on first use and kept until exit.
  static Factory& instance() {
    static Factory factory;
    return factory;
  }

  void* allocate() override {
    if constexpr (alignof(T) > __STDCPP_DEFAULT_NEW_ALIGNMENT__) {
      return ::operator new (sizeof(T), std::align_val_t{alignof(T)}, std::nothrow);
    } else {
      return ::operator new(sizeof(T), std::nothrow);
    }
  }
  void destroy(void* object) override { delete static_cast<io::Object*>(object); }
  void* create() override { return static_cast<io::Object*>(new T()); }
  void* uninitialized_copy(void* storage, const void* source) override {
    if constexpr (std::is_copy_constructible_v<T>) {
      const auto* from = dynamic_cast<const T*>(static_cast<const io::Object*>(source));
      if (storage != nullptr && from != nullptr) {
        return static_cast<io::Object*>(new (storage) T(*from));
      }
    }
    throw_factory_exception(name());
  }
};

}  // namespace nurax

#define NURAX_FACTORY_JOIN_(a, b) a##b
#define NURAX_FACTORY_VARIABLE_(line) NURAX_FACTORY_JOIN_(nurax_factory_, line)
// Registers a class for streaming under its stream name.
#define NURAX_REGISTER_FACTORY(...) static ::nurax::Factory<__VA_ARGS__> NURAX_FACTORY_VARIABLE_(__LINE__)
// Registers a class under an extra stored name.
#define NURAX_REGISTER_FACTORY_ALIAS(name, ...) \
  static ::nurax::Factory<__VA_ARGS__> NURAX_FACTORY_VARIABLE_(__LINE__) { name }
