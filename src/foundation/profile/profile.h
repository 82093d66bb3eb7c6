// The hierarchical profiler: named scopes form one tree per thread, and a
// report writes every thread's tree to "profile.log".
#pragma once

#include <atomic>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace nurax {

// One node of a thread's tree. A node is open while start is not 0.
struct ProfileNode {
  std::vector<std::unique_ptr<ProfileNode>> children;  // in order of first opening
  const char* name = nullptr;                          // matched by pointer, not by text
  std::int64_t ticks = 0;                              // time inside the scope
  std::int64_t subtree_overhead = 0;                   // profiler cost in the subtree (reports)
  std::int64_t own_overhead = 0;                       // cost of this node's openings and closings
  std::int64_t start = 0;                              // clock at the last opening; 0 while closed
  double percent = 0;                                  // share of the thread's total (reports)
  std::int32_t count = 0;                              // openings since the last reset
  ProfileNode* parent = nullptr;                       // current node when this one was last opened
};

// The tree of one thread, made the first time the thread opens a scope and
// kept for the rest of the run.
struct ThreadProfile {
  ProfileNode* current = nullptr;  // null outside any scope
  ProfileNode root;                // its children are the top-level scopes
  // Held by the owning thread while it opens or closes a scope, and by a
  // report or reset while it reads or changes the tree; so a report sees a
  // tree that no thread changes under it.
  std::atomic_flag busy;
};

class ProfileScope {
 public:
  // Opens the scope named by a string constant: among the current scope's
  // children, or with from_root among the thread's top-level scopes.
  explicit ProfileScope(const char* name, bool from_root = false);
  ~ProfileScope() { stop(); }
  ProfileScope(const ProfileScope&) = delete;
  ProfileScope& operator=(const ProfileScope&) = delete;

  // Closes the scope (once) and returns the ticks the closing cost.
  std::int64_t stop();

 private:
  ProfileNode* node_;
  ThreadProfile* thread_;
  // Opened again while already open (a from_root scope entered again
  // further down): the outermost opening alone counts the time.
  bool reentered_ = false;
};

// Writes every thread's tree, leaving out nodes below min_percent, to the
// file (truncated); false, after logging why, when it cannot be written.
[[nodiscard]] bool write_profile_report(float min_percent, const char* path = "profile.log");
// The same report into a stream.
void write_profile_report(std::ostream& out, float min_percent);
// Clears every thread's counters; a scope open now counts from now on.
void reset_profile();

// Takes the profiler's own cost out of the subtree's ticks (not below 0)
// and sums it into subtree_overhead.
void subtract_profile_overhead(ProfileNode& node);
// Writes the node's line and, indented by two more blanks, its children's;
// a node below min_percent is left out with its whole subtree.
void write_profile_node(std::ostream& out, const std::string& indent, const char* name, const ProfileNode& node,
                        float min_percent);

}  // namespace nurax
