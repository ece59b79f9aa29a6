// A node of a parsed content file: a map, a list, text or null, with the place it was written.
// Readers outside the content library see only this; the parser stays behind it.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// Where a value was written (1-based; 0 when not known), kept for checks made after reading.
struct SourceMark {
  int line = 0;
  int column = 0;
};

class Node {
 public:
  Node();  // null
  Node(const Node& o);
  Node& operator=(const Node& o);
  ~Node();

  bool IsDefined() const;
  bool IsNull() const;
  bool IsScalar() const;
  bool IsSequence() const;
  bool IsMap() const;
  explicit operator bool() const { return IsDefined(); }

  const std::string& Scalar() const;
  // "!" for quoted text, "?" for a plain scalar.
  const std::string& Tag() const;
  size_t size() const;
  Node operator[](size_t index) const;
  Node operator[](std::string_view key) const;
  Node operator[](const char* key) const { return (*this)[std::string_view(key)]; }
  Node operator[](const std::string& key) const { return (*this)[std::string_view(key)]; }
  // Undefined nodes have no place.
  SourceMark Mark() const;

  // A map entry (`first`, `second`), or a list element (the entry itself).
  struct Entry;
  class const_iterator;
  const_iterator begin() const;
  const_iterator end() const;

  // The parser's node, for the content library's own sources.
  struct Impl;
  Impl& impl() { return *reinterpret_cast<Impl*>(raw_); }
  const Impl& impl() const { return *reinterpret_cast<const Impl*>(raw_); }

 private:
  alignas(8) unsigned char raw_[64];
};

struct Node::Entry : Node {
  Node first, second;
};

class Node::const_iterator {
 public:
  const_iterator();
  const_iterator(const const_iterator& o);
  const_iterator& operator=(const const_iterator& o);
  ~const_iterator();
  const Entry& operator*() const;
  const Entry* operator->() const { return &**this; }
  const_iterator& operator++();
  bool operator==(const const_iterator& o) const;
  bool operator!=(const const_iterator& o) const { return !(*this == o); }

  struct Impl;
  Impl& impl() { return *reinterpret_cast<Impl*>(raw_); }
  const Impl& impl() const { return *reinterpret_cast<const Impl*>(raw_); }

 private:
  alignas(8) unsigned char raw_[96];
  mutable Entry entry_;
  mutable bool fresh_ = false;
};

}  // namespace engine
