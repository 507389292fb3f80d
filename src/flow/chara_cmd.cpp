// The character command table, the set-ups run when flows are loaded, and the movement
// machinery the movement commands share.
#include "flow/chara_cmd.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "core/angle.h"
#include "flow/cmd_stage.h"
#include "flow/code.h"
#include "flow/cmd_bodies.h"
#include "flow/runtime.h"
#include "flow/status.h"
#include "gamedata/systemdata.h"
#include "world/units.h"

namespace {

// Scales each axis of a diagonal so the diagonal speed stays s: at s 4, each axis gets about 2.83,
// and the resulting vector still has length 4.
const double SQRT_HALF = 1.0 / std::sqrt(2.0);

// The copy number multiplies every per-copy increment (the Inc fields) of a move record.
int32_t CopyNo(const cChara& c) { return c.m_sCopyNo; }
// Mirror flags in the set-ups take effect only for a definition whose starting direction is 1.
bool FacesRightInitially(const cChara& c) { return c.m_Def.m_cDir == 1; }

// NaN (the only value unequal to itself) gives 0. Clamping to plus or minus 2^30 keeps the
// conversion in range, including for infinities, and the cast truncates toward zero: 2.9 gives 2,
// -2.9 gives -2.
int32_t Truncate(double d) {
    if (!(d == d)) return 0;
    return int32_t(std::clamp(d, -double(1 << 30), double(1 << 30)));
}

// Timing mode 0 keeps the command's own duration and speed, so only modes 1 and 2 are computed.
void TimingInit(cCmdRun& cmd, cChara& chara) {
    if (cmd.m_pCmd && cmd.m_pCmd->m_pMove && cmd.m_pCmd->m_pMove->m_cHowMove != 0)
        CalcMoveTiming(cmd, *cmd.m_pCmd, CopyNo(chara));
}

void CircleInit(cCmdRun& cmd, cChara& chara) {
    if (!cmd.m_pCmd || !cmd.m_pCmd->m_pMove) return;
    const cEdMove& m = *cmd.m_pCmd->m_pMove;
    const int32_t n = CopyNo(chara), b = StepsI();
    int32_t o = 0;
    if (FacesRightInitially(chara)) {
        // Mirroring in X turns both angles by 180 and swaps modes 0 and 1, leaving other modes as
        // they are; with both mirror flags set, the mode is swapped twice and ends where it
        // started.
        if (m.m_bMirrorX) o = 180, cmd.m_cMode = int8_t(cmd.m_cMode == 0 ? 1 : cmd.m_cMode == 1 ? 0 : cmd.m_cMode);
        if (m.m_bMirrorY) cmd.m_cMode = int8_t(cmd.m_cMode == 0 ? 1 : cmd.m_cMode == 1 ? 0 : cmd.m_cMode);
    }
    // The radius parameter is clamped to 0..20 before scaling: a parameter of 25 gives a radius of
    // 320 times StepsI().
    const int32_t r = std::clamp(m.m_sParam + n * m.m_sParamInc, 0, 20);
    cmd.m_nRadius = r * 16 * b;
    cmd.m_nAngleFrom = (o + m.m_sAngle + n * m.m_sAngleInc) * b;
    cmd.m_nAngleTo = (o + m.m_sDistance + n * m.m_sDistanceInc) * b;
    // The sweep is taken in the order given by the records' base angles, not the incremented ones.
    const int32_t A = m.m_sDistance > m.m_sAngle ? cmd.m_nAngleTo - cmd.m_nAngleFrom : cmd.m_nAngleFrom - cmd.m_nAngleTo;
    if (m.m_cHowMove == 0) {
        // A zero duration is one step.
        cmd.m_dSpeed = double(A) / std::max(cmd.m_nDuration, 1) / b;
    } else if (cmd.m_dSpeed != 0) {
        // Steps from speed: 90 degrees at speed 4 gives 22, truncated from 22.5; the sign is
        // dropped.
        cmd.m_nDuration = std::abs(Truncate(A / cmd.m_dSpeed / b));
    } else {
        cmd.m_nDuration = 0;  // no speed: no turning, one step
    }
}

void HomingInit(cCmdRun& cmd, cChara& chara) {
    if (!cmd.m_pCmd || !cmd.m_pCmd->m_pMove) return;
    const cEdMove& m = *cmd.m_pCmd->m_pMove;
    // The delay is the parameter plus the per-copy increment, in steps scaled by StepsI(); the
    // timing is then set as for the other moves.
    cmd.Delay() = (m.m_sParam + CopyNo(chara) * m.m_sParamInc) * StepsI();
    TimingInit(cmd, chara);
}

}  // namespace

