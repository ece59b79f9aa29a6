// The advertising service, offline: no ad network exists here and none is ever contacted. It
// keeps the requests of the game's ad units in order (kind, unit id, frame) for tests and the
// console, answers them in a later frame, and stores and sends nothing. One per engine.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/engine.h"

namespace engine {

enum class BannerPosition { TopLeft, TopCenter, TopRight, BottomLeft, BottomCenter, BottomRight, Center };

enum class AdRequestKind {
  Initialize,
  BannerPosition,
  BannerLoad,
  BannerShow,
  BannerHide,
  Load,
  Show,
};
const char* AdRequestKindName(AdRequestKind kind);

enum class AdError { None, NotInitialized, InvalidArgument, NotReady, AlreadyShowing };
const char* AdErrorName(AdError error);

struct AdRequest {
  AdRequestKind kind;
  std::string unitId;   // the game id for Initialize, the position's name for BannerPosition
  uint64_t frame = 0;   // Time::frameCount() when asked
  bool failed = false;  // refused at once (a show with nothing loaded, a bad id)
  bool testMode = false;
  std::string ToString() const;  // "frame 0: show Interstitial_Android (failed)"
};

// Receivers. Every callback runs on the main thread at the input step of a later frame than the
// request; a caller that may be gone by then must guard itself (capture a Ref).
struct AdInitCallbacks {
  std::function<void()> complete;
  std::function<void(AdError, const std::string& message)> failed;
};
struct AdLoadCallbacks {
  std::function<void(const std::string& unitId)> loaded;
  std::function<void(const std::string& unitId, AdError, const std::string& message)> failed;
};
struct AdShowCallbacks {
  std::function<void(const std::string& unitId)> start;
  std::function<void(const std::string& unitId)> click;
  std::function<void(const std::string& unitId)> complete;
  std::function<void(const std::string& unitId, AdError, const std::string& message)> failed;
};
struct BannerCallbacks {
  std::function<void()> shown;
  std::function<void()> hidden;
  std::function<void()> clicked;
};

class AdsWorld : public Subsystem {
 public:
  // How long the placeholder full-screen ad stays before it completes by itself (real seconds).
  static constexpr float kPlaceholderSeconds = 1.0f;

  explicit AdsWorld(Engine& engine) : engine_(engine) {}
  static AdsWorld* Get();  // of the current engine; null without one

  bool isInitialized() const { return initialized_; }
  bool isSupported() const { return true; }
  bool testMode() const { return testMode_; }
  // Completes in the next frame (fails there for an empty game id). A second call while one is
  // under way or done is recorded and ignored.
  void Initialize(std::string_view gameId, bool testMode, AdInitCallbacks callbacks);

  // Full-screen units. Loads made before initialisation completes wait for it.
  void Load(std::string_view unitId, AdLoadCallbacks callbacks);
  // Shows what `unitId` has loaded: start in the next frame, complete kPlaceholderSeconds later.
  // With nothing loaded it is recorded as failed and the failure is delivered instead.
  void Show(std::string_view unitId, AdShowCallbacks callbacks);
  bool IsLoaded(std::string_view unitId) const;
  // The unit whose placeholder is on screen now (empty when none).
  const std::string& showing() const { return showing_; }

  // The banner (one at a time).
  void SetBannerPosition(BannerPosition p);
  void LoadBanner(std::string_view unitId, AdLoadCallbacks callbacks);
  // Shows once loaded (at once if it already is).
  void ShowBanner(std::string_view unitId, BannerCallbacks callbacks);
  void HideBanner();
  bool bannerVisible() const { return bannerVisible_; }
  BannerPosition bannerPosition() const { return bannerPosition_; }
  const std::string& bannerUnit() const { return bannerUnit_; }

  // Every request so far, in order.
  const std::vector<AdRequest>& requests() const { return requests_; }
  std::vector<AdRequest> RequestsOf(AdRequestKind kind) const;

  void OnInput() override;  // deliveries due this frame

 private:
  struct Pending {
    uint64_t after;  // delivered in a frame later than this one
    float atRealTime;
    bool needsInit;
    std::function<void()> run;
  };
  AdRequest& Record(AdRequestKind kind, std::string_view unit, bool failed = false);
  void Later(std::function<void()> run, bool needsInit = false, float delay = 0);
  void FinishLoad(const std::string& unit, const AdLoadCallbacks& cb);

  Engine& engine_;
  bool initialized_ = false, initializing_ = false, testMode_ = false;
  std::vector<AdRequest> requests_;
  std::vector<Pending> pending_, running_;
  std::vector<std::string> loaded_;
  std::string showing_;
  bool bannerVisible_ = false, bannerLoaded_ = false, bannerWanted_ = false;
  BannerPosition bannerPosition_ = BannerPosition::BottomCenter;
  std::string bannerUnit_;
  BannerCallbacks bannerCallbacks_;
};

}  // namespace engine
