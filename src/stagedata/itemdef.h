// An item definition: picture, pickup rule, the commands run when it is taken, its sound and
// its appearance conditions. Serves as a palette entry, as a placed item, as the definition
// inside every runtime item, as a character's own item and as the item a block links.
#pragma once
#include <cstdint>
#include <string>

#include "core/record.h"
#include "stagedata/cond.h"
#include "stagedata/inheritflags.h"
#include "stagedata/flowcmd.h"
#include "stagedata/sharedvec.h"

class cItemDef : public cFileData {
public:
    static constexpr int32_t GROUPS = 13;   // inherit flags
    static constexpr size_t MIN_BODY = 24;  // bytes of the smallest body in a file

    cItemDef();
    cItemDef(const cItemDef&) = default;
    cItemDef(cItemDef&&) noexcept = default;
    cItemDef& operator=(const cItemDef&) = default;
    cItemDef& operator=(cItemDef&&) noexcept = default;

    void RegisterFields(int32_t nVersion) override;
    void Serialize(cArchive& ar) override;
    void SetDefaults();

    // Repairs the link, the scale and the sound, and normalises the commands.
    void Validate();
    // Palette references of the commands.
    void ValidateCommands();
    // Copies the flagged member groups from the linked palette entry.
    void Inherit();

    // A command as a new element of an item's list (the item-command list selector).
    static cFlowCmd ItemCommand();

    int16_t m_sCellX = 0;  // cell of a placed item
    int16_t m_sCellY = 0;
    cInheritFlags<16> m_vecInherit;
    cSharedVec<cCond> m_vecCond;    // appearance conditions
    cSharedVec<cFlowCmd> m_vecCmd;  // run when the item is taken
    std::string m_strName;

    uint8_t m_cLinkKind = 0;   // 0 none, 1 common palette, 2 stage palette
    int16_t m_sLinkIndex = 0;  // 0 = no link
    uint8_t m_cCondMode = 0;
    uint8_t m_bCondOnce = 0;
    int16_t m_sItemParamA = 0;  // pixels added to the box's x when placed or summoned
    int16_t m_sItemParamB = 0;  // and to its y
    int16_t m_sGraphicNo = 0;
    uint8_t m_cGraphicKind = 2;
    int16_t m_sGraphicSub = 0;
    uint8_t m_cItemParamC = 6;
    uint8_t m_bHidden = 0;
    uint8_t m_bShowNumber = 0;
    int16_t m_sNumber = 0;
    uint8_t m_cPickMode = 0;    // 0 taken once, 1 any number of times, 2 cannot be taken
    uint8_t m_bPickMessage = 1; // taking it opens the hero's message window
    uint8_t m_cScale = 1;
    int16_t m_sSound = 0;       // 0 none
};

// The item definition at index of the common (kind 1) or stage palette (kind 2); null for any
// other kind or an index outside the list.
cItemDef* GetPaletteItemDef(uint8_t cKind, int16_t sIndex);
