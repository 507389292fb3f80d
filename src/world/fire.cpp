/*
 * Turns a shot record into fired shots, swings or summoned characters, items and blocks. FireShot
 * and the three summon functions fill a cFireState with the kind, object size, direction code,
 * angle, speed and copy offsets, then call RunPattern, which picks a pattern from
 * FIRE_PATTERN_TABLE by the record's pattern number. Each pattern writes a start position, a
 * per-object step and a velocity into that state and calls FireOne once per object; FireOne turns
 * the state into a list entry or a spawn. Positions are stage pixels, the owner's screen sprite
 * plus the rounded scroll position. Angles are degrees with velocity -speed·(cos, sin), so 0 flies
 * left, 90 up, 180 right and 270 down.
 */
#include "world/fire.h"

#include <cmath>

#include "core/angle.h"
#include "core/format.h"
#include "gamedata/systemdata.h"
#include "stagedata/edmove.h"
#include "stagedata/flowcmd.h"
#include "stagedata/palette.h"
#include "stagedata/stage.h"
#include "world/actors.h"
#include "world/chara.h"
#include "world/services.h"
#include "world/shot.h"
#include "world/shotkeys.h"
#include "world/spawn.h"
#include "world/stageworld.h"
#include "world/units.h"

namespace {
// 1/√2, the share of a speed or offset that each axis takes on a 45° diagonal.
const double K = 1 / std::sqrt(2.0);           // the diagonal factor

// The angles of the direction codes.
constexpr double DIR_ANGLE[12] = {0, 0, 0, 180, 0, 0, 90, 270, 45, 315, 135, 225};

// The owner's sprite in stage pixels.
struct cBox {
    // Left, top, right and bottom edges, centre and size of the sprite, already moved into stage
    // pixels by MapBox.
    int32_t L = 0, T = 0, R = 0, B = 0, CX = 0, CY = 0, W = 0, H = 0;
};
// Reads the sprite as it stands, so a stale screen rectangle gives a stale box; the scroll
// position is rounded to whole pixels first.
cBox MapBox(const cObj& o) {
    const cStageWorld& w = StageWorld();
    const int32_t sx = ClampToInt(w.m_ScrollX.m_dPos), sy = ClampToInt(w.m_ScrollY.m_dPos);
    cBox b;
    b.L = o.m_Sprite.left + sx;
    b.R = o.m_Sprite.right + sx;
    b.T = o.m_Sprite.top + sy;
    b.B = o.m_Sprite.bottom + sy;
    b.CX = o.SpriteCenterX() + sx;
    b.CY = o.SpriteCenterY() + sy;
    b.W = o.m_Sprite.m_nW;
    b.H = o.m_Sprite.m_nH;
    return b;
}

// A slot outside the owner's target list gives null rather than failing.
cChara* TargetOf(const cChara& owner, int32_t nSlot) {
    return owner.m_vecTarget.InRange(nSlot) ? owner.m_vecTarget[size_t(nSlot)] : nullptr;
}

// Codes without start positions of their own start as code 2.
int32_t PlaceCode(int32_t c) {
    // Codes other than 3 and 6..11 start and fly as code 2 (leftward), including negative codes
    // and any the caller did not resolve.
    switch (c) {
    case 3: case 6: case 7: case 8: case 9: case 10: case 11: return c;
    default: return 2;
    }
}
// Codes whose flight has a leftward part: 2 (left), 8 (up-left) and 9 (down-left).
bool Leftward(int32_t c) { return c == 2 || c == 8 || c == 9; }
// Codes whose flight has an upward part: 6 (up), 8 (up-left) and 10 (up-right).
bool Upward(int32_t c) { return c == 6 || c == 8 || c == 10; }

// Velocity of speed s along a direction code, exact on the axes.
void CodeVelocity(cFireState& fs, double s, int32_t code) {
    // Uses fixed components instead of cos and sin so axis flights carry no rounding; for a
    // diagonal each component is s·K, e.g. s = 2 gives about 1.414 on each axis.
    switch (PlaceCode(code)) {
    case 3: fs.m_dVX = s, fs.m_dVY = 0; break;
    case 6: fs.m_dVX = 0, fs.m_dVY = -s; break;
    case 7: fs.m_dVX = 0, fs.m_dVY = s; break;
    case 8: fs.m_dVX = -s * K, fs.m_dVY = -s * K; break;
    case 9: fs.m_dVX = -s * K, fs.m_dVY = s * K; break;
    case 10: fs.m_dVX = s * K, fs.m_dVY = -s * K; break;
    case 11: fs.m_dVX = s * K, fs.m_dVY = s * K; break;
    default: fs.m_dVX = -s, fs.m_dVY = 0; break;
    }
}
// Angle 0 gives (-s, 0), leftward; 90 gives (0, -s), upward, matching DIR_ANGLE.
void AngleVelocity(cFireState& fs, double s, double a) {
    fs.m_dVX = -s * std::cos(a * RAD_PER_DEG);
    fs.m_dVY = -s * std::sin(a * RAD_PER_DEG);
}

// Keeps the start in the base fields too, and rounds position and step to whole pixels; the caller
// adds the step after each object.
void SetStart(cFireState& fs, double x, double y, double stepX, double stepY) {
    fs.m_nX = fs.m_nBaseX = ClampToInt(x);
    fs.m_nY = fs.m_nBaseY = ClampToInt(y);
    fs.m_nStepX = ClampToInt(stepX);
    fs.m_nStepY = ClampToInt(stepY);
}

// A row of n objects beside the owner on the side of the direction code.
void RowStart(cFireState& fs, const cChara& owner, int32_t n, double d) {
    // Centres the n objects on the owner's centre line with gap d: for n = 3, H = 16, d = 8 and CY
    // = 100 the first top is 100 - 8 - 24 = 68, then 92 and 116, spanning 68..132 around 100.
    const cBox o = MapBox(owner);
    const double W = fs.m_nW, H = fs.m_nH;
    const int32_t code = PlaceCode(fs.m_nDirCode);
    switch (code) {
    case 2:
    case 3: {
        // Code 2 puts the row against the owner's left edge (L + 1 - W), code 3 one pixel past its
        // right edge.
        const double x = code == 2 ? o.L + 1 - W : o.R + 1;
        SetStart(fs, x, o.CY - (n - 1) * d / 2 - n * H / 2, 0, d + H);
        break;
    }
    case 6:
    case 7: {
        // Code 6 puts the row wholly above the owner's top, code 7 one pixel below its bottom.
        const double y = code == 6 ? o.T - H : o.B + 1;
        SetStart(fs, o.CX - (n - 1) * d / 2 - n * W / 2, y, d + W, 0);
        break;
    }
    default: {
        // From the owner's corner on the diagonal, laid across it; the extra pixel falls on the
        // left, right and bottom sides as for the straight codes.
        const bool bLeft = Leftward(code), bUp = Upward(code);
        const double ox = bLeft ? (1 - o.W / 2.0 - W / 2) * K : (1 + o.W / 2.0 + W / 2) * K;
        const double oy = bUp ? -K * (o.H / 2.0 + H / 2) : K * (1 + o.H / 2.0 + H / 2);
        const double cx = std::trunc(o.CX + ox - W / 2), cy = std::trunc(o.CY + oy - H / 2);
        // Half the row's span along each axis, taken off the centre so the row's middle lands on
        // the diagonal point.
        const double spreadX = K * (n - 1) * (d / 2 + W / 2), spreadY = (n - 1) * (H / 2 + d / 2) * K;
        // Across the flight: up-right for codes 8 and 11, down-right for 9 and 10.
        const bool bRising = code == 8 || code == 11;
        SetStart(fs, std::trunc(cx - spreadX), std::trunc(bRising ? cy + spreadY : cy - spreadY), d + W,
                 bRising ? -d - H : d + H);
        break;
    }
    }
    // The velocity follows the record's code, with PlaceCode's fallback to leftward.
    CodeVelocity(fs, fs.m_dSpeed, fs.m_nDirCode);
}

// A column standing on the owner's base line.
void BaseStart(cFireState& fs, const cChara& owner, double d) {
    // The column's bottom object sits on the owner's bottom edge and each next one is d + H
    // higher; the side follows the code, and for the vertical codes the owner's facing (right for
    // facing 1).
    const cBox o = MapBox(owner);
    const int32_t code = PlaceCode(fs.m_nDirCode);
    bool bLeft = Leftward(code);
    if (code == 6 || code == 7) bLeft = owner.m_nDir != 1;
    const double x = bLeft ? o.L + 1 - fs.m_nW : o.R + 1;
    SetStart(fs, x, o.B - fs.m_nH + 1, 0, -d - fs.m_nH);
    CodeVelocity(fs, fs.m_dSpeed, fs.m_nDirCode);
}

// Angled starts of the rows: the velocity follows the angle; on the rim the row lies across it.
void AngleRow(cFireState& fs, cChara& owner, const cEdShot& rec, int32_t n, double d) {
    // With no extra angle and no aim the start and velocity from RowStart or BaseStart stay as
    // they are.
    if (fs.m_nAngle == 0 && !rec.m_bAim) return;
    const double W = fs.m_nW, H = fs.m_nH;
    const double codeA = DirCodeAngle(fs.m_nDirCode);
    // Off the rim only the velocity turns; the start position is kept and aiming is measured from
    // the first object's centre.
    if (!ShotStartsAtRim(rec)) {
        const double base = rec.m_bAim ? AimAngle(fs.m_nX + fs.m_nW / 2, fs.m_nY + fs.m_nH / 2, owner, rec, fs) : codeA;
        AngleVelocity(fs, fs.m_dSpeed, base + fs.m_nAngle);
        return;
    }
    const cBox o = MapBox(owner);
    // On the rim the point is chosen from the owner's centre, then an aimed row is aimed again
    // from the first object's new centre.
    double a = fs.m_nAngle + (rec.m_bAim ? AimAngle(o.CX, o.CY, owner, rec, fs) : codeA);
    PlaceAtRim(fs, owner, a);
    if (rec.m_bAim) a = AimAngle(fs.m_nX + fs.m_nW / 2, fs.m_nY + fs.m_nH / 2, owner, rec, fs) + fs.m_nAngle;
    const double sn = std::sin(a * RAD_PER_DEG), cs = std::cos(a * RAD_PER_DEG);
    // hx and hy are half the row's span, so both branches centre the row on the rim point; the
    // branch only picks which end the first object takes, stepping across the flight.
    const double hx = (n - 1) * (d / 2 + W / 2), hy = (n - 1) * (d / 2 + H / 2);
    if ((sn >= 0) == (cs >= 0))
        SetStart(fs, fs.m_nX - hx * sn, fs.m_nY + hy * cs, (d + W) * sn, -(d + H) * cs);
    else
        SetStart(fs, fs.m_nX + hx * sn, fs.m_nY - hy * cs, -(d + W) * sn, (d + H) * cs);
    AngleVelocity(fs, fs.m_dSpeed, a);
}

// Added after all positioning, so a copy offset moves the whole pattern and not one object.
void ApplyOffsets(cFireState& fs) {
    fs.m_nX = ClampToInt(fs.m_nX + fs.m_dOfsX);
    fs.m_nY = ClampToInt(fs.m_nY + fs.m_dOfsY);
}

// d is the pattern's gap in half blocks times 16 pixels; a count of 0 or less fires nothing but
// still runs the start steps.
void FireRow(cList<cShot>* pList, cChara& owner, const cEdShot& rec, cFireState& fs, bool bBase) {
    const int32_t n = rec.m_cCount;
    const double d = rec.m_sPatternParam[0] * 16.0;
    if (bBase)
        BaseStart(fs, owner, d);
    else
        RowStart(fs, owner, n, d);
    AngleRow(fs, owner, rec, n, d);
    ApplyOffsets(fs);
    // Each object fires from the current position before the row step is added, so the first sits
    // at the start.
    for (int32_t i = 0; i < n; ++i) {
        FireOne(pList, fs, owner, rec);
        fs.m_nX += fs.m_nStepX;
        fs.m_nY += fs.m_nStepY;
    }
}

// Row: n objects side by side beside the owner, across the direction.
void PatternRow(cList<cShot>* pList, cChara& owner, const cEdShot& rec, cFireState& fs) {
    FireRow(pList, owner, rec, fs, false);
}
// Column: n objects stacked up from the owner's base line.
void PatternColumn(cList<cShot>* pList, cChara& owner, const cEdShot& rec, cFireState& fs) {
    FireRow(pList, owner, rec, fs, true);
}

// Fan: n objects from one start, q degrees apart, centred on the base angle.
void PatternFan(cList<cShot>* pList, cChara& owner, const cEdShot& rec, cFireState& fs) {
    // All objects share one start; only the angle steps by q degrees.
    const int32_t n = rec.m_cCount;
    const double q = rec.m_sPatternParam[0];
    RowStart(fs, owner, 1, 0);
    const double codeA = DirCodeAngle(fs.m_nDirCode);
    // Rim placement happens only when there is an angle or aim to place by, as in AngleRow.
    if (ShotStartsAtRim(rec) && (fs.m_nAngle != 0 || rec.m_bAim)) {
        const cBox o = MapBox(owner);
        PlaceAtRim(fs, owner, (rec.m_bAim ? AimAngle(o.CX, o.CY, owner, rec, fs) : codeA) + fs.m_nAngle);
    }
    const double base = rec.m_bAim ? AimAngle(fs.m_nX + fs.m_nW / 2, fs.m_nY + fs.m_nH / 2, owner, rec, fs) : codeA;
    // Centres the fan on the base angle: n = 3, q = 10 gives -10, 0, 10; n = 4 gives -15, -5, 5,
    // 15.
    double h = base + fs.m_nAngle - q * ((n & 1) ? double(n >> 1) : (n >> 1) - 0.5);
    ApplyOffsets(fs);
    for (int32_t i = 0; i < n; ++i, h += q) {
        AngleVelocity(fs, fs.m_dSpeed, h);
        FireOne(pList, fs, owner, rec);
    }
}

// The character at the centre of the volley and ring patterns; null when there is none.
cChara* CentreChara(cChara& owner, const cEdShot& rec) {
    // Mode 0 takes the record's centre target slot (null if out of range), 1 the hero (null with
    // no hero), any other the owner.
    switch (rec.m_cCentre) {
    case 0: return TargetOf(owner, rec.m_cCentreTarget);
    case 1: return g_vecHero.empty() ? nullptr : HeroChecked();
    default: return &owner;
    }
}

// Volley from the screen edge the objects fly away from, on the centre character's lines.
void PatternVolley(cList<cShot>* pList, cChara& owner, const cEdShot& rec, cFireState& fs) {
    // Starts each row on the screen edge the objects fly away from, on the centre character's
    // horizontal or vertical line, e.g. code 2 starts at the right edge; the whole volley is
    // skipped without a centre character.
    cChara* ref = CentreChara(owner, rec);
    if (!ref) return;
    const cBox c = MapBox(*ref);
    const cStageWorld& w = StageWorld();
    const double sx = ClampToInt(w.m_ScrollX.m_dPos), sy = ClampToInt(w.m_ScrollY.m_dPos);
    const double W = fs.m_nW, H = fs.m_nH, d = rec.m_sPatternParam[0] * 16.0;
    const int32_t n = rec.m_cCount;
    // m is the number of parallel lanes, at least 1; r is their spacing in pixels.
    const int32_t m = rec.m_sPatternParam[1] < 1 ? 1 : rec.m_sPatternParam[1];
    const double r = rec.m_sPatternParam[2] * 16.0;
    // The step along the flight is the object size plus the gap d, or the size alone with the
    // no-gap setting.
    const double gx = g_SystemData.m_bVolleyNoGap ? W : W + d, gy = g_SystemData.m_bVolleyNoGap ? H : H + d;
    const int32_t code = PlaceCode(fs.m_nDirCode);
    double x = 0, y = 0, ax = 0, ay = 0, cx = 0, cy = 0;  // start, step along, unit across
    switch (code) {
    case 2: x = sx + VIEW_W - W, y = c.CY - H / 2, ax = -gx, cy = 1; break;
    case 3: x = sx, y = c.CY - H / 2, ax = gx, cy = 1; break;
    case 6: x = c.CX - W / 2, y = sy + VIEW_H - H, ay = -gy, cx = 1; break;
    case 7: x = c.CX - W / 2, y = sy, ay = gy, cx = 1; break;
    default: {
        const bool bLeft = Leftward(code), bUp = Upward(code);
        // For a diagonal, h and v are the distances from the centre to the starting side and to
        // the starting top or bottom; the nearer one decides where the diagonal through the centre
        // meets the screen edge, e.g. code 11 with h < v starts at (sx, CY - h).
        const double h = bLeft ? sx + VIEW_W - c.CX : c.CX - sx;
        const double v = bUp ? sy + VIEW_H - c.CY : c.CY - sy;
        if (h < v) {
            x = bLeft ? sx + VIEW_W - W : sx;
            y = bUp ? c.CY + h - H : c.CY - h;
        } else {
            x = bLeft ? c.CX + v - W : c.CX - v;
            y = bUp ? sy + VIEW_H - H : sy;
        }
        ax = (bLeft ? -gx : gx) * K;
        ay = (bUp ? -gy : gy) * K;
        cx = K;
        cy = (bLeft == bUp) ? -K : K;
        break;
    }
    }
    // All objects of the volley share one velocity: angled from the code's angle, or the exact
    // code velocity without an angle.
    if (fs.m_nAngle != 0)
        AngleVelocity(fs, fs.m_dSpeed, DirCodeAngle(fs.m_nDirCode) + fs.m_nAngle);
    else
        CodeVelocity(fs, fs.m_dSpeed, fs.m_nDirCode);
    // Centres the lanes: m = 3, r = 32 puts them at -32, 0, 32; m = 2 at -16, 16.
    const double back = ((m - 1) >> 1) * r + ((m & 1) ? 0 : r / 2);
    for (int32_t i = 0; i < n; ++i) {
        for (int32_t j = 0; j < m; ++j) {
            const double across = j * r - back;
            SetStart(fs, x + i * ax + across * cx, y + i * ay + across * cy, ax, ay);
            ApplyOffsets(fs);
            FireOne(pList, fs, owner, rec);
        }
    }
}

// Ring at the owner: n objects from its centre, 360 / n degrees apart.
void PatternRing(cList<cShot>* pList, cChara& owner, const cEdShot& rec, cFireState& fs) {
    // The count check comes before 360 / n, so 0 or a negative count divides by nothing and fires
    // nothing; e.g. n = 4 from angle 0 flies left, up, right and down.
    const int32_t n = rec.m_cCount;
    if (n <= 0) return;
    const cBox o = MapBox(owner);
    SetStart(fs, o.CX - fs.m_nW / 2, o.CY - fs.m_nH / 2, 0, 0);
    ApplyOffsets(fs);
    const double a0 = DirCodeAngle(fs.m_nDirCode) + fs.m_nAngle, step = 360.0 / n;
    for (int32_t i = 0; i < n; ++i) {
        AngleVelocity(fs, fs.m_dSpeed, a0 + i * step);
        FireOne(pList, fs, owner, rec);
    }
}

// Ring around a character: n objects q half blocks from its centre, flying toward it.
void PatternRingAround(cList<cShot>* pList, cChara& owner, const cEdShot& rec, cFireState& fs) {
    // No objects and no centre character fire nothing; copy offsets move the ring's centre rather
    // than each object.
    const int32_t n = rec.m_cCount;
    if (n <= 0) return;
    cChara* ref = CentreChara(owner, rec);
    if (!ref) return;
    const cBox c = MapBox(*ref);
    const double cx = c.CX - fs.m_nW / 2 + fs.m_dOfsX, cy = c.CY - fs.m_nH / 2 + fs.m_dOfsY;
    const double r = rec.m_sPatternParam[0] * 16.0;
    const double a0 = DirCodeAngle(fs.m_nDirCode) + fs.m_nAngle, step = 360.0 / n;
    for (int32_t i = 0; i < n; ++i) {
        const double a = a0 + i * step;
        // The object sits r pixels along +(cos, sin) of its angle while AngleVelocity flies it
        // along -(cos, sin), which is back toward the centre.
        fs.m_nX = ClampToInt(cx) + ClampToInt(r * std::cos(a * RAD_PER_DEG) + 0.5);
        fs.m_nY = ClampToInt(cy) + ClampToInt(r * std::sin(a * RAD_PER_DEG) + 0.5);
        AngleVelocity(fs, fs.m_dSpeed, a);
        FireOne(pList, fs, owner, rec);
    }
}

void RunPattern(cList<cShot>* pList, cChara& owner, const cEdShot& rec, cFireState& fs) {
    // A pattern number of 6 or more fires nothing.
    if (rec.m_cPattern < 6) FIRE_PATTERN_TABLE[rec.m_cPattern](pList, owner, rec, fs);
}

// The fire angle of a volley: mirrored for an owner facing right, spread at random.
int32_t VolleyAngle(int32_t a, const cEdShot& rec, const cChara& owner) {
    // Mirrored, 0 becomes 360, which takes the angled start (on the rim with the rim flag).
    if (rec.m_bAngleMirror && owner.m_nDir == 1) a = 360 - a;
    // Spread adds a random amount within plus or minus the record's spread, drawn anew for each
    // call.
    if (rec.m_sSpread != 0) a += RandRange(-rec.m_sSpread, rec.m_sSpread);
    return a;
}

// The fire state of a summon's single volley.
cFireState SummonState(int32_t nKind, const cChara& owner, const cEdShot& rec, int32_t nSize) {
    // A summon has a single copy (copy 0) with speed 1, no angle and a square size.
    cFireState fs;
    fs.m_nKind = nKind;
    fs.m_nCopy = 0;
    fs.m_dSpeed = 1.0;
    fs.m_nAngle = 0;
    fs.m_nDirCode = FireDirCode(rec, owner);
    fs.m_dOfsX = rec.GetCopyOffsetX(0, owner.m_nDir);
    fs.m_dOfsY = rec.GetCopyOffsetY(0, owner.m_nDir);
    fs.m_nW = fs.m_nH = nSize;
    return fs;
}

template <class T>
const T* PaletteEntry(const cVec<T>& common, const cVec<T>& stage, const cEdShot& rec) {
    // Palette 1 picks the stage's palette, any other the common one; an index outside it gives
    // null and the summon does nothing.
    const cVec<T>& v = rec.m_cSummonPalette == 1 ? stage : common;
    return v.InRange(rec.m_sSummon) ? &v[size_t(rec.m_sSummon)] : nullptr;
}
}  // namespace

