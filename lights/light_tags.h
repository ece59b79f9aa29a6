// The light tag vocabulary: tag list assets, their validation, and the field annotation that
// makes a string field a choice from the registered tag names.
#pragma once
#include <memory>
#include <string>
#include <vector>

namespace engine {
struct ContentError;
}

namespace Quorvel {

// Where a tag list file wrote its names (1-based line and column) and its list; 1:1 when the
// text does not say.
struct TagListPlaces {
  std::vector<std::pair<int, int>> entries;
  std::pair<int, int> list{1, 1};
  std::pair<int, int> For(int entry) const {
    return entry >= 0 && entry < static_cast<int>(entries.size()) ? entries[entry] : list;
  }
};

// The reserved tag naming every registered controller.
inline constexpr const char* kAllTag = "ALL";
// The name a fresh or emptied tag list gets.
inline constexpr const char* kDefaultTag = "Default";

// Applies the tag list validation in place: "ALL" becomes "all", an empty list gains "Default",
// empty names become "Default", repeats get numeric suffixes. Returns how many "ALL" entries were
// replaced (one warning is owed per replacement). Pure; sends nothing.
int ValidateTagList(std::vector<std::string>& tags);

// A tag list asset (content/lights/*.yaml): `Tags: [Kitchen, Hall, ...]`.
class LightTagsContainer {
 public:
  // the tag names declared in this asset, in the designer's order
  std::vector<std::string> Tags;

  // Loading enables the asset: an empty list gains "Default".
  void OnEnable();
  // The edit-time validation (content tools): ValidateTagList plus one console warning
  // "Tag \"ALL\" is unavaible" per replaced entry.
  void OnValidate();

  // Reads a tag list file. Worker-thread safe (decode only, no messages).
  static std::shared_ptr<LightTagsContainer> LoadAsset(const std::string& fullPath,
                                                       const std::string& relPath, std::string& error);
  // Parses the text of a tag list file without the enable rule; false with `error` on failure.
  static bool Parse(const std::string& text, std::vector<std::string>& tags, std::string& error);
  // The same with each problem at `file`:line:column, and where the names stand when `places`.
  static bool Parse(const std::string& text, const std::string& file, std::vector<std::string>& tags,
                    std::vector<engine::ContentError>& errors, TagListPlaces* places = nullptr);
};

// Marks a string field as a choice from a named static list, `MyType::PropertyName`.
// The annotation never affects the running game; the content checker reads it.
struct ListPopupAttribute {
  ListPopupAttribute(std::string myType, std::string propertyName)
      : MyType(std::move(myType)), PropertyName(std::move(propertyName)) {}
  std::string MyType;
  std::string PropertyName;
  // The schema's choice-list name, e.g. "LightManager::Tags".
  std::string ChoiceList() const { return MyType + "::" + PropertyName; }
};

// The annotation every light tag field carries.
inline ListPopupAttribute LightTagPopup() { return ListPopupAttribute("LightManager", "Tags"); }

}  // namespace Quorvel
