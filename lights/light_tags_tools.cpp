// The light toolkit's content checks and the tag list fixer.
#include "lights/light_tags_tools.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "content/files.h"
#include "content/loader.h"
#include "content/schema.h"
#include "core/scene.h"
#include "lights/light_action.h"
#include "lights/light_group_controller.h"
#include "lights/light_manager.h"
#include "lights/light_switch_controller.h"
#include "lights/light_tags.h"

namespace fs = std::filesystem;

namespace Quorvel {

namespace {

// What validation changes, one line per changed entry; `entry` is the 0-based index in the list
// it is about, or -1 for the list as a whole.
struct TagChange {
  int entry = -1;
  std::string text;
};
// Compares the list as read with the list after ValidateTagList. The `reserved` count comes from
// that call and says how many "ALL" reports are due, so it has to belong to the same pair of
// lists.
std::vector<TagChange> DescribeChanges(const std::vector<std::string>& before, const std::vector<std::string>& after,
                                       int reserved) {
  std::vector<TagChange> out;
  int allSeen = 0;
  // Pins each reserved report on an entry that holds "ALL". With {"ALL", "Lamp"} and `reserved` 1,
  // entry 0 is reported and the loop stops.
  for (size_t i = 0; i < before.size() && allSeen < reserved; ++i)
    if (before[i] == kAllTag) out.push_back({static_cast<int>(i), "Tag \"ALL\" is unavaible"}), ++allSeen;
  // Reports left over when the list holds fewer "ALL" entries than `reserved` go to the list as a
  // whole.
  for (; allSeen < reserved; ++allSeen) out.push_back({-1, "Tag \"ALL\" is unavaible"});
  if (before.empty()) out.push_back({-1, "empty list: gets \"Default\""});
  // Compares position by position up to the shorter length. The stored index is 0-based for
  // looking up places, while the text counts from 1.
  for (size_t i = 0; i < before.size() && i < after.size(); ++i)
    if (before[i] != after[i])
      out.push_back({static_cast<int>(i), "entry " + std::to_string(i + 1) + ": \"" + before[i] + "\" becomes \"" +
                                              after[i] + "\""});
  return out;
}

// The tag list files: the .yaml files directly in content/lights/ (its subfolders hold other
// light content, such as the demo's animations).
std::vector<fs::path> TagListFiles() {
  std::vector<fs::path> out;
  const fs::path dir = fs::path(engine::ContentDir()) / "lights";
  std::error_code ec;
  // A content folder without lights/ yields no files and is not an error.
  if (!fs::is_directory(dir, ec)) return out;
  for (auto& entry : fs::directory_iterator(dir, ec))
    if (entry.is_regular_file() && entry.path().extension() == ".yaml") out.push_back(entry.path());
  // Directory iteration has no defined order; sorting keeps the warnings in the same order on each
  // run.
  std::sort(out.begin(), out.end());
  return out;
}

// The names every tag list file declares.
void CollectDeclaredLists(std::set<std::string>& names) {
  for (const auto& file : TagListFiles()) {
    // Declared inside the loop so each file is parsed into empty storage. Files that cannot be
    // read or parsed add no names and raise no message here, because SweepTagListFiles reports
    // them.
    std::string text, error;
    std::vector<std::string> tags;
    if (engine::ReadFileText(file.string(), text) && LightTagsContainer::Parse(text, tags, error))
      names.insert(tags.begin(), tags.end());
  }
}

engine::ContentError AtFile(const std::string& file, std::pair<int, int> at, std::string message) {
  engine::ContentError e;
  e.file = file;
  e.line = at.first;
  e.column = at.second;
  e.message = std::move(message);
  return e;
}

// Validates every tag list file once per content folder, scenes or not: the warnings belong to
// the list's own file.
void SweepTagListFiles(engine::LoadContext& ctx) {
  static std::set<std::string> swept;
  // insert() returns false in `second` when the folder is already in the set, so a run that checks
  // many scenes gives these warnings once.
  if (!swept.insert(engine::ContentDir()).second) return;
  for (const auto& file : TagListFiles()) {
    const std::string shown = "content/lights/" + file.filename().string();
    std::string text, why;
    std::vector<std::string> tags;
    std::vector<engine::ContentError> errors;
    TagListPlaces marks;
    if (!engine::ReadFileText(file.string(), text, why)) {
      ctx.warnings.push_back(AtFile(shown, marks.list, "not a light tag list: " + why));
      continue;
    }
    // `marks` receives the places of the entries, so the warnings below can point at a line and
    // column. A parse failure carries its own places in `errors`.
    if (!LightTagsContainer::Parse(text, shown, tags, errors, &marks)) {
      for (auto& e : errors) ctx.warnings.push_back(AtFile(shown, {e.line, e.column}, "not a light tag list: " + e.message));
      continue;
    }
    // Validation edits its argument in place, so it runs on a copy and `tags` keeps the names as
    // the file has them, in the order `marks` knows them.
    std::vector<std::string> fixed = tags;
    const int reserved = ValidateTagList(fixed);
    for (const auto& change : DescribeChanges(tags, fixed, reserved))
      ctx.warnings.push_back(
          AtFile(shown, marks.For(change.entry), change.text + " (gloam fix-light-tags " + shown + ")"));
  }
}

void ForEachComponent(engine::Scene& scene, const std::function<void(engine::Component&)>& fn) {
  for (const auto& o : scene.objects())
    for (const auto& c : o->components()) fn(*c);
}

}  // namespace

// Reads, parses and validates the list, and replaces the file only when DescribeChanges has
// something to report.
int FixLightTagsFile(const std::string& path) {
  std::string text, error;
  if (!engine::ReadFileText(path, text, error)) {
    std::printf("fix-light-tags: %s %s\n", path.c_str(), error.c_str());
    return 1;
  }
  std::vector<std::string> tags;
  if (!LightTagsContainer::Parse(text, tags, error)) {
    std::printf("fix-light-tags: %s: %s\n", path.c_str(), error.c_str());
    return 1;
  }
  const std::vector<std::string> before = tags;
  const int reserved = ValidateTagList(tags);
  const auto changes = DescribeChanges(before, tags, reserved);
  // Deciding by the described changes leaves a valid file byte for byte as it was, even if its
  // layout differs from what is written below.
  if (changes.empty()) {
    std::printf("fix-light-tags: %s: valid, unchanged\n", path.c_str());
    return 0;
  }
  for (const auto& c : changes) std::printf("fix-light-tags: %s: %s\n", path.c_str(), c.text.c_str());

  // Keep the file's opening comment lines; the list itself is rewritten.
  std::string head;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    // Matches '#' in the first column only, so a blank line or an indented comment already ends
    // the head. Comments further down are not carried over.
    if (line.rfind('#', 0) != 0) break;
    head += line + "\n";
  }
  std::string out = "Tags:";
  // Quoting keeps a name a plain string when YAML would otherwise read it as something else, such
  // as a number or a boolean.
  for (const auto& t : tags) out += "\n  - " + engine::YamlQuoted(t);
  // A bare "Tags:" would read as null in YAML; "[]" keeps it an empty list.
  if (tags.empty()) out += " []";

