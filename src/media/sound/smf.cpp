/*
 * Converts a standard MIDI file into a single-track image held in m_pSmf. Load reads the file and
 * hands its bytes to Parse, which checks the header and then runs ReadTracks, Merge and Build in
 * that order. ReadTracks fills m_vTrack with per-track events that point back into the file's
 * bytes, Merge orders them by time into m_vMerged, and Build copies each event's bytes by those
 * offsets behind a new header. Both event vectors are emptied after every Parse, so only the
 * returned image outlives it; a refusal logs one line and yields an empty image.
 */
#include "media/sound/smf.h"

#include <cstring>
#include <queue>

#include "core/log.h"
#include "media/sound/mixer.h"


namespace {
// Load passes this cap to ReadSoundFile, so a loaded file is at most 16 MiB.
constexpr long MAX_SMF_FILE = 16L << 20;  // bytes
constexpr uint32_t MAX_TIME = 0x0FFFFFFF;  // the largest delta a variable-length number holds
// Big-endian readers, as SMF header and chunk fields are stored most significant byte first.
uint16_t Get16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }
uint32_t Get32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
}  // namespace

// Each byte gives 7 bits, most significant first, and a clear top bit ends the number. For
// example, 0x81 0x00 gives 1 << 7 | 0 = 128 and returns 2. Zero is returned when no ending byte
// lies within four bytes or within avail, which callers treat as a broken length.
int ReadVLQ(const uint8_t* p, uint32_t& value, size_t avail) {
    value = 0;
    for (int i = 0; i < 4 && size_t(i) < avail; ++i) {
        value = value << 7 | (p[i] & 0x7F);
        if (!(p[i] & 0x80)) return i + 1;
    }
    return 0;
}

int WriteVLQ(uint8_t* p, uint32_t value) {
    if (value > MAX_TIME) return 0;
    // The byte count is the smallest that holds the value in 7-bit groups. For example, 128 needs
    // 2 bytes: 0x81 (continuation bit set) and then 0x00.
    int n = value < 0x80 ? 1 : value < 0x4000 ? 2 : value < 0x200000 ? 3 : 4;
    for (int i = 0; i < n; ++i) {
        uint8_t b = uint8_t((value >> (7 * (n - 1 - i))) & 0x7F);
        p[i] = i < n - 1 ? uint8_t(b | 0x80) : b;
    }
    return n;
}

// Returns false so a check can be written as return Refuse(...).
bool cSmf::Refuse(const char* what) {
    ReportLogF("Midi %s Init %s", m_strFile.c_str(), what);
    return false;
}

bool cSmf::RefuseTrack(int t, const char* what) {
    ReportLogF("Midi %s Init トラック%d%s", m_strFile.c_str(), t, what);
    return false;
}

// m_pSmf is cleared before reading, so a failed open leaves IsLoaded false rather than keeping a
// previous image.
void cSmf::Load(const char* file) {
    m_strFile = file;
    m_pSmf.clear();
    std::string err;
    std::vector<uint8_t> bytes;
    if (!ReadSoundFile(file, MAX_SMF_FILE, bytes, err)) {
        ReportLogF("Midi %s Create ファイルが開けません", file);
        return;
    }
    m_pSmf = Parse(bytes);
}

std::vector<uint8_t> cSmf::Parse(const std::vector<uint8_t>& b) {
    std::vector<uint8_t> out;
    m_vTrack.clear();
    m_vMerged.clear();
    // The 14 bytes are the header chunk: 4 bytes of id, 4 of length, then format, track count and
    // division at offsets 8, 10 and 12.
    if (b.size() < 14 || std::memcmp(b.data(), "MThd", 4) != 0) {
        Refuse("標準MIDIでない(4)");
        return out;
    }
    if (Get32(&b[4]) != 6) {
        Refuse("標準MIDIでない(6)");
        return out;
    }
    uint16_t format = Get16(&b[8]);
    if (format == 2) {
        Refuse("対応フォーマットが2でない");
        return out;
    }
    if (format > 2) {
        Refuse("対応フォーマットが0または1でない");
        return out;
    }
    // At least one track chunk must start right after the header before any track is walked.
    if (b.size() < 18 || std::memcmp(&b[14], "MTrk", 4) != 0) {
        Refuse("標準MIDIでない(4)");
        return out;
    }
    // With the top bit of the division set, time is not in ticks per quarter note, and the
    // division is copied into the rebuilt header unchanged.
    if (Get16(&b[12]) & 0x8000) {
        Refuse("SMPTE形式の時間単位には対応していません");
        return out;
    }
    if (ReadTracks(b)) {
        Merge();
        if (!Build(b, out)) out.clear();
    }
    m_vTrack.clear();
    m_vTrack.shrink_to_fit();
    m_vMerged.clear();
    m_vMerged.shrink_to_fit();
    return out;
}