// Indexed by the record's pattern number: row, column, fan, volley, ring at the owner, ring around
// a character.
const cFirePattern FIRE_PATTERN_TABLE[6] = {PatternRow,    PatternColumn, PatternFan,
                                            PatternVolley, PatternRing,   PatternRingAround};

// Any code outside 0..11 reads as angle 0, leftward.
double DirCodeAngle(int32_t nCode) { return nCode >= 0 && nCode < 12 ? DIR_ANGLE[nCode] : 0; }

int32_t FireDirCode(const cEdShot& rec, const cChara& owner) {
    const bool bRight = owner.m_nDir == 1;
    int32_t c = rec.m_cDirMode;
    switch (c) {
    // Modes 0 and 1 fly forward and backward by facing; 4 and 5 turn facing into down or up; 12
    // takes the current flow run's start direction, or 0 without a run.
    case 0: c = bRight ? 3 : 2; break;
    case 1: c = bRight ? 2 : 3; break;
    case 4: c = bRight ? 7 : 6; break;
    case 5: c = bRight ? 6 : 7; break;
    case 12: {
        const cFlowRun* run = StageWorld().m_lpCurFlowRun;
        c = DirChoiceToCode(run ? run->m_nStartDir : 0, 1, bRight ? 1 : 0);
        break;
    }
    default: break;
    }
    // Past the angle table: the facing.
    if (c > 11) c = bRight ? 3 : 2;
    return c;
}

