// The game's fonts. Glyphs come from the platform font layer; Direct3D draws anti-aliased coverage
// with its shadow or outline, DirectDraw the thresholded form in the text colour, keyed like the
// copy of a work surface.
#include "media/text/font.h"

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/log.h"
#include "core/services.h"
#include "gamedata/systemdata.h"
#include "gamedata/systemini.h"
#include "media/graphics/effects.h"
#include "media/graphics/pixel.h"
#include "platform/encoding.h"
#include "platform/font.h"

// CreateGameFonts works on a copy of these rows, so a cache mode replaced by ApplyFontSettings is
// never written back here.
FONTTABLE g_ftFont[FONT_COUNT] = {
    {"ＭＳ ゴシック", 0, 10, 10, 10, 241, 0, 46, 1, 240, 51, 2},
    {"ＭＳ ゴシック", 0, 16, 16, 16, 241, 0, 46, 1, 240, 51, 2},
    {"ＭＳ ゴシック", 0, 30, 32, 32, 241, 0, 46, 1, 240, 51, 0},
};
// Never destroyed: a font still alive at exit, here or anywhere, takes itself off it then.
std::list<cFont*>& g_listFont = *new std::list<cFont*>();
// One font for each row of the table, filled in by CreateGameFonts.
cFont g_Font[FONT_COUNT];

namespace {

// SplitTextLines keeps at most this many bytes per line; anything beyond is dropped, and a
// double-byte character that would cross the limit is dropped whole.
constexpr size_t MAX_LINE = 511;
// Characters placed into the full-width atlas when it is built. BuildAtlases steps through two
// bytes at a time, so every entry must be a double-byte character.
const char kSeed[] =
    "０１２３４５６７８９ー～、。．！？「」（）｛｝・…※→↑↓←＋－"
    "＝○●×ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸＹＺａｂ"
    "ｃｄｅｆｇｈｉｊｋｌｍｎｏｐｑｒｓｔｕｖｗｘｙｚあいうえおかきく"
    "けこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらり"
    "るれろわをんがぎぐげござじずぜぞだぢづでどばびぶべぼぱぴぷぺぽぁ"
    "ぃぅぇぉっゃゅょアイウエオカキクケコサシスセソタチツテトナニヌネ"
    "ノハヒフヘホマミムメモヤユヨラリルレロワヲンガギグゲゴザジズゼゾ"
    "ダヂヅデトバビブベボヴパピプペポァィゥェォッャュョ□■☆★％＆＜"
    "＞：";

// A lead byte whose next byte is the terminator or not a valid trail counts as one byte, so walks
// stepping by this result never skip past the end of the string.
inline bool IsDouble(const char* p) {
    return platform::IsSjisLead(static_cast<unsigned char>(p[0])) && p[1] &&
           platform::IsSjisTrail(static_cast<unsigned char>(p[1]));
}
inline bool Is(const char* p, const char* two) { return p[0] == two[0] && p[1] == two[1]; }

// Coverage c of colour (A8R8G8B8) over a pixel; a transparent pixel takes the colour with alpha c.
void PutCoverage(cPixels* px, int x, int y, D3DCOLOR colour, int c) {
    // Zero coverage and pixels outside the surface leave the pixel unchanged.
    if (c <= 0 || x < 0 || y < 0 || x >= px->nWidth || y >= px->nHeight) return;
    const uint32_t old = ToARGB(px->pf, px->nBpp, px->Get(x, y));
    const int oa = int(old >> 24);
    uint32_t out;
    if (oa == 0) {
        out = uint32_t(c) << 24 | (colour & 0xFFFFFF);
    } else {
        // Keeps the larger alpha and blends each colour channel by coverage, c parts of the new
        // colour to 255 - c of the old.
        out = uint32_t(std::max(oa, c)) << 24;
        for (int sh = 0; sh < 24; sh += 8)
            out |= uint32_t(Mul255(int(colour >> sh) & 255, c) + Mul255(int(old >> sh) & 255, 255 - c)) << sh;
    }
    px->Set(x, y, FromARGB(px->pf, px->nBpp, out));
}

// A text cut at its buffer's end loses a lead byte left without its trail byte.
void CutHalfCharacter(char* buf) {
    // Walks whole characters so a trail byte is never mistaken for a lead byte.
    for (size_t i = 0, n = std::strlen(buf); i < n; i += IsDouble(buf + i) ? 2 : 1) {
        if (platform::IsSjisLead(uint8_t(buf[i])) && i + 1 == n) {
            buf[i] = 0;
            break;
        }
    }
}

}  // namespace