void CalcMoveTiming(cCmdRun& cmd, const cFlowCmd& c, int32_t nCopy) {
    if (!c.m_pMove) return;
    const cEdMove& m = *c.m_pMove;
    // The distance includes the per-copy increment; any unit other than 1 counts 16 per unit.
    double D = m.m_sDistanceInc ? double(m.m_sDistance) + double(nCopy) * m.m_sDistanceInc : double(m.m_sDistance);
    if (m.m_cDistUnit != 1) D *= 16;
    if (m.m_cHowMove == 1) {
        // Mode 1 derives speed: a distance of 10 in unit 0 is 160, and over 40 steps that is 4 per
        // step.
        cmd.m_dSpeed = D / std::max(cmd.m_nDuration, 1);  // a zero duration is one step
    } else if (m.m_cHowMove == 2) {
        if (cmd.m_dSpeed == 0) {
            cmd.m_nDuration = 0;  // no speed: no movement, one step
            return;
        }
        // Mode 2 derives duration: 160 at speed -3 truncates to -53, which becomes 53 unless the
        // legacy flag keeps the negative value.
        int32_t n = Truncate(D / cmd.m_dSpeed);
        if (n < 0 && !g_SystemData.m_bLegacy695) n = -n;
        cmd.m_nDuration = n;
    }
}

// Choices 0 and 1 follow the current facing. Choice 0 resolves to the code that moves the way the
// character faces (3, rightward, when m_nDir is 1), and choice 1 resolves to the opposite. Choices
// 4 and 5 map to 7 and 6 in the same way.
int32_t ResolveDir(int32_t nChoice, const cChara& chara, int32_t nStartDir) {
    const bool bRight = chara.m_nDir == 1;
    switch (nChoice) {
    case 0: return bRight ? 3 : 2;
    case 1: return bRight ? 2 : 3;
    case 4: return bRight ? 7 : 6;
    case 5: return bRight ? 6 : 7;
    case 12: {
        int32_t c = DirChoiceToCode(nStartDir, 1, bRight ? 1 : 0);
        // An unusable result falls back to the facing direction. A ground character then folds the
        // left diagonals into 2 and the right diagonals into 3.
        if (c == 12 || c < 0) c = bRight ? 3 : 2;
        if (!chara.m_nFly) {
            if (c == 8 || c == 9) c = 2;
            if (c == 10 || c == 11) c = 3;
        }
        return c;
    }
    default: return nChoice;
    }
}

cVelocity DirVelocity(int32_t nResolved, double s, const cChara& chara) {
    cVelocity v;
    const bool bFly = chara.m_nFly != 0;
    const double k = SQRT_HALF;
    int32_t face = 0;
    // Vertical parts are dropped for a character that does not fly, so codes 6 and 7 give no
    // movement, and a diagonal moves it sideways at only about 0.71 s.
    switch (nResolved) {
    case 2: v.vx = -s, face = 1; break;
    case 3: v.vx = s, face = 2; break;
    case 6: v.vy = bFly ? -s : 0; break;
    case 7: v.vy = bFly ? s : 0; break;
    case 8: v.vx = -s * k, v.vy = bFly ? -s * k : 0, face = 1; break;
    case 9: v.vx = -s * k, v.vy = bFly ? s * k : 0, face = 1; break;
    case 10: v.vx = s * k, v.vy = bFly ? -s * k : 0, face = 2; break;
    case 11: v.vx = s * k, v.vy = bFly ? s * k : 0, face = 2; break;
    default: break;
    }
    // The facing request follows the horizontal sign: 1 for leftward, 2 for rightward. A
    // fixed-direction definition never asks.
    v.nFaceReq = chara.m_Def.m_bFixedDir ? 0 : face;
    return v;
}

