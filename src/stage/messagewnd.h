// A message window of the stage screen: a text (with its # escapes expanded) drawn once into a
// surface of its own and shown every frame on the screen, on the stage or beside a character,
// and the small floating notices of a picked-up item and of an extra life.
#pragma once
#include <cstdint>
#include <string>

#include "core/vec.h"
#include "flow/presenter.h"

struct DDSURFACEDATA;
struct SURFACETABLE;
class cStageScene;
class cChara;

class cMessageWnd {
public:
    enum : int32_t { KIND_NONE = 0, KIND_TEXT = 1, KIND_ICON = 2, KIND_LIFE_ICON = 3 };
    enum : int32_t { UNTIL_KEY = 0, UNTIL_STAGE_END = 1, UNTIL_TIME = 2 };
    static constexpr int32_t POPUP_FRAMES = 20;
    static constexpr int32_t ICON_FRAMES = 30;  // the notices rise while these run out

    int32_t m_nHandle = 0;                      // the presenter's handle (0 none)
    DDSURFACEDATA* m_lpSurface = nullptr;       // the text's picture in g_lstMessageSD; null for the icons
    SURFACETABLE* m_lpSurfaceEntry = nullptr;   // its entry in g_lstMessageST
    int32_t m_nKind = 0;
    std::string m_strText;                      // as shown
    std::string m_strSource;                    // as given, for the refresh
    int32_t m_nIconKind = 0, m_nIconSheet = 0, m_nIconNo = 0;
    int32_t m_bExpand = 0;
    int32_t m_bRefresh = 0;
    int32_t m_nRefreshFrames = 0;
    int32_t m_bWindow = 0;
    int32_t m_nPosMode = 0;                     // 0..10
    int32_t m_nPosUnit = 0;                     // modes 7-10: 0 cells of 32 pixels, 1 pixels
    int32_t m_nPosX = 0, m_nPosY = 0;
    int32_t m_nOffsetX = 0, m_nOffsetY = 0;
    int32_t m_nWidth = 0, m_nHeight = 0;
    int32_t m_bClamp = 0;
    int32_t m_nUntil = 0;
    int32_t m_bScreenFixed = 0;
    int32_t m_bPosTaken = 0;
    int32_t m_nFixedX = 0, m_nFixedY = 0;
    int32_t m_bHasId = 0;
    int32_t m_nId = 0;
    int32_t m_bChoices = 0;
    int32_t m_nCharaId = 0;
    int32_t m_nFrames = 0;
    int32_t m_bModal = 0;
    int32_t m_bPopUp = 0;
    double m_dPopUp = 0;

    cMessageWnd() = default;
    // The window owns a place in the surface lists; it is never copied.
    cMessageWnd(const cMessageWnd&) = delete;
    cMessageWnd& operator=(const cMessageWnd&) = delete;

    // Set-up (again in place when init.bInPlace: the surface is kept); the text's choices go to
    // pChoices when given.
    void Init(const cMessageWndInit& init, cVec<MSGCHOICE>* pChoices);
    // Expands the # escapes of text: variables with bExpand, choices with bChoices (collected into
    // pChoices when given). bRefresh: no character's flows run, so V and F read "?".
    static void ExpandText(std::string& text, int32_t bExpand, int32_t bChoices, cVec<MSGCHOICE>* pChoices,
                           int32_t bRefresh);
    // The size of a text in the message font with a 1-pixel border.
    static void GetTextExtent(int32_t& w, int32_t& h, const std::string& text);
    // The text's surface at the end of, or at an index of, g_lstMessageSD.
    void CreateSurface();
    void CreateSurfaceAt(int32_t nIndex);
    void DrawTextSurface(DDSURFACEDATA* lpSD);
    // Frees the text's surface (nothing for the icons).
    void ReleaseSurface();
    // One drawn frame: time, refresh, position, drawing. 1 when the window has ended (its surface
    // is released) and must be removed.
    int32_t Update(int32_t bFreeze);
    // The position of this frame, before following and clamping; 0 when the character of modes 1
    // to 6 is gone.
    int32_t CalcPosition(int32_t& x, int32_t& y) const;
};

// The stage's message windows addressed by handles (the presenter's calls).
int32_t OpenMessageWnd(cStageScene& s, const cMessageWndInit& init, int32_t hReplace, cVec<MSGCHOICE>* pChoices);
cMessageWnd* FindMessageWndByHandle(cStageScene& s, int32_t h);
int32_t FindMessageWndById(cStageScene& s, int32_t nId);
void ReinitMessageWnd(cStageScene& s, int32_t h, const cMessageWndInit& init, cVec<MSGCHOICE>* pChoices);
void CloseMessageWnd(cStageScene& s, int32_t h);
// The size of a text as a window would show it (expanded, choices included, with bExpand).
void MessageTextExtent(const std::string& text, int32_t bExpand, int32_t& w, int32_t& h);
// Every window updated and drawn in list order; the ended ones removed.
void UpdateMessageWnds(cStageScene& s, int32_t bFreeze);
// The character whose flows run, when it still exists: the pointer is compared, never read,
// until it is found among the live characters.
cChara* LiveCurChara();
// The item-get notice above the hero: the item's graphic (kind, n, e) as a 16 x 16 icon for 30
// frames.
void ShowHeroNotice(cStageScene& s, int32_t nHeroId, int32_t nKind, int32_t n, int32_t e);