// The expression reduces to CX - (W/2)·cos a and CY - (H/2)·sin a: the point of the ellipse inside
// the sprite box in the direction angle a flies, e.g. a = 0 gives the middle of the left edge. The
// object is centred on it and the current step kept.
void PlaceAtRim(cFireState& fs, const cChara& owner, double a) {
    const cBox o = MapBox(owner);
    const double r = (a + 225) * RAD_PER_DEG;
    const double hx = K * (o.W / 2.0), hy = K * (o.H / 2.0);
    const double px = o.CX + hx * std::cos(r) + hx * std::sin(r);
    const double py = o.CY + hy * std::sin(r) - hy * std::cos(r);
    SetStart(fs, px - fs.m_nW / 2.0, py - fs.m_nH / 2.0, fs.m_nStepX, fs.m_nStepY);
}

// Returns an angle that, under AngleVelocity's sign, points from (x, y) at the target: atan2 of
// the target offset plus 180. Without a target it flies by facing, 180 (right) for facing 1, else
// 0.
int32_t AimAngle(int32_t x, int32_t y, cChara& owner, const cEdShot& rec, cFireState& fs) {
    cChara* t = TargetOf(owner, rec.m_cTargetSlot);
    if (!t) return owner.m_nDir == 1 ? 180 : 0;
    const cStageWorld& w = StageWorld();
    const double Q = w.m_ScrollX.MovingSpeed(), O = w.m_ScrollY.MovingSpeed();
    const int32_t sx = ClampToInt(w.m_ScrollX.m_dPos), sy = ClampToInt(w.m_ScrollY.m_dPos);
    // Leading applies only while the view scrolls, the shot does not scroll with it and the target
    // does; it then also rewrites fs.m_dSpeed to the speed CalcSpeedToward chose, converted back
    // from per-step units.
    if ((Q != 0 || O != 0) && !ShotScrollSync(rec) && t->m_bScrollSync) {
        // Leads a target that scrolls with the view.
        cShot trial;
        trial.InitFromDef(0, owner, CMD_SHOT, rec, fs);
        double vx = 0, vy = 0;
        int32_t dir = 0;
        const double b = StepsD();
        CalcSpeedToward(vx, vy, dir, &trial, x - sx, y - sy, t->SpriteCenterX(), t->SpriteCenterY(), fs.m_dSpeed / b,
                        0, 1, 0);
        fs.m_dSpeed = std::sqrt(vx * vx + vy * vy) * b;
        // The trial's links are cleared before it goes out of scope; it never enters a list.
        trial.m_pOwner = trial.m_pTarget = nullptr;
        return ClampToInt(std::atan2(vy, vx) * DEG_PER_RAD + 180);
    }
    const double dx = double(t->SpriteCenterX() + sx) - x, dy = double(t->SpriteCenterY() + sy) - y;
    return ClampToInt(std::atan2(dy, dx) * DEG_PER_RAD + 180 + 0.5);
}

