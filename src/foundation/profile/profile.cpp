#include "foundation/profile/profile.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <sstream>
#include <thread>

#include "foundation/log/log.h"
#include "foundation/profile/profile_clock.h"
#include "platform/file_system.h"
#include "platform/whole_file.h"

namespace nurax {

namespace {

// Every thread's tree, in order of the threads' first scopes. Kept for the
// whole run: threads may still close scopes while the process exits.
struct ProfileRegistry {
  std::mutex lock;
  std::vector<std::unique_ptr<ThreadProfile>> records;
};

ProfileRegistry& registry() {
  static auto* const instance = new ProfileRegistry;
  return *instance;
}

thread_local ThreadProfile* this_thread_record = nullptr;

ThreadProfile& this_thread_profile() {
  if (this_thread_record == nullptr) {
    auto record = std::make_unique<ThreadProfile>();
    this_thread_record = record.get();
    ProfileRegistry& all = registry();
    std::lock_guard hold(all.lock);
    all.records.push_back(std::move(record));
  }
  return *this_thread_record;
}

// The record's busy flag. It is held only for a few clock reads by the
// owner, so a waiter yields rather than sleeps.
class RecordLock {
 public:
  explicit RecordLock(ThreadProfile& record) : record_(record) {
    while (record_.busy.test_and_set(std::memory_order_acquire)) std::this_thread::yield();
  }
  ~RecordLock() { record_.busy.clear(std::memory_order_release); }
  RecordLock(const RecordLock&) = delete;
  RecordLock& operator=(const RecordLock&) = delete;

