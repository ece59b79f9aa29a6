// stb_image, compiled once for the window tests that read screenshots.
#define STB_IMAGE_IMPLEMENTATION
// The decoder's own code trips GCC's flow analysis at -O3; its warnings are not ours to fix.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop
