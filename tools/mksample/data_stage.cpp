// The sample's common palette, world map and stages.
#include <cstring>
#include <initializer_list>

#include "core/fileutil.h"
#include "core/format.h"
#include "gamedata/paths.h"
#include "gamedata/worldmap.h"
#include "mksample/data.h"
#include "mksample/records.h"
#include "stagedata/flow.h"
#include "stagedata/palette.h"
#include "stagedata/stage.h"

namespace mksample {

namespace {

// Common-palette entries (entry 0 of each list is "nothing").
enum : int16_t { BLOCK_GRASS = 1, BLOCK_DIRT, BLOCK_BRICK, BLOCK_STONE };
enum : int16_t { CHARA_HERO = 1, CHARA_SLIME };
enum : int16_t { ITEM_COIN = 1, ITEM_GOAL };
// Stage-palette items: the big coin of every stage, the sign of the stage that has one.
constexpr int16_t STAGE_ITEM_BIG_COIN = 1, STAGE_ITEM_SIGN = 2;

// Graphic kinds: block chip (column n / 15, row n mod 15 of bmp\Block.bmp), character sheet
// (row n of bmp\Character1.bmp), item sheet (row n of bmp\Item.bmp).
constexpr uint8_t GRAPHIC_BLOCK = 0, GRAPHIC_CHARA = 1, GRAPHIC_ITEM = 2;

// Direction choices of a movement record.
constexpr uint8_t DIR_LEFT = 2, DIR_RIGHT = 3;

cPaletteObj Block(const char* name, int16_t chip) {
    cPaletteObj b;
    b.m_strName = name;
    b.m_cGraphicKind = GRAPHIC_BLOCK;
    b.m_sGraphicNo = chip;
    b.m_cHitMode = 1;
    return b;
}

// Walks in a direction at a speed (tenths of a pixel per frame) for a time (tenths of a second),
// showing the walking animation.
cFlowCmd Walk(uint8_t dir, int16_t speed, int16_t time) {
    cFlowCmd c = Command(0, CMD_MOVE_STRAIGHT);
    c.m_sTime = time;
    c.m_pMove.CreateDefault();
    c.m_pMove->m_cDestMode = 0;
    c.m_pMove->m_cDirChoice = dir;
    c.m_pMove->m_sSpeed = speed;
    c.m_pMove->m_cHowMove = 0;
    c.m_pMove->m_cAnimKind = 0;
    return c;
}

cCharaDef Hero() {
    cCharaDef h;
    h.m_strName = "主人公";
    h.m_cFaction = 0;  // player side: the first placed one with a picture is the hero
    h.m_cGroup = 0;
    h.m_cLayer = 0;    // the slimes are group 1: bodies of different groups hit each other
    h.m_cGraphicKind = GRAPHIC_CHARA;
    h.m_sGraphicNo = 1;
    h.m_sAnimSet = 0;
    h.m_cDir = 1;
    h.m_bFixedDir = 0;  // faces the way it walks
    h.m_nMaxHp = 3;
    h.m_nAttack = 1;
    h.m_sHitEffect = EFFECT_SPARKLE;
    // The hero moves only by its flows: a walk of a tenth of a second restarted while the keys
    // stay down, and a jump whose height follows how long button 1 is held.
    cKeyCond left = AnyKeyDown({KEY_LEFT, KEY_LEFT_UP, KEY_LEFT_DOWN});
    cKeyCond right = AnyKeyDown({KEY_RIGHT, KEY_RIGHT_UP, KEY_RIGHT_DOWN});
    cKeyCond jump = AnyKeyDown({KEY_BUTTON1});
    // Jump kind 1 (height by the key), 8 half blocks at most.
    cFlowCmd jumpCmd = Command(0, CMD_JUMP, {{0, 1}, {2, 8}, {4, 8}});
    jumpCmd.m_sSound = SOUND_JUMP;
    jumpCmd.m_sAnime = ANIME_JUMP;  // the jumping picture while it rises
    h.m_vecFlow = {
        Flow("左へ歩く", TRIG_ALWAYS, {Walk(DIR_LEFT, 30, 1)}, &left, true),
        Flow("右へ歩く", TRIG_ALWAYS, {Walk(DIR_RIGHT, 30, 1)}, &right, true),
        Flow("ジャンプ", TRIG_ALWAYS, {jumpCmd}, &jump, false),
    };
    return h;
}

cCharaDef Slime() {
    cCharaDef s;
    s.m_strName = "スライム";
    s.m_cFaction = 1;
    s.m_cLayer = 1;
    s.m_cGraphicKind = GRAPHIC_CHARA;
    s.m_sGraphicNo = 2;
    s.m_sAnimSet = 0;
    s.m_cDir = 0;
    s.m_bFixedDir = 0;
    s.m_nMaxHp = 1;
    s.m_nAttack = 1;
    s.m_nScore = 100;
    s.m_sHitEffect = EFFECT_SPARKLE;
    // Two seconds left, two seconds right, at one pixel a frame; a squash sound when defeated.
    s.m_vecFlow = {
        Flow("往復", TRIG_ALWAYS, {Walk(DIR_LEFT, 10, 20), Walk(DIR_RIGHT, 10, 20)}),
        Flow("やられた", TRIG_DEATH, {Command(0, CMD_PLAY_SE, {{0, SOUND_STOMP}})}),
    };
    return s;
}

// The item command of a character command kind.
uint8_t ItemKind(uint8_t cCharaKind) { return uint8_t(cCharaKind - ITEM_CMD_KIND_OFFSET); }

// An item that adds to the stage score and plays the coin sound.
cItemDef Coin(const char* name, int16_t row, int32_t score) {
    cItemDef c;
    c.m_strName = name;
    c.m_cGraphicKind = GRAPHIC_ITEM;
    c.m_sGraphicNo = row;
    c.m_bPickMessage = 0;
    c.m_sSound = SOUND_COIN;
    // Status operation: system (object 5) status 3 (score), add (1) the constant (source 0).
    c.m_vecCmd.push_back(Command(1, ItemKind(CMD_STATUS_OP), {{0, 0}, {3, 5}, {4, 3}, {6, 1}, {7, 0}, {8, score}}));
    return c;
}

cItemDef Goal() {
    cItemDef g;
    g.m_strName = "ゴール";
    g.m_cGraphicKind = GRAPHIC_ITEM;
    g.m_sGraphicNo = 2;
    g.m_bPickMessage = 0;
    // Stage clear to the next stage of the series (none follows: back to the world map or the
    // stage-number select); the exit counts as a clear for the replay.
    g.m_vecCmd.push_back(Command(1, ItemKind(CMD_STAGE_CLEAR), {{0, 0}, {10, 1}}));
    return g;
}

// Message command settings: the window's place on the screen, shown in a window until a key
// closes it, the stage held meanwhile.
enum : int { MSG_X = 1, MSG_Y = 2, MSG_UNTIL = 6, MSG_MODAL = 8, MSG_WINDOW = 14 };

// A sign (item picture row 3) that shows its text when the hero touches it.
cItemDef Sign(const char* text) {
    cItemDef s;
    s.m_strName = "立て札";
    s.m_cGraphicKind = GRAPHIC_ITEM;
    s.m_sGraphicNo = 3;
    s.m_bPickMessage = 0;
    cFlowCmd msg = Command(1, ItemKind(CMD_MESSAGE),
                           {{MSG_X, 120}, {MSG_Y, 96}, {MSG_UNTIL, 0}, {MSG_MODAL, 1}, {MSG_WINDOW, 1}});
    msg.m_strText = text;
    s.m_vecCmd.push_back(msg);
    return s;
}

cPalette CommonPalette() {
    cPalette p;
    p.m_vecBlock = {cPaletteObj(), Block("草地", 1), Block("土", 2), Block("レンガ", 3), Block("石", 4)};
    p.m_vecChara = {cCharaDef(), Hero(), Slime()};
    p.m_vecItem = {cItemDef(), Coin("コイン", 1, 100), Goal()};
    return p;
}

// A placed object: a copy of a palette entry at a cell, linked to it with every member group
// taken from the entry, so that editing the palette changes the stage.
template <class T>
T Placed(const T& entry, uint8_t cLinkKind, int16_t sIndex, int x, int y) {
    T o = entry;
    o.m_cLinkKind = cLinkKind;
    o.m_sLinkIndex = sIndex;
    o.m_vecInherit.Fill(1);
    o.m_sCellX = int16_t(x);
    o.m_sCellY = int16_t(y);
    return o;
}

struct StageSpec {
    const char* name;
    int32_t bgm;
    int32_t timeLimit;  // seconds; 0 none
    // One text row per map row: G grass, D dirt, B brick, S stone, H hero, E slime, c coin,
    // C big coin (stage palette), M the sign, F goal, '.' nothing.
    std::initializer_list<const char*> rows;
    // The sign's text (in the stage palette when given).
    const char* sign = nullptr;
};

const StageSpec kStages[SAMPLE_STAGES] = {
    {"はじめの草原", BGM_STAGE_MIDI, 0,
     {
         "........................................",
         "........................................",
         "........................................",
         "........................................",
         "........................................",
         "........................................",
         "........................................",
         "........................................",
         "........................................",
         ".....................c..................",
         "...............c....BBBB................",
         "S................................S......",
         "S.H....c...................E.....S...F..",
         "GGGGGGGGGGGGGG...GGGGGGGGGGGGGGGGGGGGGGG",
         "DDDDDDDDDDDDDD...DDDDDDDDDDDDDDDDDDDDDDD",
     }},
    {"レンガの丘", BGM_STAGE_OGG, 200,
     {
         "................................................",
         "................................................",
         "................................................",
         "................................................",
         "................................................",
         "................................................",
         "................................................",
         "................................................",
         "................................................",
         "..........c.............C.........c.............",
         "........BBBB...........BBB........BB............",
         "S..............................................S",
         "S.H..................E.....c..........E....F...S",
         "GGGGGGGGGGGGG..GGGGGGGGGGGGG...GGGGGGGGGGGGGGGGG",
         "DDDDDDDDDDDDD..DDDDDDDDDDDDD...DDDDDDDDDDDDDDDDD",
     }},
};

// A stage on no map and no number, listed by the stage-file select: a sign whose message shows
// symbols (the message font draws the letters a to z from the symbol sheet: a heart, c coin, h
// right arrow, b star; upper-case and Japanese text is drawn as it is), then a pit.
const StageSpec kSignStage = {
    "立て札の小道", BGM_STAGE_MIDI, 0,
    {
        "........................",
        "........................",
        "........................",
        "........................",
        "........................",
        "........................",
        "........................",
        "........................",
        "........................",
        "........................",
        "........................",
        "S......................S",
        "S.H..M..c............F.S",
        "GGGGGGGGGGG...GGGGGGGGGG",
        "DDDDDDDDDDD...DDDDDDDDDD",
    },
    "ようこそ！ a\n"
    "c COINS ARE 100 POINTS.\n"
    "h THE GOAL IS PAST THE PIT: b JUMP!"};

// Fills g_Stage from a spec: the records that reference the stage palette are checked against
// g_Stage's when written.
bool BuildStage(const StageSpec& spec, const cPalette& pal) {
    cStage& st = g_Stage;
    st.SetDefaults();
    st.m_strName = spec.name;
    st.m_nMapHeight = int32_t(spec.rows.size());
    st.m_nMapWidth = int32_t(std::strlen(*spec.rows.begin()));
    // The area covers the map with its 10-cell margins.
    st.m_nAreaExtraX = st.m_nMapWidth * 32;
    st.m_nAreaExtraY = st.m_nMapHeight * 32;
    st.m_nBgm = spec.bgm;
    st.m_bBgmLoop = 1;
    st.m_bBgmKeep = 1;
    st.m_bReplaySave = 1;
    st.m_bTimeLimit = spec.timeLimit > 0 ? 1 : 0;
    if (spec.timeLimit > 0) st.m_nTimeLimit = spec.timeLimit;

    cBackground& back = st.m_vecBackground.At(0);
    back.m_bFill = 0;
    back.m_strFile = "bmp\\back\\Hills.bmp";
    back.m_dScrollX = 0.25;
    back.m_dScrollY = 0.0;

    st.m_vecPalItem = {cItemDef(), Coin("大きなコイン", 1, 500)};
    if (spec.sign) st.m_vecPalItem.push_back(Sign(spec.sign));

    int y = 0;
    for (const char* row : spec.rows) {
        if (int32_t(std::strlen(row)) != st.m_nMapWidth) return false;
        for (int x = 0; row[x]; ++x) {
            auto block = [&](int16_t n) { st.m_vecBlock.push_back(Placed(pal.m_vecBlock.At(n), LINK_COMMON, n, x, y)); };
            auto chara = [&](int16_t n) { st.m_vecChara.push_back(Placed(pal.m_vecChara.At(n), LINK_COMMON, n, x, y)); };
            auto item = [&](int16_t n) { st.m_vecItem.push_back(Placed(pal.m_vecItem.At(n), LINK_COMMON, n, x, y)); };
            switch (row[x]) {
                case 'G': block(BLOCK_GRASS); break;
                case 'D': block(BLOCK_DIRT); break;
                case 'B': block(BLOCK_BRICK); break;
                case 'S': block(BLOCK_STONE); break;
                case 'H': chara(CHARA_HERO); break;
                case 'E': chara(CHARA_SLIME); break;
                case 'c': item(ITEM_COIN); break;
                case 'F': item(ITEM_GOAL); break;
                case 'C':
                    st.m_vecItem.push_back(
                        Placed(st.m_vecPalItem.At(STAGE_ITEM_BIG_COIN), LINK_STAGE, STAGE_ITEM_BIG_COIN, x, y));
                    break;
                case 'M':
                    if (!spec.sign) return false;
                    st.m_vecItem.push_back(Placed(st.m_vecPalItem.At(STAGE_ITEM_SIGN), LINK_STAGE, STAGE_ITEM_SIGN, x, y));
                    break;
                case '.': break;
                default: return false;
            }
        }
        ++y;
    }
    return st.HasHero() != 0;
}

bool Save(cFileData& rec, const std::string& path, Result& r) {
    if (!rec.Save(path)) return r.Fail(path);
    r.written.push_back(path);
    return true;
}

}  // namespace

std::string StageName(int32_t n) {
    return FormatS("%s%02d-1.%s", g_strPath[PATH_STAGE_SERIES_PREFIX], n, g_strExt[EXT_STAGE]);
}

// The versioned name the stage loader looks for: the newest "<name>_NNN" wins; the data version
// serves as the number.
std::string StageFile(int32_t n) { return FormatS("%s_%03d", StageName(n).c_str(), DATA_VERSION); }

bool WriteCommonPalette(Result& r) {
    // Written from g_CommonPalette: the stages' links are checked against it.
    g_CommonPalette = CommonPalette();
    return Save(g_CommonPalette, g_strPath[PATH_COMMON_PALETTE], r);
}

bool WriteWorldMap(Result& r) {
    enum : int32_t { SEA, MEADOW, ROAD };
    cWorldMap wm;
    wm.m_strName = "サンプルワールド";
    wm.m_strPicture = "bmp\\WorldBack.bmp";
    wm.m_bBackPicture = 0;
    cMapTerrain sea, meadow, road;
    sea.m_strName = "海", sea.m_bBlock = 1, sea.m_nChip = 2;
    meadow.m_strName = "草原", meadow.m_nChip = 0;
    road.m_strName = "道", road.m_nChip = 1;
    wm.m_vTerrain = {sea, meadow, road};
    // An island with a road from the start to the first stage and on to the second.
    const int32_t roadY = 7, startX = 4, x1 = 8, x2 = 14;
    for (int32_t y = 0; y < wm.m_nHeight; ++y)
        for (int32_t x = 0; x < wm.m_nWidth; ++x) {
            int32_t t = x >= 2 && x <= 17 && y >= 4 && y <= 10 ? MEADOW : SEA;
            if (y == roadY && x >= startX && x <= x2) t = ROAD;
            wm.m_vCell.At(x + (y << wm.m_nPitchShift)) = t;
        }
    wm.m_nStartX = startX;
    wm.m_nStartY = roadY;

    auto point = [&](int32_t x, const char* name, int32_t n, int32_t clearAction) {
        cMapPoint p;
        p.m_nX = x;
        p.m_nY = roadY;
        p.m_strName = name;
        cStageRef& ref = p.m_vStageRef.At(0);
        ref.m_nKind = 0;
        ref.m_nIcon = 0;
        ref.m_nClearFlag = n;
        ref.m_bReplay = 1;
        ref.m_nClearAction = clearAction;
        ref.m_strTitle = kStages[n - 1].name;
        ref.m_strFile = StageName(n);
        wm.m_vPoint.push_back(p);
    };
    point(x1, "草原の入口", 1, 0);
    point(x2, "丘のふもと", 2, 2);  // the last stage completes the game
    return Save(wm, g_strPath[PATH_WORLD_MAP], r);
}

std::string SignStageFile() {
    return FormatS("%ssign.%s_%03d", g_strPath[PATH_STAGE_FOLDER], g_strExt[EXT_STAGE], DATA_VERSION);
}

bool WriteStages(Result& r) {
    auto write = [&](const StageSpec& spec, const std::string& file) {
        if (BuildStage(spec, g_CommonPalette)) return Save(g_Stage, file, r);
        r.error = "bad stage layout " + file;
        return false;
    };
    bool ok = true;
    for (int32_t n = 1; n <= SAMPLE_STAGES && ok; ++n) ok = write(kStages[n - 1], StageFile(n));
    ok = ok && write(kSignStage, SignStageFile());
    g_Stage.SetDefaults();
    return ok;
}

}  // namespace mksample
