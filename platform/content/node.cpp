// Node over the YAML library's nodes.
#include "content/yaml_node.h"

#include <new>

namespace engine {

// These limits repeat the size and alignment of `raw_` in node.h, where Impl is only declared.
// Change both together, or the placement news below could write past the array.
static_assert(sizeof(Node::Impl) <= 64 && alignof(Node::Impl) <= 8, "Node's storage is too small for the parser's node");
static_assert(sizeof(Node::const_iterator::Impl) <= 96 && alignof(Node::const_iterator::Impl) <= 8,
              "Node::const_iterator's storage is too small for the parser's iterator");

Node::Node() { new (raw_) Impl{}; }
Node::Node(const Node& o) { new (raw_) Impl{o.impl()}; }
Node& Node::operator=(const Node& o) {
  // Rebinds instead of assigning through: YAML's assignment would write into the shared tree.
  if (this != &o) {
    // The old Impl has to be destroyed before its bytes are reused; on self-assignment that would
    // destroy the source too, hence the test.
    impl().~Impl();
    new (raw_) Impl{o.impl()};
  }
  return *this;
}
Node::~Node() { impl().~Impl(); }

// `out` already holds a live null node, so that one is destroyed before the wrapper of `n` takes
// its storage.
Node Wrap(const YAML::Node& n) {
  Node out;
  out.impl().~Impl();
  new (&out.impl()) Node::Impl{n};
  return out;
}

bool Node::IsDefined() const { return impl().node.IsDefined(); }
bool Node::IsNull() const { return impl().node.IsNull(); }
bool Node::IsScalar() const { return impl().node.IsScalar(); }
bool Node::IsSequence() const { return impl().node.IsSequence(); }
bool Node::IsMap() const { return impl().node.IsMap(); }
const std::string& Node::Scalar() const { return impl().node.Scalar(); }
const std::string& Node::Tag() const { return impl().node.Tag(); }
size_t Node::size() const { return impl().node.size(); }
Node Node::operator[](size_t index) const {
  const YAML::Node& n = impl().node;
  return Wrap(n[index]);
}
Node Node::operator[](std::string_view key) const {
  // Going through a const node picks the parser's read-only lookup: a missing key gives an
  // undefined node, where the non-const one could add the key to the shared tree.
  const YAML::Node& n = impl().node;
  return Wrap(n[std::string(key)]);
}
SourceMark Node::Mark() const {
  const YAML::Node& n = impl().node;
  if (!n.IsDefined()) return {};
  const YAML::Mark m = n.Mark();
  return {m.line >= 0 ? m.line + 1 : 0, m.column >= 0 ? m.column + 1 : 0};
}

Node::const_iterator Node::begin() const {
  const_iterator it;
  it.impl().it = impl().node.begin();
  return it;
}
Node::const_iterator Node::end() const {
  const_iterator it;
  it.impl().it = impl().node.end();
  return it;
}

Node::const_iterator::const_iterator() { new (raw_) Impl{}; }
// Only the position is copied; `fresh_` starts false, so the copy builds its own entry when
// dereferenced.
Node::const_iterator::const_iterator(const const_iterator& o) { new (raw_) Impl{o.impl()}; }
Node::const_iterator& Node::const_iterator::operator=(const const_iterator& o) {
  if (this != &o) impl() = o.impl(), fresh_ = false;
  return *this;
}
Node::const_iterator::~const_iterator() { impl().~Impl(); }
// The entry is converted on the first dereference and kept, so `it->first` and `it->second` share
// one conversion. The reference points into the iterator: it must not outlive it, and its contents
// change on the first dereference after an increment.
const Node::Entry& Node::const_iterator::operator*() const {
  if (!fresh_) {
    const auto& v = *impl().it;
    // A list element is a node; a map entry is a pair. The parser's value is both, with the
    // unused side undefined.
    static_cast<Node&>(entry_) = Wrap(static_cast<const YAML::Node&>(v));
    entry_.first = Wrap(v.first);
    entry_.second = Wrap(v.second);
    fresh_ = true;
  }
  return entry_;
}
Node::const_iterator& Node::const_iterator::operator++() {
  ++impl().it;
  fresh_ = false;
  return *this;
}
bool Node::const_iterator::operator==(const const_iterator& o) const { return impl().it == o.impl().it; }

}  // namespace engine
