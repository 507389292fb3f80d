// Builds stage and palette files byte by byte as a given data version lays them out, from the
// format tables (not from the records' own registration), so that tests can check the readers
// against files of old versions.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "stagedata/flowbytes.h"
#include "stagedata/layout.h"

namespace stagebytes {

using layout::cBytes;

// What follows the fields of a definition: its name, its cell (and more, written by the caller),
// its flags, its condition bodies, then a list of bodies (flows or commands; none for blocks).
inline void NameAndCell(cBytes& o, const std::string& name, int cellX, int cellY) {
    // The 1 ahead of the name is the same int32 that Stage::File writes before the stage name and
    // Background::Write before its file name; the cell follows as two int16, and callers may
    // append more fields (a character's placeWork) before FlagsAndLists.
    o.I32(1);
    flowbytes::Str(o, name);
    o.I16(cellX), o.I16(cellY);
}
// Writes the flag count and raw flag bytes, the condition count and condition bodies, then the
// body count and bodies; a null bodies pointer (blocks) leaves out that last count entirely, while
// an empty vector still writes a count of 0. Bodies are copied as given, so they must already be
// laid out for the target version.
inline void FlagsAndLists(cBytes& o, const std::vector<uint8_t>& flags, const std::vector<std::vector<uint8_t>>* bodies,
                          const std::vector<std::vector<uint8_t>>& conds = {}) {
    o.I32(int32_t(flags.size()));
    o.Put(flags.data(), flags.size());
    o.I32(int32_t(conds.size()));
    for (auto& c : conds) o.Put(c.data(), c.size());
    if (!bodies) return;
    o.I32(int32_t(bodies->size()));
    for (auto& b : *bodies) o.Put(b.data(), b.size());
}

// One stored setting of the stage: name, width (4 int32, 8 double), first version, value.
struct Setting {
    const char* name;
    int width;
    // A setting goes into a file only when the file's version is at least since; 0 means every
    // version, so m_bBgmLoop (166) is in a version 172 file but m_bBgmKeep (199) is not.
    int32_t since;
    // Held as a double for both widths; Stage::File writes width 4 as int32(value), so a
    // fractional value there would be truncated.
    double value;
};

// The stage settings in registration order, with the values a test stage holds: a 30 x 20 map
// at speed level 10 (so the derived values below are the ones a load computes).
inline std::vector<Setting> StageSettings() {
    // g is shared by m_dGravity and m_dGravityStep, so the step stays g / 100 = 0.004. The other
    // derived entries follow from speed level 10: 10 steps per frame, 10 × 10 = 100, 60 / 10 = 6
    // for the per-step maximum, and 8 × 10 = 80.
    const double g = 0.4;
    return {
        {"m_nMapWidth", 4, 0, 30}, {"m_nReservedA", 4, 0, 7}, {"m_nReservedB", 4, 0, 8},
        {"m_nMapHeight", 4, 0, 20}, {"m_bScrollLimitL", 4, 0, 1}, {"m_bScrollLimitR", 4, 0, 1},
        {"m_bScrollLimitT", 4, 0, 0}, {"m_bScrollLimitB", 4, 0, 1}, {"m_nScrollL", 4, 0, 2},
        {"m_nScrollR", 4, 0, 27}, {"m_nScrollT", 4, 0, 3}, {"m_nScrollB", 4, 0, 18},
        {"m_nFps", 4, 0, 50}, {"m_bTimeLimit", 4, 0, 1}, {"m_nTimeLimit", 4, 0, 300},
        {"m_nTimeWarn", 4, 0, 30}, {"m_bAutoScrollX", 4, 0, 1}, {"m_bAutoScrollY", 4, 0, 0},
        {"m_nAutoScrollX", 4, 0, 15}, {"m_nAutoScrollY", 4, 0, -4}, {"m_dGravity", 8, 0, g},
        {"m_nSpeedLevel", 4, 0, 10}, {"m_nHitChecks", 4, 0, 3}, {"m_nBgm", 4, 0, 1},
        {"m_bBgmLoop", 4, 166, 1}, {"m_bBgmKeep", 4, 199, 1}, {"m_bLayers", 4, 0, 1},
        {"m_bStatusIn", 4, 0, 1}, {"m_bStatusOut", 4, 0, 1}, {"m_bStatusPanel", 4, 183, 0},
        {"m_bAutoClearEnd", 4, 184, 1}, {"m_bReplaySave", 4, 968, 0}, {"m_bReadySign1", 4, 0, 1},
        {"m_bReadySign2", 4, 225, 1}, {"m_bClearSign", 4, 0, 0}, {"m_bGameOverSign", 4, 0, 1},
        {"m_nHeroW", 4, 200, 14}, {"m_nHeroH", 4, 200, 22}, {"m_nHeroFlyW", 4, 200, 13},
        {"m_nHeroFlyH", 4, 200, 12}, {"m_nHeroRangeW", 4, 0, 17}, {"m_nHeroRangeH", 4, 0, 25},
        {"m_nHeroRangeFlyW", 4, 155, 18}, {"m_nHeroRangeFlyH", 4, 155, 19}, {"m_nHeroShotRangeW", 4, 0, 11},
        {"m_nHeroShotRangeH", 4, 0, 9}, {"m_nHeroPickW", 4, 0, 15}, {"m_nHeroPickH", 4, 0, 14},
        {"m_bHeroBottom", 4, 200, 0}, {"m_bHeroFlyBottom", 4, 200, 1}, {"m_bHeroRangeBottom", 4, 155, 1},
        {"m_bHeroRangeFlyBottom", 4, 155, 1}, {"m_nHeroShowBody", 4, 200, 2}, {"m_nHeroShowRange", 4, 0, 1},
        {"m_nHeroShowShot", 4, 0, 2}, {"m_nHeroShowPick", 4, 0, 1}, {"m_nHeroColorBody", 4, 200, 3},
        {"m_nHeroColorRange", 4, 0, 4}, {"m_nHeroColorShot", 4, 0, 6}, {"m_nHeroColorPick", 4, 0, 7},
        {"m_nCharaW", 4, 200, 20}, {"m_nCharaH", 4, 200, 26}, {"m_nCharaFlyW", 4, 200, 21},
        {"m_nCharaFlyH", 4, 200, 23}, {"m_nCharaRangeW", 4, 0, 10}, {"m_nCharaRangeH", 4, 0, 27},
        {"m_nCharaRangeFlyW", 4, 155, 11}, {"m_nCharaRangeFlyH", 4, 155, 17}, {"m_nCharaShotRangeW", 4, 0, 29},
        {"m_nCharaShotRangeH", 4, 0, 31}, {"m_bCharaBottom", 4, 200, 0}, {"m_bCharaFlyBottom", 4, 200, 1},
        {"m_bCharaRangeBottom", 4, 155, 1}, {"m_bCharaRangeFlyBottom", 4, 155, 1}, {"m_nItemW", 4, 0, 26},
        {"m_nItemH", 4, 0, 24}, {"m_nShotPlayerW", 4, 0, 12}, {"m_nShotPlayerH", 4, 0, 10},
        {"m_nShotReserved1", 4, 0, 41}, {"m_nShotReserved2", 4, 0, 42}, {"m_nShotEnemyW", 4, 0, 14},
        {"m_nShotEnemyH", 4, 0, 13}, {"m_nShotReserved3", 4, 0, 43}, {"m_nShotReserved4", 4, 0, 44},
        {"m_nReservedC", 4, 0, 2}, {"m_nAreaExtraX", 4, 0, 320}, {"m_nAreaExtraY", 4, 0, 160},
        {"m_nStepsPerFrame", 4, 0, 10}, {"m_dStepsPerFrame", 8, 0, 10.0}, {"m_dStepsSquared", 8, 0, 100.0},
        {"m_dSpeedMax", 8, 0, 60.0}, {"m_dGravityStep", 8, 0, g / 100.0}, {"m_dSpeedMaxStep", 8, 0, 6.0},
        {"m_nStepsPer8", 4, 0, 80}, {"m_bHitOnScreenOnly", 4, 0, 0}, {"m_nImmuneFramesPlayer", 4, 0, 25},
        {"m_nInvincibleFramesPlayer", 4, 0, 5}, {"m_nImmuneFramesEnemy", 4, 0, 35},
        {"m_nInvincibleFramesEnemy", 4, 0, 6},
    };
}

// A block definition body (the same at every version).
struct Block {
    int linkKind = 0, linkIndex = 0;
    std::string name;
    int graphicNo = 3, graphicKind = 0, graphicSub = 0, drawLayer = 0, hidden = 0, showNumber = 0, number = 0;
    int hitMode = 1, passLayer = 255, effect = 0, effectValue = 0, itemKind = 0, itemIndex = 0, keep = 0;
    int cellX = 0, cellY = 0;
    // The vector's length is written as the flag count, so tests may resize it to any length.
    std::vector<uint8_t> flags = std::vector<uint8_t>(11, 0);

