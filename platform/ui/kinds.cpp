// The interface facility's kinds and world.
#include "ui/kinds.h"

#include "content/kinds.h"
#include "input/kinds.h"
#include "ui/button.h"
#include "ui/canvas.h"
#include "ui/canvas_group.h"
#include "ui/canvas_scaler.h"
#include "ui/dropdown.h"
#include "ui/event_trigger.h"
#include "ui/graphic.h"
#include "ui/image.h"
#include "ui/joystick.h"
#include "ui/raw_image.h"
#include "ui/rect_transform.h"
#include "ui/safe_area.h"
#include "ui/selectable.h"
#include "ui/slider.h"
#include "ui/stack_layout.h"
#include "ui/text.h"
#include "ui/toggle.h"

namespace engine {

// Registers the interface's component types after the content and input facilities and the
// interface world they are used with. Base types are added ahead of the types derived from them,
// such as Graphic before Image and Selectable before Slider. RegisterUiWorld is declared here by
// hand, so this signature must match its definition.
void RegisterUiWorld();

void RegisterUi() {
  RegisterContent();
  RegisterInput();
  RegisterUiWorld();
  Kinds::Add<RectTransform>();
  Kinds::Add<Canvas>();
  Kinds::Add<CanvasScaler>();
  Kinds::Add<CanvasGroup>();
  Kinds::Add<SafeArea>();
  Kinds::Add<Graphic>();
  Kinds::Add<Image>();
  Kinds::Add<RawImage>();
  Kinds::Add<Text>();
  Kinds::Add<Selectable>();
  Kinds::Add<Button>();
  Kinds::Add<Toggle>();
  Kinds::Add<Dropdown>();
  Kinds::Add<Slider>();
  Kinds::Add<StackLayout>();
  Kinds::Add<EventTrigger>();
  Kinds::Add<Joystick>();
}

}  // namespace engine