std::vector<std::string> SplitTextLines(const char* text) {
    // There is always at least one line. Null or empty text gives one empty line, and a trailing
    // newline adds an empty line that GetTextExtent counts in the height.
    std::vector<std::string> lines(1);
    if (!text) return lines;
    for (const char* p = text; *p;) {
        if (*p == '\n') {
            lines.emplace_back();
            ++p;
            continue;
        }
        const size_t n = IsDouble(p) ? 2 : 1;
        if (lines.back().size() + n <= MAX_LINE) lines.back().append(p, n);
        p += n;
    }
    return lines;
}

void ApplyFontSettings(FONTTABLE* table, int count, const char* face, int cacheSetting) {
    for (int i = 0; i < count; ++i) {
        // An empty or null face keeps the table's name; snprintf cuts a longer one to the field
        // size.
        if (face && *face) std::snprintf(table[i].szFaceName, sizeof table[i].szFaceName, "%s", face);
        // A cache mode of 2 means the caller's setting decides.
        if (table[i].nFastMode == 2) table[i].nFastMode = cacheSetting;
    }
}

// ---- Atlases ----

cFastFont::~cFastFont() { DDReleaseSurface(&m_sd); }

// A hit returns the existing cell. When the atlas is full, -1 sends the caller to draw the glyph
// without the cache. A new character takes the next cell in row-major order and sets *pbNew, so
// the caller renders it there. For example, with 32 columns and 16 by 16 cells, index 33 goes to x
// 16, y 16.
int cFastFont::Find(const char* ch, bool* pbNew) {
    *pbNew = false;
    const uint16_t key = uint16_t(uint8_t(ch[0]) << 8 | uint8_t(ch[1]));
    auto it = m_mapIndex.find(key);
    if (it != m_mapIndex.end()) return it->second;
    if (m_nCount >= m_nCapacity) return -1;
    Entry e;
    e.ch[0] = ch[0], e.ch[1] = ch[1];
    e.nIndex = m_nCount;
    e.x = (m_nCount % m_nColumns) * m_nCellWidth, e.y = (m_nCount / m_nColumns) * m_nCellHeight;
    m_vecEntry.push_back(e);
    m_mapIndex.emplace(key, m_nCount);
    *pbNew = true;
    return m_nCount++;
}

// ---- cFont ----

cFont::~cFont() { Release(); }

void cFont::SetColorIndex(int n) {
    m_nColorIndex = std::clamp(n, 0, 255);
    const PALETTEENTRY& e = g_palMain[m_nColorIndex];
    m_dwColor = 0xFF000000u | D3DCOLOR(e.peRed) << 16 | D3DCOLOR(e.peGreen) << 8 | e.peBlue;
    // The shadow is 2/5 of each palette channel; for example, red 200 gives 80.
    m_dwShadowColor =
        0xFF000000u | D3DCOLOR(e.peRed * 2 / 5) << 16 | D3DCOLOR(e.peGreen * 2 / 5) << 8 | D3DCOLOR(e.peBlue * 2 / 5);
}

bool cFont::Create(const char* face, int width, int height, int cellWidth, int lineHeight, int colorIndex, int bShadow,
                   DDSURFACEDATA* lpWindowSD, int frameWidth, int frameColor, DDSURFACEDATA* lpSymbolSD, int fastMode) {
    // Release first, so creating again drops the old atlases, work surface, face and list entry.
    Release();
    m_strFace = face ? face : "";
    m_nWidth = width, m_nHeight = height, m_nCellWidth = cellWidth, m_nLineHeight = lineHeight;
    SetColorIndex(colorIndex);
    m_bShadow = bShadow;
    m_lpWindowSD = lpWindowSD, m_nFrameWidth = frameWidth, m_nFrameColor = frameColor;
    m_lpSymbolSD = lpSymbolSD, m_bSymbol = lpSymbolSD != nullptr;
    m_nFastMode = fastMode;
    std::string why;
    m_pFace = platform::FontFace::Open(m_strFace, height, lpDTCon ? 0 : width, &why);
    // Create still succeeds without a face; RenderGlyph then draws nothing, and proportional
    // widths come out as 0.
    if (!m_pFace) ECLogF("フォント %s を開けません: %s", m_strFace.c_str(), why.c_str());
    // Direct3D renders most text straight into its target: its work surface waits for the
    // first text that needs it.
    m_bWorkPending = lpDTCon != nullptr;
    if (!lpDTCon) MakeWork();
    static int s_nNextId = 0;
    m_nId = ++s_nNextId;
    // The font is listed once, however often it is created; Release takes it off.
    if (std::find(g_listFont.begin(), g_listFont.end(), this) == g_listFont.end()) g_listFont.push_back(this);
    // Atlases come after MakeWork because DrawAtlas under DirectDraw renders through the work
    // surface.
    BuildAtlases();
    return true;
}