    void Write(cBytes& o) const {
        // 18 is the number of fixed fields that follow before the name: six on each of the next
        // three lines, counting the two zero bytes after linkIndex.
        o.I32(18);
        o.U8(linkKind), o.I16(linkIndex), o.U8(0), o.U8(0), o.I16(graphicNo), o.U8(graphicKind);
        o.I16(graphicSub), o.U8(drawLayer), o.U8(hidden), o.U8(showNumber), o.I16(number), o.U8(hitMode);
        o.U8(passLayer), o.U8(effect), o.I32(effectValue), o.U8(itemKind), o.I16(itemIndex), o.U8(keep);
        NameAndCell(o, name, cellX, cellY);
        FlagsAndLists(o, flags, nullptr);
    }
};

// A character definition body as version v stores it.
struct Chara {
    int linkKind = 0, linkIndex = 0;
    std::string name;
    int graphicNo = 1, graphicKind = 1, faction = 1, copies = 0, hitKind = 0, layer = 1, startEffectA = 0;
    int defence = 0, scrollSync = 0, colorVar = 0, maxHp = 10, cellX = 0, cellY = 0, placeWork = 0;
    std::vector<uint8_t> flags = std::vector<uint8_t>(37, 0);
    std::vector<std::vector<uint8_t>> flows;  // flow bodies as the version stores them
    std::vector<std::vector<uint8_t>> conds;  // condition bodies

