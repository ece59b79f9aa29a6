#include "physics/broadphase.h"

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
  ++offered_;
  const int before = getNumOverlappingPairs();
  if (before >= kMaxPairs) {
    // Full. Offering a pair that is here already changes nothing, so none is looked up: in a pile
    // nearly every offer comes here, and the lookups were most of its step.
    if (needsBroadphaseCollision(p0, p1)) ++refused_;
    return nullptr;
  }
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

bool GrowLeaf(btDbvtNode* leaf, btDbvtVolume volume, btScalar margin) {
  if (leaf->volume.Contain(volume)) return false;
  volume.Expand(btVector3(margin, margin, margin));
  leaf->volume = volume;
  for (btDbvtNode* n = leaf->parent; n && !n->volume.Contain(volume); n = n->parent)
    Merge(n->childs[0]->volume, n->childs[1]->volume, n->volume);
  return true;
}

BoundedBroadphase::BoundedBroadphase(IndexedPairCache* cache) : btDbvtBroadphase(cache), cache_(*cache) {
  queue_.reserve(256);
}

bool BoundedBroadphase::Deferring() const {
  return head_ < queue_.size() || cache_.full() || cache_.offered() - stepStart_ >= kMaxOffersPerStep;
}

void BoundedBroadphase::Queue(btDbvtProxy* proxy) {
  if (queued_.insert(proxy).second) queue_.push_back(proxy);
}

btBroadphaseProxy* BoundedBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                                  void* userPtr, int group, int mask, btDispatcher* dispatcher) {
  const bool defer = Deferring();
  const uint64_t refused = cache_.refused();
  m_deferedcollide = defer;
  auto* proxy = static_cast<btDbvtProxy*>(
      btDbvtBroadphase::createProxy(aabbMin, aabbMax, shapeType, userPtr, group, mask, dispatcher));
  m_deferedcollide = false;
  if (defer || cache_.refused() != refused) Queue(proxy);
  // Insertions into a chain walk all of it: rebalanced every so many, each walks at most that far.
  if (defer && ++madeSinceRebuild_ >= 256) Rebalance();
  return proxy;
}

void BoundedBroadphase::Rebalance() {
  // Few leaves per bottom-up group: Bullet's bottom-up pass costs the cube of their number.
  m_sets[DYNAMIC_SET].optimizeTopDown(4);
  grown_ = false;
  grownSteps_ = 0;
  madeSinceRebuild_ = 0;
}

void BoundedBroadphase::GrowInPlace(btDbvtProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax) {
  // Into the current stage's list, as Bullet's own update does (a proxy left alone for a stage
  // moves to the fixed set).
  btDbvtProxy*& from = m_stageRoots[proxy->stage];
  if (proxy->links[0]) proxy->links[0]->links[1] = proxy->links[1];
  else from = proxy->links[1];
  if (proxy->links[1]) proxy->links[1]->links[0] = proxy->links[0];
  btDbvtProxy*& to = m_stageRoots[m_stageCurrent];
  proxy->links[0] = nullptr;
  proxy->links[1] = to;
  if (to) to->links[0] = proxy;
  to = proxy;
  proxy->stage = m_stageCurrent;
  proxy->m_aabbMin = aabbMin;
  proxy->m_aabbMax = aabbMax;
  // Inside its padded bounds: nothing new to find.
  if (!GrowLeaf(proxy->leaf, btDbvtVolume::FromMM(aabbMin, aabbMax), gDbvtMargin)) return;
  grown_ = true;
  m_needcleanup = true;
  Queue(proxy);
}

void BoundedBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
  if (queued_.erase(static_cast<btDbvtProxy*>(proxy)))
    queue_.erase(std::find(queue_.begin() + std::ptrdiff_t(head_), queue_.end(), proxy));
  btDbvtBroadphase::destroyProxy(proxy, dispatcher);
}

void BoundedBroadphase::setAabb(btBroadphaseProxy* absProxy, const btVector3& aabbMin, const btVector3& aabbMax,
                                btDispatcher* dispatcher) {
  auto* proxy = static_cast<btDbvtProxy*>(absProxy);
  if (!Deferring()) {
    const uint64_t refused = cache_.refused();
    btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
    if (cache_.refused() != refused) Queue(proxy);
    return;
  }
  if (proxy->stage != STAGECOUNT) return GrowInPlace(proxy, aabbMin, aabbMax);
  // Back from the fixed set: Bullet's move, its search waiting.
  m_deferedcollide = true;
  btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
  m_deferedcollide = false;
  Queue(proxy);
}

void BoundedBroadphase::Search(btDbvtProxy* proxy) {
  // As Bullet's own search: both sets against the proxy's leaf, each overlap offered as a pair.
  struct Offer : btDbvt::ICollide {
    btDbvtBroadphase* broadphase = nullptr;
    void Process(const btDbvtNode* na, const btDbvtNode* nb) override {
      if (na == nb) return;
      auto* pa = static_cast<btDbvtProxy*>(na->data);
      auto* pb = static_cast<btDbvtProxy*>(nb->data);
      if (pa > pb) std::swap(pa, pb);
      broadphase->m_paircache->addOverlappingPair(pa, pb);
      ++broadphase->m_newpairs;
    }
  } offer;
  offer.broadphase = this;
  const uint64_t refused = cache_.refused();
  m_sets[1].collideTTpersistentStack(m_sets[1].m_root, proxy->leaf, offer);
  m_sets[0].collideTTpersistentStack(m_sets[0].m_root, proxy->leaf, offer);
  if (cache_.refused() != refused) Queue(proxy);
}

void BoundedBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
  // Grown leaves keep the tree's shape but loosen its bounds: rebuilt now and then to tighten them.
  if (madeSinceRebuild_ > 0 || (grown_ && ++grownSteps_ >= 16)) Rebalance();
  btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
  // The waiting searches, first come first served, within what is left of this step's offers.
  while (head_ < queue_.size() && !cache_.full() && cache_.offered() - stepStart_ < kMaxOffersPerStep) {
    btDbvtProxy* proxy = queue_[head_++];
    queued_.erase(proxy);
    Search(proxy);
  }
  if (head_ == queue_.size()) {
    queue_.clear();
    head_ = 0;
  } else if (head_ >= 1024 && head_ * 2 >= queue_.size()) {
    queue_.erase(queue_.begin(), queue_.begin() + std::ptrdiff_t(head_));
    head_ = 0;
  }
  stepStart_ = cache_.offered();
}

}  // namespace engine