cVelocity AngleVelocity(int32_t nResolved, int32_t nAngle, double s, const cChara& chara) {
    int32_t d = 0, face = 0;
    switch (nResolved) {
    case 2: d = 0, face = 1; break;
    case 3: d = 180, face = 2; break;
    case 6: d = 90; break;
    case 7: d = 270; break;
    case 8: d = 45, face = 1; break;
    case 9: d = 315, face = 1; break;
    case 10: d = 135, face = 2; break;
    case 11: d = 225, face = 2; break;
    default: break;
    }
    // The code supplies a base angle that nAngle turns from. At t = 0, vx is -s (leftward); at 90
    // degrees, vy is -s. The facing comes from the code, not from the turned vector.
    const double t = (nAngle + d) * RAD_PER_DEG;
    cVelocity v;
    v.vx = -s * std::cos(t);
    v.vy = chara.m_nFly ? -s * std::sin(t) : 0;
    v.nFaceReq = chara.m_Def.m_bFixedDir ? 0 : face;
    return v;
}

void SetupAngle(cCmdRun& cmd, const cEdMove& m, const cChara& chara) {
    int32_t a = m.m_sAngle + CopyNo(chara) * m.m_sAngleInc;
    // Mirroring reflects the angle (30 becomes 330), and values of 360 or more are brought below
    // it (400 becomes 40).
    if (m.m_bAngleMirror && FacesRightInitially(chara)) a = 360 - a;
    while (a >= 360) a -= 360;
    cmd.m_nAngleDeg = a;
}

void SetupTargetOffset(cCmdRun& cmd, const cEdMove& m, const cChara& chara) {
    // Unit 1 counts dots directly; otherwise cells of 32 plus the dot offset, so 2 cells and 5
    // dots make 69.
    const int32_t unit = m.m_cUnit == 1 ? 1 : 32;
    cmd.m_nOffX = m.m_sTargetX * unit + m.m_sTargetXDot;
    cmd.m_nOffY = m.m_sTargetY * unit + m.m_sTargetYDot;
    if (FacesRightInitially(chara)) {
        if (m.m_bMirrorX) cmd.m_nOffX = -cmd.m_nOffX;
        if (m.m_bMirrorY) cmd.m_nOffY = -cmd.m_nOffY;
    }
}

