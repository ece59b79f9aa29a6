// Tag list assets and their validation rules.
#include "lights/light_tags.h"

#include <yaml-cpp/yaml.h>

#include <sstream>

#include "lights/quorvel_console.h"

namespace Quorvel {

namespace {

// One pass of the repeat rule: later copies of an entry get the decimal suffix of their count,
// or of their last digit + 1 when they end in a digit.
bool SuffixRepeats(std::vector<std::string>& tags) {
  bool changed = false;
  for (size_t i = 0; i < tags.size(); ++i) {
    int count = 0;
    for (size_t j = i; j < tags.size(); ++j) {
      if (tags[j] != tags[i]) continue;
      ++count;
      if (count < 2) continue;
      const char last = tags[j].empty() ? '\0' : tags[j].back();
      if (last >= '0' && last <= '9') tags[j] += std::to_string(last - '0' + 1);
      else tags[j] += std::to_string(count);
      changed = true;
    }
  }
  return changed;
}

bool HasRepeats(const std::vector<std::string>& tags) {
  for (size_t i = 0; i < tags.size(); ++i)
    for (size_t j = i + 1; j < tags.size(); ++j)
      if (tags[i] == tags[j]) return true;
  return false;
}

}  // namespace

int ValidateTagList(std::vector<std::string>& tags) {
  int reserved = 0;
  for (auto& t : tags)
    if (t == kAllTag) {
      t = "all";
      ++reserved;
    }
  if (tags.empty()) tags.push_back(kDefaultTag);
  for (auto& t : tags)
    if (t.empty()) t = kDefaultTag;
  // One pass can leave a repeat behind (A2, A, A gives A2, A, A2: the new A2 lands after the
  // index that would catch it), so passes repeat until the names are distinct. Names only grow,
  // and every pass settles at least the first repeated group, so this ends; the cap is a guard.
  SuffixRepeats(tags);
  for (size_t guard = 0; guard <= tags.size() && HasRepeats(tags); ++guard) SuffixRepeats(tags);
  return reserved;
}

void LightTagsContainer::OnEnable() {
  if (Tags.empty()) Tags.push_back(kDefaultTag);
}

void LightTagsContainer::OnValidate() {
  const int reserved = ValidateTagList(Tags);
  for (int i = 0; i < reserved; ++i) QuorvelConsole::SendWarning("Tag \"ALL\" is unavaible");
}

bool LightTagsContainer::Parse(const std::string& text, std::vector<std::string>& tags,
                               std::string& error) {
  tags.clear();
  YAML::Node root;
  engine::ContentError syntax;  // the content files' own rules: no key given twice, no alias bombs
  if (!engine::ParseYaml(text, "", root, syntax)) {
    error = "line " + std::to_string(syntax.line) + ": " + syntax.message;
    return false;
  }
  if (root.IsNull()) return true;  // an empty file is an empty list
  if (!root.IsMap()) {
    error = "a light tag list is a map with one key 'Tags'";
    return false;
  }
  for (auto it = root.begin(); it != root.end(); ++it) {
    const std::string key = it->first.Scalar();
    if (key != "Tags") {
      error = "line " + std::to_string(it->first.Mark().line + 1) + ": unknown key '" + key +
              "' (a light tag list has only 'Tags')";
      return false;
    }
    const YAML::Node list = it->second;
    if (list.IsNull()) continue;
    if (!list.IsSequence()) {
      error = "line " + std::to_string(list.Mark().line + 1) + ": 'Tags' must be a list of names";
      return false;
    }
    for (const auto& n : list) {
      if (n.IsNull()) {
        tags.emplace_back();
      } else if (n.IsScalar()) {
        tags.push_back(n.Scalar());
      } else {
        error = "line " + std::to_string(n.Mark().line + 1) + ": a tag must be a plain name";
        return false;
      }
    }
  }
  return true;
}

std::shared_ptr<LightTagsContainer> LightTagsContainer::LoadAsset(const std::string& fullPath,
                                                                  const std::string& relPath,
                                                                  std::string& error) {
  std::string text, why;
  if (!engine::ReadFileText(fullPath, text, why)) {
    error = "light tag list '" + relPath + "' " + why;
    return nullptr;
  }
  auto asset = std::make_shared<LightTagsContainer>();
  if (!Parse(text, asset->Tags, why)) {
    error = "light tag list '" + relPath + "': " + why;
    return nullptr;
  }
  asset->OnEnable();
  return asset;
}

}  // namespace Quorvel
