// The flag sets of the widget recursions: the flags, the modifiers that add
// and remove them for a subtree, and the over/under pair a modal widget splits.
#pragma once

#include <cstdint>

namespace Lark {

inline constexpr std::int32_t FLAG_UPDATE = 1;        // UpdateAll calls Update, UpdateFAll calls UpdateF
inline constexpr std::int32_t FLAG_MARK_DIRTY = 2;    // UpdateAll marks the node dirty every frame
inline constexpr std::int32_t FLAG_DRAW = 4;          // DrawAll draws the node's own content
inline constexpr std::int32_t FLAG_CLIP = 8;          // DrawAll clips to the node (with its clip property)
inline constexpr std::int32_t FLAG_ALLOW_MOUSE = 16;  // the subtree takes part in hit tests
inline constexpr std::int32_t FLAG_ALLOW_FOCUS = 32;  // widgets below a modal one may keep the focus
inline constexpr std::int32_t FLAG_ALL =
    FLAG_UPDATE | FLAG_MARK_DIRTY | FLAG_DRAW | FLAG_CLIP | FLAG_ALLOW_MOUSE | FLAG_ALLOW_FOCUS;

struct FlagsModifier {
  std::int32_t mAddFlags = 0;
  std::int32_t mRemoveFlags = 0;

  std::int32_t Apply(std::int32_t flags) const { return (flags | mAddFlags) & ~mRemoveFlags; }
};

// Passed down a recursion by pointer: nodes before the modal base widget use
// the under flags, the modal widget and everything after it the over flags.
struct ModalFlagSet {
  std::int32_t mOverFlags = 0;
  std::int32_t mUnderFlags = 0;
  bool mIsOver = false;

  std::int32_t GetFlags() const { return mIsOver ? mOverFlags : mUnderFlags; }
  void Modify(const FlagsModifier& modifier) {
    mOverFlags = modifier.Apply(mOverFlags);
    mUnderFlags = modifier.Apply(mUnderFlags);
  }
};

// Applies a node's modifier to both flag sets for the scope of its recursion
// and puts both back on the way out, exceptions included; is-over stays as
// the recursion left it.
class ScopedModalFlags {
 public:
  ScopedModalFlags(ModalFlagSet* flags, const FlagsModifier& modifier)
      : mFlags(flags), mOver(flags->mOverFlags), mUnder(flags->mUnderFlags) {
    flags->Modify(modifier);
  }
  ScopedModalFlags(const ScopedModalFlags&) = delete;
  ScopedModalFlags& operator=(const ScopedModalFlags&) = delete;
  ~ScopedModalFlags() {
    mFlags->mOverFlags = mOver;
    mFlags->mUnderFlags = mUnder;
  }

 private:
  ModalFlagSet* mFlags;
  std::int32_t mOver;
  std::int32_t mUnder;
};

}  // namespace Lark
