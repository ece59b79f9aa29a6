// Tag list assets and their validation rules.
#include "lights/light_tags.h"

#include <sstream>

#include "content/loader.h"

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

namespace {

// The list of a tag list file: empty when written without entries ("Tags:").
struct TagNames {
  std::vector<engine::Marked<std::string>> names;
};

}  // namespace
}  // namespace Quorvel

template <>
struct engine::FieldCodec<Quorvel::TagNames> {
  static const char* TypeName() { return "list"; }
  static void Read(const Node& n, Quorvel::TagNames& v, LoadContext& ctx) {
    v.names.clear();
    if (!n.IsNull()) FieldCodec<std::vector<Marked<std::string>>>::Read(n, v.names, ctx);
  }
  static void Prefetch(const Node&, LoadContext&) {}
  static bool Present(const Quorvel::TagNames& v) { return !v.names.empty(); }
  static FieldValue Value(const Quorvel::TagNames& v) { return FieldCodec<std::vector<Marked<std::string>>>::Value(v.names); }
};

namespace Quorvel {
namespace {

struct TagListFile {
  TagNames Tags;
  engine::SourceMark at;
  static void Describe(engine::Schema<TagListFile>& s) {
    s.at(&TagListFile::at);
    s.field("Tags", &TagListFile::Tags).doc("the tag names, in the designer's order");
  }
};

}  // namespace

bool LightTagsContainer::Parse(const std::string& text, const std::string& file, std::vector<std::string>& tags,
                               std::vector<engine::ContentError>& errors, TagListPlaces* places) {
  tags.clear();
  TagListFile list;
  const bool ok = engine::ReadRecordText(text, file, "light tag list", list, errors, true);
  if (places) {
    if (list.at.line > 0) places->list = {list.at.line, list.at.column};
    for (auto& n : list.Tags.names) places->entries.push_back({n.at.line, n.at.column});
  }
  if (!ok) return false;
  for (auto& n : list.Tags.names) tags.push_back(n.value);
  return true;
}

bool LightTagsContainer::Parse(const std::string& text, std::vector<std::string>& tags, std::string& error) {
  std::vector<engine::ContentError> errors;
  if (Parse(text, "light tag list", tags, errors)) return true;
  error = engine::JoinErrors(errors);
  return false;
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
  std::vector<engine::ContentError> errors;
  if (!Parse(text, "content/" + relPath, asset->Tags, errors)) {
    error = engine::JoinErrors(errors);
    return nullptr;
  }
  asset->OnEnable();
  return asset;
}

}  // namespace Quorvel
