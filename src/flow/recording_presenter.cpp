/*
 * Implements the recording presenter. Each request updates the windows, pictures or surfaces lists
 * and is logged as one text line through Log, which also passes the line to onRequest. Window,
 * picture and surface handles all come from one counter starting at 1, so no two objects share a
 * handle and 0 stays free to mean none. Surfaces are shared by handle: LoadPicture may hand back a
 * replaced picture's surface, and ShowPicture and ErasePicture drop a surface only when no picture
 * still uses it. Install must come before flows run so that their requests reach this object, and
 * the destructor uninstalls.
 */
#include "flow/recording_presenter.h"

#include <algorithm>
#include <cstdio>

namespace {

// %.10g keeps whole numbers short, e.g. 3.0 is logged as "3" and 12.5 as "12.5".
std::string Num(double d) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.10g", d);
    return buf;
}

// Optional fields that are zero or empty are left out, so a plain game-wait window logs as "kind=0
// pos=0 until=0 frames=0 modal=0".
std::string Fields(const cMessageWndInit& m) {
    std::string s = "kind=" + std::to_string(m.nKind);
    if (!m.strText.empty()) s += " text=" + m.strText;
    s += " pos=" + std::to_string(m.nPosMode) + " until=" + std::to_string(m.nUntil) +
         " frames=" + std::to_string(m.nFrames) + " modal=" + std::to_string(m.bModal);
    if (m.nCharaId) s += " chara=" + std::to_string(m.nCharaId);
    if (m.bNoPopUp) s += " continued=1";
    if (m.bHasId) s += " id=" + std::to_string(m.nId);
    if (m.bChoices) s += " choices=1";
    return s;
}

}  // namespace

// Sound effects requested from the media services while this presenter is installed go into the
// same log as the flow requests.
void cRecordingPresenter::cSoundRecorder::PlaySe(int n) { m_Owner.Log("se " + std::to_string(n)); }

cRecordingPresenter::cRecordingPresenter() : m_Sound(*this) {}

cRecordingPresenter::~cRecordingPresenter() { Uninstall(); }

void cRecordingPresenter::Install() {
    // A second Install would store this object as the previous presenter, and Uninstall could then
    // never restore the real one.
    if (m_bInstalled) return;
    m_pPrevPresenter = SetFlowPresenter(this);
    // The current media services are read before they are replaced, so that Uninstall can put them
    // back.
    m_pPrevMedia = &Media();
    SetMedia(&m_Sound);
    m_bInstalled = 1;
}

void cRecordingPresenter::Uninstall() {
    // This lets the destructor run safely when Install was never called.
    if (!m_bInstalled) return;
    SetFlowPresenter(m_pPrevPresenter);
    SetMedia(m_pPrevMedia);
    m_bInstalled = 0;
}

void cRecordingPresenter::Log(const std::string& line) {
    log.push_back(line);
    if (onRequest) onRequest(line);
}

int32_t cRecordingPresenter::WindowIndex(int32_t h) const {
    // Handles start at 1, so handle 0 never matches and an hReplace of 0 gives -1.
    for (size_t i = 0; i < windows.size(); ++i)
        if (windows[i].h == h) return int32_t(i);
    return -1;
}

int32_t cRecordingPresenter::PictureIndex(int32_t h) const {
    for (size_t i = 0; i < pictures.size(); ++i)
        if (pictures[i].h == h) return int32_t(i);
    return -1;
}

int32_t cRecordingPresenter::OpenMessage(const cMessageWndInit& init, int32_t hReplace, cVec<MSGCHOICE>* pChoices) {
    cWindow w;
    // A replacement still gets a new handle, so the log shows the old handle gone and the new one
    // in the same place.
    w.h = m_nNextHandle++;
    w.init = init;
    // Only text windows are measured; icon windows and game-wait windows keep an extent of 0 by 0.
    if (init.nKind == 1) TextExtent(init.strText, init.bExpand, w.w, w.hgt);
    // The choices come from nextChoices, which a test sets up, and not from the text itself;
    // without bChoices the caller gets an empty list.
    if (pChoices) *pChoices = init.bChoices ? nextChoices : cVec<MSGCHOICE>();
    std::string line = "msg open h=" + std::to_string(w.h);
    const int32_t i = WindowIndex(hReplace);
    // An hReplace that is not open falls back to appending; a real replace keeps the old window's
    // drawing position, which is logged.
    if (hReplace && i >= 0) {
        line += " at=" + std::to_string(i);
        windows[size_t(i)] = w;
    } else {
        windows.push_back(w);
    }
    Log(line + " " + Fields(init));
    return w.h;
}

int32_t cRecordingPresenter::FindMessage(int32_t nId) {
    for (const cWindow& w : windows)
        if (w.init.bHasId && w.init.nId == nId) return w.h;
    return 0;
}

void cRecordingPresenter::MessageExtent(int32_t h, int32_t& w, int32_t& hgt) {
    const int32_t i = WindowIndex(h);
    // A handle that is not open gives 0 by 0.
    w = i >= 0 ? windows[size_t(i)].w : 0;
    hgt = i >= 0 ? windows[size_t(i)].hgt : 0;
}

// Cells of 8 by 16 pixels and a 1-pixel border: enough to tell texts of another shape apart.
void cRecordingPresenter::TextExtent(const std::string& text, int32_t bExpand, int32_t& w, int32_t& hgt) {
    (void)bExpand;
    // bExpand is ignored. For example, "ab\ncde" has a longest line of 3 and 2 lines, giving 26 by
    // 34; empty text gives 2 by 18.
    size_t nLongest = 0, nLine = 0, nLines = 1;
    for (char c : text) {
        if (c == '\n') ++nLines, nLine = 0;
        else nLongest = std::max(nLongest, ++nLine);
    }
    w = int32_t(nLongest) * 8 + 2;
    hgt = int32_t(nLines) * 16 + 2;
}

void cRecordingPresenter::ReinitMessage(int32_t h, const cMessageWndInit& init, cVec<MSGCHOICE>* pChoices) {
    const int32_t i = WindowIndex(h);
    if (i < 0) return;
    // The handle, position and extent are kept; the extent is not measured again for the new text.
    windows[size_t(i)].init = init;
    if (pChoices) *pChoices = init.bChoices ? nextChoices : cVec<MSGCHOICE>();
    Log("msg reinit h=" + std::to_string(h) + " " + Fields(init));
}

void cRecordingPresenter::CloseMessage(int32_t h) {
    const int32_t i = WindowIndex(h);
    if (i < 0) return;
    // The erase keeps the order of the remaining windows, so every later window moves up one
    // index.
    windows.erase(windows.begin() + i);
    Log("msg close h=" + std::to_string(h));
}

int32_t cRecordingPresenter::RunModal(const cModalWait& wait) {
    std::string line = "modal kind=" + std::to_string(wait.m_nKind) + " frames=" + std::to_string(wait.m_nFrames);
    if (wait.m_bKeyWait) line += " key=1";
    if (wait.m_nChoices) line += " choices=" + std::to_string(wait.m_nChoices);
    Log(line);
    // Nothing waits: the phase ends at once, and m_nChosen is returned even when the request has
    // no choices.
    return m_nChosen;
}

void cRecordingPresenter::AddEffect(int32_t nId, double x, double y, int32_t w, int32_t h, int32_t nLayer,
                                    int32_t bWait) {
    std::string line = "effect " + std::to_string(nId) + " x=" + Num(x) + " y=" + Num(y) + " w=" + std::to_string(w) +
                       " h=" + std::to_string(h) + " wait=" + std::to_string(bWait);
    // Layer 0 is left out of the line.
    if (nLayer) line += " layer=" + std::to_string(nLayer);
    Log(line);
}

void cRecordingPresenter::StartScreenEffect(int32_t nId, int32_t nMode, int32_t nRepeat) {
    Log("screen effect " + std::to_string(nId) + " mode=" + std::to_string(nMode) + " repeat=" + std::to_string(nRepeat));
}

void cRecordingPresenter::StartScreenColor(const cVec<int32_t>& vecParam) {
    std::string line = "screen color";
    // Every parameter is logged in order, because the real presenter reads the command's
    // parameters itself.
    for (int32_t v : vecParam) line += " " + std::to_string(v);
    Log(line);
}

int32_t cRecordingPresenter::FindPicture(int32_t nId) {
    // Only pictures shown with bUseId can be found.
    for (const cPicture& p : pictures)
        if (p.init.bUseId && p.init.nId == nId) return p.h;
    return 0;
}

int32_t cRecordingPresenter::LoadPicture(const std::string& file, int32_t nScale, int32_t hReplace, int32_t& w,
                                         int32_t& h) {
    (void)nScale;
    // Every call reports the fixed test size m_nSurfaceW by m_nSurfaceH, even when the load fails,
    // and nScale is not applied.
    w = m_nSurfaceW, h = m_nSurfaceH;
    const int32_t i = PictureIndex(hReplace);
    // Reuse needs the same file name: replacing a picture of "a.png" with "a.png" returns the old
    // surface handle and creates no new surface.
    if (hReplace && i >= 0) {
        const int32_t hOld = pictures[size_t(i)].hSurface;
        for (const cSurface& s : surfaces)
            if (s.h == hOld && s.file == file) {
                Log("picture reuse surface=" + std::to_string(hOld));
                return hOld;
            }
    }
    // failFiles is checked after the reuse test, so a reused surface wins even when its file is
    // listed.
    if (std::find(failFiles.begin(), failFiles.end(), file) != failFiles.end()) {
        Log("picture load failed file=" + file);
        return 0;
    }
    cSurface s;
    s.h = m_nNextHandle++;
    s.file = file;
    surfaces.push_back(s);
    Log("picture load surface=" + std::to_string(s.h) + " file=" + file);
    return s.h;
}

// Called after the picture list has changed; a surface that any picture still refers to is kept.
void cRecordingPresenter::ReleaseSurfaceIfUnused(int32_t hSurface) {
    for (const cPicture& p : pictures)
        if (p.hSurface == hSurface) return;
    for (size_t i = 0; i < surfaces.size(); ++i)
        if (surfaces[i].h == hSurface) {
            surfaces.erase(surfaces.begin() + int32_t(i));
            return;
        }
}

int32_t cRecordingPresenter::ShowPicture(const cPictureInit& init, int32_t hSurface, int32_t hReplace) {
    cPicture p;
    p.h = m_nNextHandle++;
    p.hSurface = hSurface;
    p.init = init;
    std::string line = "picture show h=" + std::to_string(p.h) + " no=" + std::to_string(init.nPicture) +
                       " surface=" + std::to_string(hSurface);
    const int32_t i = PictureIndex(hReplace);
    if (hReplace && i >= 0) {
        const int32_t hOld = pictures[size_t(i)].hSurface;
        pictures[size_t(i)] = p;
        // The old surface is released only when a different surface is shown, and then only if no
        // other picture still uses it.
        if (hOld != hSurface) ReleaseSurfaceIfUnused(hOld);
        line += " at=" + std::to_string(i);
    } else {
        pictures.push_back(p);
    }
    if (init.bUseId) line += " id=" + std::to_string(init.nId);
    if (init.bWait) line += " wait=1";
    Log(line);
    return p.h;
}

void cRecordingPresenter::ErasePicture(int32_t h) {
    const int32_t i = PictureIndex(h);
    if (i < 0) return;
    // The surface is read before the erase, and released after it, so the erased picture no longer
    // counts as a user.
    const int32_t hSurface = pictures[size_t(i)].hSurface;
    pictures.erase(pictures.begin() + i);
    ReleaseSurfaceIfUnused(hSurface);
    Log("picture erase h=" + std::to_string(h));
}

void cRecordingPresenter::EraseAllPictures() {
    pictures.clear();
    // All surfaces are dropped together with the pictures, including surfaces that were loaded but
    // never shown.
    surfaces.clear();
    Log("picture erase all");
}

void cRecordingPresenter::SendBgmCommand(int32_t nNumber, int32_t bLoop) {
    Log("bgm " + std::to_string(nNumber) + " loop=" + std::to_string(bLoop));
}

void cRecordingPresenter::PushReplayValue(int32_t v) { Log("replay value " + std::to_string(v)); }