// A null list drops shots and swings; a summon kind without its definition in the state spawns
// nothing; any other kind does nothing.
void FireOne(cList<cShot>* pList, cFireState& fs, cChara& owner, const cEdShot& rec) {
    cStageWorld& w = StageWorld();
    switch (fs.m_nKind) {
    case CMD_SHOT:
    case CMD_SWORD: {
        if (!pList) return;
        cShot* p;
        {
            cShot shot;
            shot.InitFromDef(w.m_nNextShotId, owner, fs.m_nKind, rec, fs);
            shot.m_pOwner = shot.m_pTarget = nullptr;  // the list's copy takes the links
            p = AddShotToList(*pList, shot);
        }
        // The list entry, not the temporary, gets the owner and target links, and the next shot id
        // is used only for shots that reached the list.
        p->m_pOwner = &owner;
        p->m_pTarget = TargetOf(owner, rec.m_cTargetSlot);
        ++w.m_nNextShotId;
        const int32_t course = p->m_EdShot.m_cCourse;
        // A swing's course byte is its sword type: it follows no target.
        if (fs.m_nKind == CMD_SHOT && (course == 3 || course == 6) && p->m_pTarget) {
            const cShotLink link{p, 0};
            if (!VecContains(p->m_pTarget->m_vecShotLink, link)) p->m_pTarget->m_vecShotLink.push_back(link);
        } else {
            p->m_pTarget = nullptr;
        }
        const cShotLink own{p, LINK_PARENT};
        // The owner always gets one parent link to the shot; a link already present is not added
        // twice.
        if (!VecContains(owner.m_vecShotLink, own)) owner.m_vecShotLink.push_back(own);
        return;
    }
    case CMD_SUMMON_BLOCK:
        if (fs.m_pBlock) SpawnBlock(fs.m_nX, fs.m_nY, rec, *fs.m_pBlock);
        return;
    case CMD_SUMMON_CHARA: {
        if (!fs.m_pChara) return;
        int32_t nDir = owner.m_nDir;
        if (rec.m_bReverseFacing) nDir = nDir == 1 ? 0 : 1;
        // Group select 0 takes the definition's layer, 1 the owner's group, any other the record's
        // group, kept in range by KeepGroup.
        int32_t nGroup = rec.m_cGroupSelect == 0 ? fs.m_pChara->m_cLayer
                       : rec.m_cGroupSelect == 1 ? owner.m_nGroup
                                                 : rec.m_cGroup;
        SpawnChara(g_listChara, fs.m_nX, fs.m_nY, KeepGroup(nGroup), nDir, rec, *fs.m_pChara, w.m_nNextCharaId,
                   &owner);
        return;
    }
    case CMD_SUMMON_ITEM:
        if (fs.m_pItem) SpawnItem(g_listItem, fs.m_nX, fs.m_nY, rec, *fs.m_pItem, w.m_nNextItemId);
        return;
    default:
        return;
    }
}

