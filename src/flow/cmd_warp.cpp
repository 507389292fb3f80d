// Warps (a jump to a position from the character, from a target or to a point of the stage or
// screen) and the target search.
#include <cmath>

#include "flow/chara_cmd.h"
#include "flow/cmd_bodies.h"
#include "flow/flowscene.h"
#include "flow/runtime.h"
#include "gamedata/systemdata.h"
#include "world/actors.h"
#include "world/units.h"

namespace {

// Each axis gets d times this on a diagonal, so the move still covers d: 32 gives about 22.63 per
// axis.
const double SQRT_HALF = 1.0 / std::sqrt(2.0);

int32_t Param(const cFlowCmd& c, int32_t i) { return c.m_vecParam.InRange(i) ? c.m_vecParam[size_t(i)] : 0; }

// Keeps the width, moves the left edge, then notifies the character of the X change.
void ShiftX(cChara& c, double dLeft) {
    const double w = c.m_rcBox.right - c.m_rcBox.left;
    c.m_rcBox.left = dLeft;
    c.m_rcBox.right = dLeft + w;
    c.OnMovedX();
}
void ShiftY(cChara& c, double dTop) {
    const double h = c.m_rcBox.bottom - c.m_rcBox.top;
    c.m_rcBox.top = dTop;
    c.m_rcBox.bottom = dTop + h;
    c.OnMovedY();
}

// A direction choice resolved for a character; the held direction for choice 12. Diagonals stay
// diagonal unless the old rule makes a walker's horizontal.
int32_t WarpDir(int32_t nChoice, const cChara& by) {
    // Choice 12 reads the character's input. When that yields no direction or 12 again, it falls
    // back to 3 when facing 1 and to 2 otherwise. Other choices go through ResolveDir.
    int32_t d = nChoice;
    if (nChoice == 12) {
        const cInputRecord* in = InputFor(by);
        d = DirChoiceToCode(in ? GetInputDir(*in) : 0, 1, by.m_nDir == 1 ? 1 : 0);
        if (d < 0 || d == 12) d = by.m_nDir == 1 ? 3 : 2;
    } else {
        d = ResolveDir(nChoice, by, 0);
    }
    // With the legacy flag, a non-flying character's diagonals 8 and 9 become 2, and 10 and 11
    // become 3.
    if (g_SystemData.m_bLegacy721 && !by.m_nFly) {
        if (d == 8 || d == 9) d = 2;
        if (d == 10 || d == 11) d = 3;
    }
    return d;
}

// Code 2 moves by negative x, 3 by positive x, 6 by negative y and 7 by positive y, and 8-11 move
// on both axes. Any other code moves nothing, and an axis with no change is not shifted.
void MoveBy(cChara& c, int32_t nDir, double d) {
    const double k = d * SQRT_HALF;
    double dx = 0, dy = 0;
    switch (nDir) {
    case 2: dx = -d; break;
    case 3: dx = d; break;
    case 6: dy = -d; break;
    case 7: dy = d; break;
    case 8: dx = -k, dy = -k; break;
    case 9: dx = -k, dy = k; break;
    case 10: dx = k, dy = -k; break;
    case 11: dx = k, dy = k; break;
    default: return;
    }
    if (dx != 0) ShiftX(c, c.m_rcBox.left + dx);
    if (dy != 0) ShiftY(c, c.m_rcBox.top + dy);
}

}  // namespace