    void Write(cBytes& o, int32_t v) const {
        // n counts the 53 fixed fields written before the name, less those that a version lacks.
        // For example, v = 200 gives 53 − 0 − 1 − 1 − 1 − 0 = 50, and v = 172 gives 53 − 2 − 1 − 1
        // − 1 − 0 = 48.
        int32_t n = 53 - (v < 196 ? 2 : 0) - (v < 285) - (v < 210) - (v < 201) - (v < 168);
        o.I32(n);
        o.U8(linkKind), o.I16(linkIndex), o.U8(0), o.U8(0), o.U8(0), o.U8(copies);
        o.I16(0), o.I16(0), o.I16(0), o.I16(0), o.U8(0), o.U8(0);  // copy offsets and mirrors
        o.I16(graphicNo), o.U8(graphicKind), o.I16(0), o.I16(0), o.U8(3), o.U8(0);
        o.I16(0);  // start effect
        // startEffectA is written twice from version 196, once after each start-effect group; this
        // pair is what the 2 subtracted in n covers.
        if (v >= 196) o.U8(startEffectA);
        o.U8(1), o.I16(0);
        if (v >= 196) o.U8(startEffectA);
        o.U8(0), o.I16(0);                   // number overlay
        o.U8(faction), o.U8(0), o.U8(layer), o.U8(0), o.U8(0), o.U8(1), o.U8(0);
        // Each version-gated field here (285, 210, 201, 168) matches one term of n, so changing a
        // threshold means changing both places.
        if (v >= 285) o.U8(colorVar);
        o.U8(0), o.U8(1);                    // block chara, scale
        if (v >= 210) o.U8(scrollSync);
        o.U8(0), o.U8(0), o.I32(maxHp), o.I32(0), o.I16(10);
        if (v >= 201) o.U8(hitKind);
        o.I32(0), o.U8(0), o.I16(0);
        if (v >= 168) o.I32(defence);
        o.U8(0), o.I32(0), o.U8(1), o.U8(0), o.I16(0), o.U8(0), o.U8(0);
        NameAndCell(o, name, cellX, cellY);
        // placeWork sits between the cell and the flags, and only characters write it.
        o.I32(placeWork);
        // Characters are the only definitions that write both flow bodies and condition bodies.
        FlagsAndLists(o, flags, &flows, conds);
    }
};

// An item definition body (the same at every version; no conditions).
struct Item {
    int linkKind = 0, linkIndex = 0;
    std::string name;
    int graphicNo = 2, pickMessage = 1, pickMode = 0, scale = 1, sound = 0, cellX = 0, cellY = 0;
    std::vector<uint8_t> flags = std::vector<uint8_t>(13, 0);
    std::vector<std::vector<uint8_t>> cmds;  // command bodies

