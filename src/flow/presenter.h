// What the flow engine asks of the stage screen and the media layer: requests that draw or
// build surfaces, message windows, pictures, effects, modal phases and music. Stage play
// installs the real one at start-up; the default does nothing, so headless runs and tests of the
// flows go on without a screen. Windows and pictures are addressed by handles (0 = none) that
// stay valid while the stage's lists change around them.
#pragma once
#include <cstdint>
#include <string>

#include "core/vec.h"

// One choice found in a message text: its place inside the text, its value, its kind (0 plain,
// 1 default, 2 common variable, 3 stage variable, 4 character variable, 5 flow result variable)
// and the variable index.
struct MSGCHOICE {
    int32_t m_nX = 0, m_nY = 0;
    int32_t m_nValue = 0;
    int32_t m_nKind = 0;
    int32_t m_nIndex = 0;
    bool operator==(const MSGCHOICE&) const = default;
};

// A request for a modal phase: kind 0 game wait, 1 message, 2 effect, 3 picture, 4 extra-life
// notice. Key-wait phases end on a new press of button 1, the others after m_nFrames frames.
struct cModalWait {
    int32_t m_nKind = 0;
    int32_t m_nLeadIn = 0;   // frames in which no key is looked at
    int32_t m_bKeyWait = 0;
    int32_t m_nFrames = 0;
    int32_t m_nSpare = 0;
    cVec<MSGCHOICE> m_vecChoice;
    int32_t m_nChoices = 0;
    int32_t m_nChosen = 0;   // the choice under the cursor when the phase ends

    // The lead-in is 20 frames for a key-wait message that does not come from a running flow.
    void Set(int32_t nKind, int32_t bKeyWait, int32_t nFrames, int32_t bFromFlow, const cVec<MSGCHOICE>* pChoices);
};

// The 27 set-up values of a message window, in their order.
struct cMessageWndInit {
    int32_t nKind = 0;           // 0 none (a game wait), 1 text, 2 and 3 icons
    std::string strText;
    int32_t nIconKind = 0, nIconSheet = 0, nIconNo = 0;
    int32_t nPosMode = 0, nPosUnit = 0;
    int32_t nX = 0, nY = 0, nOffX = 0, nOffY = 0;
    int32_t bClamp = 0, bScreenFixed = 0;
    int32_t nUntil = 0;          // 0 advance key, 1 end of the stage, 2 time
    int32_t nFrames = 0;
    int32_t bModal = 0;
    int32_t nCharaId = 0;
    int32_t bNoPopUp = 0;        // a continued message: no opening sound or animation
    int32_t bExpand = 0, bRefresh = 0, nRefreshInterval = 0, bWindow = 0;
    int32_t bHasId = 0, nId = 0;
    int32_t bChoices = 0;        // the text's choices are collected
    int32_t bInPlace = 0;        // an existing window set up again, keeping its surface
};

// A picture's set-up values. The centre is that of the owner's collision box when it has one.
struct cPictureInit {
    int32_t nPicture = 0;
    int32_t nPosMode = 0, nUnit = 0;
    int32_t nX = 0, nY = 0, nOffX = 0, nOffY = 0;
    int32_t nW = 0, nH = 0;      // the surface's size
    int32_t bScreenFixed = 0, nLayer = 0, nScale = 100;
    int32_t nUntil = 0, nFrames = 0, bWait = 0;
    int32_t nOwnerId = 0;
    int32_t bUseId = 0, nId = 0;
    int32_t bHasCentre = 0;
    double dCentreX = 0, dCentreY = 0;
    int32_t bPlaceNow = 1;       // compute the first screen position at once
};

class cFlowPresenter {
public:
    virtual ~cFlowPresenter() = default;
    // Rebuilds the sight mask (built-in surfaces 66 and 67) for the hero's sight radius.
    virtual void BuildSightSurfaces() {}

    // Message windows, in drawing order. Open appends the window, or puts it in the place of
    // hReplace (closing that one); the choices found in the text go to pChoices when given.
    virtual int32_t OpenMessage(const cMessageWndInit& init, int32_t hReplace, cVec<MSGCHOICE>* pChoices) {
        (void)init, (void)hReplace, (void)pChoices;
        return 0;
    }
    // The first window with an ID whose ID is nId.
    virtual int32_t FindMessage(int32_t nId) { (void)nId; return 0; }
    // Width and height of a window's text, and of a text as a window would show it.
    virtual void MessageExtent(int32_t h, int32_t& w, int32_t& hgt) { (void)h, w = 0, hgt = 0; }
    virtual void TextExtent(const std::string& text, int32_t bExpand, int32_t& w, int32_t& hgt) {
        (void)text, (void)bExpand, w = 0, hgt = 0;
    }
    // Sets an open window up again in place (it keeps its surface and its place).
    virtual void ReinitMessage(int32_t h, const cMessageWndInit& init, cVec<MSGCHOICE>* pChoices) {
        (void)h, (void)init, (void)pChoices;
    }
    virtual void CloseMessage(int32_t h) { (void)h; }

    // Runs a modal phase to its end; the chosen index (0 without choices).
    virtual int32_t RunModal(const cModalWait& wait) { (void)wait; return 0; }

    // Animation effects of the stage: one more at a stage position, or none at all.
    virtual void AddEffect(int32_t nId, double x, double y, int32_t w, int32_t h, int32_t nLayer, int32_t bWait) {
        (void)nId, (void)x, (void)y, (void)w, (void)h, (void)nLayer, (void)bWait;
    }
    virtual void ClearEffects() {}
    // The full-screen effect (id 0 stops it and draws into the real back buffer again) and the
    // screen-colour transition of a command, which reads the command's parameters itself.
    virtual void StartScreenEffect(int32_t nId, int32_t nMode, int32_t nRepeat) { (void)nId, (void)nMode, (void)nRepeat; }
    virtual void StartScreenColor(const cVec<int32_t>& vecParam) { (void)vecParam; }

    // Pictures, in drawing order. Find gives the first picture with an ID whose ID is nId.
    virtual int32_t FindPicture(int32_t nId) { (void)nId; return 0; }
    // A surface for a picture file. With hReplace, that picture's surface serves again when it
    // was loaded from the same file. 0 when the file cannot be loaded (reported).
    virtual int32_t LoadPicture(const std::string& file, int32_t nScale, int32_t hReplace, int32_t& w, int32_t& h) {
        (void)file, (void)nScale, (void)hReplace, w = 0, h = 0;
        return 0;
    }
    // Shows a picture on a loaded surface, appended or in the place of hReplace (whose surface is
    // released unless it is the one given).
    virtual int32_t ShowPicture(const cPictureInit& init, int32_t hSurface, int32_t hReplace) {
        (void)init, (void)hSurface, (void)hReplace;
        return 0;
    }
    // Erases a picture with its surface; every picture.
    virtual void ErasePicture(int32_t h) { (void)h; }
    virtual void EraseAllPictures() {}

    // Music: number 0 stops it.
    virtual void SendBgmCommand(int32_t nNumber, int32_t bLoop) { (void)nNumber, (void)bLoop; }
    // A value of this play's replay stream (the choices made in message windows).
    virtual void PushReplayValue(int32_t v) { (void)v; }
};

cFlowPresenter& FlowPresenter();
// Installs the presenter (nullptr restores the default); returns the previous one.
cFlowPresenter* SetFlowPresenter(cFlowPresenter* p);
