// Bullet's hashed pair cache, with each proxy's pairs listed beside it.
//
// Bullet finds the pairs of a proxy that leaves the broadphase by walking every pair there is. A
// pile of N overlapping bodies holds about N*N pairs, so adding or removing those bodies one by one
// (a scene loading, a body rebuilt) cost N*N*N: minutes at a few thousand. Here a proxy's own pairs
// are known (each pair keeps its place in both proxies' lists in its spare word, so a pair leaves
// them in constant time), and they are cleaned and removed in the order Bullet's walk would meet
// them, so pair and manifold order (and so every result) stay as they were.
#pragma once
#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine {

// It also holds at most kMaxPairs pairs: once full, new pairs wait until others part. A level has
// a few hundred; the cap only meets a pile of bodies in one another, whose every step would
// otherwise look up N*N pairs (seconds a frame at a few thousand bodies).
class IndexedPairCache : public btHashedOverlappingPairCache {
 public:
  static constexpr int kMaxPairs = 65536;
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
};

}  // namespace engine