// Indexed by command kind, each entry's first field equal to its index. A null body does nothing
// when run.
const cCharaCmdEntry CHARA_CMD_PROCS[CHARA_CMD_COUNT] = {
    {0, "", nullptr},
    {1, "ウエイト", nullptr},
    {2, "直線移動", CmdMoveStraight},
    {3, "地上折り返し移動", CmdMoveGroundTurn},
    {4, "円移動", CmdMoveCircle},
    {5, "突撃移動", CmdMoveCharge},
    {6, "誘導移動", CmdMoveHoming},
    {7, "画面外回避移動", CmdMoveAvoidOffscreen},
    {8, "移動の無効化", CmdMoveDisable},
    {9, "向き変更", CmdDirection},
    {10, "ジャンプ", CmdJump},
    {11, "ショット", CmdShot},
    {12, "ソード", CmdSword},
    {13, "ブロック召喚", CmdSummonBlock},
    {14, "キャラ召喚", CmdSummonChara},
    {15, "アイテム召喚", CmdSummonItem},
    {16, "フローの操作", CmdFlowOp},
    {17, "ステージクリア", StageClearBody},
    {18, "ゲームウエイト", GameWaitBody},
    {19, "メッセージ", MessageBody},
    {20, "ワープ", CmdWarpBody},
    {21, "ターゲットの設定", CmdSetTarget},
    {22, "ステータスの操作", StatusOpBody},
    {23, "ステータスの操作2", StatusOp2Body},
    {24, "消滅", VanishBody},
    {25, "アイテムの取得", CmdGetItem},
    {26, "グラフィックの変更", CmdChangeGraphic},
    {27, "基本アニメセットの変更", CmdChangeBaseAnimeSet},
    {28, "アニメの実行", CmdRunAnime},
    {29, "エフェクトの実行", RunEffectBody},
    {30, "キャラエフェクトの実行", RunCharaEffectBody},
    {31, "画面エフェクトの実行", RunScreenEffectBody},
    {32, "ピクチャーの表示", ShowPictureBody},
    {33, "画面の色を変更", ScreenColorBody},
    {34, "背景の変更", BackgroundBody},
    {35, "効果音の再生", PlaySeBody},
    {36, "BGMの再生", PlayBgmBody},
    {37, "コードの実行", ExecCodeBody},
    {38, "アレンジ", CmdArrange},
    {39, "ループ", nullptr},  // expanded when flows are loaded
};

// Entries past kind 10 are value-initialised to null, so only kinds 2 to 7 and 10 have a set-up.
const MoveInitProc MOVE_INIT_PROCS[CHARA_CMD_COUNT] = {
    nullptr, nullptr, TimingInit, TimingInit, CircleInit, TimingInit, HomingInit, TimingInit, nullptr, nullptr,
    JumpInit,
};

namespace {
// A per-kind body that ExecCommand prefers over the table while it is set.
CharaCmdProc g_StandIn[CHARA_CMD_COUNT] = {};
}

// Returns the previous body so it can be restored; an out-of-range kind changes nothing and gives
// null.
CharaCmdProc SetCmdBodyStandIn(int32_t nKind, CharaCmdProc p) {
    if (nKind < 0 || nKind >= CHARA_CMD_COUNT) return nullptr;
    CharaCmdProc old = g_StandIn[nKind];
    g_StandIn[nKind] = p;
    return old;
}

void ExecCommand(cChara& chara) {
    cCmdRun* cmd = StageWorld().m_lpCurCmd;
    if (!cmd || !cmd->m_pCmd || cmd->m_pCmd->m_cList != 0) return;
    const int32_t k = cmd->m_pCmd->m_cKind;
    if (k < 0 || k >= CHARA_CMD_COUNT) return;
    // The override wins when set; a kind with neither an override nor a table body is skipped.
    if (CharaCmdProc p = g_StandIn[k] ? g_StandIn[k] : CHARA_CMD_PROCS[k].pBody) p(chara, *cmd);
}

namespace {
// Acceleration along one axis: against the current speed it works times the turn rate.
void Accelerate(double v, double& dSpeed, int32_t& bDecel, const cEdMove& m, double dMax) {
    // Per-step change: with StepsI() at 1, an input of 120 adds 2. A push against the current
    // speed is scaled by the turn factor; any other push clears the deceleration flag.
    double a = v / StepsI() / 60;
    if ((dSpeed < 0 && v > 0) || (dSpeed > 0 && v < 0)) a *= m.m_dTurnFactor;
    else bDecel = 0;
    dSpeed = std::clamp(dSpeed + a, -dMax, dMax);
}
}  // namespace