// False when an atlas could not be made (the fatal-error path is taken; the font draws without
// a cache).
bool cFont::BuildAtlases() {
    m_lpFastFont_Half.reset();
    m_lpFastFont_Full.reset();
    if (m_nFastMode == 0) return true;
    // The atlases need fixed cells; with none set, the font draws without a cache.
    if (m_nCellWidth == 0 || m_nLineHeight == 0) {
        ECLog("※フォントクラスで文字間が未設定！");
        return true;
    }
    auto make = [&](int kind, int cols, int rows) {
        auto ff = std::make_unique<cFastFont>();
        ff->m_nKind = kind, ff->m_nCellWidth = m_nCellWidth, ff->m_nCellHeight = m_nLineHeight;
        ff->m_nColumns = cols, ff->m_nRows = rows, ff->m_nCapacity = cols * rows;
        if (cols <= 0 || rows <= 0 || !DDCreateSurface(&ff->m_sd, cols * m_nCellWidth, rows * m_nLineHeight, 1, 0))
            ff.reset();
        return ff;
    };
    // The half-width atlas has one 16 by 16 grid of cells, one per byte value: byte b sits at
    // column b % 16 and row b / 16.
    m_lpFastFont_Half = make(0, 16, 16);
    if (!m_lpFastFont_Half) {
        ECLogFatal("m_lpFastFont_Half Err");
        return false;
    }
    // Under Direct3D the full-width atlas is at most 32 cells and 1024 pixels each way; under
    // DirectDraw it is bounded by the screen, with at most 30 rows. For example, with 16-pixel
    // cells on a 640 by 480 screen, that gives 32 columns by 30 rows, or 960 entries.
    const int g = lpDTCon ? std::min(32, 1024 / m_nCellWidth) : std::min(32, g_nScreenWidth / m_nCellWidth);
    const int f = lpDTCon ? std::min(32, 1024 / m_nLineHeight) : std::min(30, g_nScreenHeight / m_nLineHeight);
    m_lpFastFont_Full = make(1, g, f);
    if (!m_lpFastFont_Full) {
        // DrawRun uses the cache only when both atlases exist, so the half atlas goes too.
        m_lpFastFont_Half.reset();
        TakeFatalPath();
        return false;
    }
    // The seed set, in order, each in the next cell (a repeated character takes its own cell too).
    cFastFont& full = *m_lpFastFont_Full;
    // Placement matches Find. The map keeps its first entry for a repeated key, so lookups find
    // the earlier cell.
    for (const char* p = kSeed; *p && full.m_nCount < full.m_nCapacity; p += 2) {
        cFastFont::Entry e;
        e.ch[0] = p[0], e.ch[1] = p[1];
        e.nIndex = full.m_nCount;
        e.x = (full.m_nCount % full.m_nColumns) * m_nCellWidth, e.y = (full.m_nCount / full.m_nColumns) * m_nLineHeight;
        full.m_vecEntry.push_back(e);
        full.m_mapIndex.emplace(uint16_t(uint8_t(p[0]) << 8 | uint8_t(p[1])), full.m_nCount);
        ++full.m_nCount;
    }
    DrawAtlases();
    return true;
}

void cFont::DrawAtlases() {
    DrawAtlas(m_lpFastFont_Half.get());
    DrawAtlas(m_lpFastFont_Full.get());
    // Records the decoration and colour the atlases were drawn with; DrawText and DrawRun compare
    // these against the current values.
    m_nAtlasShadow = m_bShadow, m_nAtlasOutline = m_bOutline, m_nAtlasCentre = m_bCentre, m_nAtlasColor = m_nColorIndex;
}

// The atlas cleared to palette colour 0 and every kept glyph drawn at its place in its cell, as
// the text of the atlas would be drawn (through the work surface under DirectDraw), with the
// font's decoration at this time.
void cFont::DrawAtlas(cFastFont* ff) {
    if (!ff) return;
    DDFillRectPal(&ff->m_sd, 0, 0, ff->m_sd.nWidth, ff->m_sd.nHeight, 0);
    cGlyphSink sink = DirectSink(&ff->m_sd);
    if (!sink.px) return;
    if (!lpDTCon && DDPixelsOf(&m_sdWork)) {
        sink.bWork = true, sink.lpTarget = &ff->m_sd;
        sink.tw = ff->m_sd.nWidth, sink.th = ff->m_sd.nHeight;
        StartWork(sink);
    }
    if (ff->m_nKind == 0) {
        // Bytes below 16, the space and lead bytes are left blank: a lead byte never stands alone
        // as a glyph.
        for (int b = 16; b < 256; ++b) {
            const char ch = char(b);
            if (b == ' ' || platform::IsSjisLead(uint8_t(b))) continue;
            int ox = 0, oy = 0;
            CellOffset(&ch, 1, &ox, &oy);
            RenderGlyph(sink, (b % 16) * m_nCellWidth + ox, (b / 16) * m_nLineHeight + oy, &ch, 1);
        }
    } else {
        for (const cFastFont::Entry& e : ff->m_vecEntry) {
            int ox = 0, oy = 0;
            CellOffset(e.ch, 2, &ox, &oy);
            RenderGlyph(sink, e.x + ox, e.y + oy, e.ch, 2);
        }
    }
    EndWork(sink);
}

