// Standard MIDI files of format 0 or 1, read whole and rebuilt as one format-0 track: every
// event with its status byte written out, the tracks merged by time (equal times in track
// order), one end of track at the latest end.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// 1 to 4 bytes; 0 when the number does not end within four bytes or within 'avail' bytes.
int ReadVLQ(const uint8_t* p, uint32_t& value, size_t avail = 4);
// 1 to 4 bytes; 0 (nothing written) for values above 0x0FFFFFFF.
int WriteVLQ(uint8_t* p, uint32_t value);

constexpr int SMF_HEADER = 22;  // bytes before the merged events of the image

class cSmf {
public:
    virtual ~cSmf() = default;
    // Reads and converts a file; m_pSmf stays empty (with a report-log line) when it cannot.
    void Load(const char* file);
    // The image of a whole file's bytes; empty when they are no usable standard MIDI file.
    std::vector<uint8_t> Parse(const std::vector<uint8_t>& bytes);
    bool IsLoaded() const { return !m_pSmf.empty(); }

    std::vector<uint8_t> m_pSmf;  // the rebuilt image
    std::string m_strFile;

protected:
    struct cEvent {
        uint32_t time = 0;
        uint8_t status = 0;
        uint32_t offset = 0;  // data in the file's bytes
        uint32_t length = 0;
    };
    bool ReadTracks(const std::vector<uint8_t>& bytes);
    void Merge();
    bool Build(const std::vector<uint8_t>& bytes, std::vector<uint8_t>& out);
    bool Refuse(const char* what);
    bool RefuseTrack(int t, const char* what);

    std::vector<std::vector<cEvent>> m_vTrack;
    std::vector<cEvent> m_vMerged;
};
