// An item on the stage: a graphic that runs its item commands for the hero when picked up. Also
// the own item every other character carries and the temporary item a block link builds.
#pragma once
#include <cstdint>

#include "core/vec.h"
#include "stagedata/itemdef.h"
#include "world/obj.h"

class cHero;
struct DDSURFACEDATA;

constexpr int32_t ITEM_CMD_COUNT = 25;

class cItem : public cObj {
public:
    cItem() = default;
    cItem(const cItem&) = default;
    cItem& operator=(const cItem&) = default;
    ~cItem() override = default;

    cItemDef m_Def;
    int32_t m_nVarA = 0, m_nVarB = 0;  // flow variables A and B while the commands run
    // Built for a block link or a character: active at once, unscaled, never picked up from the list.
    int32_t m_bTemporary = 0;

    void CopyFrom(const cObj& src) override {
        if (const cItem* p = dynamic_cast<const cItem*>(&src)) *this = *p;
        else cObj::CopyFrom(src);
    }
    // The result of ExpandLoops (0).
    int32_t InitFromDef(int32_t nId, const cItemDef& def, int32_t bTemporary);
    // The box grows upward from its bottom line, then stays inside the world.
    void AdjustYOnScale(int32_t nNew, int32_t nOld, int32_t bAnchor) override;
    // Sprite on the cell (map cells without the margin), then the scale's anchor.
    void PlaceAtBlock(int32_t nCol, int32_t nRow, int32_t bAnchor);
    // The picture (stretched when its cell size and the item's scale differ) and the overlay
    // icon; the animation steps unless bNoStep.
    void Draw(DDSURFACEDATA* dst, int32_t bNoStep);
    // The current size factor of the sprite (1 for an item that was never scaled).
    int32_t Scale() const { return m_Sprite.m_nW0 > 0 ? m_Sprite.m_nW / m_Sprite.m_nW0 : 1; }
};

// The built-in item animation: pattern 0 then pattern 1, 8 frames each, looping.
extern const cAnimFrame* const g_ItemAnimTable[];

// One item command for the hero; its result (0, or 1 for a stage clear). Kinds outside 0..24 do
// nothing.
int32_t RunItemCmd(cHero& hero, cItem& item, cFlowCmd& cmd);
// The flow-change item command: deferred while the hero's own flows run unless bApply is set.
int32_t ItemCmdFlowChange(cHero& hero, const cFlowCmd& cmd, int32_t bApply);
