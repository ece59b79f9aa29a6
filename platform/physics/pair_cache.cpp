#include "physics/pair_cache.h"

#include <algorithm>

namespace engine {

uint32_t IndexedPairCache::Place(const btBroadphasePair& pair, int side) {
  const auto word = reinterpret_cast<uintptr_t>(pair.m_internalInfo1);
  return static_cast<uint32_t>(side == 0 ? word & 0xffffffffu : uint64_t(word) >> 32);
}

void IndexedPairCache::SetPlace(btBroadphasePair& pair, int side, uint32_t at) {
  uint64_t word = reinterpret_cast<uintptr_t>(pair.m_internalInfo1);
  word = side == 0 ? (word & ~uint64_t(0xffffffffu)) | at : (word & 0xffffffffu) | (uint64_t(at) << 32);
  pair.m_internalInfo1 = reinterpret_cast<void*>(static_cast<uintptr_t>(word));
}

btBroadphasePair* IndexedPairCache::addOverlappingPair(btBroadphaseProxy* p0, btBroadphaseProxy* p1) {
  const int before = getNumOverlappingPairs();
  if (before >= kMaxPairs && !findPair(p0, p1)) return nullptr;  // full: no new pair until some part
  btBroadphasePair* pair = btHashedOverlappingPairCache::addOverlappingPair(p0, p1);
  if (!pair || getNumOverlappingPairs() == before) return pair;  // it was there already
  for (int side = 0; side < 2; ++side) {
    auto& list = partners_[side == 0 ? pair->m_pProxy0 : pair->m_pProxy1];
    SetPlace(*pair, side, uint32_t(list.size()));
    list.push_back(side == 0 ? pair->m_pProxy1 : pair->m_pProxy0);
  }
  return pair;
}

void IndexedPairCache::Unlink(const btBroadphasePair& pair) {
  for (int side = 0; side < 2; ++side) {
    btBroadphaseProxy* self = side == 0 ? pair.m_pProxy0 : pair.m_pProxy1;
    auto& list = partners_[self];
    const uint32_t at = Place(pair, side);
    btBroadphaseProxy* moved = list.back();
    list.pop_back();
    if (at == list.size()) continue;
    list[at] = moved;
    btBroadphasePair* other = findPair(self, moved);  // the pair that moved up: its new place
    SetPlace(*other, other->m_pProxy0 == self ? 0 : 1, at);
  }
}

void* IndexedPairCache::removeOverlappingPair(btBroadphaseProxy* p0, btBroadphaseProxy* p1, btDispatcher* dispatcher) {
  const btBroadphasePair* pair = findPair(p0, p1);
  if (!pair) return nullptr;
  Unlink(*pair);
  return btHashedOverlappingPairCache::removeOverlappingPair(p0, p1, dispatcher);
}

void IndexedPairCache::IndexesOf(btBroadphaseProxy* proxy, std::vector<int>& out) {
  out.clear();
  auto it = partners_.find(proxy);
  if (it == partners_.end()) return;
  const btBroadphasePair* first = getOverlappingPairArrayPtr();
  for (btBroadphaseProxy* other : it->second)
    if (const btBroadphasePair* pair = findPair(proxy, other)) out.push_back(int(pair - first));
  std::sort(out.begin(), out.end());
}

void IndexedPairCache::cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
  // Cleaning frees each pair's algorithm (and its manifold): in array order, as Bullet's walk does.
  IndexesOf(proxy, scratch_);
  btBroadphasePairArray& pairs = getOverlappingPairArray();
  for (const int i : scratch_) cleanOverlappingPair(pairs[i], dispatcher);
}

void IndexedPairCache::removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
  // Bullet's walk goes up the array; a removal moves the last pair into the freed slot, and the
  // walk looks at that slot again. The same here, from the proxy's own (ascending) indexes: when
  // the moved pair is one of the proxy's, it is the largest index left and now sits at the slot.
  IndexesOf(proxy, scratch_);
  btBroadphasePairArray& pairs = getOverlappingPairArray();
  size_t k = 0;
  while (k < scratch_.size()) {
    const int i = scratch_[k];
    const int last = pairs.size() - 1;
    const btBroadphasePair pair = pairs[i];
    removeOverlappingPair(pair.m_pProxy0, pair.m_pProxy1, dispatcher);
    if (i != last && scratch_.back() == last) {
      scratch_[k] = i;  // that pair moved here: it comes next
      scratch_.pop_back();
    } else {
      ++k;
    }
  }
  partners_.erase(proxy);
}

}  // namespace engine