// A character just added to the full-width cache, drawn into its cell. Under DirectDraw the
// glyph keeps out the transparent colour, as its keyed copy from the work surface would.
void cFont::RenderCachedGlyph(const cFastFont::Entry& e) {
    cGlyphSink sink = DirectSink(&m_lpFastFont_Full->m_sd);
    // RenderGlyph gives up when the ink equals the transparent colour, so the cell stays empty, as
    // a keyed copy from the work surface would leave it.
    sink.bKeyed = !lpDTCon;
    int ox = 0, oy = 0;
    CellOffset(e.ch, 2, &ox, &oy);
    RenderGlyph(sink, e.x + ox, e.y + oy, e.ch, 2);
}

void cFont::Release() {
    m_lpFastFont_Half.reset();
    m_lpFastFont_Full.reset();
    DDReleaseSurface(&m_sdWork);
    m_sdWork = DDSURFACEDATA();
    m_bWorkPending = false;
    m_pFace.reset();
    g_listFont.remove(this);
}

void cFont::MakeWork() {
    // Only one work surface is made, screen-sized, and only once the screen size is known.
    if (m_sdWork.lpDT == nullptr && m_sdWork.lpDDS == nullptr && g_nScreenWidth > 0) {
        if (DDCreateSurface(&m_sdWork, g_nScreenWidth, g_nScreenHeight, 1, 0)) {
            std::snprintf(m_sdWork.szName, sizeof m_sdWork.szName, "Font::Work");
        } else {
            DDReleaseSurface(&m_sdWork);
            m_sdWork = DDSURFACEDATA();
            // Direct3D goes on without it.
            if (!lpDTCon) ECLogFatal("DDCreateSurface Font::Work");
        }
    }
}

void cFont::Restore() {
    if (m_sdWork.bLost) {
        DDCreateSurface(&m_sdWork, m_sdWork.nWidth, m_sdWork.nHeight, 1, 0, 0, 0, 1);
        m_sdWork.bLost = 0;
    }
    // A lost atlas has lost its glyphs, so it is drawn again from its entries.
    for (cFastFont* ff : {m_lpFastFont_Half.get(), m_lpFastFont_Full.get()}) {
        if (!ff || !ff->m_sd.bLost) continue;
        ff->m_sd.bLost = 0;
        DrawAtlas(ff);
    }
}

void cFont::SetFastGlyph(int bOn) {
    const int mode = bOn ? 1 : 0;
    // Nothing is rebuilt when the request matches whether the half atlas exists now.
    if (mode == (m_lpFastFont_Half ? 1 : 0)) return;
    m_nFastMode = mode;
    BuildAtlases();
}

void cFont::GetTextExtent(const char* text, int* w, int* h) {
    const std::vector<std::string> lines = SplitTextLines(text);
    int width = 0;
    for (const std::string& l : lines) {
        // With fixed cells every character is one cell wide. For example, "ab\nあいう" with 16-pixel
        // cells is 3 × 16 = 48 wide and two lines high.
        if (m_nCellWidth) {
            int n = 0;
            for (const char* p = l.c_str(); *p; p += IsDouble(p) ? 2 : 1) ++n;
            width = std::max(width, n * m_nCellWidth);
        } else if (m_pFace) {
            width = std::max(width, m_pFace->TextWidth(l));
        }
    }
    if (w) *w = width;
    if (h) *h = int(lines.size()) * m_nLineHeight;
}

cFont::cGlyphSink cFont::DirectSink(DDSURFACEDATA* lpSD) const {
    cGlyphSink s;
    s.px = DDPixelsOf(lpSD);
    if (s.px) s.x1 = std::min(lpSD->nWidth, s.px->nWidth), s.y1 = std::min(lpSD->nHeight, s.px->nHeight);
    // The ink bounds start empty, so the first glyph sets them and EndWork can tell whether any
    // ink fell.
    s.ix0 = s.iy0 = INT_MAX, s.ix1 = s.iy1 = INT_MIN;
    return s;
}

// The work area: the text's area placed with a margin for ink outside its cells (shrunk when
// the work surface is too small), cleared to palette colour 0.
void cFont::StartWork(cGlyphSink& s) {
    // Runs once per sink, so DrawRun can call it lazily for each uncached glyph.
    if (!s.bWork || s.bStarted) return;
    s.bStarted = true;
    cPixels* px = DDPixelsOf(&m_sdWork);
    const int W = m_sdWork.nWidth, H = m_sdWork.nHeight, margin = std::max(2, m_nLineHeight / 2);
    // The text is placed inside the work surface with up to one margin of room around it. For
    // example, W 640, tw 100 and a line height of 16 give a margin of 8, so mx is 8, and dx maps
    // target x to work x.
    const int mx = std::clamp((W - s.tw) / 2, 0, margin), my = std::clamp((H - s.th) / 2, 0, margin);
    s.px = px;
    s.dx = mx - s.tx, s.dy = my - s.ty;
    s.x0 = std::max(0, mx - margin), s.y0 = std::max(0, my - margin);
    s.x1 = std::min(W, mx + s.tw + margin), s.y1 = std::min(H, my + s.th + margin);
    s.x1 = std::min(s.x1, px->nWidth), s.y1 = std::min(s.y1, px->nHeight);
    if (s.x0 < s.x1 && s.y0 < s.y1) DDFillRectPal(&m_sdWork, s.x0, s.y0, s.x1 - s.x0, s.y1 - s.y0, 0);
}

// The text's area and any ink beyond it, copied to the target with the colour key.
void cFont::EndWork(cGlyphSink& s) {
    if (!s.bWork || !s.bStarted) return;
    s.bStarted = false;
    // Work surface coordinates of the text's own box, grown below by any ink drawn outside it.
    int x0 = s.tx + s.dx, y0 = s.ty + s.dy, x1 = x0 + s.tw, y1 = y0 + s.th;
    if (s.ix0 < s.ix1)
        x0 = std::min(x0, s.ix0), y0 = std::min(y0, s.iy0), x1 = std::max(x1, s.ix1), y1 = std::max(y1, s.iy1);
    x0 = std::max(x0, s.x0), y0 = std::max(y0, s.y0), x1 = std::min(x1, s.x1), y1 = std::min(y1, s.y1);
    // Subtracting dx and dy maps the work area back to target coordinates.
    if (x0 < x1 && y0 < y1) DDBltFast(s.lpTarget, x0 - s.dx, y0 - s.dy, x1 - x0, y1 - y0, &m_sdWork, x0, y0, 1);
}

void cFont::CellOffset(const char* ch, int len, int* ox, int* oy) {
    const int cw = m_nCellWidth;
    if (m_bCentre && m_pFace) {
        *ox = (cw - m_pFace->GlyphCp932(std::string_view(ch, size_t(len))).advance) / 2, *oy = 0;
    } else if (len == 1) {
        *ox = cw / 8, *oy = m_nLineHeight / 16 - 1;
    } else {
        *ox = 0, *oy = 0;
    }
}

void cFont::RenderGlyph(cGlyphSink& s, int x, int y, const char* ch, int len) {
    if (!m_pFace || !s.px) return;
    const platform::FontGlyph& g = m_pFace->GlyphCp932(std::string_view(ch, size_t(len)));
    if (g.w <= 0 || g.h <= 0) return;
    const bool d3d = lpDTCon != nullptr;
    cPixels* px = s.px;
    const uint32_t ink = d3d ? 0 : PalNumToRGB(DWORD(m_nColorIndex));
    if (s.bKeyed && ink == g_dwTransmit) return;
    auto put = [&](int ox, int oy, D3DCOLOR c) {
        // The glyph box is clipped to the sink's area before any pixel is touched, and the drawn
        // part widens the ink bounds EndWork copies.
        const int bx = x + s.dx + ox + g.left, by = y + s.dy + oy + g.top;
        const int i0 = std::max(0, s.x0 - bx), i1 = std::min(g.w, s.x1 - bx);
        const int j0 = std::max(0, s.y0 - by), j1 = std::min(g.h, s.y1 - by);
        if (i0 >= i1 || j0 >= j1) return;
        s.ix0 = std::min(s.ix0, bx + i0), s.iy0 = std::min(s.iy0, by + j0);
        s.ix1 = std::max(s.ix1, bx + i1), s.iy1 = std::max(s.iy1, by + j1);
        for (int j = j0; j < j1; ++j)
            for (int i = i0; i < i1; ++i) {
                const size_t k = size_t(j) * size_t(g.w) + size_t(i);
                if (d3d) PutCoverage(px, bx + i, by + j, c, g.coverage[k]);
                else if (g.mono[k]) px->Set(bx + i, by + j, ink);
            }
    };
    // Decoration is drawn only under Direct3D, at least one pixel away and scaled by the line
    // height: four offsets for an outline, one down-right for a shadow. The glyph itself is drawn
    // last so it lies on top.
    if (d3d) {
        const int d = std::max(1, m_nLineHeight / 16);
        if (m_bOutline) {
            for (auto [ox, oy] : {std::pair{-d, 0}, {d, 0}, {0, -d}, {0, d}}) put(ox, oy, m_dwShadowColor);
        } else if (m_bShadow) {
            put(d, d, m_dwShadowColor);
        }
    }
    put(0, 0, m_dwColor);
}

