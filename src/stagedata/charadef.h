// A character definition: picture, side, group, physics and combat values, activity rules,
// appearance conditions and flows. Serves as a palette entry, as a placed character, as the
// definition inside every runtime character and as the hero's definition.
#pragma once
#include <cstdint>
#include <string>

#include "core/record.h"
#include "stagedata/cond.h"
#include "stagedata/inheritflags.h"
#include "stagedata/flow.h"
#include "stagedata/sharedvec.h"

class cCharaDef : public cFileData {
public:
    static constexpr int32_t GROUPS = 37;   // inherit flags
    static constexpr size_t MIN_BODY = 28;  // bytes of the smallest body in a file

    cCharaDef();
    cCharaDef(const cCharaDef&) = default;
    cCharaDef(cCharaDef&&) noexcept = default;
    cCharaDef& operator=(const cCharaDef&) = default;
    cCharaDef& operator=(cCharaDef&&) noexcept = default;

    void RegisterFields(int32_t nVersion) override;
    void Serialize(cArchive& ar) override;
    void SetDefaults();

    // Repairs links and database references, normalises the flows and drops empty ones.
    void Validate();
    // Palette references of the flows' commands.
    void ValidateFlows();
    // Copies the flagged member groups from the linked palette entry.
    void Inherit();
    // Pixel offset of copy i: i x step + base, negated for a character facing right (nDir 1)
    // when the mirror switch is set.
    double GetCopyOffsetX(int32_t i, int32_t nDir) const;
    double GetCopyOffsetY(int32_t i, int32_t nDir) const;

    // A flow as a new list element: cleared, key interval 3.
    static cFlow BlankFlow();

    int16_t m_sCellX = 0;  // cell of a placed character
    int16_t m_sCellY = 0;
    int32_t m_nPlaceWork = 0;  // stored and copied; not read by the player
    cInheritFlags<40> m_vecInherit;
    cSharedVec<cCond> m_vecCond;  // appearance conditions
    cSharedVec<cFlow> m_vecFlow;
    std::string m_strName;

    uint8_t m_cLinkKind = 0;   // 0 none, 1 common palette, 2 stage palette
    int16_t m_sLinkIndex = 0;  // 0 = no link
    uint8_t m_cCondMode = 0;
    uint8_t m_bCondOnce = 0;
    uint8_t m_cDir = 0;        // initial facing: 1 right, 0 left
    int8_t m_cCopies = 0;      // further copies of one placement; negative: none at all
    int16_t m_sCopyBaseX = 0;  // pixels
    int16_t m_sCopyStepX = 0;
    int16_t m_sCopyBaseY = 0;
    int16_t m_sCopyStepY = 0;
    uint8_t m_bCopyMirrorX = 0;
    uint8_t m_bCopyMirrorY = 0;
    int16_t m_sGraphicNo = 0;  // kind 4: index into the character bitmaps
    uint8_t m_cGraphicKind = 1;
    int16_t m_sDrawOffset = 0;
    int16_t m_sAnimSet = 0;
    uint8_t m_cZ = 3;          // drawing layer 0..7
    uint8_t m_bTransparent = 0;
    int16_t m_sStartEffect = 0;  // character effect at reset; 0 none
    uint8_t m_cStartEffectA = 0;
    uint8_t m_cStartEffectB = 1;
    int16_t m_sDefeatEffect = 0;
    uint8_t m_cDefeatEffectA = 0;
    uint8_t m_bShowNumber = 0;
    int16_t m_sNumber = 0;
    uint8_t m_cFaction = 1;    // 0 player side, 1 computer side
    uint8_t m_cGroup = 0;      // player number
    uint8_t m_cLayer = 1;      // group 0..7
    uint8_t m_cSearchGroup = 0;
    uint8_t m_cFly = 0;        // 0 walks, 1 passes blocks, 2 hits blocks, 3 dies on blocks
    uint8_t m_bFixedDir = 1;
    uint8_t m_cInvincible = 0; // 0 off, 1 on (shots hit), 2 on (shots pass)
    uint8_t m_cColorVar = 0;
    uint8_t m_bBlockChara = 0;
    uint8_t m_cScale = 1;      // 1..10
    uint8_t m_bScrollSync = 0;
    uint8_t m_cSight = 0;
    uint8_t m_cSightSize = 0;  // half blocks
    int32_t m_nMaxHp = 10;
    int32_t m_nMaxSp = 0;
    int16_t m_sDecel = 10;     // hundredths
    uint8_t m_cHitKind = 0;    // 0 chara range, 1 shot range, 2 shot-vs-chara range, 3 32 x 32
    int32_t m_nAttack = 0;
    uint8_t m_cImpact = 0;
    int16_t m_sHitEffect = 0;
    int32_t m_nDefence = 0;
    int8_t m_cImpactResist = 0;
    int32_t m_nScore = 0;
    uint8_t m_cActiveMode = 1;
    uint8_t m_bGroupOn = 0;
    int16_t m_sGroupNo = 0;
    uint8_t m_cActiveRange = 0; // 0 screen, 1 X on screen, 2 Y on screen, 3 everywhere
    uint8_t m_bStayActive = 0;
};
