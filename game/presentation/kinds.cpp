// The presentation kinds: timed text, ambience and effects.
#include "game/kinds.h"
#include "game/presentation/audio_trigger.h"
#include "game/presentation/caption_line.h"
#include "game/presentation/dummy_script.h"
#include "game/presentation/enable_on_player.h"
#include "game/presentation/fix.h"
#include "game/presentation/itemscheck.h"
#include "game/presentation/particle_burst.h"
#include "game/presentation/random_text_changer.h"
#include "game/presentation/simple_bulb_flicker.h"
#include "game/presentation/text_rotate.h"
#include "game/presentation/toggle_monitor_material.h"
#include "game/presentation/typewriter_effect.h"

// Hands the component types of this folder to engine::Kinds, one call per type. The list is kept
// by hand, so a new component needs its header included above and its own Add line here.
void RegisterPresentationKinds() {
  engine::Kinds::Add<AudioTrigger>();
  engine::Kinds::Add<CaptionLine>();
  // DummyScript and FIX have no behaviour, but objects in content carry them, so they are listed
  // like the others.
  engine::Kinds::Add<DummyScript>();
  engine::Kinds::Add<FIX>();
  engine::Kinds::Add<EnableOnPlayer>();
  engine::Kinds::Add<Itemscheck>();
  engine::Kinds::Add<ParticleBurst>();
  engine::Kinds::Add<RandomTextChanger>();
  engine::Kinds::Add<SimpleBulbFlicker>();
  engine::Kinds::Add<TextRotate>();
  engine::Kinds::Add<ToggleMonitorMaterial>();
  engine::Kinds::Add<TypewriterEffect>();
}
