// The code language over the stage's characters: statuses are the members of cChara, the hero
// is element 0 of the heroes, the variables are the save data's and the flow scene's, and a
// coordinate write moves the character by a warp to a position.
#include "flow/code_host_world.h"

#include "flow/flowscene.h"
#include "flow/presenter.h"
#include "flow/status.h"
#include "gamedata/savedata.h"
#include "gamedata/systemdata.h"
#include "world/actors.h"
#include "world/units.h"

namespace {

int32_t g_nCodeStageSerial = 0;

// The status of a field and its variable number.
void FieldStatus(int32_t f, int32_t& nStatus, int32_t& nVar) {
    nVar = 0;
    if (f <= CF_V8) {
        nStatus = ST_VAR;
        nVar = f - CF_V1 + 1;
        return;
    }
    static const int32_t s_nStatus[CODE_FIELD_COUNT] = {
        0, 0, 0, 0, 0, 0, 0, 0, ST_HP, ST_SP, ST_MAXHP, ST_MAXSP, ST_ID, ST_X, ST_X, ST_X, ST_Y, ST_Y, ST_Y,
        ST_Z, ST_MARK, ST_SIGHT, ST_POWER, ST_IMPACT, ST_DEFENCE, ST_IMPACT_RESIST, ST_DECEL, ST_SCORE,
    };
    nStatus = f >= 0 && f < CODE_FIELD_COUNT ? s_nStatus[f] : ST_X;
}

// Placement of one axis at a position, as the warp command places it from a movement record
// with target kind "position" in dots and the code flag set.
void PlaceAxis(cChara& c, const cCodeWarp& w) {
    const cStageWorld& world = StageWorld();
    const cSystemData& sd = g_SystemData;
    const bool bX = w.nAxis == 0;
    const cScrollAxis& ax = bX ? world.m_ScrollX : world.m_ScrollY;
    double& edge = bX ? c.m_rcBox.left : c.m_rcBox.top;
    const int32_t size = bX ? c.m_nBoxW : c.m_nBoxH;
    const int32_t nAnchor = w.nAnchor < 0 ? 0 : w.nAnchor;  // the move record's default
    const bool bBottom = !bX && IsBottomAnchor(nAnchor, c.m_nFly != 0);
    const double v = w.nValue;
    switch (w.nFrame) {
    case 0: edge += v; break;
    case 1:
        if (sd.m_bLegacy822 || sd.m_bLegacy895) {
            // Cell column (row) 0, then the value in dots.
            if (bX) c.SetCellX(0);
            else c.SetCellY(0, IsBottomAnchor(nAnchor, c.m_nFly != 0));
            edge += v;
        } else {
            const double base = double(CELL * ax.m_nMargin) + v;
            edge = bBottom ? base - size + 16 + 0.5 : base - (size >> 1) + 0.5;
        }
        break;
    case 2: {
        const double base = ax.m_dPos + v;
        if (sd.m_bLegacy822) edge = (bX ? c.m_Sprite.m_nOfsX : c.m_Sprite.m_nOfsY) + base;
        else if (!bBottom) edge = base - (size >> 1) + 0.5;
        else edge = (sd.m_bLegacy894 ? base - (size - 32) : base - size + 16) + 0.5;
        break;
    }
    default: return;
    }
    if (bX) {
        c.ClampX(-1);  // edges, hit boxes and cells without a clamp
        c.OnMovedX();
    } else {
        c.ClampY(-1);
        c.OnMovedY();
    }
}

}  // namespace

int32_t CodeWarp(cChara& c, const cCodeWarp& w) {
    // The warp command's placement of one axis at a position; no screen pin for a code write.
    const DRECT saved = c.m_rcBox;
    PlaceAxis(c, w);
    c.UpdateScreenRect();
    if (!c.IsInsideStage(0) || StageWorld().IsBlockedAt(c)) {
        c.m_rcBox = saved;
        c.ClampY(-1);
        c.OnMovedY();
        c.ClampX(-1);
        c.OnMovedX();
        c.UpdateScreenRect();
        return 0;
    }
    if (c.m_nFly == 0) c.m_dSpeedY = 0;
    return 1;
}

void NewCodeStage() { ++g_nCodeStageSerial; }

cChara* cWorldCodeHost::Target(cChara* c, int32_t n) {
    if (!c || !c->m_vecTarget.InRange(n - 1)) return nullptr;
    return c->m_vecTarget[size_t(n - 1)];
}

cChara* cWorldCodeHost::Hero() { return g_vecHero.empty() ? HeroChara() : &g_vecHero[0]; }

bool cWorldCodeHost::IsPlayerSide(cChara* c) { return c->m_nFaction == 0; }
bool cWorldCodeHost::IsFlying(cChara* c) { return c->m_nFly != 0; }

int32_t cWorldCodeHost::GetStatus(cChara* c, int32_t f) {
    int32_t nStatus, nVar;
    FieldStatus(f, nStatus, nVar);
    return GetCharaStatus(*c, nStatus, nVar);
}

void cWorldCodeHost::SetStatus(cChara* c, int32_t f, int32_t v) {
    int32_t nStatus, nVar;
    FieldStatus(f, nStatus, nVar);
    SetCharaStatus(*c, nStatus, nVar, v);
}

void cWorldCodeHost::ApplySight(cChara* c, int32_t nDots) {
    c->m_nSightSize = nDots;
    FlowPresenter().BuildSightSurfaces();
}

void cWorldCodeHost::SetCheckCharas() { StageWorld().m_bCheckCharas = 1; }
void cWorldCodeHost::StartHpGauge(cChara* c, int32_t d) { c->StartHpGauge(d); }
void cWorldCodeHost::StartSpGauge(cChara* c, int32_t d) { c->StartSpGauge(d); }

bool cWorldCodeHost::GetSpriteRect(cChara* c, int32_t nAxis, int32_t& pos, int32_t& size) {
    pos = nAxis == 0 ? c->m_Sprite.left : c->m_Sprite.top;
    size = nAxis == 0 ? c->m_Sprite.m_nW : c->m_Sprite.m_nH;
    return true;
}

int32_t cWorldCodeHost::GetScrollOrigin(int32_t nAxis) {
    const cScrollAxis& ax = nAxis == 0 ? StageWorld().m_ScrollX : StageWorld().m_ScrollY;
    return int32_t(uint32_t(ClampToInt(ax.m_dPos)) - uint32_t(CELL * ax.m_nMargin));
}

int32_t cWorldCodeHost::Warp(cChara* c, const cCodeWarp& w) { return CodeWarp(*c, w); }

int32_t cWorldCodeHost::GetSystem(int32_t f) { return RawSystemStatus(f); }
void cWorldCodeHost::SetSystem(int32_t f, int32_t v) { WriteSystemStatus(f, v); }

std::span<int32_t> cWorldCodeHost::Vars(int32_t nScope) { return GameVars(nScope); }

int32_t* cWorldCodeHost::FlowVars() { return StageWorld().m_lpCurResult; }
int32_t cWorldCodeHost::StageSerial() { return g_nCodeStageSerial; }

void InstallWorldCodeHost(int32_t bInstall) {
    static cWorldCodeHost s_Host;
    SetCodeHost(bInstall ? &s_Host : nullptr);
}
