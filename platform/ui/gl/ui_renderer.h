// Draws the interface's draw list with GL (GLES 3.0 or desktop GL 3.3 core) through libepoxy,
// over whatever the frame already holds. Needs a current GL context for its whole life.
#pragma once
#include <cstdint>
#include <memory>

namespace engine {

struct UiDrawList;

class UiRenderer {
 public:
  UiRenderer();
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;
  // Draws into the bound framebuffer of `width` × `height` pixels (origin bottom left).
  void Draw(const UiDrawList& list, int width, int height);
  bool ok() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The window run's interface hook: builds the current engine's draw list for a drawable of
// `width` × `height` pixels and draws it (the renderer is made on first use, in that context).
void DrawInterface(int width, int height);
// Releases the hook's renderer while its context is still current.
void ReleaseInterfaceRenderer();

}  // namespace engine
