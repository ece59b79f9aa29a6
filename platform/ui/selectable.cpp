// Selectable, Button, Toggle and Dropdown: press state, clicks, on/off and the selected entry.
#include "ui/selectable.h"

#include <algorithm>

#include "ui/button.h"
#include "ui/dropdown.h"
#include "ui/text.h"
#include "ui/toggle.h"

namespace engine {

// Implements the shared press and tint logic, and on top of it the click behaviour of the button,
// toggle and dropdown. Pointer events are ignored while a control is not interactable, except
// releases, while setters called from code work regardless. State changes follow one order: store
// the value, refresh what is shown, then notify, so listeners see a consistent control.
GLOAM_REGISTER_ABSTRACT(Selectable)
GLOAM_REGISTER(Button)
GLOAM_REGISTER(Toggle)
GLOAM_REGISTER(Dropdown)

void Selectable::Describe(Schema<Selectable>& s) {
  s.field("interactable", &Selectable::interactable).doc("reacts to the user (code can still set values)");
  s.field("targetGraphic", &Selectable::targetGraphic)
      .doc("graphic tinted by the press state; none: the graphic on this object");
  s.field("normalColor", &Selectable::normalColor).doc("tints of the target graphic (0..1 each)");
  s.field("pressedColor", &Selectable::pressedColor).doc("while pressed");
  s.field("disabledColor", &Selectable::disabledColor).doc("while not interactable");
}

Graphic* Selectable::ResolvedTarget() const {
  if (targetGraphic) return targetGraphic.get();
  return Get<Graphic>();
}

// Not interactable wins over pressed, so a control switched off in mid-press shows the disabled
// colour at once.
Color Selectable::CurrentTint() const {
  if (!IsInteractable()) return disabledColor;
  return pressed() ? pressedColor : normalColor;
}

void Selectable::OnPointerDown(const PointerEventData&) {
  if (IsInteractable()) ++pressCount_;
}
// Releases count even when not interactable, so a press begun earlier can still end. The guard
// covers releases whose press was ignored or already cleared by OnDisable. With two fingers down,
// lifting one leaves the count at 1 and the control pressed.
void Selectable::OnPointerUp(const PointerEventData&) {
  if (pressCount_ > 0) --pressCount_;
}

void Button::Describe(Schema<Button>& s) {
  s.inherit<Selectable>();
  s.field("onClick", &Button::onClick).doc("called on every click");
}

void Button::OnPointerClick(const PointerEventData&) {
  if (IsInteractable()) onClick.Invoke();
}

void Toggle::Describe(Schema<Toggle>& s) {
  s.inherit<Selectable>();
  s.field("isOn", &Toggle::isOn_).doc("the state");
  s.field("graphic", &Toggle::graphic).doc("the check mark, shown while on");
  s.field("onValueChanged", &Toggle::onValueChanged).doc("called with the new state after each change");
}

void Toggle::SetIsOn(bool on) {
  // Stopping on an equal state also ends the recursion when a listener sets the same state again.
  if (on == isOn_) return;
  isOn_ = on;
  UpdateGraphic();
  onValueChanged.Invoke(isOn_);
}

// Unlike SetIsOn, this refreshes the check mark even when the state is unchanged.
void Toggle::SetIsOnWithoutNotify(bool on) {
  isOn_ = on;
  UpdateGraphic();
}

void Toggle::UpdateGraphic() {
  if (graphic && graphic.get() != static_cast<Component*>(this)) graphic->SetEnabled(isOn_);
}

void Toggle::OnPointerClick(const PointerEventData&) {
  if (IsInteractable()) SetIsOn(!isOn_);
}

void Dropdown::Describe(Schema<Dropdown>& s) {
  s.inherit<Selectable>();
  s.field("options", &Dropdown::options).doc("the entries, in order");
  s.field("value", &Dropdown::value_).doc("selected entry (0..options-1)");
  s.field("captionText", &Dropdown::captionText).doc("label that shows the selected entry");
  s.field("onValueChanged", &Dropdown::onValueChanged).doc("called with the new index after each change");
}

// The empty case returns early because std::clamp needs an upper bound no lower than 0. With three
// options, index 7 becomes 2.
int Dropdown::Constrain(int index) const {
  if (options.empty()) return 0;
  return std::clamp(index, 0, static_cast<int>(options.size()) - 1);
}

void Dropdown::SetValue(int index) {
  index = Constrain(index);
  if (index == value_) return;
  value_ = index;
  RefreshShownValue();
  onValueChanged.Invoke(value_);
}

void Dropdown::SetValueWithoutNotify(int index) {
  value_ = Constrain(index);
  RefreshShownValue();
}

// value_ is left alone: a stored value of 2 on an empty list shows the third entry once three
// options are added.
void Dropdown::AddOptions(const std::vector<std::string>& more) {
  options.insert(options.end(), more.begin(), more.end());
  RefreshShownValue();
}

// Resets the selection without invoking onValueChanged.
void Dropdown::ClearOptions() {
  options.clear();
  value_ = 0;
  expanded_ = false;
  RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
  if (!captionText) return;
  // Constrained only for reading, since value_ may lie beyond the options while the list is being
  // filled from code.
  const int i = Constrain(value_);
  captionText->text = options.empty() ? std::string() : options[static_cast<size_t>(i)];
}

void Dropdown::OnCreate() {
  // Options may also come later, from code; only a value outside given options is pulled in.
  if (!options.empty()) value_ = Constrain(value_);
  RefreshShownValue();
}

void Dropdown::OnDisable() {
  Selectable::OnDisable();
  expanded_ = false;
}

void Dropdown::OnPointerClick(const PointerEventData&) {
  if (!IsInteractable()) return;
  if (expanded_)
    Hide();
  else
    Show();
}

}  // namespace engine