int32_t CmdWarp(cChara& c, const cFlowCmd& cmd, int32_t bFromCode) {
    // The pinned-screen flags are cleared first, even when the warp then fails.
    c.m_bFixScreenX = c.m_bFixScreenY = 0;
    if (!cmd.m_pMove) return 0;
    const cEdMove& m = *cmd.m_pMove;
    const cStageWorld& w = StageWorld();
    const DRECT saved = c.m_rcBox;
    // The distance is in steps of 16 dots: distance 2, increment 1 and copy number 3 give (2+3)*16
    // = 80.
    const double d = (double(m.m_sDistance) + double(m.m_sDistanceInc) * c.m_sCopyNo) * 16;
    const bool bBottom = IsBottomAnchor(m.m_cAnchor, c.m_nFly) != 0;
    const int32_t bw = c.m_nBoxW, bh = c.m_nBoxH;
    const int32_t mode = m.m_cDestMode;
    if (mode == 0) {
        MoveBy(c, WarpDir(m.m_cDirChoice, c), d);
    } else if (mode >= 1 && mode <= 4) {
        // Modes 1-4 use target slots 0-3. An empty slot returns 0 with no move. Otherwise the
        // sprite centres are aligned, then the warp moves by d along the direction resolved for
        // the target.
        const cChara* T = TargetInSlot(c, mode - 1);
        if (!T) return 0;
        const double tx = std::floor(T->m_rcBox.left - T->m_Sprite.m_nOfsX + (T->m_Sprite.m_nW >> 1));
        const double ty = std::floor(T->m_rcBox.top - T->m_Sprite.m_nOfsY + (T->m_Sprite.m_nH >> 1));
        ShiftX(c, tx - (c.m_Sprite.m_nW >> 1) + c.m_Sprite.m_nOfsX);
        ShiftY(c, ty - (c.m_Sprite.m_nH >> 1) + c.m_Sprite.m_nOfsY);
        MoveBy(c, WarpDir(m.m_cDirChoice, *T), d);
    } else if (mode == 5) {
        const bool bDot = m.m_cUnit == 1, bCell = m.m_cUnit == 0;
        // Unit 0 counts cells of 32 dots plus a dot offset: cell 3 and dot 4 give 100, then ax
        // adds 16. Unit 1 uses dots with no added offset. Other units give 0 plus 16.
        double xv = bCell ? m.m_sTargetX * 32 + m.m_sTargetXDot : bDot ? m.m_sTargetX + m.m_sTargetXDot : 0;
        double yv = bCell ? m.m_sTargetY * 32 + m.m_sTargetYDot : bDot ? m.m_sTargetY + m.m_sTargetYDot : 0;
        const double ax = bDot ? 0 : 16, ay = bDot ? 0 : 16;
        const double sx = w.m_ScrollX.m_dPos, sy = w.m_ScrollY.m_dPos;
        const bool bOld = g_SystemData.m_bLegacy822 != 0;
        switch (m.m_cCoord) {
        case 0:
            // Coordinate 0 is relative, mirrored per axis when the character faces 1.
            if (c.m_nDir == 1) {
                if (m.m_bMirrorX) xv = -xv;
                if (m.m_bMirrorY) yv = -yv;
            }
            if (m.m_bUseX) ShiftX(c, c.m_rcBox.left + xv);
            if (m.m_bUseY) ShiftY(c, c.m_rcBox.top + yv);
            break;
        case 1:
            // Coordinate 1 is a stage point. Otherwise the box is centred on the point after the
            // margin is added. With margin 2, xv 100, ax 16 and bw 32, left = 64+100+16-16+0.5 =
            // 164.5.
            if (bOld || (bFromCode && g_SystemData.m_bLegacy895)) {
                if (m.m_bUseX) c.SetCellX(m.m_sTargetX), ShiftX(c, c.m_rcBox.left + m.m_sTargetXDot);
                if (m.m_bUseY) c.SetCellY(m.m_sTargetY, bBottom), ShiftY(c, c.m_rcBox.top + m.m_sTargetYDot);
            } else {
                const double bx = 32.0 * w.m_ScrollX.m_nMargin, by = 32.0 * w.m_ScrollY.m_nMargin;
                if (m.m_bUseX) ShiftX(c, bx + xv + ax - (bw >> 1) + 0.5);
                // A bottom anchor puts the box's bottom edge 16 dots below the point.
                if (m.m_bUseY) ShiftY(c, bBottom ? by + yv + ay - bh + 16 + 0.5 : by + yv + ay - (bh >> 1) + 0.5);
            }
            break;
        case 2:
            if (bOld) {
                if (m.m_bUseX) ShiftX(c, c.m_Sprite.m_nOfsX + sx + xv);
                if (m.m_bUseY) ShiftY(c, c.m_Sprite.m_nOfsY + sy + yv);
            } else {
                if (m.m_bUseX) ShiftX(c, sx + xv + ax - (bw >> 1) + 0.5);
                // For bh 48 the foot is -16 under the legacy flag and -32 otherwise.
                const double foot = g_SystemData.m_bLegacy894 ? -(bh - 32) : -bh + 16;
                if (m.m_bUseY) ShiftY(c, bBottom ? sy + yv + ay + foot + 0.5 : sy + yv + ay - (bh >> 1) + 0.5);
            }
            break;
        default: break;
        }
    }
    c.UpdateScreenRect();
    int32_t r = 1;
    // A box outside the stage or blocked is restored, both axes are notified, and the warp returns
    // 0. A successful warp of a non-flying character stops its vertical speed.
    if (!c.IsInsideStage(0) || StageWorld().IsBlockedAt(c)) {
        c.m_rcBox = saved;
        c.OnMovedY();
        c.OnMovedX();
        c.UpdateScreenRect();
        r = 0;
    } else if (!c.m_nFly) {
        c.m_dSpeedY = 0;
    }
    // Screen-coordinate warps pin the character to its sprite's screen position, even after a
    // failed warp.
    if (mode == 5 && m.m_cCoord == 2) {
        c.m_bFixScreenX = c.m_bFixScreenY = 1;
        c.m_nFixScreenX = c.m_Sprite.left;
        c.m_nFixScreenY = c.m_Sprite.top;
    }
    return r;
}

