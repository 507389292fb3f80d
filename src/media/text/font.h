// The game's three fonts: recipes, cell and proportional drawing with shadow or outline, the
// glyph atlases, text windows, the symbol overlay and the digit sheets.
#pragma once
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "media/graphics/graphics.h"
#include "platform/font.h"

struct FONTTABLE {
    char szFaceName[256] = {};
    int nWidth = 0, nHeight = 0, nCellWidth = 0, nLineHeight = 0, nColor = 0, bShadow = 0;
    int nWindowSurface = 0, nFrameWidth = 0, nFrameColor = 0, nSymbolSurface = 0, nFastMode = 0;
};
constexpr int FONT_COUNT = 3;
constexpr int MESSAGE_FONT = 1;  // the only font with symbols and centring
extern FONTTABLE g_ftFont[FONT_COUNT];

// A glyph atlas: cells of one size holding rendered characters.
class cFastFont {
public:
    int m_nKind = 0;  // 0 half-width (one cell per byte), 1 full-width (a growing cache)
    int m_nCellWidth = 0, m_nCellHeight = 0, m_nColumns = 0, m_nRows = 0, m_nCapacity = 0;
    DDSURFACEDATA m_sd;
    struct Entry {
        char ch[2] = {0, 0};
        int nIndex = 0, x = 0, y = 0;
    };
    std::vector<Entry> m_vecEntry;
    std::map<uint16_t, int> m_mapIndex;  // character -> entry
    int m_nCount = 0;
    ~cFastFont();
    // The cell of a double-byte character; added (and rendered by the caller) when there is room.
    // -1 when the cache is full; *pbNew tells that it was just added.
    int Find(const char* ch, bool* pbNew);
};

class cFont {
public:
    int m_nId = 0;
    std::unique_ptr<platform::FontFace> m_pFace;
    std::string m_strFace;
    int m_nWidth = 0, m_nHeight = 0, m_nCellWidth = 0, m_nLineHeight = 0;
    int m_nColorIndex = 0;
    D3DCOLOR m_dwColor = 0, m_dwShadowColor = 0;
    int m_bShadow = 0, m_bOutline = 0, m_bCentre = 0;
    DDSURFACEDATA m_sdWork;
    DDSURFACEDATA* m_lpWindowSD = nullptr;
    int m_nFrameWidth = 0, m_nFrameColor = 0;
    DDSURFACEDATA* m_lpSymbolSD = nullptr;
    int m_bSymbol = 0;
    int m_nFastMode = 0;
    std::unique_ptr<cFastFont> m_lpFastFont_Half, m_lpFastFont_Full;

    cFont() = default;
    ~cFont();
    cFont(const cFont&) = delete;
    cFont& operator=(const cFont&) = delete;

    bool Create(const char* face, int width, int height, int cellWidth, int lineHeight, int colorIndex, int bShadow,
                DDSURFACEDATA* lpWindowSD, int frameWidth, int frameColor, DDSURFACEDATA* lpSymbolSD, int fastMode);
    void Release();
    void Restore();
    void SetColorIndex(int n);
    void SetFastGlyph(int bOn);
    void GetTextExtent(const char* text, int* w, int* h);
    void DrawText(DDSURFACEDATA* lpDstSD, int x, int y, const char* text, int bLetters = 0);
    void Printf(DDSURFACEDATA* lpDstSD, int x, int y, const char* fmt, ...) __attribute__((format(printf, 5, 6)));
    void DrawWindow(DDSURFACEDATA* lpDstSD, int x, int y, int w, int h);
    void DrawWindowFrame(DDSURFACEDATA* lpDstSD, int x, int y, int w, int h);
    void DrawTextWindow(DDSURFACEDATA* lpDstSD, int x, int y, int w, int h, const char* text, int margin);
    void DrawTextWindowColor(DDSURFACEDATA* lpDstSD, int x, int y, int w, int h, const char* text, int margin, int colorIndex);
    void PrintfWindow(DDSURFACEDATA* lpDstSD, int x, int y, int w, int h, const char* fmt, ...) __attribute__((format(printf, 7, 8)));

private:
    // Where rendered glyphs go: a surface's pixels with an offset from target positions, a clip,
    // and the box of the ink drawn. A work pass draws into the work surface and ends with one
    // keyed copy of the text's area to the target.
    struct cGlyphSink {
        cPixels* px = nullptr;
        int dx = 0, dy = 0;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        int ix0 = 0, iy0 = 0, ix1 = 0, iy1 = 0;  // empty while ix0 >= ix1
        bool bKeyed = false;                      // DirectDraw: no pixel of the transparent colour
        // Work pass: the target, the text's area there, and whether the work area is cleared yet.
        DDSURFACEDATA* lpTarget = nullptr;
        int tx = 0, ty = 0, tw = 0, th = 0;
        bool bWork = false, bStarted = false;
    };
    cGlyphSink DirectSink(DDSURFACEDATA* lpSD) const;
    void StartWork(cGlyphSink& s);
    void EndWork(cGlyphSink& s);
    // One glyph with its decoration, its cell's top-left at (x, y) in target positions.
    void RenderGlyph(cGlyphSink& s, int x, int y, const char* ch, int len);
    // Offset of a glyph inside its cell (the same whether drawn directly or kept in an atlas).
    void CellOffset(const char* ch, int len, int* ox, int* oy);
    bool BuildAtlases();
    // The work surface (a failure is fatal only to DirectDraw). Direct3D makes it when a text
    // first needs it: m_bWorkPending until then.
    void MakeWork();
    bool m_bWorkPending = false;
    void DrawAtlas(cFastFont* ff);
    void DrawAtlases();  // both, noting the decoration they hold
    void RenderCachedGlyph(const cFastFont::Entry& e);
    void DrawRun(DDSURFACEDATA* lpDstSD, cGlyphSink& sink, int x, int y, const char* text, size_t n, int bLetters);
    // The decoration and centring the atlases were drawn with (a change redraws them) and their
    // colour (text in another colour is drawn glyph by glyph).
    int m_nAtlasShadow = 0, m_nAtlasOutline = 0, m_nAtlasCentre = 0, m_nAtlasColor = 0;
};

extern cFont g_Font[FONT_COUNT];
extern std::list<cFont*>& g_listFont;

// The start-up substitutions: the chosen face for every row, cache mode 2 replaced by the setting.
void ApplyFontSettings(FONTTABLE* table, int count, const char* face, int cacheSetting);
int CreateFonts(cFont* fonts, const FONTTABLE* table, int count);
// Text lines bounded to 511 bytes, never splitting a double-byte character.
std::vector<std::string> SplitTextLines(const char* text);

// Start-up's fonts: every row with the system data's face, the cache setting of the running
// renderer from System.ini, the system data's decoration, the message font's symbol and centring
// settings, then the digit sheets. False when a font or a sheet cannot be made.
bool CreateGameFonts();

// Digit sheets: one per font, ten cells of one line.
bool CreateDigitSurfaces();
void DrawDigitSurface();
// After a loss: a digit sheet that lost its contents is drawn again with its font.
void RestoreDigitSurfaces();
