// Bullet's broadphase with bounds on its work: a pair cache that lists each proxy's pairs beside
// it and holds only so many, and a tree broadphase that finds only so many pairs a step.
//
// Bullet finds the pairs of a proxy that leaves the broadphase by walking every pair there is. A
// pile of N overlapping bodies holds about N*N pairs, so adding or removing those bodies one by one
// (a scene loading, a body rebuilt) cost N*N*N: minutes at a few thousand. Here a proxy's own pairs
// are known (each pair keeps its place in both proxies' lists in its spare word, so a pair leaves
// them in constant time), and they are cleaned and removed in the order Bullet's walk would meet
// them, so pair and manifold order (and so every result) stay as they were.
#pragma once
#include <btBulletCollisionCommon.h>
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

// It also holds at most kMaxPairs pairs: once full, new pairs are refused (their search is made
// again once others part, below). A level has a few hundred; the cap only meets a pile of bodies
// in one another, whose every step would otherwise look up N*N pairs (seconds a frame at a few
// thousand bodies).
class IndexedPairCache : public btHashedOverlappingPairCache {
 public:
  static constexpr int kMaxPairs = 65536;
  bool full() const { return getNumOverlappingPairs() >= kMaxPairs; }
  // Pairs offered (what a broadphase search costs) and refused for want of room, ever.
  uint64_t offered() const { return offered_; }
  uint64_t refused() const { return refused_; }
  btBroadphasePair* addOverlappingPair(btBroadphaseProxy* p0, btBroadphaseProxy* p1) override;
  void* removeOverlappingPair(btBroadphaseProxy* p0, btBroadphaseProxy* p1, btDispatcher* dispatcher) override;
  void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
  void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;

 private:
  // The pair array indexes of the proxy's pairs, ascending.
  void IndexesOf(btBroadphaseProxy* proxy, std::vector<int>& out);
  // Takes `pair` out of both proxies' lists.
  void Unlink(const btBroadphasePair& pair);
  // The place of `pair` in the list of its proxy 0 (side 0) or proxy 1 (side 1).
  static uint32_t Place(const btBroadphasePair& pair, int side);
  static void SetPlace(btBroadphasePair& pair, int side, uint32_t at);
  std::unordered_map<btBroadphaseProxy*, std::vector<btBroadphaseProxy*>> partners_;
  std::vector<int> scratch_;
  uint64_t offered_ = 0, refused_ = 0;
};

// Bullet's tree broadphase searches the trees for a proxy's overlaps whenever the proxy is made
// or leaves its padded bounds. In a pile of N bodies in one another every search finds N of them
// and every body moves each step: N*N pair offers a step, seconds at a few thousand bodies. Here
// the offers of one step are capped: once kMaxOffersPerStep have been made, or while the pair
// cache is full, the searches wait in a queue, first come first served, and the queue is worked
// through within the same cap each step (while it is not empty, new searches queue behind it, so
// none waits for ever). A search whose pairs were refused for want of room queues again.
//
// Such a pile also makes Bullet's trees chains: bodies with one box each have one volume, and an
// insertion meeting equal volumes always goes the same way, so every update walks N nodes. While
// searches wait, a moved proxy's leaf therefore grows in place (its ancestors grown to hold it)
// instead of leaving the tree and coming back, and the dynamic tree is rebuilt top-down (balanced
// even for equal volumes) every so many steps while leaves grow, and every so many proxies made. Scenes
// under the cap work exactly as Bullet does.
// Grows `leaf` to hold `volume` padded by `margin`, and its ancestors to hold the leaf, leaving
// it where it is in the tree; false when it held the volume already.
bool GrowLeaf(btDbvtNode* leaf, btDbvtVolume volume, btScalar margin);

class BoundedBroadphase : public btDbvtBroadphase {
 public:
  static constexpr uint64_t kMaxOffersPerStep = 65536;
  explicit BoundedBroadphase(IndexedPairCache* cache);
  btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr,
                                 int group, int mask, btDispatcher* dispatcher) override;
  void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
  void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
               btDispatcher* dispatcher) override;
  void calculateOverlappingPairs(btDispatcher* dispatcher) override;
  // Searches waiting for a later step.
  int waitingSearches() const { return int(queue_.size() - head_); }
  // Over a cap: searches wait, and trees of equal volumes had better grow leaves than move them.
  bool overloaded() const { return Deferring(); }

 private:
  bool Deferring() const;
  void Queue(btDbvtProxy* proxy);
  void Search(btDbvtProxy* proxy);
  void GrowInPlace(btDbvtProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax);
  void Rebalance();
  IndexedPairCache& cache_;
  bool grown_ = false;  // leaves grew in place since the last rebuild
  int grownSteps_ = 0;  // steps since then
  int madeSinceRebuild_ = 0;  // proxies made while searches waited
  uint64_t stepStart_ = 0;  // offers made before this step's
  std::vector<btDbvtProxy*> queue_;
  size_t head_ = 0;
  std::unordered_set<const btDbvtProxy*> queued_;
};

}  // namespace engine
