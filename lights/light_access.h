// The three light properties the toolkit drives (intensity, colour, enabled flag), in one place.
#pragma once
#include "render/light.h"

namespace Quorvel {

inline float IntensityOf(const engine::Light& l) { return l.intensity; }
inline void SetIntensity(engine::Light& l, float v) { l.intensity = v; }
inline void SetColor(engine::Light& l, const engine::Color& c) { l.color = c; }
inline bool IsOn(const engine::Light& l) { return l.enabled(); }
inline void SetOn(engine::Light& l, bool on) { l.SetEnabled(on); }

}  // namespace Quorvel