void ApplyMove(double vx, double vy, int32_t nFaceReq, cCmdRun& cmd, const cEdMove& m, int32_t bForce, cChara& chara,
               cMoveRequest& req) {
    // bForce overrides a fixed-direction definition, but a record that keeps facing never turns.
    if ((!chara.m_Def.m_bFixedDir || bForce) && !m.m_bKeepFacing) {
        if (nFaceReq == 1) chara.m_nDir = 0;
        else if (nFaceReq == 2) chara.m_nDir = 1;
    }
    if (!m.m_bInertia) {
        // Requests in one step add up, so two moves in the same step combine.
        req.dMoveX += vx;
        req.dMoveY += vy;
    } else {
        const double dMax = std::fabs(cmd.m_dMaxSpeed);
        // Accelerated moves drive the impact speed, which the world keeps from step to step
        // and decelerates unless this request says otherwise.
        Accelerate(vx, chara.m_dImpactX, req.bDecelX, m, dMax);
        Accelerate(vy, chara.m_dImpactY, req.bDecelY, m, dMax);
    }
    const bool bFly = chara.m_nFly != 0;
    if (m.m_cAnimKind == 0) {
        chara.m_bAnimRequest = 1;
        // Kind 0 takes priority 2 and kind 1 takes priority 1. A request replaces only an equal or
        // lower one, so kind 0 wins within a step, while the request flag is set either way.
        if (req.nAnimPri <= 2) req.nAnimPri = 2, chara.m_nAnimRequest = bFly ? 3 : 1;
    } else if (m.m_cAnimKind == 1) {
        chara.m_bAnimRequest = 1;
        if (req.nAnimPri <= 1) req.nAnimPri = 1, chara.m_nAnimRequest = bFly ? 2 : 0;
    }
}

cVelocity TargetVelocity(double tx, double ty, double s, cCmdRun& cmd, const cEdMove& m, const cChara& chara) {
    const cStageWorld& w = StageWorld();
    const SPRITEBOXDATA& b = chara.m_Sprite;
    // The centre of the screen box plus the scroll gives the character's stage position.
    const double cx = b.left + (b.right - b.left) / 2.0 + w.m_ScrollX.m_dPos;
    const double cy = b.top + (b.bottom - b.top) / 2.0 + w.m_ScrollY.m_dPos;
    const double half = m.m_cUnit == 1 ? 0 : 16;  // cell targets aim at the cell's centre
    double dx = 0, dy = 0;
    switch (m.m_cCoord) {
    case 0: dx = tx + chara.m_dHomeX - cx, dy = ty + chara.m_dHomeY - cy; break;
    case 1: dx = tx, dy = ty; break;
    case 2: dx = MARGIN_PX + half + tx - cx, dy = MARGIN_PX + half + ty - cy; break;
    case 3: dx = half + tx + w.m_ScrollX.m_dPos - cx, dy = half + ty + w.m_ScrollY.m_dPos - cy; break;
    default: break;
    }
    // Disabled axes are zeroed before normalising, so the remaining axis gets the full speed;
    // fixed axes are zeroed after it and give their share to no one.
    if (!m.m_bUseX) dx = 0;
    if (!m.m_bUseY) dy = 0;
    cVelocity v;
    const double L = std::sqrt(dx * dx + dy * dy);
    if (L == 0) return v;  // there already: no movement
    // dx 30 and dy 40 at s 5 make L 50 and velocity (3, 4).
    v.vx = m.m_bFixX ? 0 : dx / L * s;
    v.vy = m.m_bFixY ? 0 : dy / L * s;
    if (!chara.m_Def.m_bFixedDir) v.nFaceReq = v.vx < -1e-8 ? 1 : v.vx > 1e-8 ? 2 : 0;
    if (m.m_bStopAtTarget && s != 0) {
        // Arrival steps: L 50 at s 5 leaves 10. Closer than one step truncates to 0, and with
        // snapping the used, non-fixed axes stop.
        cmd.m_nRemain = Truncate(std::fabs(L) / std::fabs(s));
        if (cmd.m_nRemain <= 0 && m.m_bSnapAtTarget) {
            if (m.m_bUseX && !m.m_bFixX) v.vx = 0, v.nFaceReq = 0;
            if (m.m_bUseY && !m.m_bFixY) v.vy = 0;
        }
    }
    return v;
}