    void Write(cBytes& o) const {
        // 17 counts the fixed fields on the three lines below: 8 + 8 + 1.
        o.I32(17);
        o.U8(linkKind), o.I16(linkIndex), o.U8(0), o.U8(0), o.I16(0), o.I16(0), o.I16(graphicNo), o.U8(2);
        o.I16(0), o.U8(6), o.U8(0), o.U8(0), o.I16(0), o.U8(pickMessage), o.U8(pickMode), o.U8(scale);
        o.I16(sound);
        NameAndCell(o, name, cellX, cellY);
        // Items pass the default empty condition list, so their condition count is always 0, and
        // it is followed by the command bodies.
        FlagsAndLists(o, flags, &cmds);
    }
};

struct Background {
    int show = 1, fill = 0, fillColor = 16, layer = 0, autoX = 0, autoY = 0;
    double scrollX = 0.1, scrollY = 0.1, autoSpeedX = 0, autoSpeedY = 0, posX = 0, posY = 0;
    std::string file;

    // There are three layouts, for versions up to 60, exactly 61, and 62 on. Each starts with its
    // field count: 5, 9, then 10, or 12 once the two auto speeds appear at 876. show is written
    // only from 62, while the older layouts end their fields with −1 and −2.
    void Write(cBytes& o, int32_t v) const {
        if (v <= 60) {
            o.I32(5), o.I32(fill), o.I32(fillColor), o.I32(layer), o.I32(-1), o.I32(-2);
        } else if (v == 61) {
            o.I32(9), o.I32(fill), o.I32(fillColor), o.I32(layer), o.F64(scrollX), o.F64(scrollY);
            o.I32(autoX), o.I32(autoY), o.I32(-1), o.I32(-2);
        } else {
            o.I32(v >= 876 ? 12 : 10), o.I32(show), o.I32(fill), o.I32(fillColor), o.I32(layer);
            o.F64(scrollX), o.F64(scrollY), o.I32(autoX), o.I32(autoY);
            if (v >= 876) o.F64(autoSpeedX), o.F64(autoSpeedY);
            o.F64(posX), o.F64(posY);
        }
        // Every layout ends with the file name, preceded by the same 1 as the other names.
        o.I32(1);
        flowbytes::Str(o, file);
    }
};

struct Opt {
    int32_t v[8] = {};
    void Write(cBytes& o, int32_t ver) const {
        // The count is 8 after version 124 and 5 up to it, when v[1]..v[3] are skipped: version
        // 125 writes 8 values and version 124 writes 5. The trailing 0 is written at every version
        // and is not counted.
        o.I32(ver > 124 ? 8 : 5);
        o.I32(v[0]);
        if (ver > 124) o.I32(v[1]), o.I32(v[2]), o.I32(v[3]);
        for (int i = 4; i < 8; ++i) o.I32(v[i]);
        o.I32(0);
    }
};

struct Stage {
    std::string name = "テスト";
    std::vector<Setting> settings = StageSettings();
    std::vector<int32_t> ranking = {1, 0, 1, 1, 0};
    // Five option groups, written in this order right after the ranking list.
    Opt opts[5] = {{{0, 0, 0, 0, 0, 0, 0, 0}}, {{1, 0, 0, 1, 2, 0, 0, 3}}, {{0, 1, 1, 0, 0, 4, 5, 0}},
                   {{1, 1, 1, 1, 0, 0, 0, 0}}, {{1, 1, 1, 1, 10, 10, 10, 10}}};
    std::vector<Block> palBlock = std::vector<Block>(2), block;
    std::vector<Chara> palChara = std::vector<Chara>(2), chara;
    std::vector<Item> palItem = std::vector<Item>(2), item;
    std::vector<Background> background = std::vector<Background>(1);
    // Each name entry is written as the three int32 values 0, 1 and 1, so the default 1000 entries
    // add 12000 bytes after the count.
    int32_t names = 1000;
    bool endMark = true;
    // Written after the names only when endMark is set and the version is at least 173.
    int32_t endValue = 123456789;

