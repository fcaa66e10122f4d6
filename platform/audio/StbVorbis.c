/* The Ogg Vorbis decoder, compiled once as C. */
#include <stb/stb_vorbis.h>
