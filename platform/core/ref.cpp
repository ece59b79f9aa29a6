// Liveness slots behind Ref<T>.
#include "core/ref.h"

namespace engine {

std::vector<uint32_t> Liveness::generations_;
std::vector<uint32_t> Liveness::free_;

Liveness::Handle Liveness::Acquire() {
  if (!free_.empty()) {
    const uint32_t slot = free_.back();
    free_.pop_back();
    return {slot, generations_[slot]};
  }
  generations_.push_back(1);
  return {static_cast<uint32_t>(generations_.size() - 1), 1};
}

void Liveness::Release(Handle h) {
  if (!Alive(h)) return;
  uint32_t& g = generations_[h.slot];
  // Generation 0 marks an empty handle, so a wrap from 0xFFFFFFFF goes to 1. Bumping before the
  // slot is listed as free makes the released handle stale at once.
  g = g + 1 == 0 ? 1 : g + 1;
  free_.push_back(h.slot);
}

}  // namespace engine
