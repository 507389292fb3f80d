// Message windows: escapes, the text surface, placement and drawing, and the stage's list of
// windows by handle. A window's text surface lives in g_lstMessageSD; the window keeps its record
// and releases it when it ends.
#include "stage/messagewnd.h"

#include <algorithm>
#include <cstdio>

#include "core/envreport.h"
#include "core/format.h"
#include "core/log.h"
#include "core/media.h"
#include "core/services.h"
#include "gamedata/savedata.h"
#include "media/graphics/graphics.h"
#include "media/text/font.h"
#include "platform/imagedecode.h"
#include "stage/stage_internal.h"
#include "stage/stagescene.h"
#include "world/actors.h"
#include "world/graphics.h"
#include "world/hero.h"
#include "world/npc.h"

namespace {

constexpr int32_t PEN_STEP = 16;               // pixels per character of the choice positions
constexpr int32_t CHOICE_VALUE_MAX = 999999;
// Highest indices for common values, stage values and results. A variable escape past them stays
// ordinary text; a choice index is cut down to them.
constexpr int32_t COMMON_MAX = 1000, STAGE_VAL_MAX = 999, RESULT_MAX = 2;
constexpr int32_t NUMBER_CAP = 100000000;      // digits beyond this change nothing
// Screen size and status bar height, used for centring and for the clamp in Update.
constexpr int32_t SCREEN_W = 640, SCREEN_H = 480, STATUS_H = 20;
// Below this share of free video memory, CreateSurfaceAt passes 1 as the memory argument of the
// surface call.
constexpr int32_t LOW_VIDMEM_PERCENT = 20;

// Variable kinds of an escape.
constexpr uint32_t VAR_C = 1, VAR_S = 2, VAR_V = 4, VAR_F = 8, VAR_D = 16;

uint32_t KindLetter(char c, bool bChoice) {
    switch (c) {
    case 'C': case 'c': return VAR_C;
    case 'S': case 's': return VAR_S;
    case 'V': case 'v': return VAR_V;
    case 'F': case 'f': return VAR_F;
    // D is a kind letter only after the underscore of a choice escape.
    case 'D': case 'd': return bChoice ? VAR_D : 0;
    default: return 0;
    }
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// One parsed escape: kind letters or R, a first number, then after '_' either the choice's second
// number and kinds, or the variable's width and P/Z flags.
struct cEscape {
    bool bChoice = false;
    uint32_t nVars = 0;         // variable kinds before the underscore
    uint32_t nChoiceKinds = 0;  // choice kinds after it
    bool bNum1 = false, bNum2 = false;
    int32_t nNum1 = 0, nNum2 = 0;
    int32_t nWidth = 0;
    bool bPlus = false, bZero = false;
};

// Reads the escape after a '#' at i; the index after it.
size_t ParseEscape(const std::string& s, size_t i, int32_t bExpand, int32_t bChoices, cEscape& e) {
    // Each digit multiplies by ten and is capped at NUMBER_CAP, so a long run of digits stays
    // within int32.
    auto addDigit = [](int32_t& n, char c) { n = std::min(NUMBER_CAP, n * 10 + (c - '0')); };
    bool bSecond = false;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (!bSecond) {
            // R counts only when choices are allowed. Digits and '_' count only after a kind
            // letter or R; any other character ends the escape.
            if ((c == 'R' || c == 'r') && bChoices) {
                e.bChoice = true;
            } else if (bExpand && KindLetter(c, false)) {
                e.nVars |= KindLetter(c, false);
            } else if (IsDigit(c) && (e.bChoice || e.nVars)) {
                addDigit(e.nNum1, c), e.bNum1 = true;
            } else if (c == '_' && (e.bChoice || e.nVars)) {
                bSecond = true;
            } else {
                break;
            }
        } else if (e.bChoice) {
            if (IsDigit(c)) addDigit(e.nNum2, c), e.bNum2 = true;
            else if (KindLetter(c, true)) e.nChoiceKinds |= KindLetter(c, true);
            else break;
        } else if (bExpand && IsDigit(c)) {
            // A later width digit replaces an earlier one, so the width is one digit from 0 to 9.
            e.nWidth = c - '0';
        } else if (bExpand && (c == 'P' || c == 'p')) {
            e.bPlus = true;
        } else if (bExpand && (c == 'Z' || c == 'z')) {
            e.bZero = true;
        } else {
            break;
        }
    }
    // An optional '.' closes the escape and is dropped, so digits can follow directly in the text.
    if (i < s.size() && s[i] == '.') ++i;
    return i;
}

}  // namespace

// Returns the stage's current character only while it is still one of g_vecHero or g_listChara. A
// pointer to a character no longer in those lists yields null and is never dereferenced.
cChara* LiveCurChara() {
    if (!g_lpStageScene) return nullptr;
    cChara* p = g_lpStageScene->m_lpCurChara;
    if (!p) return nullptr;
    for (cHero& h : g_vecHero)
        if (&h == p) return p;
    for (cNpc& c : g_listChara)
        if (&c == p) return p;
    return nullptr;
}

namespace {

// A value with at least nWidth digits, padded with zeros or spaces, and its sign in front.
std::string FormatValue(int32_t v, int32_t nWidth, bool bPlus, bool bZero) {
    // Widened to 64 bits so the smallest int32 value negates without overflow.
    const int64_t a = v < 0 ? -int64_t(v) : int64_t(v);
    std::string digits = std::to_string(a);
    // The width counts digits only, and padding goes between sign and digits: -5 with width 3
    // gives "-005" with zeros or "-  5" with spaces.
    if (int32_t(digits.size()) < nWidth) digits.insert(0, size_t(nWidth) - digits.size(), bZero ? '0' : ' ');
    if (v < 0) return "-" + digits;
    // The plus sign is only for non-negative values, so 0 shows as "+0".
    return bPlus ? "+" + digits : digits;
}

// The choice kind of an escape's letters: C before S before V before F before D.
MSGCHOICE MakeChoice(const cEscape& e, int32_t x, int32_t y) {
    MSGCHOICE m;
    m.m_nX = x, m.m_nY = y;
    // The first number is the value the choice stands for, limited to plus or minus 999999.
    m.m_nValue = std::clamp(e.nNum1, -CHOICE_VALUE_MAX, CHOICE_VALUE_MAX);
    const int32_t n = e.bNum2 ? e.nNum2 : 1;
    if (e.nChoiceKinds & VAR_C) {
        // A missing or non-positive second number becomes 1, and the index is capped at
        // COMMON_MAX.
        m.m_nKind = 2, m.m_nIndex = std::min(n > 0 ? n : 1, COMMON_MAX);
    } else if (e.nChoiceKinds & VAR_S) {
        m.m_nKind = 3, m.m_nIndex = std::min(n, STAGE_VAL_MAX);
    } else if (e.nChoiceKinds & VAR_V) {
        const cChara* c = LiveCurChara();
        // Clamped to the live character's variable range, or to 0 when there is none.
        m.m_nKind = 4, m.m_nIndex = std::max(0, std::min(n, c ? c->m_vecVar.Size() - 1 : 0));
    } else if (e.nChoiceKinds & VAR_F) {
        m.m_nKind = 5, m.m_nIndex = std::min(n, RESULT_MAX);
    } else if (e.nChoiceKinds & VAR_D) {
        // Kind 1 carries no index.
        m.m_nKind = 1;
    }
    return m;
}

// The text of a variable escape; false when it stays ordinary text.
bool ResolveVariable(const cEscape& e, int32_t bRefresh, std::string& out) {
    // Without a first number the '#' and its letters stay as text.
    if (!e.bNum1) return false;
    const int32_t n = e.nNum1;
    int32_t v = 0;
    if (e.nVars & VAR_C) {
        // Indices out of range or beyond the table leave the escape as text.
        if (n < 1 || n > COMMON_MAX || !g_SaveData.m_vCommonVal.InRange(n)) return false;
        v = g_SaveData.m_vCommonVal[size_t(n)];
    } else if (e.nVars & VAR_S) {
        const cFlowScene* fs = FlowScene();
        if (n < 1 || n > STAGE_VAL_MAX || !fs || !fs->m_vecStageVal.InRange(n)) return false;
        v = fs->m_vecStageVal[size_t(n)];
    } else if (e.nVars & VAR_V) {
        if (n < 1) return false;
        const cChara* c = bRefresh ? nullptr : LiveCurChara();
        // With no live character, or during a refresh, the value shows as "?".
        if (!c) return out = "?", true;
        if (n >= c->m_vecVar.Size()) return false;
        v = c->m_vecVar[size_t(n)];
    } else if (e.nVars & VAR_F) {
        if (n < 1 || n > RESULT_MAX) return false;
        const int32_t* r = (bRefresh || !g_lpStageScene) ? nullptr : g_lpStageScene->m_lpCurResult;
        if (!r) return out = "?", true;
        // Results are numbered from 1 in the text and stored from index 0.
        v = r[n - 1];
    } else {
        return false;
    }
    out = FormatValue(v, e.nWidth, e.bPlus, e.bZero);
    return true;
}

// The largest surface side the renderer makes.
void CapSurfaceSize(int32_t& w, int32_t& h) {
    // Starts from the smaller of the bitmap limit and the device's side limit. A texture renderer
    // replaces these with its width and height limits, made equal when only square textures are
    // allowed.
    int32_t maxW = std::min(platform::BMP_MAX_SIDE, g_DeviceCaps.nMaxSurfaceSide), maxH = maxW;
    if (lpDTCon) {
        maxW = lpDTCon->nMaxTextureWidth, maxH = lpDTCon->nMaxTextureHeight;
        if (lpDTCon->bSquareOnly) maxW = maxH = std::min(maxW, maxH);
    }
    // At least 1 pixel each way, so an empty text still gets a surface.
    w = std::clamp(w, 1, maxW);
    h = std::clamp(h, 1, maxH);
}

// The cursor surface supplies the choice pointer cell at 64,0 and the life icon cell at 0,48.
DDSURFACEDATA* AccessorySheet() { return Media().Surface(SURFACE_CURSOR); }

}  // namespace

void cMessageWnd::ExpandText(std::string& text, int32_t bExpand, int32_t bChoices, cVec<MSGCHOICE>* pChoices,
                             int32_t bRefresh) {
    // The choice list is rebuilt from scratch on each call.
    if (pChoices) pChoices->clear();
    std::string out;
    out.reserve(text.size());
    int32_t x = 0, y = 0;
    size_t i = 0;
    // Copies n bytes as one character and advances the pen by one step, so a double-byte character
    // takes a single step.
    auto plain = [&](size_t n) {
        out.append(text, i, n);
        i += n;
        x += PEN_STEP;
    };
    while (i < text.size()) {
        const char c = text[i];
        // A newline returns the pen to x 0 and moves it down one step.
        if (c == '\n') {
            out += c, ++i;
            x = 0, y += PEN_STEP;
            continue;
        }
        if (c != '#') {
            plain(IsDoubleByteChar(text.c_str() + i) ? 2 : 1);
            continue;
        }
        cEscape e;
        const size_t next = ParseEscape(text, i + 1, bExpand, bChoices, e);
        // A choice with a first number becomes one space in the text, and its marker is recorded
        // at the pen position.
        if (e.bChoice && e.bNum1) {
            if (pChoices) pChoices->push_back(MakeChoice(e, x, y));
            out += ' ';
            x += PEN_STEP;
            i = next;
            continue;
        }
        std::string value;
        // A failed escape copies only the '#' and resumes at the next byte, so the letters after
        // it appear as text.
        if (e.bChoice || !ResolveVariable(e, bRefresh, value)) {
            plain(1);
            continue;
        }
        out += value;
        // The pen moves one step per byte of the inserted value.
        x += PEN_STEP * int32_t(value.size());
        i = next;
    }
    text = std::move(out);
}

void cMessageWnd::GetTextExtent(int32_t& w, int32_t& h, const std::string& text) {
    int tw = 0, th = 0;
    g_Font[MESSAGE_FONT].GetTextExtent(text.c_str(), &tw, &th);
    // One pixel of margin on each side, matching the 1,1 offset DrawTextSurface draws at.
    w = tw + 2;
    h = th + 2;
}

void cMessageWnd::Init(const cMessageWndInit& in, cVec<MSGCHOICE>* pChoices) {
    m_nKind = in.nKind;
    m_strText = m_strSource = in.strText;
    m_nIconKind = in.nIconKind, m_nIconSheet = in.nIconSheet, m_nIconNo = in.nIconNo;
    m_nPosMode = in.nPosMode, m_nPosUnit = in.nPosUnit;
    m_nPosX = in.nX, m_nPosY = in.nY, m_nOffsetX = in.nOffX, m_nOffsetY = in.nOffY;
    m_bClamp = in.bClamp, m_bScreenFixed = in.bScreenFixed, m_nUntil = in.nUntil;
    m_bExpand = in.bExpand, m_bRefresh = in.bRefresh, m_nRefreshFrames = in.nRefreshInterval;
    m_bWindow = in.bWindow, m_bHasId = in.bHasId, m_nId = in.nId;
    // Choices are kept only for UNTIL_KEY windows.
    m_bChoices = in.nUntil == UNTIL_KEY ? in.bChoices : 0;
    m_bPosTaken = 0;
    // m_strSource keeps the raw text, so Update can expand it again on refresh.
    if (m_bExpand || m_bChoices) ExpandText(m_strText, m_bExpand, m_bChoices, pChoices, 0);
    if (m_nKind == KIND_TEXT) GetTextExtent(m_nWidth, m_nHeight, m_strText);
    else if (m_nKind == KIND_ICON || m_nKind == KIND_LIFE_ICON) m_nWidth = m_nHeight = 16;
    m_nCharaId = in.nCharaId, m_nFrames = in.nFrames, m_bModal = in.bModal;
    m_dPopUp = 0;
    m_bPopUp = in.nUntil == UNTIL_KEY && !in.bNoPopUp;
    if (m_nKind == KIND_TEXT) {
        // An in-place reinit keeps an existing surface; otherwise a new one is appended to
        // g_lstMessageSD.
        if (!in.bInPlace || !m_lpSurface) {
            ReleaseSurface();
            CreateSurface();
        }
        DrawTextSurface(m_lpSurface);
    } else {
        ReleaseSurface();
    }
}

void cMessageWnd::CreateSurface() { CreateSurfaceAt(int32_t(g_lstMessageSD.size())); }

void cMessageWnd::CreateSurfaceAt(int32_t nIndex) {
    m_lpSurface = nullptr;
    m_lpSurfaceEntry = nullptr;
    // Without a renderer (headless hosts) a window has nothing to draw into.
    if (!Shell().IsGraphicsStarted()) return;
    int nMemory = 0;
    if (!lpDTCon) {
        int32_t nFree = 0, nTotal = 0;
        GetVidMem(&nFree, &nTotal);
        // Computed in 64 bits as a percentage. 15 free of 100 total is 15, under 20, so nMemory
        // becomes 1.
        if (nTotal != 0 && int64_t(nFree) * 100 / nTotal < LOW_VIDMEM_PERCENT) nMemory = 1;
    }
    int32_t w = m_nWidth, h = m_nHeight;
    CapSurfaceSize(w, h);
    // An index outside the list appends. Otherwise the surface is inserted at nIndex, so the
    // window keeps its place in the list.
    const bool bAppend = nIndex < 0 || nIndex >= int32_t(g_lstMessageSD.size());
    const size_t at = bAppend ? g_lstMessageSD.size() : size_t(nIndex);
    const bool ok = bAppend ? DDAddSurfaceList(g_lstMessageSD, g_lstMessageST, w, h, 1, nMemory, 0, 0)
                            : DDInsertSurfaceList(g_lstMessageSD, g_lstMessageST, nIndex, w, h, 1, nMemory, 0, 0);
    // sd names the entry at the new position; on failure that entry is removed before the fatal
    // path is taken.
    DDSURFACEDATA* sd = &*std::next(g_lstMessageSD.begin(), ptrdiff_t(at));
    if (!ok) {
        const std::string why = FormatS("Message surface %d x %d could not be created", w, h);
        ReportLog(why.c_str());
        DDRemoveSurfaceList(g_lstMessageSD, g_lstMessageST, sd);
        TakeFatalPath(why);
        return;
    }
    m_lpSurface = sd;
    // The table entry is kept only when g_lstMessageST reaches that position.
    m_lpSurfaceEntry = at < g_lstMessageST.size() ? &*std::next(g_lstMessageST.begin(), ptrdiff_t(at)) : nullptr;
}

void cMessageWnd::ReleaseSurface() {
    if (m_lpSurface) DDRemoveSurfaceList(g_lstMessageSD, g_lstMessageST, m_lpSurface);
    m_lpSurface = nullptr;
    m_lpSurfaceEntry = nullptr;
}

void cMessageWnd::DrawTextSurface(DDSURFACEDATA* lpSD) {
    if (!lpSD) return;
    // Cleared to palette index 0 first, except on the 8-bit DirectDraw path.
    if (lpDTCon || g_nBpp != 8) Media().DDFillRectPal(lpSD, 0, 0, lpSD->nWidth, lpSD->nHeight, 0);
    // m_bWindow draws the text inside a window frame; otherwise it draws the plain text.
    if (m_bWindow) Media().FontTextWindow(MESSAGE_FONT, lpSD, 1, 1, 0, 0, m_strText);
    else Media().FontDrawText(MESSAGE_FONT, lpSD, 1, 1, m_strText);
}

int32_t cMessageWnd::CalcPosition(int32_t& x, int32_t& y) const {
    const cStageScene* s = StageScene();
    const double dsx = s ? s->m_ScrollX.m_dPos : 0, dsy = s ? s->m_ScrollY.m_dPos : 0;
    const int32_t sx = int32_t(dsx), sy = int32_t(dsy);
    const int32_t W = m_nWidth, H = m_nHeight;
    const bool bCells = m_nPosUnit == 0;
    x = y = 0;
    switch (m_nPosMode) {
    case 0:
        // Mode 0 centres the window on the screen, then applies the offset.
        x = m_nOffsetX - (W >> 1) + SCREEN_W / 2;
        y = m_nOffsetY - (H >> 1) + SCREEN_H / 2;
        break;
    case 1: case 2: case 3: case 4: case 5: case 6: {
        const cChara* c = FindCharaById(m_nCharaId);
        // A missing character makes the position unknown; Update ends a text window on this.
        if (!c) return 0;
        const int32_t cw = c->m_Sprite.m_nW, ch = c->m_Sprite.m_nH, ox = c->m_Sprite.m_nOfsX, oy = c->m_Sprite.m_nOfsY;
        const int32_t top = int32_t(c->m_rcBox.top - sy);
        // Centred horizontally on the sprite, corrected by the sprite's offset.
        x = int32_t(c->m_rcBox.left - sx) + (cw >> 1) - (W >> 1) - ox + m_nOffsetX;
        // Modes 1 and 4 put the window above the sprite, 2 and 5 just below it, and 3 and 6
        // centred on it.
        if (m_nPosMode == 1 || m_nPosMode == 4) y = top - oy - H + m_nOffsetY;
        else if (m_nPosMode == 2 || m_nPosMode == 5) y = top + ch - oy + 1 + m_nOffsetY;
        else y = top + (ch >> 1) - oy - (H >> 1) + m_nOffsetY;
        break;
    }
    case 7: case 8: {
        // Modes 7 and 8 take screen coordinates in cells or pixels. Mode 8 centres the window
        // there, on the cell's centre when in cells.
        x = (bCells ? m_nPosX * CELL : m_nPosX) + m_nOffsetX;
        y = (bCells ? m_nPosY * CELL : m_nPosY) + m_nOffsetY;
        if (m_nPosMode == 8) {
            x -= W >> 1, y -= H >> 1;
            if (bCells) x += CELL / 2, y += CELL / 2;
        }
        break;
    }
    case 9: case 10: {
        // Modes 9 and 10 take map coordinates past MAP_MARGIN cells, then subtract the scroll. In
        // cells, position 2 becomes (MAP_MARGIN + 2) x CELL.
        int32_t px = (bCells ? (MAP_MARGIN + m_nPosX) * CELL : MAP_MARGIN * CELL + m_nPosX) + m_nOffsetX;
        int32_t py = (bCells ? (MAP_MARGIN + m_nPosY) * CELL : MAP_MARGIN * CELL + m_nPosY) + m_nOffsetY;
        if (m_nPosMode == 10) {
            px -= W >> 1, py -= H >> 1;
            if (bCells) px += CELL / 2, py += CELL / 2;
        }
        x = int32_t(px - dsx);
        y = int32_t(py - dsy);
        break;
    }
    default:
        break;
    }
    return 1;
}

