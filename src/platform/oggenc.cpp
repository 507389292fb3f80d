/*
 * Encodes interleaved 16-bit PCM into an in-memory Ogg Vorbis stream with libvorbis's
 * quality-based VBR mode. After setup, the three header packets are flushed onto their own pages,
 * then the samples go in 4096-frame chunks, and the encoder's blocks and packets are drained into
 * pages after each chunk. A zero-length write marks the end of input, and the remaining pages are
 * flushed before every state is cleared in reverse order of setup.
 */
#include "platform/oggenc.h"

#include <vorbis/vorbisenc.h>

#include <cstdlib>

namespace platform {

bool EncodeOggVorbis(const std::vector<int16_t>& pcm, int rate, int channels, float quality, std::vector<uint8_t>& out) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    // Fails for a channel count, rate or quality the encoder does not accept; only vi exists yet.
    if (vorbis_encode_init_vbr(&vi, channels, rate, quality) != 0) {
        vorbis_info_clear(&vi);
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 1);

    auto putPage = [&](const ogg_page& og) {
        out.insert(out.end(), og.header, og.header + og.header_len);
        out.insert(out.end(), og.body, og.body + og.body_len);
    };
    ogg_packet hdr, hdrComm, hdrCode;
    vorbis_analysis_headerout(&vd, &vc, &hdr, &hdrComm, &hdrCode);
    ogg_stream_packetin(&os, &hdr);
    ogg_stream_packetin(&os, &hdrComm);
    ogg_stream_packetin(&os, &hdrCode);
    ogg_page og;
    while (ogg_stream_flush(&os, &og)) putPage(og);

    // A trailing partial frame is dropped: 10001 stereo samples give 5000 frames.
    const size_t frames = pcm.size() / size_t(channels);
    const size_t chunk = 4096;
    bool eos = false;
    for (size_t pos = 0; !eos;) {
        // At most 4096 frames per pass; 10000 frames go as 4096, 4096, 1808, then a pass with 0.
        size_t n = frames - pos < chunk ? frames - pos : chunk;
        if (n == 0) {
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buf = vorbis_analysis_buffer(&vd, int(n));
            for (size_t i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c) buf[c][i] = pcm[(pos + i) * size_t(channels) + size_t(c)] / 32768.0f;
            vorbis_analysis_wrote(&vd, int(n));
            pos += n;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og)) {
                    putPage(og);
                    if (ogg_page_eos(&og)) eos = true;
                }
            }
        }
        // The pass after the end mark ends the loop even before an eos page appeared; the flush
        // below writes what is left.
        if (n == 0) eos = true;
    }
    while (ogg_stream_flush(&os, &og)) putPage(og);

    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    // out is appended to, not cleared first; the result only says whether it holds any bytes.
    return !out.empty();
}

}  // namespace platform