 private:
  ThreadProfile& record_;
};

ProfileNode& child_named(ProfileNode& parent, const char* name) {
  for (const auto& child : parent.children) {
    if (child->name == name) return *child;
  }
  parent.children.push_back(std::make_unique<ProfileNode>());
  parent.children.back()->name = name;
  return *parent.children.back();
}

// Moves the running time of an open subtree into its ticks and restarts it.
void bring_up_to_date(ProfileNode& node, std::int64_t now) {
  if (node.start == 0) return;
  node.ticks += now - node.start;
  node.start = now;
  for (const auto& child : node.children) bring_up_to_date(*child, now);
}

std::unique_ptr<ProfileNode> copy_tree(const ProfileNode& node) {
  auto copy = std::make_unique<ProfileNode>();
  copy->name = node.name;
  copy->ticks = node.ticks;
  copy->own_overhead = node.own_overhead;
  copy->count = node.count;
  copy->children.reserve(node.children.size());
  for (const auto& child : node.children) copy->children.push_back(copy_tree(*child));
  return copy;
}

void reset_node(ProfileNode& node, std::int64_t now) {
  node.ticks = 0;
  node.subtree_overhead = 0;
  node.own_overhead = 0;
  node.percent = 0;
  node.count = 0;
  if (node.start != 0) {
    node.count = 1;
    node.start = now;
  }
  for (const auto& child : node.children) reset_node(*child, now);
}

void set_percent(ProfileNode& node, std::int64_t total) {
  node.percent = total != 0 ? static_cast<double>(node.ticks) * 100.0 / static_cast<double>(total) : 0.0;
  for (const auto& child : node.children) set_percent(*child, total);
}

double seconds_of(std::int64_t ticks) { return profile_ticks_to_ms(ticks) / 1000.0; }

// A copy of the thread's tree as it stands now. Open top-level scopes are
// brought up to date and restarted first, the cost booked on each of them.
std::unique_ptr<ProfileNode> snapshot(ThreadProfile& record) {
  RecordLock hold(record);
  for (const auto& top : record.root.children) {
    if (top->start == 0) continue;
    const std::int64_t t0 = profile_ticks();
    bring_up_to_date(*top, t0);
    top->own_overhead += profile_ticks() - t0;
  }
  return copy_tree(record.root);
}

// Works out one thread's totals on its snapshot and writes them. The live
// tree keeps its raw counts, so a second report without a reset in
// between does not take the overhead out twice.
void write_thread_report(std::ostream& out, ProfileNode& root, float min_percent) {
  root.ticks = 0;
  for (const auto& top : root.children) root.ticks += top->ticks;
  std::int64_t overhead = 0;
  for (const auto& top : root.children) {
    subtract_profile_overhead(*top);
    overhead += top->subtree_overhead;
  }
  root.ticks = std::max<std::int64_t>(root.ticks - overhead, 0);
  root.subtree_overhead += overhead;
  set_percent(root, root.ticks);
  root.percent = root.ticks != 0 ? 100.0 : 0.0;
  out << "Time lost on profile: " << seconds_of(root.subtree_overhead) << '\n';
  write_profile_node(out, "", "all", root, min_percent);
}

std::string profile_report_text(float min_percent) {
  std::ostringstream out;
  ProfileRegistry& all = registry();
  std::lock_guard hold(all.lock);
  for (const auto& record : all.records) {
    const std::unique_ptr<ProfileNode> root = snapshot(*record);
    write_thread_report(out, *root, min_percent);
  }
  return out.str();
}

}  // namespace

ProfileScope::ProfileScope(const char* name, bool from_root) {
  const std::int64_t t0 = profile_ticks();
  thread_ = &this_thread_profile();
  RecordLock hold(*thread_);
  ProfileNode* search = thread_->current;
  if (search == nullptr || from_root) search = &thread_->root;
  node_ = &child_named(*search, name);
  ++node_->count;
  if (node_->start != 0) {
    reentered_ = true;
    thread_->current = node_;
    node_->own_overhead += profile_ticks() - t0;
    return;
  }
  node_->parent = thread_->current;
  thread_->current = node_;
  const std::int64_t now = profile_ticks();
  node_->own_overhead += now - t0;
  node_->start = now;
}

std::int64_t ProfileScope::stop() {
  if (node_ == nullptr) return 0;
  RecordLock hold(*thread_);
  const std::int64_t t0 = profile_ticks();
  if (reentered_) {
    thread_->current = node_;
  } else {
    thread_->current = node_->parent;
    if (node_->start != 0) {
      node_->ticks += t0 - node_->start;
      node_->start = 0;
    }
  }
  const std::int64_t cost = profile_ticks() - t0;
  node_->own_overhead += cost;
  node_ = nullptr;
  return cost;
}

bool write_profile_report(float min_percent, const char* path) {
  // The text is made first: writing the file may itself open scopes.
  const std::string text = profile_report_text(min_percent);
  // Replaced whole through the save set's gate, as every save.
  std::string error;
  if (!platform::replace_whole_file(path, text, error)) {
    default_error_log.message() << "cannot write the profiler report \"" << path << "\": " << error;
    return false;
  }
  return true;
}

void write_profile_report(std::ostream& out, float min_percent) { out << profile_report_text(min_percent); }

void reset_profile() {
  ProfileRegistry& all = registry();
  std::lock_guard hold(all.lock);
  for (const auto& record : all.records) {
    RecordLock hold_record(*record);
    reset_node(record->root, profile_ticks());
  }
}

void subtract_profile_overhead(ProfileNode& node) {
  node.subtree_overhead = node.own_overhead;
  for (const auto& child : node.children) {
    subtract_profile_overhead(*child);
    node.subtree_overhead += child->subtree_overhead;
  }
  node.ticks = std::max<std::int64_t>(node.ticks - node.subtree_overhead, 0);
}

void write_profile_node(std::ostream& out, const std::string& indent, const char* name, const ProfileNode& node,
                        float min_percent) {
  if (!(node.percent >= min_percent)) return;
  const double seconds = seconds_of(node.ticks);
  char text[256];
  if (node.children.empty()) {
    std::snprintf(text, sizeof text, "%0.2f%%. time: %0.2f", static_cast<float>(node.percent),
                  static_cast<float>(seconds));
  } else {
    double children_seconds = 0;
    for (const auto& child : node.children) children_seconds += seconds_of(child->ticks);
    const double share = seconds != 0 ? children_seconds / seconds * 100.0 : 0.0;
    std::snprintf(text, sizeof text, "%0.2f%%[%0.2f]. time: %0.2f", static_cast<float>(node.percent),
                  static_cast<float>(share), static_cast<float>(seconds));
  }
  out << indent << name << ": " << text;
  if (node.count > 0) {
    std::snprintf(text, sizeof text, ". n: %d. average: %0.2f", node.count,
                  static_cast<float>(seconds * 1000.0 / node.count));
    out << text;
  }
  out << '\n';
  const std::string inner = indent + "  ";
  for (const auto& child : node.children) {
    write_profile_node(out, inner, child->name, *child, min_percent);
  }
}

}  // namespace nurax
