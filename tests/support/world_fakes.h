// Recording fakes of the services the world calls upward (flow engine, stage play, media).
// Header-only, so that any layer's tests can use them without more libraries than they have.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/media.h"
#include "world/chara.h"
#include "world/services.h"

namespace testutil {

// Stands in for the flow engine. Trigger starts and flag clears are recorded by pointer in call
// order, and each flow pass runs the test's hook before the base class's own pass.
class RecordingFlow : public cFlowServices {
public:
    // The defaulted == compares the character pointers by identity, so an expected Trigger must
    // point at the same objects.
    struct Trigger {
        const cChara* chara = nullptr;
        int32_t kind = 0;
        const cChara* other = nullptr;
        int32_t group = 0;
        bool operator==(const Trigger&) const = default;
    };
    std::vector<Trigger> triggers;
    void StartFlowsByTrigger(cChara& chara, int32_t nKind, cChara* pOther, uint8_t cGroup) override {
        // cGroup is widened to int32_t in the record.
        triggers.push_back({&chara, nKind, pOther, cGroup});
    }
    std::vector<const cChara*> cleared;  // ClearFlowFrameFlags, in order
    void ClearFlowFrameFlags(cChara& chara) override { cleared.push_back(&chara); }
    // Runs first in each character's flow pass, where the commands would run.
    std::function<void(cChara&)> onPass;
    // The result is always the base class's; the hook only adds side effects before it.
    int32_t RunFlowPass(cChara& chara, int32_t bDeathOnly) override {
        if (onPass) onPass(chara);
        return cFlowServices::RunFlowPass(chara, bDeathOnly);
    }
    // Only the trigger kinds, in recorded order.
    std::vector<int32_t> Kinds() const {
        std::vector<int32_t> v;
        for (const Trigger& t : triggers) v.push_back(t.kind);
        return v;
    }
};

// Records hit effects, character effects and hero messages, in call order.
class RecordingStagePlay : public cStagePlayServices {
public:
    struct HitEffect {
        int32_t effect = 0;
        DRECT a, b;
        int32_t scale = 0;
    };
    struct CharaEffect {
        int32_t effect = 0, setting = 0, value = 0;
    };
    std::vector<HitEffect> hitEffects;
    std::vector<CharaEffect> charaEffects;
    std::vector<std::string> messages;
    void AddHitEffect(int32_t nEffect, const DRECT& a, const DRECT& b, int32_t nScale) override {
        hitEffects.push_back({nEffect, a, b, nScale});
    }
    void StartCharaEffect(cCharaEffect& effect, int32_t nEffect, int32_t nSetting, int32_t nValue) override {
        // The one write to the caller's effect object: its m_nId becomes the effect number, and
        // numbers outside the int16_t range wrap.
        effect.m_nId = int16_t(nEffect);
        charaEffects.push_back({nEffect, nSetting, nValue});
    }
    void ShowHeroMessage(int32_t nHeroId, int32_t nKind, int32_t n, int32_t e) override {
        // Logged as "hero:kind,n,e": hero 1, kind 2, n 30, e 0 gives "1:2,30,0".
        messages.push_back(std::to_string(nHeroId) + ":" + std::to_string(nKind) + "," + std::to_string(n) + "," +
                           std::to_string(e));
    }
};

// Surfaces are tokens with a size; blits are logged as text.
class RecordingMedia : public cMediaServices {
public:
    // sw and sh hold the source size, and stretched tells a DDBlt record from a DDBltFast one.
    struct Blit {
        const DDSURFACEDATA* src = nullptr;
        int x = 0, y = 0, w = 0, h = 0, sx = 0, sy = 0, sw = 0, sh = 0;
        bool stretched = false;
    };
    std::vector<Blit> blits;
    int sheetW = 512, sheetH = 480;
    bool firstSet = false, altSheets = false;
    std::vector<int> sheetsWithImage;  // character sheets (set 0) that hold an image

    // Distinct token addresses: 0..99 chip/chara/item/icon/30-row/system, 100.. bitmaps.
    static DDSURFACEDATA* Token(int n) {
        // Every token points into one static buffer, so Token(n) is the same address on every
        // call; n must stay below the buffer's 4096 bytes.
        static char buf[4096];
        return reinterpret_cast<DDSURFACEDATA*>(&buf[n]);
    }
    // Inverts Token: TokenOf(Token(n)) is n, so ItemSheet(2) maps back to 12.
    static int TokenOf(const DDSURFACEDATA* p) {
        return int(reinterpret_cast<const char*>(p) - reinterpret_cast<const char*>(Token(0)));
    }
    // Every surface reports the same size, sheetW by sheetH.
    int SurfaceWidth(DDSURFACEDATA*) override { return sheetW; }
    int SurfaceHeight(DDSURFACEDATA*) override { return sheetH; }
    DDSURFACEDATA* ChipSheet(int nSet) override { return Token(1 + nSet); }
    DDSURFACEDATA* CharaSheet(int nSet, int nSheet, int nFacing) override {
        // Character sheets start at 1000 per set, with two tokens per sheet, one for each facing:
        // set 0, sheet 3, facing 1 gives 1007.
        return Token(1000 + nSet * 1000 + nSheet * 2 + nFacing);
    }
    bool CharaSheetHasImage(int nSet, int nSheet) override {
        // Only set 0 can have an image, and only for the sheets listed in sheetsWithImage.
        if (nSet != 0) return false;
        for (int n : sheetsWithImage)
            if (n == nSheet) return true;
        return false;
    }
    DDSURFACEDATA* ItemSheet(int nSet) override { return Token(10 + nSet); }
    DDSURFACEDATA* IconSheet() override { return Token(20); }
    // Two tokens per set, one per facing: set 1, facing 1 gives 33.
    DDSURFACEDATA* Row30Sheet(int nSet, int nFacing) override { return Token(30 + nSet * 2 + nFacing); }
    // A negative index gives no surface.
    DDSURFACEDATA* CharaBitmap(int nIndex) override { return nIndex < 0 ? nullptr : Token(100 + nIndex); }
    DDSURFACEDATA* SystemSheet() override { return Token(40); }
    std::vector<int> sounds;
    void PlaySe(int n) override { sounds.push_back(n); }
    bool IsFirstSetMode() override { return firstSet; }
    bool IsAltSheetMode() override { return altSheets; }
    // A fast blit records the destination size as the source size, marks it not stretched and
    // returns 1. The destination surface and the last argument are not recorded.
    int DDBltFast(DDSURFACEDATA*, int x, int y, int w, int h, DDSURFACEDATA* src, int sx, int sy, int) override {
        blits.push_back({src, x, y, w, h, sx, sy, w, h, false});
        return 1;
    }
    void DDBlt(DDSURFACEDATA*, int x, int y, int w, int h, DDSURFACEDATA* src, int sx, int sy, int sw, int sh,
               int) override {
        blits.push_back({src, x, y, w, h, sx, sy, sw, sh, true});
    }
};

}  // namespace testutil
