// stb_image's PNG reader, once for the window tests, which read the host's screenshots.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