int32_t cMessageWnd::Update(int32_t bFreeze) {
    cStageScene* s = StageScene();
    // A timed window counts down only when modal or not frozen. With m_nFrames 3 it draws three
    // times and ends on the fourth such call.
    if (m_nUntil == UNTIL_TIME && (m_bModal || !bFreeze) && --m_nFrames < 0) {
        ReleaseSurface();
        return 1;
    }
    // Re-expands every m_nRefreshFrames frames; the zero check keeps the modulo from dividing by
    // zero.
    if (m_bRefresh && m_nRefreshFrames != 0 && s && s->m_nFrameCount % m_nRefreshFrames == 0 && m_nKind == KIND_TEXT &&
        m_bExpand) {
        std::string text = m_strSource;
        ExpandText(text, m_bExpand, m_bChoices, nullptr, 1);
        if (text != m_strText) {
            m_strText = std::move(text);
            int32_t w = 0, h = 0;
            GetTextExtent(w, h, m_strText);
            if (w != m_nWidth || h != m_nHeight) {
                m_nWidth = w, m_nHeight = h;
                if (m_lpSurface) {
                    // The surface's position is found first. After the release the new surface is
                    // inserted there, keeping the list order.
                    int32_t nIndex = 0;
                    for (auto it = g_lstMessageSD.begin(); it != g_lstMessageSD.end() && &*it != m_lpSurface; ++it) ++nIndex;
                    ReleaseSurface();
                    CreateSurfaceAt(nIndex);
                }
            }
            DrawTextSurface(m_lpSurface);
        }
    }

    int32_t x = 0, y = 0;
    // A text window whose character is gone ends here. Icon windows go on drawing at 0,0.
    if (!CalcPosition(x, y) && m_nKind == KIND_TEXT) {
        ReleaseSurface();
        return 1;
    }
    const bool bScreenModes = m_nPosMode == 0 || m_nPosMode == 7 || m_nPosMode == 8;
    if (bScreenModes && !m_bScreenFixed) {
        // Stored in stage pixels, so the window moves with the stage.
        const double dsx = s ? s->m_ScrollX.m_dPos : 0, dsy = s ? s->m_ScrollY.m_dPos : 0;
        if (!m_bPosTaken) {
            // The first placement is stored in stage pixels, rounded by the 0.5, so later frames
            // subtract the current scroll.
            m_nFixedX = int32_t(dsx + 0.5 + x), m_nFixedY = int32_t(dsy + 0.5 + y);
            m_bPosTaken = 1;
        }
        x = int32_t(m_nFixedX - (dsx - 0.5));
        y = int32_t(m_nFixedY - (dsy - 0.5));
    } else if (!bScreenModes && m_bScreenFixed) {
        // Character and map modes with m_bScreenFixed keep their first screen position and stop
        // following.
        if (!m_bPosTaken) m_nFixedX = x, m_nFixedY = y, m_bPosTaken = 1;
        x = m_nFixedX, y = m_nFixedY;
    }
    // Keeps the window on screen and below the status bar. A window reaching past x 638 is moved
    // to end at the right edge.
    if (m_bClamp) {
        if (x < 0) x = 0;
        else if (x + m_nWidth > SCREEN_W - 2) x = SCREEN_W - m_nWidth;
        if (y < STATUS_H) y = STATUS_H;
        else if (y + m_nHeight > SCREEN_H - 2) y = SCREEN_H - m_nHeight;
    }

    DDSURFACEDATA* back = Media().BackBuffer();
    // Icons rise one pixel per four frames of their life, so after 8 frames they sit 2 pixels
    // higher.
    const int32_t rise = (ICON_FRAMES - m_nFrames) >> 2;
    if (m_nKind == KIND_TEXT) {
        // A lost surface is redrawn from the current text before use.
        if (m_lpSurface && m_lpSurface->bLost) {
            DrawTextSurface(m_lpSurface);
            m_lpSurface->bLost = 0;
        }
        if (m_strText.empty()) return 0;
        if (m_bPopUp) m_dPopUp += 1;
        // For the first POPUP_FRAMES calls a frame grows from the centre instead of the text, by
        // 0.05 of its size per call; at call 10 it is half size. Without m_bWindow nothing shows
        // during that time.
        if (m_bPopUp && m_dPopUp < POPUP_FRAMES) {
            if (m_bWindow) {
                const double u = m_dPopUp * 0.05;
                Media().FontDrawWindow(MESSAGE_FONT, back, int32_t(x + (m_nWidth >> 1) - u * (m_nWidth >> 1)),
                                       int32_t(y + (m_nHeight >> 1) - u * (m_nHeight >> 1)), int32_t(u * m_nWidth),
                                       int32_t(u * m_nHeight));
            }
            return 0;
        }
        if (m_lpSurface) Media().DDBltFast(back, x, y, m_nWidth, m_nHeight, m_lpSurface, 0, 0, 1);
        const cModalWait* wait = s ? s->m_lpModalWait : nullptr;
        // The pointer is drawn at the chosen entry's pen position, relative to the window.
        if (m_bChoices && wait && wait->m_vecChoice.InRange(wait->m_nChosen)) {
            const MSGCHOICE& c = wait->m_vecChoice[size_t(wait->m_nChosen)];
            Media().DDBltFast(back, x + c.m_nX, y + c.m_nY, 16, 16, AccessorySheet(), 64, 0, 1);
        }
    } else if (m_nKind == KIND_ICON) {
        DrawGraphicIcon(back, x, y - rise, m_nIconKind, m_nIconSheet, m_nIconNo);
    } else if (m_nKind == KIND_LIFE_ICON) {
        Media().DDBltFast(back, x, y - rise, 16, 16, AccessorySheet(), 0, 48, 1);
    }
    return 0;
}

