/*
 * Wraps one FluidSynth instance that renders into caller buffers instead of an audio driver. All
 * library objects live in cImpl, and Open replaces cImpl with a fresh one, so a reopen or a failed
 * open frees every earlier settings, synthesizer and player object through cImpl's destructor.
 * Every other method checks for a synthesizer or player first and does nothing without one; Render
 * then writes silence. The file player drives the same synthesizer, so its notes are heard only
 * through Render.
 */
#include "platform/synth.h"

#include <fluidsynth.h>

#include <algorithm>
#include <mutex>

namespace platform {

struct cSynth::cImpl {
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    fluid_player_t* player = nullptr;
    std::vector<uint8_t> image;
    bool bLoaded = false;
    // Frees in reverse order of making: the player before the synthesizer it drives, the
    // synthesizer before the settings it was made from.
    ~cImpl() {
        if (player) delete_fluid_player(player);
        if (synth) delete_fluid_synth(synth);
        if (settings) delete_fluid_settings(settings);
    }
};

namespace {
void QuietLogs() {
    static std::once_flag once;
    // call_once runs this once per process however many synthesizers are opened; a null function
    // for each level leaves FluidSynth with no log output.
    std::call_once(once, [] {
        for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
            fluid_set_log_function(level, nullptr, nullptr);
    });
}
}  // namespace

cSynth::cSynth() : m_p(std::make_unique<cImpl>()) {}
cSynth::~cSynth() = default;

bool cSynth::Open(const std::string& soundFont, int rate, std::string& error) {
    QuietLogs();
    m_p = std::make_unique<cImpl>();
    m_p->settings = new_fluid_settings();
    if (!m_p->settings) {
        error = "no memory for the synthesizer";
        return false;
    }
    fluid_settings_setnum(m_p->settings, "synth.sample-rate", double(rate));
    fluid_settings_setint(m_p->settings, "synth.cpu-cores", 1);
    // With the library's own locking off, every call on this synthesizer must come from one thread
    // at a time.
    fluid_settings_setint(m_p->settings, "synth.threadsafe-api", 0);  // one thread calls it
    fluid_settings_setstr(m_p->settings, "player.timing-source", "sample");
    fluid_settings_setint(m_p->settings, "player.reset-synth", 1);
    // Samples load with the first preset that uses them: the soundfont opens in a fraction of
    // the time and memory, and renders the same bytes.
    fluid_settings_setint(m_p->settings, "synth.dynamic-sample-loading", 1);
    m_p->synth = new_fluid_synth(m_p->settings);
    if (!m_p->synth) {
        error = "the synthesizer cannot be made";
        // Resetting to an empty cImpl frees the settings already made and leaves IsOpen false.
        m_p = std::make_unique<cImpl>();
        return false;
    }
    if (fluid_synth_sfload(m_p->synth, soundFont.c_str(), 1) == FLUID_FAILED) {
        error = "soundfont " + soundFont + " cannot be loaded";
        m_p = std::make_unique<cImpl>();
        return false;
    }
    return true;
}

bool cSynth::IsOpen() const { return m_p->synth != nullptr; }

void cSynth::ShortMessage(uint32_t msg) {
    fluid_synth_t* s = m_p->synth;
    if (!s) return;
    // Example: 0x00403C90 gives status 0x90 (note on, channel 0), key 0x3C and velocity 0x40; each
    // data byte is cut to 7 bits.
    int status = int(msg & 0xFF), d1 = int((msg >> 8) & 0x7F), d2 = int((msg >> 16) & 0x7F);
    int ch = status & 0x0F;
    switch (status & 0xF0) {
    case 0x80: fluid_synth_noteoff(s, ch, d1); break;
    case 0x90: fluid_synth_noteon(s, ch, d1, d2); break;
    case 0xA0: fluid_synth_key_pressure(s, ch, d1, d2); break;
    case 0xB0: fluid_synth_cc(s, ch, d1, d2); break;
    case 0xC0: fluid_synth_program_change(s, ch, d1); break;
    case 0xD0: fluid_synth_channel_pressure(s, ch, d1); break;
    // Pitch bend joins the two 7-bit data bytes, low byte first: d1 0 and d2 0x40 make 8192, the
    // middle value.
    case 0xE0: fluid_synth_pitch_bend(s, ch, d1 | (d2 << 7)); break;
    default: break;  // system messages are not sent to the synthesizer
    }
}

void cSynth::SysEx(const uint8_t* data, int len) {
    if (m_p->synth && len > 0)
        fluid_synth_sysex(m_p->synth, reinterpret_cast<const char*>(data), len, nullptr, nullptr, nullptr, 0);
}

void cSynth::AllNotesOff() {
    if (m_p->synth) fluid_synth_all_notes_off(m_p->synth, -1);
}

void cSynth::Reset() {
    if (m_p->synth) fluid_synth_system_reset(m_p->synth);
}

void cSynth::Render(float* out, int frames) {
    if (!m_p->synth) {
        // out holds two floats per frame, so the silence covers 2 * frames values.
        std::fill(out, out + 2 * size_t(frames), 0.0f);
        return;
    }
    // FluidSynth renders at most a few thousand frames per call reliably; go in slices.
    while (frames > 0) {
        int n = frames < 4096 ? frames : 4096;
        // Left goes to the even indices and right to the odd ones of the same buffer (offsets 0
        // and 1, stride 2); 10000 frames go as slices of 4096, 4096 and 1808.
        fluid_synth_write_float(m_p->synth, n, out, 0, 2, out, 1, 2);
        out += 2 * n;
        frames -= n;
    }
}

bool cSynth::PlayerLoad(const std::vector<uint8_t>& smf) {
    PlayerUnload();
    if (!m_p->synth) return false;
    m_p->player = new_fluid_player(m_p->synth);
    if (!m_p->player) return false;
    // The file bytes are kept in cImpl next to the player that reads them, and are released with
    // it.
    m_p->image = smf;
    if (fluid_player_add_mem(m_p->player, m_p->image.data(), m_p->image.size()) != FLUID_OK) {
        PlayerUnload();
        return false;
    }
    m_p->bLoaded = true;
    return true;
}

void cSynth::PlayerPlay(bool bLoop) {
    if (!m_p->player) return;
    // A loop count of -1 repeats without end; 1 plays the file once.
    fluid_player_set_loop(m_p->player, bLoop ? -1 : 1);
    fluid_player_play(m_p->player);
}

void cSynth::PlayerPause() {
    if (!m_p->player) return;
    fluid_player_stop(m_p->player);
    // Notes still sounding when the player stops are silenced here; the position is left as it is.
    AllNotesOff();
}

void cSynth::PlayerUnload() {
    if (m_p->player) {
        fluid_player_stop(m_p->player);
        delete_fluid_player(m_p->player);
        m_p->player = nullptr;
        // Notes started by the forgotten file are silenced, so none hang on after it.
        AllNotesOff();
    }
    m_p->bLoaded = false;
}

bool cSynth::PlayerPlaying() const {
    return m_p->player && fluid_player_get_status(m_p->player) == FLUID_PLAYER_PLAYING;
}

}  // namespace platform