// Writes a command's success into the current result pair.
void ReportResult(int32_t bOk) {
    int32_t* r = StageWorld().m_lpCurResult;
    if (!r) return;
    // 1 means success and 2 failure. The second slot is cleared only under the system flag.
    r[0] = bOk ? 1 : 2;
    if (g_SystemData.m_bWarpClearsVarB) r[1] = 0;
}

void CmdWarpBody(cChara& chara, cCmdRun& cmd) {
    if (!cmd.m_pCmd) return;
    const int32_t r = CmdWarp(chara, *cmd.m_pCmd, 0);
    if (Param(*cmd.m_pCmd, 0) != 0) ReportResult(r);
}

void CmdSetTarget(cChara& chara, cCmdRun& cmd) {
    if (!cmd.m_pCmd) return;
    const cFlowCmd& c = *cmd.m_pCmd;
    const int32_t slot = Param(c, 0);
    if (slot < 0 || slot >= TARGET_SLOTS) return;  // no such slot: nothing changes
    cSearchFilter f;
    f.m_bExcludeId = Param(c, 5);
    f.m_bExcludeInvincible1 = Param(c, 6);
    f.m_bExcludeInvincible2 = Param(c, 7);
    f.m_bExcludeBlockChara = Param(c, 8);
    f.m_bSearchGroup = Param(c, 9);
    f.m_nSearchGroup = int8_t(Param(c, 10));
    f.m_bVar = Param(c, 11);
    f.m_nVarIndex = int16_t(Param(c, 12));
    f.m_nVarValue = Param(c, 13);
    f.m_nCompare = Param(c, 14);
    const int32_t bAll = Param(c, 3), nGroup = Param(c, 2);
    const cVec<cList<cChara*>>& groups = StageWorld().m_vecCharaGroup;
    auto group = [&](int32_t g) -> const cList<cChara*>* { return groups.InRange(g) ? &groups[size_t(g)] : nullptr; };
    cChara* found = nullptr;
    const int32_t kind = Param(c, 1);
    switch (kind) {
    case 0: found = HeroChecked(); break;
    case 1: found = &chara; break;
    case 2: {
        const int32_t x = chara.SpriteCenterX(), y = chara.SpriteCenterY();
        const int32_t range = Param(c, 4);
        // Across all groups, the nearest match of each group is collected, then the nearest of
        // those is chosen.
        if (bAll) {
            cList<cChara*> best;
            for (int32_t g = 0; g < GROUP_COUNT; ++g)
                if (const cList<cChara*>* l = group(g))
                    if (cChara* n = FindNearestChara(x, y, *l, range, f, chara.m_nId)) best.push_back(n);
            found = FindNearestChara(x, y, best, range, f, chara.m_nId);
        } else if (const cList<cChara*>* l = group(nGroup)) {
            found = FindNearestChara(x, y, *l, range, f, chara.m_nId);
        }
        break;
    }
    case 3:
        // The first match found group by group, starting at group 0 when bAll is set.
        for (int32_t g = bAll ? 0 : nGroup; g < (bAll ? GROUP_COUNT : nGroup + 1) && !found; ++g)
            if (const cList<cChara*>* l = group(g)) found = FindCharaInList(*l, f, chara.m_nId);
        break;
    case 4: found = chara.m_pParent; break;
    case 5:
        // The last parent link wins.
        for (auto it = chara.m_vecLinkIn.rbegin(); it != chara.m_vecLinkIn.rend() && !found; ++it)
            if (it->m_nRelation == LINK_PARENT) found = it->m_pChara;
        break;
    case 6: found = FindLinkedChara(chara.m_vecLinkIn, LINK_PARENT, nGroup, bAll, f, chara.m_nId); break;
    // Copies the character's own slots 0-3.
    case 7: case 8: case 9: case 10: found = TargetInSlot(chara, kind - 7); break;
    default: break;
    }
    const cChara* before = TargetInSlot(chara, slot);
    const int32_t p15 = Param(c, 15);
    // Parameter 15 values 0 and 1 set the slot with flag 1 or 0. Other values leave it unchanged,
    // but the report below still runs.
    if (p15 == 0 || p15 == 1) chara.SetTarget(slot, found, p15 == 0 ? 1 : 0);
    if (Param(c, 16) != 0) {
        if (int32_t* r = StageWorld().m_lpCurResult) {
            const cChara* now = TargetInSlot(chara, slot);
            r[0] = now ? 1 : 2;
            // r[0] is 1 when the slot holds a target and 2 when empty. r[1] is 2 when unchanged
            // and 1 when changed.
            r[1] = now == before ? 2 : 1;
        }
    }
}
