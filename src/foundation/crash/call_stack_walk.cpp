#include "foundation/crash/call_stack_walk.h"

#include <dwarf.h>
#include <elfutils/libdwfl.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "foundation/crash/call_stack_dwarf.h"
#include "foundation/crash/crash_memory.h"

namespace nurax {

namespace {

constexpr unsigned register_count = std::tuple_size_v<CallStackRegisters>;

struct Frame {
  Dwarf_Addr pc = 0;
  bool activation = false;  // pc is the instruction itself, not a return address
  FrameRegisters registers;
};

struct ThreadState {
  pid_t thread;
  const CallStackRegisters* registers;
};

pid_t next_thread(Dwfl*, void* arg, void** thread_arg) {
  if (*thread_arg != nullptr) return 0;
  *thread_arg = arg;
  return static_cast<ThreadState*>(arg)->thread;
}

bool memory_read(Dwfl*, Dwarf_Addr address, Dwarf_Word* result, void*) { return read_value(address, *result); }

bool set_initial_registers(Dwfl_Thread* thread, void* arg) {
  const CallStackRegisters& registers = *static_cast<ThreadState*>(arg)->registers;
  if (!dwfl_thread_state_registers(thread, 0, register_count, registers.data())) return false;
  dwfl_thread_state_register_pc(thread, registers[register_count - 1]);
  return true;
}

const Dwfl_Thread_Callbacks thread_callbacks = {
    next_thread, nullptr, memory_read, set_initial_registers, nullptr, nullptr,
};

int collect_frame(Dwfl_Frame* state, void* arg) {
  auto& frames = *static_cast<std::vector<Frame>*>(arg);
  Frame frame;
  if (!dwfl_frame_pc(state, &frame.pc, &frame.activation)) return DWARF_CB_ABORT;
  for (unsigned n = 0; n < register_count; ++n) {
    Dwarf_Word value = 0;
    if (dwfl_frame_reg(state, n, &value) == 0) {
      frame.registers.value[n] = value;
      frame.registers.known |= 1u << n;
    }
  }
  frames.push_back(frame);
  return frames.size() < CallStack::max_frames ? DWARF_CB_OK : DWARF_CB_ABORT;
}

// Separate debug files are looked up on this machine only: a crash report
// never goes to the network for them.
int find_local_debuginfo(Dwfl_Module* module, void** user_data, const char* name, Dwarf_Addr base,
                         const char* file_name, const char* debuglink_file, GElf_Word debuglink_crc,
                         char** debuginfo_file_name) {
  return dwfl_build_id_find_debuginfo(module, user_data, name, base, file_name, debuglink_file, debuglink_crc,
                                      debuginfo_file_name);
}

struct DwflDeleter {
  void operator()(Dwfl* dwfl) const { dwfl_end(dwfl); }
};
using DwflSession = std::unique_ptr<Dwfl, DwflDeleter>;

// The symbol session over this process's loaded modules.
DwflSession open_session(ThreadState& thread) {
  static char* debuginfo_path = nullptr;
  static const Dwfl_Callbacks callbacks = {dwfl_linux_proc_find_elf, find_local_debuginfo, nullptr, &debuginfo_path};
  DwflSession dwfl(dwfl_begin(&callbacks));
  if (!dwfl) return nullptr;
  if (dwfl_linux_proc_report(dwfl.get(), getpid()) != 0 || dwfl_report_end(dwfl.get(), nullptr, nullptr) != 0 ||
      !dwfl_attach_state(dwfl.get(), nullptr, getpid(), &thread_callbacks, &thread)) {
    return nullptr;
  }
  return dwfl;
}

// The function whose code holds the address among the entries of a namespace (or a type), at any depth.
bool subprogram_within(Dwarf_Die* parent, Dwarf_Addr address, Dwarf_Die& out, int depth) {
  Dwarf_Die child;
  if (depth > 16 || dwarf_child(parent, &child) != 0) return false;
  do {
    const int tag = dwarf_tag(&child);
    if (tag == DW_TAG_subprogram && dwarf_haspc(&child, address) == 1) {
      out = child;
      return true;
    }
    if ((tag == DW_TAG_namespace || tag == DW_TAG_class_type || tag == DW_TAG_structure_type) &&
        subprogram_within(&child, address, out, depth + 1)) {
      return true;
    }
  } while (dwarf_siblingof(&child, &child) == 0);
  return false;
}

// The innermost function (not an inlined piece of one) around the address.
bool function_scope(Dwarf_Die* cu, Dwarf_Addr address, Dwarf_Die& out) {
  Dwarf_Die* scopes = nullptr;
  const int count = dwarf_getscopes(cu, address, &scopes);
  bool found = false;
  for (int i = 0; i < count && !found; ++i) {
    if (dwarf_tag(&scopes[i]) == DW_TAG_subprogram) {
      out = scopes[i];
      found = true;
    }
  }
  std::free(scopes);
  // Clang places the code of a namespace's functions inside the namespace's entry, where dwarf_getscopes does not
  // look (GCC places it at the unit's level).
  return found || subprogram_within(cu, address, out, 0);
}

std::string describe_frame(Dwfl* dwfl, const Frame& frame, const TypeAbbreviations& abbreviations) {
  // A return address points after the call: look up the call itself.
  const Dwarf_Addr lookup = frame.activation ? frame.pc : frame.pc - 1;
  Dwfl_Module* module = dwfl_addrmodule(dwfl, lookup);
  const char* symbol = module != nullptr ? dwfl_module_addrname(module, lookup) : nullptr;
  const std::string name = symbol != nullptr ? frame_function_name(symbol) : std::string();
  std::vector<TypeAndValue> parameters;
  Dwarf_Addr bias = 0;
  Dwarf_Die* cu = module != nullptr ? dwfl_module_addrdie(module, lookup, &bias) : nullptr;
  Dwarf_Die scope;
  if (cu != nullptr && function_scope(cu, lookup - bias, scope)) {
    parameters = frame_parameters(&scope, lookup - bias, bias, frame.registers, abbreviations);
  }
  return frame_line(name, frame.pc, parameters);
}

}  // namespace

void walk_call_stack(const CallStackRegisters& registers, pid_t thread, const TypeAbbreviations& abbreviations,
                     const CallStackSink& sink) {
  ThreadState state{thread, &registers};
  const DwflSession dwfl = open_session(state);
  std::vector<Frame> frames;
  if (dwfl) {
    frames.reserve(CallStack::max_frames);
    dwfl_getthread_frames(dwfl.get(), thread, collect_frame, &frames);
  } else {
    // Without symbols the first frame is still known.
    Frame first;
    first.pc = registers[register_count - 1];
    first.activation = true;
    frames.push_back(first);
  }
  // A frame's canonical frame address is its caller's stack pointer.
  constexpr unsigned sp = 7;
  for (std::size_t i = 0; i + 1 < frames.size(); ++i) {
    const FrameRegisters& caller = frames[i + 1].registers;
    if (caller.known & (1u << sp)) frames[i].registers.cfa = caller.value[sp];
  }

  sink("\nCallStack:\n\n");
  for (const Frame& frame : frames) {
    if (frame.pc == 0) continue;
    sink((dwfl ? describe_frame(dwfl.get(), frame, abbreviations) : frame_line({}, frame.pc, {})) + "\n");
  }
  sink("\n");
}

}  // namespace nurax