void cFont::DrawRun(DDSURFACEDATA* lpDstSD, cGlyphSink& sink, int x, int y, const char* text, size_t n, int bLetters) {
    // A colour other than the one the atlases were drawn in turns the cache off, so the glyphs are
    // rendered instead.
    const bool cache = m_lpFastFont_Half && m_lpFastFont_Full && m_nAtlasColor == m_nColorIndex;
    // With symbols on, lowercase letters are left blank here and drawn from the symbol sheet by
    // DrawText, unless bLetters asks for letters.
    const bool symbols = m_bSymbol && m_lpSymbolSD && DDPixelsOf(m_lpSymbolSD) && !bLetters;
    const bool pShift = !m_bCentre && m_strFace == "ＭＳ Ｐゴシック";
    const int cw = m_nCellWidth;
    int pen = x;
    for (const char* p = text; p < text + n;) {
        const int len = IsDouble(p) ? 2 : 1;
        const uint8_t b = uint8_t(*p);
        // Skipped characters still move the pen by one cell.
        const bool skip = len == 2 ? Is(p, "　") : b == ' ' || (symbols && b >= 'a' && b <= 'z');
        if (!skip) {
            const bool bracket = len == 2 ? Is(p, "（") || Is(p, "）") || Is(p, "｛") || Is(p, "｝")
                                          : b == '(' || b == ')' || b == '{' || b == '}';
            // For one face, brackets move a quarter cell when not centred.
            const int shift = pShift && bracket ? cw / 4 : 0;
            int idx = -1;
            if (cache && len == 2) {
                bool bNew = false;
                idx = m_lpFastFont_Full->Find(p, &bNew);
                if (bNew) RenderCachedGlyph(m_lpFastFont_Full->m_vecEntry[size_t(idx)]);
            }
            // A full atlas yields -1 from Find, and the glyph falls through to rendering.
            if (idx >= 0) {
                const cFastFont::Entry& e = m_lpFastFont_Full->m_vecEntry[size_t(idx)];
                DDBltFastDirect(lpDstSD, pen + shift, y, cw, m_nLineHeight, &m_lpFastFont_Full->m_sd, e.x, e.y, 1);
            } else if (cache && len == 1) {
                DDBltFastDirect(lpDstSD, pen + shift, y, cw, m_nLineHeight, &m_lpFastFont_Half->m_sd, (b % 16) * cw,
                                (b / 16) * m_nLineHeight, 1);
            } else {
                int ox = 0, oy = 0;
                CellOffset(p, len, &ox, &oy);
                // The work area is started only when a glyph actually needs rendering.
                StartWork(sink);
                RenderGlyph(sink, pen + shift + ox, y + oy, p, len);
            }
        }
        p += len;
        pen += cw;
    }
}

