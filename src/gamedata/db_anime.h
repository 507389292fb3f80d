// Animation records of the database (tables AnimeSet and Anime) and the runtime animation
// frame table built from the Anime table at start-up.
#pragma once
#include <cstdint>
#include <string>

#include "core/record.h"
#include "core/vec.h"

// One frame of an animation.
class cEntryItem : public cFileData {
public:
    int32_t m_nPicture = 0;   // picture number in the character's sheet
    int32_t m_nDuration = 1;  // units of 6 frames
    int32_t m_bLock = 0;      // from this frame on the animation cannot be interrupted
    void RegisterFields(int32_t nVersion) override;
};

// One animation: a name and its frames.
class cNamedEntry : public cFileData {
public:
    cNamedEntry();
    std::string m_strName;
    // Editor values: kept and copied, never used by the player.
    int16_t m_sExtra1 = 0;
    int8_t m_cExtraFlag = 1;
    int16_t m_sExtra2 = 0;
    cVec<cEntryItem> m_vFrame;
    void RegisterFields(int32_t nVersion) override;
    void Serialize(cArchive& ar) override;
};

// An animation set: the basic animations of a character and its picture row offsets.
class cAnimeSet : public cFileData {
public:
    cAnimeSet();
    std::string m_strName;
    int32_t m_nPatternOfs1 = 4;  // rows of 32 pixels added while invincible
    int32_t m_nPatternOfs2 = 8;  // added for a block character
    int32_t m_nPatternOfs3 = 0;  // added while flying
    cVec<cNamedEntry> m_vAnim;   // standing, moving, flying, flying and moving
    void RegisterFields(int32_t nVersion) override;
    void Serialize(cArchive& ar) override;
};

// One step of a runtime animation. A negative pattern is a control step: -2 back to the first
// step, -4 the animation has ended.
struct cAnimFrame {
    int32_t m_nPattern = 0;
    int32_t m_nTicks = 0;  // frames
    int32_t m_bLock = 0;
    bool operator==(const cAnimFrame&) const = default;
};
using cAnimSteps = cVec<cAnimFrame>;

// One step list per Anime table entry, in table order.
extern cVec<cAnimSteps> g_vAnimeFrame;

// Builds the frame table from the Anime table of g_Database.
void BuildAnimeFrameTable(cVec<cAnimSteps>& table);

// A duration in units of 6 frames as frames (a file may hold any int32: kept in range).
inline int32_t FramesOf(int32_t nDuration) {
    int64_t n = int64_t(nDuration) * 6;
    return n > INT32_MAX ? INT32_MAX : n < INT32_MIN ? INT32_MIN : int32_t(n);
}

// Runtime steps of a list of n frames: step j is frame(j); the closing step loops for entry 0
// of its table (which never ends) and ends every other entry.
template <class F>
void BuildSteps(cAnimSteps& steps, bool bEntry0, int32_t n, F frame) {
    steps.assign(size_t(n) + 1, cAnimFrame());
    for (int32_t j = 0; j < n; ++j) steps[size_t(j)] = frame(j);
    steps[size_t(n)] = bEntry0 ? cAnimFrame{-2, 0, 1} : cAnimFrame{-4, 0, 0};
}