// Each stored event records its absolute time, its status byte (running status already resolved),
// and the file offset and length of the bytes after the status. End-of-track metas are not stored;
// one synthetic end event is added instead.
bool cSmf::ReadTracks(const std::vector<uint8_t>& b) {
    int nTracks = Get16(&b[10]);
    if (nTracks == 0) return Refuse("トラックがありません");
    size_t pos = 14;
    uint32_t maxEnd = 0;
    m_vTrack.resize(size_t(nTracks));
    for (int t = 0; t < nTracks; ++t) {
        // Each track is read inside its own chunk.
        if (pos + 8 > b.size()) return RefuseTrack(t, "がありません");
        if (std::memcmp(&b[pos], "MTrk", 4) != 0) return Refuse("標準MIDIでない(4)");
        uint32_t len = Get32(&b[pos + 4]);
        pos += 8;
        if (len > b.size() - pos) return RefuseTrack(t, "の長さがファイルを超えています");
        const size_t end = pos + len;
        std::vector<cEvent>& list = m_vTrack[size_t(t)];
        uint64_t time = 0;
        // Running status: a data byte where a status is expected repeats the last status. A track
        // that starts with a data byte is refused.
        uint8_t running = 0;
        bool ended = false;
        while (pos < end) {
            uint32_t delta;
            int n = ReadVLQ(&b[pos], delta, end - pos);
            if (n == 0) return RefuseTrack(t, "のデルタタイムが壊れています");
            pos += size_t(n);
            time += delta;
            // Absolute times are capped at the VLQ maximum, so each delta Build writes later is
            // representable.
            if (time > MAX_TIME) return RefuseTrack(t, "の時間が長すぎます");
            // A delta with no event after it leaves ended false, so the track is refused below.
            if (pos >= end) break;
            uint8_t status = b[pos];
            if (status & 0x80) {
                ++pos;
            } else if (running) {
                status = running;
            } else {
                return RefuseTrack(t, "でステータスの前にデータがあります");
            }
            running = status;
            size_t dataLen;
            // Channel statuses C0 to DF take one data byte; the other channel statuses take two.
            if (status >= 0xC0 && status <= 0xDF) {
                dataLen = 1;
            } else if (status == 0xF0 || status == 0xF7) {
                uint32_t l;
                int m = ReadVLQ(&b[pos], l, end - pos);
                if (m == 0) return RefuseTrack(t, "の長さが壊れています");
                dataLen = size_t(m) + l;
            } else if (status == 0xFF) {
                // End of track is only recognised as type 2F with a length byte of 00; it closes
                // the track without being stored.
                if (end - pos >= 2 && b[pos] == 0x2F && b[pos + 1] == 0x00) {
                    pos += 2;
                    ended = true;
                    break;
                }
                // Checks that the meta type byte exists, since pos may already be at the chunk's
                // end after the status byte.
                if (end - pos < 1) return RefuseTrack(t, "の長さが壊れています");
                uint32_t l;
                int m = ReadVLQ(&b[pos + 1], l, end - pos - 1);
                if (m == 0) return RefuseTrack(t, "の長さが壊れています");
                dataLen = 1 + size_t(m) + l;
            } else if (status >= 0xF1) {
                return RefuseTrack(t, "に対応していないイベントがあります");
            } else {
                dataLen = 2;
            }
            if (dataLen > end - pos) return RefuseTrack(t, "のイベントがトラックを超えています");
            list.push_back(cEvent{uint32_t(time), status, uint32_t(pos), uint32_t(dataLen)});
            pos += dataLen;
        }
        if (!ended) return RefuseTrack(t, "に終端がありません");
        pos = end;  // bytes after the end of track inside the chunk are not events
        if (time > maxEnd) maxEnd = uint32_t(time);
    }
    // The marker goes on the last track at the latest end time, so in merged order it follows
    // every other event: ties go to lower track numbers first, and it is that track's last entry.
    m_vTrack.back().push_back(cEvent{maxEnd, 0xFF, 0, 0});  // the end of track, written in Build
    return true;
}

void cSmf::Merge() {
    size_t total = 0;
    for (auto& t : m_vTrack) total += t.size();
    m_vMerged.clear();
    m_vMerged.reserve(total);
    // Earliest time first; equal times in track order, and within a track in file order.
    using Key = std::pair<uint64_t, size_t>;  // (time << 16 | track, track)
    std::priority_queue<Key, std::vector<Key>, std::greater<Key>> q;
    std::vector<size_t> cur(m_vTrack.size(), 0);
    for (size_t t = 0; t < m_vTrack.size(); ++t)
        if (!m_vTrack[t].empty()) q.push({uint64_t(m_vTrack[t][0].time) << 16 | t, t});
    while (!q.empty()) {
        size_t t = q.top().second;
        q.pop();
        m_vMerged.push_back(m_vTrack[t][cur[t]]);
        if (++cur[t] < m_vTrack[t].size()) q.push({uint64_t(m_vTrack[t][cur[t]].time) << 16 | t, t});
    }
}

bool cSmf::Build(const std::vector<uint8_t>& b, std::vector<uint8_t>& out) {
    // Header: length 6, format 0, one track, the file's division bytes, then an MTrk chunk whose
    // length of 0 is patched once all events are written.
    out.assign({'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, b[12], b[13], 'M', 'T', 'r', 'k', 0, 0, 0, 0});
    uint32_t prev = 0;
    for (const cEvent& e : m_vMerged) {
        uint8_t vlq[4];
        // Merged times never decrease, so the delta cannot wrap.
        int n = WriteVLQ(vlq, e.time - prev);
        if (n == 0) return Refuse("デルタタイムが大きすぎます");
        prev = e.time;
        out.insert(out.end(), vlq, vlq + n);
        out.push_back(e.status);
        // The synthetic end event has no bytes in the file, so its FF 2F 00 is written directly.
        if (e.length == 0 && e.status == 0xFF) {
            out.insert(out.end(), {0x2F, 0x00});
        } else {
            out.insert(out.end(), b.begin() + e.offset, b.begin() + e.offset + e.length);
        }
    }
    uint32_t len = uint32_t(out.size() - SMF_HEADER);
    // Patches the track length, big-endian, into bytes 18 to 21 of the header written above.
    for (int i = 0; i < 4; ++i) out[size_t(18 + i)] = uint8_t(len >> (24 - 8 * i));
    return true;
}
