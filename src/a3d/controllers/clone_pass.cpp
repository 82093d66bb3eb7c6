/*
 * Copies controllers through the factories of their classes and files each copy under its source's
 * address, so a second request in the same pass gets the same copy. Passes form a stack per
 * thread: each remembers the one it replaced and puts it back when destroyed, so they must end in
 * reverse order.
 */
#include "a3d/controllers/clone_pass.h"

#include <new>
#include <string>
#include <typeinfo>

#include "foundation/exception.h"
#include "foundation/stream/factory.h"

namespace nurax::g {

namespace {

// Per thread: animations are also copied on the resource loader threads.
thread_local ClonePass* running_pass = nullptr;

}  // namespace

ClonePass::ClonePass() : outer_(running_pass) { running_pass = this; }

ClonePass::~ClonePass() { running_pass = outer_; }

ClonePass* ClonePass::running() { return running_pass; }

boost::shared_ptr<Controller> ClonePass::copy_of(const Controller& source) {
  if (const auto found = copies_.find(&source); found != copies_.end()) return found->second;

  const char* name = io::stream_name_of(source);
  if (name == nullptr) throw_factory_exception(readable_type_name(typeid(source)));
  AbstractFactory* factory = AbstractFactory::find_cstr(name);
  if (factory == nullptr) throw_factory_exception(name);
  void* storage = factory->allocate();
  if (storage == nullptr) throw_factory_exception(factory->name());
  void* made = nullptr;
  try {
    made = factory->uninitialized_copy(storage, static_cast<const io::Object*>(&source));
  } catch (...) {
    // Factories allocate with the plain nothrow operator new.
    ::operator delete(storage);
    throw;
  }
  auto* object = static_cast<io::Object*>(made);
  auto* controller = dynamic_cast<Controller*>(object);
  // The object is fully constructed by now, so the factory has to destroy it; freeing the storage
  // alone would skip its destructor.
  if (controller == nullptr) {
    factory->destroy(object);
    throw_factory_exception(name);
  }
  boost::shared_ptr<Controller> copy(controller);
  // Filed only once the copy is complete, so a throw above leaves no entry behind.
  copies_.emplace(&source, copy);
  return copy;
}

}  // namespace nurax::g
