/*
 * Owns the one SDL audio device. OpenAudioOutput stores the render function and its user pointer
 * in file statics, opens the default device for float stereo at AUDIO_RATE, and unpauses it.
 * Callback then passes each buffer on as frames, or writes silence when no function is set.
 * CloseAudioOutput clears the same statics and quits the audio subsystem, so each successful open
 * is paired with one init and one quit.
 */
#include "platform/audio.h"

#include <SDL.h>

namespace platform {
namespace {

SDL_AudioDeviceID g_device = 0;
AudioRenderFn g_fn = nullptr;
void* g_user = nullptr;

void Callback(void*, Uint8* stream, int len) {
    // A frame is two floats, so a 8192-byte buffer is 8192 / 8 = 1024 frames.
    int frames = len / int(2 * sizeof(float));
    if (g_fn) g_fn(reinterpret_cast<float*>(stream), frames, g_user);
    else SDL_memset(stream, 0, size_t(len));
}

}  // namespace

bool OpenAudioOutput(AudioRenderFn fn, void* user, std::string& error) {
    // Closing first keeps at most one device open.
    if (g_device) CloseAudioOutput();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return false;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = AUDIO_RATE;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = Callback;
    g_fn = fn;
    g_user = user;
    // SDL converts to whatever the hardware takes, so the callback always sees our format.
    g_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!g_device) {
        error = SDL_GetError();
        g_fn = nullptr;
        g_user = nullptr;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    SDL_PauseAudioDevice(g_device, 0);
    return true;
}

void CloseAudioOutput() {
    if (!g_device) return;
    SDL_CloseAudioDevice(g_device);
    g_device = 0;
    g_fn = nullptr;
    g_user = nullptr;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool IsAudioOutputOpen() { return g_device != 0; }

}  // namespace platform
