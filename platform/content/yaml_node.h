// The parser's side of Node, for the content library's own sources only.
#pragma once
#include <yaml-cpp/yaml.h>

#include "content/node.h"

struct engine::Node::Impl {
  YAML::Node node;
};
struct engine::Node::const_iterator::Impl {
  YAML::const_iterator it;
};

namespace engine {
Node Wrap(const YAML::Node& n);
inline const YAML::Node& Yaml(const Node& n) { return n.impl().node; }
}  // namespace engine