void cFont::DrawText(DDSURFACEDATA* lpDstSD, int x, int y, const char* text, int bLetters) {
    if (!lpDstSD || !text) return;
    if (lpDTCon) {
        DDResolveLink(&lpDstSD);
        DDResolveVirBackBuffer(&lpDstSD);
    }
    if (!DDPixelsOf(lpDstSD)) return;
    const bool cache = m_lpFastFont_Half && m_lpFastFont_Full && m_nAtlasColor == m_nColorIndex;
    // Decoration or centring switched since the atlases were drawn: they are drawn again with it.
    if (cache && ((lpDTCon && (m_nAtlasShadow != m_bShadow || m_nAtlasOutline != m_bOutline)) || m_nAtlasCentre != m_bCentre))
        DrawAtlases();
    const std::vector<std::string> lines = SplitTextLines(text);
    // DirectDraw text, and Direct3D text into a surface it cannot render into, goes through the
    // work surface; glyphs from the atlases are copied straight to the target.
    cGlyphSink sink = DirectSink(lpDstSD);
    // The work surface deferred in Create is made on the first Direct3D text that needs it.
    if (m_bWorkPending && lpDTCon && !lpDstSD->lpDT->bRenderTarget) {
        m_bWorkPending = false;
        MakeWork();
    }
    if ((!lpDTCon || !lpDstSD->lpDT->bRenderTarget) && DDPixelsOf(&m_sdWork)) {
        sink.bWork = true, sink.lpTarget = lpDstSD, sink.tx = x, sink.ty = y;
        GetTextExtent(text, &sink.tw, &sink.th);
        // With the cache the work area is started lazily in DrawRun; proportional text always
        // renders.
        if (!cache || m_nCellWidth == 0) StartWork(sink);
    }
    if (m_nCellWidth == 0) {
        // Proportional: each line whole, glyph after glyph by their advances.
        for (size_t i = 0; i < lines.size(); ++i) {
            int pen = x;
            for (const char* p = lines[i].c_str(); *p;) {
                const int n = IsDouble(p) ? 2 : 1;
                RenderGlyph(sink, pen, y + int(i) * m_nLineHeight, p, n);
                pen += m_pFace ? m_pFace->GlyphCp932(std::string_view(p, size_t(n))).advance : 0;
                p += n;
            }
        }
        EndWork(sink);
        return;
    }
    // The cached copies of all lines are drawn in one batch.
    DDBeginBatch(0);
    for (size_t i = 0; i < lines.size(); ++i)
        DrawRun(lpDstSD, sink, x, y + int(i) * m_nLineHeight, lines[i].data(), lines[i].size(), bLetters);
    DDEndBatch();
    EndWork(sink);
    // The symbol overlay: letters a to z from the symbol sheet.
    if (m_bSymbol && m_lpSymbolSD && DDPixelsOf(m_lpSymbolSD)) {
        for (size_t i = 0; i < lines.size(); ++i) {
            int pen = x;
            for (const char* p = lines[i].c_str(); *p; pen += m_nCellWidth) {
                if (*p >= 'a' && *p <= 'z')
                    DDBltFast(lpDstSD, pen, y + int(i) * m_nLineHeight, m_nCellWidth, m_nLineHeight, m_lpSymbolSD,
                              m_nCellWidth * (*p - 'a'), 0, 1);
                p += IsDouble(p) ? 2 : 1;
            }
        }
    }
}

namespace {
// Formats into 256 bytes; a text cut there keeps whole characters.
void FormatText(char (&buf)[256], const char* fmt, va_list ap) {
    // vsnprintf cuts output at 255 bytes, which may split a double-byte character.
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    CutHalfCharacter(buf);
}
}  // namespace

void cFont::Printf(DDSURFACEDATA* lpDstSD, int x, int y, const char* fmt, ...) {
    char buf[256];
    va_list ap;
    va_start(ap, fmt);
    FormatText(buf, fmt, ap);
    va_end(ap);
    DrawText(lpDstSD, x, y, buf);
}

namespace {
// 10000 asks for centring; for example, an extent of 640 and a size of 200 give 220.
int Centred(int v, int extent, int size) { return v == 10000 ? extent / 2 - size / 2 : v; }
}  // namespace

void cFont::DrawWindow(DDSURFACEDATA* lpDstSD, int x, int y, int w, int h) {
    if (!m_lpWindowSD) return;
    x = Centred(x, m_lpWindowSD->nWidth, w), y = Centred(y, m_lpWindowSD->nHeight, h);
    DDDrawWindow(lpDstSD, x, y, w, h, m_lpWindowSD, m_nFrameWidth, DWORD(m_nFrameColor));
}

void cFont::DrawWindowFrame(DDSURFACEDATA* lpDstSD, int x, int y, int w, int h) {
    // Without a window sheet the frame is centred against the screen.
    const int sw = m_lpWindowSD ? m_lpWindowSD->nWidth : g_nScreenWidth,
              sh = m_lpWindowSD ? m_lpWindowSD->nHeight : g_nScreenHeight;
    x = Centred(x, sw, w), y = Centred(y, sh, h);
    DDDrawFrameOut(lpDstSD, x, y, w, h, m_nFrameWidth, DWORD(m_nFrameColor));
}

void cFont::DrawTextWindow(DDSURFACEDATA* lpDstSD, int x, int y, int w, int h, const char* text, int margin) {
    DrawTextWindowColor(lpDstSD, x, y, w, h, text, margin, m_nColorIndex);
}

