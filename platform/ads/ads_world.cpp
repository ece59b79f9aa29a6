// The offline advertising service: records, then answers from a queue at the input step.
#include "ads/ads_world.h"

#include <algorithm>

#include "core/time.h"

namespace engine {

// Registers and implements a simulated ad service driven by a queue. Request methods log what was
// asked, update the state that can be settled at once and queue their delayed answers with Later;
// OnInput runs the answers that are due. Completing Initialize releases the loads waiting for it,
// a finished load makes its unit showable, and Show uses that load up. The banner keeps separate
// wanted, loaded and visible flags, so showing and loading may be requested in either order.
void RegisterAdsWorld() {
  // The ad service answers last.
  RegisterSubsystem({"ads", 900, [](Engine& e) -> std::unique_ptr<Subsystem> {
                       return std::make_unique<AdsWorld>(e);
                     }});
}

namespace {

const char* PositionName(BannerPosition p) {
  switch (p) {
    case BannerPosition::TopLeft: return "top-left";
    case BannerPosition::TopCenter: return "top-center";
    case BannerPosition::TopRight: return "top-right";
    case BannerPosition::BottomLeft: return "bottom-left";
    case BannerPosition::BottomCenter: return "bottom-center";
    case BannerPosition::BottomRight: return "bottom-right";
    case BannerPosition::Center: return "center";
  }
  // Reached only by a value outside the enumeration. With no default case, compilers can warn when
  // a new enumerator is not handled.
  return "?";
}
}  // namespace

const char* AdRequestKindName(AdRequestKind kind) {
  switch (kind) {
    case AdRequestKind::Initialize: return "initialize";
    case AdRequestKind::BannerPosition: return "banner-position";
    case AdRequestKind::BannerLoad: return "banner-load";
    case AdRequestKind::BannerShow: return "banner-show";
    case AdRequestKind::BannerHide: return "banner-hide";
    case AdRequestKind::Load: return "load";
    case AdRequestKind::Show: return "show";
  }
  return "?";
}

const char* AdErrorName(AdError error) {
  switch (error) {
    case AdError::None: return "none";
    case AdError::NotInitialized: return "not initialised";
    case AdError::InvalidArgument: return "invalid argument";
    case AdError::NotReady: return "nothing loaded";
    case AdError::AlreadyShowing: return "already showing";
  }
  return "?";
}

std::string AdRequest::ToString() const {
  std::string s = "frame " + std::to_string(frame) + ": " + AdRequestKindName(kind);
  if (!unitId.empty()) s += " " + unitId;
  if (kind == AdRequestKind::Initialize && testMode) s += " (test mode)";
  if (failed) s += " (failed)";
  return s;
}

AdsWorld* AdsWorld::Get() {
  return Engine::HasCurrent() ? Engine::Current().GetSubsystem<AdsWorld>() : nullptr;
}

// The returned reference points into a vector and is valid only until the next Record, which may
// reallocate it. Use it at once, as Initialize does.
AdRequest& AdsWorld::Record(AdRequestKind kind, std::string_view unit, bool failed) {
  requests_.push_back({kind, std::string(unit), Time::frameCount(), failed, false});
  return requests_.back();
}

std::vector<AdRequest> AdsWorld::RequestsOf(AdRequestKind kind) const {
  std::vector<AdRequest> out;
  for (auto& r : requests_)
    if (r.kind == kind) out.push_back(r);
  return out;
}

// The current frame is stored, so even a zero delay waits for a later frame. The delay counts on
// the unscaled clock.
void AdsWorld::Later(std::function<void()> run, bool needsInit, float delay) {
  pending_.push_back({Time::frameCount(), Time::unscaledTime() + delay, needsInit, std::move(run)});
}

void AdsWorld::OnInput() {
  if (pending_.empty()) return;
  // Deliveries may queue more (a load after a show); those wait for a later frame.
  running_.clear();
  const uint64_t frame = Time::frameCount();
  const float now = Time::unscaledTime();
  for (auto it = pending_.begin(); it != pending_.end();) {
    // The init flag is read while entries are being picked, before any of them runs. With
    // Initialize and Load both called in frame 5, initialisation completes in frame 6 and the load
    // is delivered in frame 7.
    if (it->after < frame && it->atRealTime <= now && (!it->needsInit || initialized_)) {
      running_.push_back(std::move(*it));
      // Erasing keeps the order of the rest, so answers due together run in the order they were
      // queued.
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& p : running_) p.run();
  // Frees whatever the callbacks captured now instead of holding it until the next delivery.
  running_.clear();
}

void AdsWorld::Initialize(std::string_view gameId, bool testMode, AdInitCallbacks cb) {
  AdRequest& r = Record(AdRequestKind::Initialize, gameId, gameId.empty());
  r.testMode = testMode;
  if (initialized_ || initializing_) return;
  // Neither init flag is set on this path, so a later call with a proper id can still succeed.
  if (gameId.empty()) {
    Later([cb] {
      if (cb.failed) cb.failed(AdError::InvalidArgument, "empty game id");
    });
    return;
  }
  initializing_ = true;
  testMode_ = testMode;
  Later([this, cb] {
    // Both flags change before the callback, so code inside it already sees the service as
    // initialised.
    initializing_ = false;
    initialized_ = true;
    if (cb.complete) cb.complete();
  });
}

void AdsWorld::FinishLoad(const std::string& unit, const AdLoadCallbacks& cb) {
  // A unit is listed at most once: two loads before a show both report success, but one show uses
  // them up.
  if (std::find(loaded_.begin(), loaded_.end(), unit) == loaded_.end()) loaded_.push_back(unit);
  if (cb.loaded) cb.loaded(unit);
}

void AdsWorld::Load(std::string_view unitId, AdLoadCallbacks cb) {
  // Owns the text, since the caller's view may no longer be valid when the queued answer runs.
  std::string unit(unitId);
  Record(AdRequestKind::Load, unit, unit.empty());
  if (unit.empty()) {
    Later([cb] {
      if (cb.failed) cb.failed("", AdError::InvalidArgument, "empty ad unit id");
    });
    return;
  }
  Later([this, unit, cb] { FinishLoad(unit, cb); }, true);
}

bool AdsWorld::IsLoaded(std::string_view unitId) const {
  return std::find(loaded_.begin(), loaded_.end(), unitId) != loaded_.end();
}

void AdsWorld::Show(std::string_view unitId, AdShowCallbacks cb) {
  std::string unit(unitId);
  // Decided at the call, not at delivery. Units enter the loaded list only after initialisation,
  // so this covers that condition too.
  const bool ready = IsLoaded(unit) && showing_.empty();
  Record(AdRequestKind::Show, unit, !ready);
  if (!ready) {
    // The first matching reason wins: asking for an unloaded unit while another is on screen
    // reports AlreadyShowing, not NotReady.
    const AdError e = !initialized_ ? AdError::NotInitialized : !showing_.empty() ? AdError::AlreadyShowing : AdError::NotReady;
    Later([cb, unit, e] {
      if (cb.failed) cb.failed(unit, e, AdErrorName(e));
    });
    return;
  }
  // A shown ad is used up; the unit loads the next one.
  std::erase(loaded_, unit);
  // Set before the start callback is delivered, so a second Show in the same frame is refused.
  showing_ = unit;
  Later([cb, unit] {
    if (cb.start) cb.start(unit);
  });
  // A show requested at 10.0 s completes in the first input step at or after 11.0 s. It is queued
  // behind the start answer, so start comes first even if one long frame makes both due.
  Later(
      [this, cb, unit] {
        // Cleared before the callback, which may therefore show another loaded unit straight away.
        showing_.clear();
        if (cb.complete) cb.complete(unit);
      },
      false, kPlaceholderSeconds);
}

void AdsWorld::SetBannerPosition(BannerPosition p) {
  Record(AdRequestKind::BannerPosition, PositionName(p));
  bannerPosition_ = p;
}

void AdsWorld::LoadBanner(std::string_view unitId, AdLoadCallbacks cb) {
  std::string unit(unitId);
  Record(AdRequestKind::BannerLoad, unit, unit.empty());
  if (unit.empty()) {
    Later([cb] {
      if (cb.failed) cb.failed("", AdError::InvalidArgument, "empty ad unit id");
    });
    return;
  }
  Later(
      [this, unit, cb] {
        bannerLoaded_ = true;
        bannerUnit_ = unit;
        if (cb.loaded) cb.loaded(unit);
        // Serves a ShowBanner that came before the load finished. The loaded callback runs first,
        // so a HideBanner made inside it still prevents the banner from appearing.
        if (bannerWanted_ && !bannerVisible_) {
          bannerVisible_ = true;
          if (bannerCallbacks_.shown) bannerCallbacks_.shown();
        }
      },
      true);
}

void AdsWorld::ShowBanner(std::string_view unitId, BannerCallbacks cb) {
  Record(AdRequestKind::BannerShow, unitId);
  bannerWanted_ = true;
  bannerCallbacks_ = std::move(cb);
  // If nothing is loaded yet, only the wish is kept and the delivery in LoadBanner acts on it.
  if (bannerLoaded_ && !bannerVisible_) {
    Later([this] {
      // Checked again because a HideBanner may have come in between, or an earlier queued show may
      // have made the banner visible already.
      if (!bannerWanted_ || bannerVisible_) return;
      bannerVisible_ = true;
      if (bannerCallbacks_.shown) bannerCallbacks_.shown();
    });
  }
}

void AdsWorld::HideBanner() {
  Record(AdRequestKind::BannerHide, bannerUnit_);
  // Also cancels a show that is still queued or waiting for a load. The loaded flag stays set, so
  // a later ShowBanner needs no new load.
  bannerWanted_ = false;
  if (!bannerVisible_) return;
  bannerVisible_ = false;
  if (bannerCallbacks_.hidden) bannerCallbacks_.hidden();
}

}  // namespace engine
