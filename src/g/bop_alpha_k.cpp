#include "g/bop_alpha_k.h"

#include <algorithm>

#include "g/alpha_k_rect.h"
#include "g/image.h"
#include "g/image_context.h"

namespace nurax::g {

// The blend into destination type D, applied to the source: its routine is
// chosen by the source's format.
template <class D>
class BOpAlphaKImplementation : public FormatSlots<BOpAlphaKImplementation<D>, BOpAlphaK> {
 public:
  explicit BOpAlphaKImplementation(const BOpAlphaK& blend)
      : FormatSlots<BOpAlphaKImplementation<D>, BOpAlphaK>(blend) {}

 protected:
  void run_palette() override {
    alpha_k_palette_rect<D>(*this->destination, this->target->left, this->target->top, *this->source,
                            this->source_rect_or_bounds(), this->k());
  }
  // Sources of ids 9 to 12 keep the failing slots of BOpAlphaK.

 private:
  template <class, class>
  friend class FormatSlots;

  template <class S>
  void run_format() {
    // The key flag is read once, to choose the run.
    const auto run = this->source->has_color_key() ? alpha_k_rect_keyed<D, S> : alpha_k_rect<D, S>;
    run(*this->destination, this->target->left, this->target->top, *this->source, this->source_rect_or_bounds(),
        this->k());
  }
};

BOpAlphaK::BOpAlphaK(std::uint32_t k) : k_(std::min(k, alpha_k_max)) {}
BOpAlphaK::~BOpAlphaK() = default;

// Neither an index image nor a format without channels can be blended, as
// destination or as source.
void BOpAlphaK::run_palette() { not_implemented(); }
void BOpAlphaK::run_fmt12() { not_implemented(); }
void BOpAlphaK::run_fmt9() { not_implemented(); }
void BOpAlphaK::run_fmt10() { not_implemented(); }
void BOpAlphaK::run_fmt11() { not_implemented(); }

template <class D>
void BOpAlphaK::run_format() {
  BOpAlphaKImplementation<D> implementation(*this);
  source->apply(implementation);
}

OpPtr<BOpAlphaK> ImageContext::new_alpha_k(std::uint32_t k) const { return OpPtr<BOpAlphaK>(new BOpAlphaK(k)); }

}  // namespace nurax::g