void cFont::DrawTextWindowColor(DDSURFACEDATA* lpDstSD, int x, int y, int w, int h, const char* text, int margin,
                                int colorIndex) {
    int tw = 0, th = 0;
    GetTextExtent(text, &tw, &th);
    // A zero width fits the text plus the margin; a zero height fits its lines.
    if (w == 0) w = margin + tw;
    if (h == 0) h = th;
    if (m_lpWindowSD) {
        x = Centred(x, m_lpWindowSD->nWidth, w), y = Centred(y, m_lpWindowSD->nHeight, h);
        DDBltFast(lpDstSD, x, y, w, h, m_lpWindowSD, 0, 0, 1);
    }
    const int saved = m_nColorIndex;
    // The colour is set only for this text and restored after. A colour other than the atlas
    // colour turns the cache off for this draw.
    SetColorIndex(colorIndex);
    DrawText(lpDstSD, x + margin, y, text);
    SetColorIndex(saved);
    const int t = m_nFrameWidth;
    // The frame lies outside the box, t pixels on each side.
    DDDrawFrame(lpDstSD, x - t, y - t, w + 2 * t, h + 2 * t, t, DWORD(m_nFrameColor));
}

void cFont::PrintfWindow(DDSURFACEDATA* lpDstSD, int x, int y, int w, int h, const char* fmt, ...) {
    char buf[256];
    va_list ap;
    va_start(ap, fmt);
    FormatText(buf, fmt, ap);
    va_end(ap);
    DrawTextWindow(lpDstSD, x, y, w, h, buf, 0);
}

int CreateFonts(cFont* fonts, const FONTTABLE* table, int count) {
    for (int i = 0; i < count; ++i) {
        const FONTTABLE& t = table[i];
        DDSURFACEDATA* win =
            t.nWindowSurface >= 0 && t.nWindowSurface < SURFACE_COUNT ? &g_sdSurface[t.nWindowSurface] : nullptr;
        DDSURFACEDATA* sym =
            t.nSymbolSurface >= 0 && t.nSymbolSurface < SURFACE_COUNT ? &g_sdSurface[t.nSymbolSurface] : nullptr;
        fonts[i].Create(t.szFaceName, t.nWidth, t.nHeight, t.nCellWidth, t.nLineHeight, t.nColor, t.bShadow, win,
                        t.nFrameWidth, t.nFrameColor, sym, t.nFastMode);
    }
    return 1;
}

bool CreateDigitSurfaces() {
    bool ok = true;
    for (int i = 0; i < FONT_COUNT; ++i) {
        DDReleaseSurface(&g_sdFontDigit[i]);
        // Each sheet holds ten cells, one per digit, at least 1 by 1 pixel.
        const int w = std::max(1, 10 * g_Font[i].m_nCellWidth), h = std::max(1, g_Font[i].m_nLineHeight);
        if (!DDCreateSurface(&g_sdFontDigit[i], w, h, 1, 0)) ok = false;
    }
    // Sheets that failed to be created are skipped by DrawDigitSheet.
    DrawDigitSurface();
    return ok;
}

namespace {
void DrawDigitSheet(int i) {
    DDSURFACEDATA& sd = g_sdFontDigit[i];
    if (!DDPixelsOf(&sd)) return;
    DDFillRectPal(&sd, 0, 0, sd.nWidth, sd.nHeight, 0);
    g_Font[i].DrawText(&sd, 0, 0, "0123456789");
}
}  // namespace

void DrawDigitSurface() {
    for (int i = 0; i < FONT_COUNT; ++i) DrawDigitSheet(i);
}

void RestoreDigitSurfaces() {
    for (int i = 0; i < FONT_COUNT; ++i) {
        DDSURFACEDATA& sd = g_sdFontDigit[i];
        // Only lost sheets are redrawn.
        if (!sd.bLost) continue;
        DrawDigitSheet(i);
        sd.bLost = 0;
    }
}

bool CreateGameFonts() {
    FONTTABLE table[FONT_COUNT];
    std::memcpy(table, g_ftFont, sizeof table);
    ApplyFontSettings(table, FONT_COUNT, FontFaceName(g_SystemData.m_nFontFace),
                      lpDTCon ? g_SystemIni.m_nD3DFontCache : g_SystemIni.m_nDDFontCache);
    if (!CreateFonts(g_Font, table, FONT_COUNT)) return false;
    // Style is set after Create. Atlases drawn with another decoration are drawn again by DrawText
    // once it sees the difference.
    for (cFont& f : g_Font) {
        f.m_bShadow = g_SystemData.m_nFontStyle == 1;
        f.m_bOutline = g_SystemData.m_nFontStyle == 2;
        f.m_bSymbol = 0;
    }
    g_Font[MESSAGE_FONT].m_bSymbol = g_SystemData.m_nFontOption != 0;
    g_Font[MESSAGE_FONT].m_bCentre = g_SystemData.m_nFontOption2 != 0;
    // The digit sheets come last, so they are drawn with the style and options set above.
    return CreateDigitSurfaces();
}