// ---- The stage's list of windows ----

namespace {
// Reset to 1 whenever it goes non-positive, so a handle handed out is never 0.
int32_t g_nNextMessageHandle = 1;

// Handle 0 stops at the first window, so a 0 lookup finds the list's first window, if there is
// one.
cList<cMessageWnd>::iterator ByHandle(cStageScene& s, int32_t h) {
    auto it = s.m_listMessage.begin();
    while (it != s.m_listMessage.end() && (h == 0 || it->m_nHandle != h)) ++it;
    return it;
}
}  // namespace

int32_t OpenMessageWnd(cStageScene& s, const cMessageWndInit& init, int32_t hReplace, cVec<MSGCHOICE>* pChoices) {
    auto old = ByHandle(s, hReplace);
    // The new window is placed before the replaced one, taking its place in the list. The old
    // window's surface is released and then it is erased.
    auto it = s.m_listMessage.emplace(old);
    if (old != s.m_listMessage.end()) {
        old->ReleaseSurface();
        s.m_listMessage.erase(old);
    }
    it->m_nHandle = g_nNextMessageHandle++;
    if (g_nNextMessageHandle <= 0) g_nNextMessageHandle = 1;
    // Init runs after the handle is set, so the window has its handle while it builds its surface.
    it->Init(init, pChoices);
    return it->m_nHandle;
}

cMessageWnd* FindMessageWndByHandle(cStageScene& s, int32_t h) {
    auto it = ByHandle(s, h);
    return it == s.m_listMessage.end() ? nullptr : &*it;
}

// 0 when no window has that id.
int32_t FindMessageWndById(cStageScene& s, int32_t nId) {
    for (const cMessageWnd& w : s.m_listMessage)
        if (w.m_bHasId && w.m_nId == nId) return w.m_nHandle;
    return 0;
}

void ReinitMessageWnd(cStageScene& s, int32_t h, const cMessageWndInit& init, cVec<MSGCHOICE>* pChoices) {
    // Keeps the window's handle and list place; an unknown handle does nothing.
    if (cMessageWnd* w = FindMessageWndByHandle(s, h)) w->Init(init, pChoices);
}

void CloseMessageWnd(cStageScene& s, int32_t h) {
    auto it = ByHandle(s, h);
    if (it == s.m_listMessage.end()) return;
    it->ReleaseSurface();
    s.m_listMessage.erase(it);
}

void MessageTextExtent(const std::string& text, int32_t bExpand, int32_t& w, int32_t& h) {
    std::string shown = text;
    // Expanded with choices on, so choice markers count as one space each.
    if (bExpand) cMessageWnd::ExpandText(shown, 1, 1, nullptr, 0);
    cMessageWnd::GetTextExtent(w, h, shown);
}

void UpdateMessageWnds(cStageScene& s, int32_t bFreeze) {
    for (auto it = s.m_listMessage.begin(); it != s.m_listMessage.end();) {
        // An ended window is erased in the same pass, and the loop continues at the next one.
        if (it->Update(bFreeze)) it = s.m_listMessage.erase(it);
        else ++it;
    }
}

void ShowHeroNotice(cStageScene& s, int32_t nHeroId, int32_t nKind, int32_t n, int32_t e) {
    cMessageWndInit init;
    init.nKind = cMessageWnd::KIND_ICON;
    init.nIconKind = nKind, init.nIconSheet = n, init.nIconNo = e;
    // Mode 4 puts the icon above the hero. With bScreenFixed it stays at its first screen position
    // for ICON_FRAMES frames.
    init.nPosMode = 4;
    init.bScreenFixed = 1;
    init.nUntil = cMessageWnd::UNTIL_TIME;
    init.nFrames = cMessageWnd::ICON_FRAMES;
    init.nCharaId = nHeroId;
    // hReplace 0 replaces the list's first window when there is one.
    OpenMessageWnd(s, init, 0, nullptr);
}