  // Written aside and renamed over the original, so a failed write never leaves half a file.
  const std::string tmp = path + ".tmp";
  {
    // Binary mode writes line ends unchanged, and truncation drops the remains of an earlier
    // temporary file.
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    f << head << out << "\n";
    // Flushing before the test brings errors from buffered data into the stream state, where `!f`
    // sees them.
    f.flush();
    if (!f) {
      std::error_code ec;
      fs::remove(tmp, ec);
      std::printf("fix-light-tags: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  std::error_code ec;
  // The block above has closed the stream by now, so the complete file is on its way to disk under
  // its temporary name before it takes the place of the old one.
  fs::rename(tmp, path, ec);
  if (ec) {
    fs::remove(tmp, ec);
    std::printf("fix-light-tags: cannot replace %s\n", path.c_str());
    return 1;
  }
  std::printf("fix-light-tags: %s: rewritten with %zu tags\n", path.c_str(), tags.size());
  return 0;
}

// Works in two passes: the first gathers the lists of the managers, the second checks stored tags
// against them. Merging the passes would give false warnings for components visited before the
// manager that declares their tag.
void CheckLightContent(engine::Scene& scene, engine::LoadContext& ctx) {
  const engine::SourceMark nowhere;
  SweepTagListFiles(ctx);
  // "ALL" starts out as declared: lists may not hold it, but a component's tag field may.
  std::set<std::string> declared{kAllTag};
  CollectDeclaredLists(declared);

  // Tag lists the scene's managers use: declared names, and what validation would change.
  std::set<std::string> reported;
  int managers = 0;
  ForEachComponent(scene, [&](engine::Component& c) {
    auto* m = dynamic_cast<LightManager*>(&c);
    if (!m) return;
    // Testing for exactly 2 gives one warning however many managers the scene has.
    if (++managers == 2)
      ctx.Warning(nowhere, c.object().path() + ": a second LightManager; light actions reach only the first one found");
    for (const auto& asset : m->TagContainers) {
      if (!asset) continue;
      // Comes before the duplicate test below, which only limits the warnings to one per asset
      // path.
      declared.insert(asset->Tags.begin(), asset->Tags.end());
      if (!reported.insert(asset.path()).second) continue;
      // Matches files directly in lights/, as TagListFiles does: "lights/a.yaml" is skipped here,
      // "lights/demo/a.yaml" is not.
      if (fs::path(asset.path()).parent_path() == "lights" && engine::CanReadFile(engine::ContentPath(asset.path())))
        continue;  // swept with its own file
      // The asset may be shared and this check must not change it, so a copy is validated.
      std::vector<std::string> tags = asset->Tags;
      const int reserved = ValidateTagList(tags);
      for (const auto& change : DescribeChanges(asset->Tags, tags, reserved))
        ctx.Warning(nowhere, "light tag list " + asset.path() + ": " + change.text +
                                 " (gloam fix-light-tags content/" + asset.path() + ")");
    }
  });

  ForEachComponent(scene, [&](engine::Component& c) {
    const std::string where = c.object().path() + ": " + c.kind().name;
    // Stored tags outside every declared list: the run-time lookup will not find them.
    for (const auto& f : engine::SchemaOf(c.kind()).fields) {
      // Tag fields are recognised by the choice list they offer, not by their name, so a new
      // component's tag field is covered once it uses the same list.
      if (f.choiceList != LightTagPopup().ChoiceList()) continue;
      const std::string value = f.show(&c);
      if (auto* a = dynamic_cast<LightAction*>(&c); a && a->ActionOn != LightAction::ActionsSelect::Tag)
        continue;  // the tag is not used
      if (!declared.count(value))
        ctx.Warning(nowhere, where + "." + f.name + ": light tag \"" + value +
                                 "\" is not in any declared light tag list");
    }
    if (auto* g = dynamic_cast<LightGroupController*>(&c))
      for (const auto& w : g->ValidationWarnings()) ctx.Warning(nowhere, where + ": " + w);
    if (auto* s = dynamic_cast<LightSwitchController*>(&c)) {
      const float off = s->switchOffRotation(), on = s->switchOnRotation();
      // The range is half open: 0 is accepted and 360 is not. An angle stored as -90 reads back as
      // 270, so a comparison with -90 cannot match.
      if (off < 0 || off >= 360)
        ctx.Warning(nowhere, where + "._switchOffRotation: " + std::to_string(off) +
                                 " never reads back (angles read 0..360): the lever never counts as off");
      if (on < 0 || on >= 360)
        ctx.Warning(nowhere, where + "._switchOnRotation: " + std::to_string(on) +
                                 " is outside 0..360");
    }
  });
}

void RegisterLightContentCheck() {
  static bool registered = false;
  if (registered) return;
  // Set before registering, so later calls return above and the check is not added twice.
  registered = true;
  engine::RegisterContentCheck(CheckLightContent);
}

}  // namespace Quorvel
