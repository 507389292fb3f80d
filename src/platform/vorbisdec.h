// Ogg Vorbis decoding from a file image in memory (libvorbisfile).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class cVorbisDecoder {
public:
    cVorbisDecoder();
    ~cVorbisDecoder();
    cVorbisDecoder(const cVorbisDecoder&) = delete;
    cVorbisDecoder& operator=(const cVorbisDecoder&) = delete;

    // Takes the whole file. False with a reason when it is not Ogg Vorbis or is damaged.
    bool Open(std::vector<uint8_t> bytes, std::string& error);
    int Channels() const;
    long Rate() const;
    // Up to 'frames' frames, interleaved by channel, into out. The number of frames read, 0 at
    // the end of the stream, -1 when the stream is damaged there.
    int Read(float* out, int frames);
    bool Rewind();  // back to the first sample

    struct cImpl;  // the stream state, reached by libvorbisfile's callbacks

private:
    std::unique_ptr<cImpl> m_p;
};

}  // namespace platform
