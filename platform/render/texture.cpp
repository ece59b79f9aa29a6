// Texture decoding (stb_image) and the readable copy.
#include "render/texture.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_NO_HDR
#define STBI_NO_PSD
#define STBI_NO_PIC
#define STBI_NO_PNM
#define STBI_NO_GIF
// The decoders refuse larger sides themselves, before they allocate anything.
#define STBI_MAX_DIMENSIONS 4096
// The decoders copy zero bytes out of a null buffer now and then (a harmless memcpy the
// sanitizer still names), and their code trips GCC's flow analysis at -O3; everything else in
// them stays checked.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((no_sanitize("nonnull-attribute"))), apply_to = function)
#endif
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop
#if defined(__clang__)
#pragma clang attribute pop
#endif

#include "content/files.h"
#include "core/log.h"

namespace engine {

// Decodes image bytes into RGBA8 rows and manages when the copy in main memory may go. Loading
// runs from file through Decode to a Texture that remembers its path; Uploaded then frees pixels
// the file can give back, and pixels() or PixelsForUpload reads them again. An edit sets edited_
// and cuts the tie to the file, while released_ makes the texture unreadable to callers. Changes
// by SetPixel need Apply to raise version_; SetPixels raises it itself.
void (*g_releaseTextureHandle)(uint32_t handle) = nullptr;
namespace {
std::atomic<bool> g_keepDecoded{true};  // set before loading starts; read by loader threads
}  // namespace

const std::vector<std::pair<const char*, FilterMode>>& EnumNames<FilterMode>::values() {
  static const std::vector<std::pair<const char*, FilterMode>> v{
      {"Point", FilterMode::Point}, {"Bilinear", FilterMode::Bilinear}, {"Trilinear", FilterMode::Trilinear}};
  return v;
}
const std::vector<std::pair<const char*, TextureWrap>>& EnumNames<TextureWrap>::values() {
  static const std::vector<std::pair<const char*, TextureWrap>> v{{"Repeat", TextureWrap::Repeat},
                                                                   {"Clamp", TextureWrap::Clamp}};
  return v;
}

// Sides below 1 become 1, so Texture(0, 5) is 1x5 with 20 bytes of 255.
Texture::Texture(int width, int height) : width_(std::max(width, 1)), height_(std::max(height, 1)) {
  pixels_.assign(static_cast<size_t>(width_) * height_ * 4, 255);
}

Texture::~Texture() {
  // A handle means something only in the context that made it; in a newer one the same number
  // could name another texture.
  if (gpuHandle && gpuContext == g_gpuContext && g_releaseTextureHandle) g_releaseTextureHandle(gpuHandle);
}

std::shared_ptr<Texture> Texture::Decode(const uint8_t* data, size_t size, std::string& error) {
  // This limit also keeps the casts of size to int below in range.
  if (size > kMaxImageBytes) {
    error = "the image file is larger than " + std::to_string(kMaxImageBytes >> 20) + " MB";
    return nullptr;
  }
  int w = 0, h = 0, n = 0;
  // A few bytes of header can claim any size: check it before the decoder allocates for it.
  if (stbi_info_from_memory(data, static_cast<int>(size), &w, &h, &n) &&
      (w > kMaxImageSide || h > kMaxImageSide || w <= 0 || h <= 0)) {
    error = "the image claims " + std::to_string(w) + "x" + std::to_string(h) + " pixels; at most " +
            std::to_string(kMaxImageSide) + " on a side";
    return nullptr;
  }
  // The flag is per thread, so loader threads decoding at the same time do not disturb each other.
  stbi_set_flip_vertically_on_load_thread(1);  // rows bottom to top, as the device wants them
  unsigned char* rgba = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &n, 4);
  if (!rgba) {
    const char* why = stbi_failure_reason();  // some decoders give up without saying why
    error = std::string("cannot decode image: ") + (why ? why : "not an image it can read");
    return nullptr;
  }
  // The header check above is skipped when stbi_info cannot read the header, so the decoded size
  // is checked as well.
  if (w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide) {
    stbi_image_free(rgba);
    error = "the image is " + std::to_string(w) + "x" + std::to_string(h) + " pixels; at most " +
            std::to_string(kMaxImageSide) + " on a side";
    return nullptr;
  }
  auto t = std::make_shared<Texture>();
  t->width_ = w;
  t->height_ = h;
  t->pixels_.assign(rgba, rgba + static_cast<size_t>(w) * h * 4);
  stbi_image_free(rgba);
  return t;
}

