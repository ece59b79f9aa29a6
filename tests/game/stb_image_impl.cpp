// stb_image, compiled once for the window tests that read screenshots.
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