    // Each palette list keeps two entries with the first blanked, and the only placed character is
    // player-side (faction 0) with picture 5 at cell (2, 3); the load tests expect this character
    // to be found as the hero.
    Stage() {
        // Entry 0 of each palette list is the empty definition.
        palBlock[0].graphicNo = 0, palBlock[0].hitMode = 0;
        palChara[0].graphicNo = 0;
        palItem[0].graphicNo = 0;
        Chara hero;
        hero.faction = 0, hero.graphicNo = 5, hero.cellX = 2, hero.cellY = 3;
        chara.push_back(hero);
    }
    // Searches linearly by exact name. An unknown name returns a shared static, so assigning
    // through it changes no setting and is seen by every later unknown lookup.
    double& Value(const char* n) {
        for (auto& s : settings)
            if (std::strcmp(s.name, n) == 0) return s.value;
        static double none;
        return none;
    }

    // The order is: version, settings, stage name, ranking, option groups, the three palettes, the
    // three placed lists, backgrounds, names, then the end mark. At any version of 968 or more,
    // all 99 settings are written as 93 × 4 + 6 × 8 = 420 bytes.
    std::vector<uint8_t> File(int32_t v) const {
        cBytes o;
        o.I32(v);
        int32_t n = 0;
        // The settings are counted in a separate pass so the count precedes the values, using the
        // same since test as the write loop below.
        for (auto& s : settings) n += v >= s.since;
        o.I32(n);
        for (auto& s : settings) {
            if (v < s.since) continue;
            if (s.width == 8) o.F64(s.value);
            else o.I32(int32_t(s.value));
        }
        o.I32(1);
        flowbytes::Str(o, name);
        o.I32(int32_t(ranking.size()));
        for (int32_t r : ranking) o.I32(r);
        for (auto& op : opts) op.Write(o, v);
        o.I32(int32_t(palBlock.size()));
        for (auto& e : palBlock) e.Write(o);
        o.I32(int32_t(palChara.size()));
        for (auto& e : palChara) e.Write(o, v);
        o.I32(int32_t(palItem.size()));
        for (auto& e : palItem) e.Write(o);
        o.I32(int32_t(block.size()));
        // Placed objects, unlike palette entries, carry an extra int32 0 ahead of each definition.
        for (auto& e : block) o.I32(0), e.Write(o);
        o.I32(int32_t(chara.size()));
        for (auto& e : chara) o.I32(0), e.Write(o, v);
        o.I32(int32_t(item.size()));
        for (auto& e : item) o.I32(0), e.Write(o);
        o.I32(int32_t(background.size()));
        for (auto& e : background) e.Write(o, v);
        o.I32(names);
        for (int32_t i = 0; i < names; ++i) o.I32(0), o.I32(1), o.I32(1);
        if (endMark && v >= 173) o.I32(endValue);  // files before 173 have no mark
        return o.b;
    }
};

}  // namespace stagebytes
