// Emscripten's al.h and alc.h (OpenAL 1.1's own) lack the calling-convention names that the
// effects extension's header uses; they mean nothing here. Only the browser build sees this folder.
#pragma once
#include <AL/al.h>
#include <AL/alc.h>
#ifndef AL_APIENTRY
#define AL_APIENTRY
#endif
#ifndef ALC_APIENTRY
#define ALC_APIENTRY
#endif
#include_next <AL/efx.h>