// Shots are 16 pixels a scale step, with a scale below 1 taken as 1.
void FireShot(cList<cShot>& list, cChara& owner, const cEdShot& rec) {
    const int32_t scale = rec.m_cScale < 1 ? 1 : rec.m_cScale;
    cFireState fs;
    fs.m_nKind = CMD_SHOT;
    fs.m_nW = fs.m_nH = 16 * scale;
    fs.m_nDirCode = FireDirCode(rec, owner);
    // For an owner of faction 1, refreshes its screen rectangle and those of its faction 1 aim and
    // centre targets before any position is read from them.
    if (owner.m_nFaction == 1) {
        owner.UpdateScreenRect();
        for (int32_t slot : {int32_t(rec.m_cTargetSlot), int32_t(rec.m_cCentreTarget)})
            if (cChara* t = TargetOf(owner, slot); t && t->m_nFaction == 1) t->UpdateScreenRect();
    }
    fs.m_nAngle = VolleyAngle(rec.m_sAngle, rec, owner);
    fs.m_dSpeed = rec.m_sSpeed * 0.1;
    fs.m_nDistance = rec.m_sDistance;
    fs.m_nLife = rec.m_sLife;
    // Fires m_cVolleys + 1 copies; each increment applies after a copy, e.g. angle 10, increment
    // 5, two volleys gives 10, 15, 20 before mirroring and spread.
    for (int32_t i = 0; i <= rec.m_cVolleys; ++i) {
        fs.m_nCopy = i;
        fs.m_dOfsX = rec.GetCopyOffsetX(i, owner.m_nDir);
        fs.m_dOfsY = rec.GetCopyOffsetY(i, owner.m_nDir);
        RunPattern(&list, owner, rec, fs);
        fs.m_nAngle = VolleyAngle(rec.m_sAngle + rec.m_sAngleInc * (i + 1), rec, owner);
        fs.m_dSpeed += rec.m_sSpeedInc * 0.1;
        fs.m_nDistance += rec.m_sDistanceInc;
        fs.m_nLife += rec.m_sLifeInc;
    }
}

