/*
 * Decodes an Ogg Vorbis file held whole in memory through libvorbisfile, with read, seek and tell
 * callbacks that work on the byte vector and position kept in cImpl; cImpl itself is the
 * callbacks' data source. Open replaces cImpl, which clears any earlier stream, and fixes the
 * channel count and rate from the first logical stream. Read and Rewind then work on that stream,
 * and Read stops with -1 when a later chained section has another layout.
 */
#include "platform/vorbisdec.h"

#include <vorbis/vorbisfile.h>

#include <cstring>

namespace platform {

struct cVorbisDecoder::cImpl {
    std::vector<uint8_t> bytes;
    size_t pos = 0;
    OggVorbis_File vf{};
    bool bOpen = false;
    int channels = 0;
    long rate = 0;
    ~cImpl() {
        // ov_clear runs only after a successful open, since vf is filled in only then.
        if (bOpen) ov_clear(&vf);
    }
};

namespace {

size_t MemRead(void* ptr, size_t size, size_t nmemb, void* src) {
    auto* p = static_cast<cVorbisDecoder::cImpl*>(src);
    if (size == 0) return 0;
    size_t left = p->bytes.size() - p->pos;
    // fread's rule: only whole items are copied, so with size 4 and 6 bytes left one item is read
    // and 2 bytes stay.
    size_t n = std::min(nmemb, left / size);
    if (n == 0) return 0;
    std::memcpy(ptr, p->bytes.data() + p->pos, n * size);
    p->pos += n * size;
    return n;
}

int MemSeek(void* src, ogg_int64_t off, int whence) {
    auto* p = static_cast<cVorbisDecoder::cImpl*>(src);
    int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? int64_t(p->pos) : int64_t(p->bytes.size());
    int64_t to = base + off;
    // A target outside 0 to the size fails with -1 and leaves the position where it was.
    if (to < 0 || to > int64_t(p->bytes.size())) return -1;
    p->pos = size_t(to);
    return 0;
}

long MemTell(void* src) { return long(static_cast<cVorbisDecoder::cImpl*>(src)->pos); }

}  // namespace

cVorbisDecoder::cVorbisDecoder() : m_p(std::make_unique<cImpl>()) {}
cVorbisDecoder::~cVorbisDecoder() = default;

bool cVorbisDecoder::Open(std::vector<uint8_t> bytes, std::string& error) {
    m_p = std::make_unique<cImpl>();
    if (bytes.empty()) return error = "empty file", false;
    m_p->bytes = std::move(bytes);
    // There is no close callback: the bytes belong to cImpl and go with it.
    ov_callbacks cb{MemRead, MemSeek, nullptr, MemTell};
    int r = ov_open_callbacks(m_p.get(), &m_p->vf, nullptr, 0, cb);
    if (r != 0) {
        error = r == OV_ENOTVORBIS ? "not Ogg Vorbis" : "damaged Ogg Vorbis stream";
        return false;
    }
    m_p->bOpen = true;
    vorbis_info* vi = ov_info(&m_p->vf, -1);
    if (!vi || vi->channels < 1 || vi->rate < 1) {
        error = "damaged Ogg Vorbis stream";
        return false;
    }
    m_p->channels = vi->channels;
    m_p->rate = vi->rate;
    return true;
}

int cVorbisDecoder::Channels() const { return m_p->channels; }
long cVorbisDecoder::Rate() const { return m_p->rate; }

int cVorbisDecoder::Read(float* out, int frames) {
    if (!m_p->bOpen) return -1;
    for (;;) {
        float** pcm = nullptr;
        int section = 0;
        // ov_read_float gives separate arrays per channel of at most frames samples; out must hold
        // frames times Channels() floats.
        long n = ov_read_float(&m_p->vf, &pcm, frames, &section);
        if (n == OV_HOLE) continue;  // a gap in the stream: go on with the next data
        if (n < 0) return -1;
        if (n == 0) return 0;
        // A chained stream may change its layout; only the first layout is played.
        vorbis_info* vi = ov_info(&m_p->vf, section);
        if (!vi || vi->channels != m_p->channels || vi->rate != m_p->rate) return -1;
        int ch = m_p->channels;
        for (long i = 0; i < n; ++i)
            for (int c = 0; c < ch; ++c) out[i * ch + c] = pcm[c][i];
        return int(n);
    }
}

// False when nothing is open or the seek fails.
bool cVorbisDecoder::Rewind() { return m_p->bOpen && ov_pcm_seek(&m_p->vf, 0) == 0; }

}  // namespace platform