namespace {
// Opens fullPath but names relPath in errors. It leaves file_ unset, so the result is not
// reloadable until LoadAsset sets it.
std::shared_ptr<Texture> ReadTextureFile(const std::string& fullPath, const std::string& relPath,
                                         std::string& error) {
  std::vector<uint8_t> bytes;
  std::string why;
  if (!ReadFile(fullPath, bytes, why)) {
    error = "texture file '" + relPath + "' " + why;
    return nullptr;
  }
  auto t = Texture::Decode(bytes.data(), bytes.size(), why);
  if (!t) error = "texture '" + relPath + "': " + why;
  return t;
}
}  // namespace

std::shared_ptr<Texture> Texture::LoadAsset(const std::string& fullPath, const std::string& relPath,
                                            std::string& error) {
  auto t = ReadTextureFile(fullPath, relPath, error);
  // Must come before Uploaded(), which frees the pixels only when file_ is set.
  if (t) t->file_ = fullPath;
  if (t && !g_keepDecoded.load(std::memory_order_relaxed)) t->Uploaded();
  return t;
}

void Texture::KeepDecodedPixels(bool keep) { g_keepDecoded = keep; }

const std::vector<uint8_t>& Texture::pixels() const {
  // The released_ test keeps a released texture empty here, though PixelsForUpload can still read
  // its file for a new device.
  if (pixels_.empty() && reloadable() && !released_) PixelsForUpload();
  return pixels_;
}

bool Texture::PixelsForUpload() const {
  if (!pixels_.empty()) return true;
  if (!reloadable()) return false;
  std::string error;
  auto again = ReadTextureFile(file_, file_, error);
  // Pixels of another size would not match width_ and height_, which GetPixel uses for indexing
  // and bounds.
  if (!again || again->width_ != width_ || again->height_ != height_) {
    Log::Warning(again ? "texture '" + file_ + "' changed size on disk; it stays as it was" : error);
    return false;
  }
  pixels_ = std::move(again->pixels_);
  return true;
}

void Texture::Uploaded() const {
  // Edited textures and those made in code keep their pixels, since no file could give them back.
  if (reloadable()) {
    pixels_.clear();
    pixels_.shrink_to_fit();
  }
}

Color Texture::GetPixel(int x, int y) const {
  pixels();
  if (pixels_.empty() || x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
  // Row 0 is the bottom one; at width 4, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
  const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Texture::SetPixel(int x, int y, const Color& c) {
  // Has to run before edited_ is set: an edited texture is no longer reloadable, so its missing
  // pixels would not be read back.
  pixels();
  if (pixels_.empty() || x < 0 || y < 0 || x >= width_ || y >= height_) return;
  edited_ = true;
  uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
  // Rounds to the nearest step after clamping: 0.5 gives 127.5 and is stored as 128.
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(std::lround(std::clamp(c[i], 0.0f, 1.0f) * 255));
}

void Texture::SetPixels(std::vector<uint8_t> rgba, int width, int height) {
  // A buffer of the wrong length is ignored and the old pixels stay; 2x2 needs exactly 16 bytes.
  if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4) return;
  pixels_ = std::move(rgba);
  width_ = width;
  height_ = height;
  edited_ = true;
  // New pixels make a released texture readable again.
  released_ = false;
  ++version_;
  rebuildMips_ = true;
}

void Texture::Apply(bool updateMipmaps, bool makeNoLongerReadable) {
  if (!isReadable()) return;
  if (pixels_.empty()) {
    // The device already holds what the file holds: nothing to send again.
    if (makeNoLongerReadable) released_ = true;
    return;
  }
  ++version_;
  rebuildMips_ = updateMipmaps;
  // Each Apply overwrites this, so a later call without the release cancels one still waiting for
  // its upload.
  releaseAfterUpload_ = makeNoLongerReadable;
  // Without a device nothing will ever upload, so release at once.
  if (makeNoLongerReadable && !g_releaseTextureHandle) DropReadableCopy();
}

void Texture::DropReadableCopy() {
  pixels_.clear();
  pixels_.shrink_to_fit();
  releaseAfterUpload_ = false;
  // From here isReadable() is false even for a texture with a file, until SetPixels supplies new
  // pixels.
  released_ = true;
}

}  // namespace engine
