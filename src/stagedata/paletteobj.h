// A block definition: the content of one 32-pixel map cell. Serves as a palette entry, as a
// block placed on the map and as a map cell at play time.
#pragma once
#include <cstdint>
#include <string>

#include "core/record.h"
#include "stagedata/cond.h"
#include "stagedata/inheritflags.h"
#include "stagedata/sharedvec.h"

struct DDSURFACEDATA;

class cPaletteObj : public cFileData {
public:
    static constexpr int32_t GROUPS = 11;    // inherit flags
    static constexpr size_t MIN_BODY = 20;   // bytes of the smallest body in a file

    cPaletteObj();
    cPaletteObj(const cPaletteObj&) = default;
    cPaletteObj(cPaletteObj&&) noexcept = default;
    cPaletteObj& operator=(const cPaletteObj&) = default;
    cPaletteObj& operator=(cPaletteObj&&) noexcept = default;

    void RegisterFields(int32_t nVersion) override;
    void Serialize(cArchive& ar) override;
    void SetDefaults();

    // Turns off a palette link past the end of its list; a block without a picture is never
    // solid and never kept.
    void Validate();
    // Turns off an item link past the end of its list.
    void ValidateItemLink();
    // Copies the flagged member groups from the linked palette entry.
    void InheritFromPalette();
    // Effective hit mode of a map cell for an object of group nGroup (0 passes).
    uint8_t GetHitMode(int32_t nGroup, uint8_t& bCondHeld) const;
    // Draws the picture and the number overlay at (x, y).
    void DrawIcon(DDSURFACEDATA* dst, int x, int y) const;

    int16_t m_sCellX = 0;       // cell of a placed block (map cells without the margin)
    int16_t m_sCellY = 0;
    uint8_t m_cLinkKind = 0;    // 0 none, 1 common palette, 2 stage palette
    int16_t m_sLinkIndex = 0;   // entry in that palette's blocks; 0 = no link
    cInheritFlags<16> m_vecInherit; // one flag per member group: taken from the linked entry
    std::string m_strName;
    cSharedVec<cCond> m_vecCond; // the block exists while these hold
    uint8_t m_cCondMode = 0;
    uint8_t m_bCondOnce = 0;    // once held, a cell keeps holding
    int16_t m_sGraphicNo = 0;   // 0 = no picture
    uint8_t m_cGraphicKind = 0;
    int16_t m_sGraphicSub = 0;
    uint8_t m_cDrawLayer = 0;   // map-drawing pass 0 or 1
    uint8_t m_bHidden = 0;
    uint8_t m_bShowNumber = 0;  // 1 = number overlay
    int16_t m_sNumber = 0;
    uint8_t m_cHitMode = 1;     // 0 passable, 1 solid, 2 instant death
    uint8_t m_cPassLayer = 255; // group whose objects pass; 255 = none
    uint8_t m_cEffect = 0;      // effect on the hero standing on it
    int32_t m_nEffectValue = 0;
    uint8_t m_cItemKind = 0;    // linked item: 0 none, 1 common palette, 2 stage palette
    int16_t m_sItemIndex = 0;
    uint8_t m_bKeep = 0;        // a block summoned onto this cell does not replace it
};
