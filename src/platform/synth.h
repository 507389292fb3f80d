// The General MIDI synthesizer (FluidSynth without an audio driver, on one core). Its output is
// a pure function of the messages given and the frames rendered: the file player is timed by
// rendered samples, not by the clock.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// The soundfont Debian installs with timgm6mb-soundfont.
constexpr const char* DEFAULT_SOUNDFONT = "/usr/share/sounds/sf2/TimGM6mb.sf2";

class cSynth {
public:
    cSynth();
    ~cSynth();
    cSynth(const cSynth&) = delete;
    cSynth& operator=(const cSynth&) = delete;

    // Makes the synthesizer at 'rate' Hz with the soundfont; false with a reason.
    bool Open(const std::string& soundFont, int rate, std::string& error);
    bool IsOpen() const;

    // A channel message: status | data1 << 8 | data2 << 16.
    void ShortMessage(uint32_t msg);
    // A system-exclusive message without its F0 and F7 bytes.
    void SysEx(const uint8_t* data, int len);
    void AllNotesOff();
    void Reset();  // every channel back to its start state
    // Writes (does not add) 'frames' interleaved stereo frames.
    void Render(float* out, int frames);

    // The file player: one standard MIDI file image at a time.
    bool PlayerLoad(const std::vector<uint8_t>& smf);
    void PlayerPlay(bool bLoop);   // from where it stopped
    void PlayerPause();            // keeps the position
    void PlayerUnload();           // stops and forgets the file
    bool PlayerPlaying() const;

private:
    struct cImpl;
    std::unique_ptr<cImpl> m_p;
};

}  // namespace platform
