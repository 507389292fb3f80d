// A shot or sword swing in flight: built from its shot record, moved by its course, stopped by
// map cells, drawn from the shot sheets or the sword pictures, kept in the stage's shot list and
// in the shot list of its group.
#pragma once
#include <cstdint>

#include "core/keybag.h"
#include "core/vec.h"
#include "stagedata/edshot.h"
#include "world/obj.h"

class cChara;
struct cFireState;
struct DDSURFACEDATA;

// The characters a shot has already hit, for its whole life: a piercing shot hurts each once.
// Kept by serial (cChara::m_nSerial): a character made after a hit one is erased may take its
// address, never its serial.
class cHitList {
public:
    void Add(uint64_t nSerial) { m_set.Add(nSerial); }
    bool Has(uint64_t nSerial) const { return m_set.Has(nSerial); }
    size_t size() const { return m_set.Size(); }
    bool empty() const { return m_set.Size() == 0; }

private:
    cKeyBag<uint64_t, 0> m_set;
};

class cShot : public cObj {
public:
    cShot() = default;
    cShot(const cShot&) = default;
    cShot& operator=(const cShot&) = default;
    // Leaves the shot-link lists of its target and its owner.
    ~cShot() override;
    void DetachOwner();

    // cObj slots.
    void ScaleHitBoxes(int32_t nScale) override;
    void AdjustYOnScale(int32_t nNew, int32_t nOld, int32_t bAnchor) override;
    void UpdateHitBoxesX() override { m_HitBox.UpdateX(m_rcBox.left); }
    void UpdateHitBoxesY() override { m_HitBox.UpdateY(m_rcBox.top); }

    // nKind: CMD_SHOT or CMD_SWORD.
    void InitFromDef(int32_t nId, cChara& owner, int32_t nKind, const cEdShot& rec, const cFireState& fs);
    // The acceleration split along (dx, dy) into the outputs.
    void SplitSpeed(double& dOutX, double& dOutY, double dx, double dy) const;
    // One step of the course (or of the swing): 1 when the shot ends.
    int32_t UpdateCourse();
    int32_t SwordStep();
    int32_t MoveX();
    int32_t MoveY();
    // 3 when the box had to be kept inside the world horizontally.
    int32_t CheckStageEdgeX();
    // 1 when a cell under the box stops the shot.
    int32_t HitMap();
    // bNoStep: show the current pattern without advancing the animation.
    void Draw(DDSURFACEDATA* dst, int32_t bNoStep);
    // The course's own speed: the view's auto-scroll for a scroll-synchronised shot, else 0.
    void ResetOwnSpeed();

    int32_t m_nOwnerId = 0;
    int32_t m_bShot = 1;          // 1 shot, 0 sword swing
    int32_t m_nTravel = 0;        // logic steps left of the flight distance
    int32_t m_nShotLife = 0;      // logic steps left of its own lifetime
    int32_t m_nSwordWork = 0, m_nSwordFrame = 0;
    double m_dAccel = 0;          // per step
    double m_dCourseX = 0, m_dCourseY = 0;  // course speed added to the object speed
    int32_t m_bAccel = 0;
    double m_dCourseWork = 0;     // wave phase
    int32_t m_nCourseWork = 0;    // course step counter
    int32_t m_nCourseWork2 = 0;   // the course has done its turn (or its homing)
    double m_dCourseSpeed = 0;    // course speed magnitude, per step
    int32_t m_nCourseStart = 0, m_nCourseEnd = 0;  // steps
    double m_dWaveCos = 0, m_dWaveSin = 0;  // unit vector across the flight
    cHitBox m_HitBox;             // shot against characters
    cHitList m_listHit;           // characters already hit
    cEdShot m_EdShot;             // the record it was fired from
    cChara* m_pTarget = nullptr;
    cChara* m_pOwner = nullptr;
    int32_t m_bDead = 0;          // to be erased after the hit check
    int32_t m_bReportToOwner = 0;
    int8_t m_cReportParam = 0;
    // Where AddShotToList put the shot, so that it leaves both lists in constant time. Valid
    // while m_pListed is this shot: a copy does not take the places over.
    const cShot* m_pListed = nullptr;
    const cList<cShot>* m_pListedIn = nullptr;
    cList<cShot>::iterator m_itListed;
    cList<cShot*>::iterator m_itGroup;
    int32_t m_nListedGroup = 0;
};

// The built-in shot animation: patterns 0 and 1, SHOT_ANIM_TICKS frames each.
constexpr int32_t SHOT_ANIM_TICKS = 4;
extern const cAnimFrame* const SHOT_ANIM_TABLE[];

// Copies the prepared shot into a new node and registers it in its group's list; the new shot.
cShot* AddShotToList(cList<cShot>& list, const cShot& shot);
// Takes the shot out of its group's list and destroys it; the next node.
cList<cShot>::iterator EraseShot(cList<cShot>& list, cList<cShot>::iterator it);
// Where the shot sits in list when AddShotToList put it there; list.end() otherwise.
cList<cShot>::iterator ListedPlace(cList<cShot>& list, const cShot& shot);
