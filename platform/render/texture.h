// Textures: decoded pixels (the readable copy), sampling settings and the device upload. Loaded
// from PNG/JPEG/TGA files under content/ or made in code. A texture read from a file and never
// edited keeps no pixels in main memory once the device has them: its file is the copy, read
// again when the pixels are asked for or a new context needs them.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "content/codecs.h"
#include "content/picture.h"

namespace engine {

enum class FilterMode : uint8_t { Point, Bilinear, Trilinear };
enum class TextureWrap : uint8_t { Repeat, Clamp };
enum class TextureDimension : uint8_t { Tex2D, Cube };

class Texture {
 public:
  Texture() = default;
  // A blank RGBA texture of the given size (opaque white).
  Texture(int width, int height);
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  // Asset loader (worker-thread safe: decodes only; the upload happens at first draw).
  static std::shared_ptr<Texture> LoadAsset(const std::string& fullPath, const std::string& relPath,
                                            std::string& error);
  // Off for runs that will never draw (`gloam --headless`): a file's texture is decoded at load,
  // so a broken file is still an error there, and then leaves main memory until asked for.
  static void KeepDecodedPixels(bool keep);
  // Larger images are refused: a phone has no room for them and no content needs them.
  static constexpr int kMaxImageSide = 4096;
  static constexpr size_t kMaxImageBytes = size_t{32} << 20;
  // Decodes an image held in memory (PNG, JPEG, TGA, BMP). Null with `error` on failure.
  static std::shared_ptr<Texture> Decode(const uint8_t* data, size_t size, std::string& error);

  int width() const { return width_; }
  int height() const { return height_; }
  TextureDimension dimension() const { return dimension_; }

  FilterMode filterMode = FilterMode::Bilinear;
  // anisotropic filtering level [1..16]; the quality level caps it
  int anisoLevel = 1;
  TextureWrap wrap = TextureWrap::Repeat;
  bool mipmaps = true;

  // The readable copy: RGBA8, rows bottom to top. False once released by Apply.
  bool isReadable() const { return !pixels_.empty() || (reloadable() && !released_); }
  // The pixels, read from the file again when they are not in memory (empty when unreadable or
  // the file no longer decodes). Main thread.
  const std::vector<uint8_t>& pixels() const;
  Color GetPixel(int x, int y) const;   // clear black when unreadable or out of range
  void SetPixel(int x, int y, const Color& c);
  void SetPixels(std::vector<uint8_t> rgba, int width, int height);

  // Sends the readable copy to the device again (at the next draw). With `updateMipmaps` false the
  // mip chain is not rebuilt (levels built before stay). `makeNoLongerReadable` releases the copy
  // in main memory after the upload; later Apply calls then have nothing to send and do nothing.
  void Apply(bool updateMipmaps = true, bool makeNoLongerReadable = false);

  // For back ends: bumped whenever pixels or sampling settings change; the device re-uploads
  // or re-parameterises when its copy is older.
  uint64_t version() const { return version_; }
  bool wantsMipRebuild() const { return rebuildMips_; }
  bool releaseAfterUpload() const { return releaseAfterUpload_; }
  void DropReadableCopy();  // called by the device after an upload asked to release it
  // The pixels again for a device that has none of them (a new context): from memory, else from
  // the file. False when neither has them.
  bool PixelsForUpload() const;
  // Called by the device after an upload: a copy the file can give back leaves main memory.
  void Uploaded() const;
  // Read from a file and not edited since: its pixels can always be read back from there.
  bool reloadable() const { return !file_.empty() && !edited_; }
  bool inMemory() const { return !pixels_.empty(); }

  // Device handle (opaque to everyone but the back end).
  mutable uint32_t gpuHandle = 0;
  mutable uint64_t gpuVersion = 0;
  mutable int gpuSampler = -1;  // packed filter/aniso/wrap last applied
  mutable bool gpuHasMips = false;
  mutable bool gpuOpaque = true;  // every texel opaque at the last upload (it may join the depth pre-pass)
  mutable uint32_t gpuContext = 0;  // which device made the handle

 private:
  int width_ = 0, height_ = 0;
  TextureDimension dimension_ = TextureDimension::Tex2D;
  mutable std::vector<uint8_t> pixels_;
  std::string file_;       // full path it was read from; empty for textures made in code
  bool edited_ = false;    // pixels changed since the file was read
  bool released_ = false;  // Apply asked for the copy to go
  uint64_t version_ = 1;
  bool rebuildMips_ = true;
  bool releaseAfterUpload_ = false;
};

template <>
struct EnumNames<FilterMode> {
  static const std::vector<std::pair<const char*, FilterMode>>& values();
};
template <>
struct EnumNames<TextureWrap> {
  static const std::vector<std::pair<const char*, TextureWrap>>& values();
};

// Set by the GL back end: frees device copies of textures that go away (main thread).
extern void (*g_releaseTextureHandle)(uint32_t handle);
extern uint32_t g_gpuContext;  // the live device's id (see mesh.h)

}  // namespace engine
