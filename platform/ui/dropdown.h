// Dropdown: a list of options with one selected. A click opens the list over everything; a
// press on an entry picks it, anywhere else closes it. Changing the selection (by the user or
// by code) notifies.
#pragma once
#include "ui/selectable.h"

namespace engine {

class Text;

class Dropdown : public Selectable {
  GLOAM_COMPONENT(Dropdown, Selectable)
 public:
  std::vector<std::string> options;
  Ref<Text> captionText;
  Event<int> onValueChanged;

  static void Describe(Schema<Dropdown>& s);

  int value() const { return value_; }
  void SetValue(int index);  // clamped to the options; notifies when it changes
  void SetValueWithoutNotify(int index);
  void AddOptions(const std::vector<std::string>& more);
  void ClearOptions();
  void RefreshShownValue();
  bool expanded() const { return expanded_; }
  void Show() { expanded_ = !options.empty(); }
  void Hide() { expanded_ = false; }

  void OnCreate() override;
  void OnDisable() override;
  void OnPointerClick(const PointerEventData&) override;

 private:
  int Constrain(int index) const;
  int value_ = 0;
  bool expanded_ = false;
};

}  // namespace engine