void SummonPaletteChara(cChara& owner, const cEdShot& rec) {
    const cCharaDef* def = PaletteEntry(g_CommonPalette.m_vecChara, g_Stage.m_vecPalChara, rec);
    if (!def) return;
    // Summoned characters and items are 32 pixels a scale step, a scale below 1 taken as 1.
    cFireState fs = SummonState(CMD_SUMMON_CHARA, owner, rec, 32 * (def->m_cScale < 1 ? 1 : def->m_cScale));
    fs.m_pChara = def;
    RunPattern(nullptr, owner, rec, fs);
}

void SummonPaletteItem(cChara& owner, const cEdShot& rec) {
    const cItemDef* def = PaletteEntry(g_CommonPalette.m_vecItem, g_Stage.m_vecPalItem, rec);
    if (!def) return;
    cFireState fs = SummonState(CMD_SUMMON_ITEM, owner, rec, 32 * (def->m_cScale < 1 ? 1 : def->m_cScale));
    fs.m_pItem = def;
    RunPattern(nullptr, owner, rec, fs);
}

void SummonPaletteBlock(cChara& owner, const cEdShot& rec) {
    const cPaletteObj* def = PaletteEntry(g_CommonPalette.m_vecBlock, g_Stage.m_vecPalBlock, rec);
    if (!def) return;
    // Block mode 2 empties the block spawn list before this summon adds to it.
    if (rec.m_cBlockMode == 2) StageWorld().m_vecBlockSpawn.clear();
    cFireState fs = SummonState(CMD_SUMMON_BLOCK, owner, rec, 32);
    fs.m_pBlock = def;
    RunPattern(nullptr, owner, rec, fs);
}
