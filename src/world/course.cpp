#include "world/course.h"

#include <cmath>

#include "core/angle.h"
#include "world/actors.h"
#include "world/chara.h"
#include "world/shot.h"
#include "world/stageworld.h"
#include "world/units.h"

namespace {
// The wave course's own degrees per radian, 7e-14 above 180 / pi: the perpendicular to the
// flight goes through it and back as in the original, so its cosine and sine round the same.
constexpr double WAVE_DEG_PER_RAD = 57.29577951308239;

int32_t P(const cShot& s, int32_t i) { return s.m_EdShot.m_sCourseParam[i]; }

// Course speed magnitude per step.
double CourseSpeed(const cShot& s) {
    const cEdShot& e = s.m_EdShot;
    return (e.m_sSpeed + double(e.m_sSpeedInc) * s.m_sCopyNo) * 0.1 / StepsD();
}

cChara* LiveTarget(const cShot& s) { return s.m_pTarget && !s.m_pTarget->m_bDying ? s.m_pTarget : nullptr; }

cChara* NearestOfGroup(const cShot& s, int32_t nGroup) {
    cStageWorld& w = StageWorld();
    return s.FindNearestChara(w.m_vecCharaGroup.At(KeepGroup(nGroup)));
}

// Speeds from the shot's sprite centre toward the target's at the course speed.
void TowardTarget(const cShot& s, const cChara& t, int32_t bRadial, double& vx, double& vy) {
    int32_t dir = 0;
    CalcSpeedToward(vx, vy, dir, &s, s.SpriteCenterX(), s.SpriteCenterY(), t.SpriteCenterX(), t.SpriteCenterY(),
                    s.m_dCourseSpeed, s.m_bScrollSync, bRadial, 0);
}

void Straight(cShot&) {}

// Aims once, after flying p1 half blocks.
void AimOnce(cShot& s, int32_t nKind) {
    if (s.m_nCourseWork2) return;
    if (s.m_nCourseWork == 0) {
        s.m_dCourseSpeed = CourseSpeed(s);
        if (P(s, 0) != 0) s.m_nCourseStart = CourseSteps(P(s, 0), s.m_dCourseSpeed);
    }
    if (s.m_nCourseWork == s.m_nCourseStart) {
        s.UpdateScreenRect();
        cChara* t = nKind == 1 ? static_cast<cChara*>(HeroChecked())
                  : nKind == 2 ? NearestOfGroup(s, P(s, 1))
                               : LiveTarget(s);
        if (t) {
            TowardTarget(s, *t, 1, s.m_dCourseX, s.m_dCourseY);
            if (s.m_bAccel) s.SplitSpeed(s.m_dImpactX, s.m_dImpactY, s.m_dCourseX, s.m_dCourseY);
        }
        s.m_nCourseWork2 = 1;
    }
    ++s.m_nCourseWork;
}
void AimHero(cShot& s) { AimOnce(s, 1); }
void AimNearest(cShot& s) { AimOnce(s, 2); }
void AimTarget(cShot& s) { AimOnce(s, 3); }

void HomeToward(cShot& s, const cChara& t) {
    double vx = 0, vy = 0;
    TowardTarget(s, t, 0, vx, vy);
    if (!s.m_bAccel || s.m_nCourseWork == s.m_nCourseStart) {
        s.m_dCourseX = vx;
        s.m_dCourseY = vy;
    }
    if (s.m_bAccel) s.SplitSpeed(s.m_dImpactX, s.m_dImpactY, vx, vy);
}

// Homes from p1 to p2 half blocks of flight; an end of 0 never homes.
void Home(cShot& s, int32_t nKind) {
    if (s.m_nCourseWork2) return;
    if (s.m_nCourseWork == 0) {
        s.m_dCourseSpeed = CourseSpeed(s);
        if (P(s, 0) != 0) s.m_nCourseStart = CourseSteps(P(s, 0), s.m_dCourseSpeed);
        if (P(s, 1) != 0) s.m_nCourseEnd = CourseSteps(P(s, 1), s.m_dCourseSpeed);
    }
    if (s.m_nCourseWork >= s.m_nCourseEnd) {
        s.m_nCourseWork2 = 1;
        ++s.m_nCourseWork;
        return;
    }
    if (s.m_nCourseWork >= s.m_nCourseStart) {
        cChara* t = nKind == 4 ? static_cast<cChara*>(HeroChecked())
                  : nKind == 6 ? LiveTarget(s)
                               : NearestOfGroup(s, P(s, 2));
        if (t) HomeToward(s, *t);
    }
    ++s.m_nCourseWork;
}
void HomeHero(cShot& s) { Home(s, 4); }
void HomeNearest(cShot& s) { Home(s, 5); }
void HomeTarget(cShot& s) { Home(s, 6); }

// Adds d to a course component; a sign that flips in this step leaves it at 0.
void AddWave(double& c, double d) {
    const double old = c;
    c += d;
    if ((old < 0 && c > 0) || (old > 0 && c < 0)) c = 0;
}

// Waves across the flight: p1 amplitude in half blocks, p2 degrees per frame, p3 start angle.
void Wave(cShot& s) {
    cEdShot& e = s.m_EdShot;
    const double b = StepsD();
    if (s.m_nCourseWork == 0) {
        const int32_t amp = e.m_sCourseParam[0] * 16;
        e.m_sCourseParam[0] = int16_t(amp > 32767 ? 32767 : amp < -32768 ? -32768 : amp);
        const double a = e.m_sCourseParam[2] + (s.m_nDir == 0 ? 180.0 : 0.0);
        // No wave speed: the wave starts at phase 0.
        s.m_dCourseWork = e.m_sCourseParam[1] != 0 ? b * a / e.m_sCourseParam[1] : 0;
        double theta = std::atan2(s.m_dCourseY, s.m_dCourseX);
        if (theta < 0) theta += 2 * PI;
        const double perp = (theta * WAVE_DEG_PER_RAD - 90) / WAVE_DEG_PER_RAD;
        s.m_dWaveCos = std::cos(perp);
        s.m_dWaveSin = std::sin(perp);
        const double v = WaveCos(e.m_sCourseParam[0], e.m_sCourseParam[1], s.m_dCourseWork, 1, 0);
        s.m_dCourseX += v * s.m_dWaveCos;
        s.m_dCourseY += v * s.m_dWaveSin;
    } else {
        const double v = WaveSin(e.m_sCourseParam[0], e.m_sCourseParam[1], s.m_dCourseWork, 1, 0);
        AddWave(s.m_dCourseX, v * s.m_dWaveCos);
        AddWave(s.m_dCourseY, v * s.m_dWaveSin);
    }
    if (s.m_bAccel) s.SplitSpeed(s.m_dImpactX, s.m_dImpactY, s.m_dCourseX, s.m_dCourseY);
    ++s.m_nCourseWork;
}

// Starts falling under gravity after p1 half blocks.
void Fall(cShot& s) {
    if (s.m_nCourseWork2) return;
    if (s.m_nCourseWork == 0) {
        s.m_dCourseSpeed = CourseSpeed(s);
        if (P(s, 0) != 0) s.m_nCourseStart = CourseSteps(P(s, 0), s.m_dCourseSpeed);
    }
    if (s.m_nCourseWork >= s.m_nCourseStart) {
        s.m_dSpeedY = s.m_dCourseY;
        s.m_nFly = 0;
        s.m_nCourseWork2 = 1;
    }
    ++s.m_nCourseWork;
}
}  // namespace

const cCourseProc COURSE_PROC_TABLE[10] = {Straight, AimHero, AimNearest, AimTarget, HomeHero,
                                           HomeNearest, HomeTarget, HomeNearest, Wave, Fall};

int32_t CourseSteps(int32_t p, double v) { return v > 0 ? ClampToInt(16.0 * p / v) : 0; }

void RunCourse(cShot& shot) {
    const int32_t k = shot.m_EdShot.m_cCourse;
    if (k >= 0 && k < 10) COURSE_PROC_TABLE[k](shot);
}
