// The sound output device: SDL's default device, 44,100 Hz stereo 32-bit float. The render
// function runs on SDL's audio thread and writes every frame it is asked for.
#pragma once
#include <string>

namespace platform {

constexpr int AUDIO_RATE = 44100;
using AudioRenderFn = void (*)(float* out, int frames, void* user);

// False with a reason when there is no device or it cannot be opened. At most one is open.
bool OpenAudioOutput(AudioRenderFn fn, void* user, std::string& error);
// Stops the callbacks (none runs after the return) and closes the device.
void CloseAudioOutput();
bool IsAudioOutputOpen();

}  // namespace platform
