// The sample's database tables and system data.
#include "mksample/data.h"

#include "gamedata/database.h"
#include "gamedata/paths.h"
#include "gamedata/systemdata.h"
#include "mksample/assets.h"
#include "mksample/media.h"

namespace mksample {

namespace {

cNamedEntry Anime(const char* name, std::initializer_list<std::pair<int32_t, int32_t>> frames) {
    cNamedEntry a;
    a.m_strName = name;
    for (auto [pic, dur] : frames) {
        cEntryItem f;
        f.m_nPicture = pic;
        f.m_nDuration = dur;
        a.m_vFrame.push_back(f);
    }
    return a;
}

template <class T>
T Media(const char* name, const char* file) {
    T e;
    e.m_strName = name;
    e.m_strFile = file;
    return e;
}

template <class T>
bool SaveTable(cVec<T>& table, int nPath, Result& r) {
    if (!SaveTableFile(table, g_strPath[nPath])) return r.Fail(g_strPath[nPath]);
    r.written.push_back(g_strPath[nPath]);
    return true;
}

}  // namespace

bool WriteDatabase(Result& r) {
    cDatabase db;

    // The animation set of the hero and the slime: standing, walking, flying, flying and moving
    // (patterns of a character's row of the sheet: 0 standing, 1-2 walking, 3 jumping).
    db.m_vAnimeSet[0].m_strName = "基本";
    db.m_vAnimeSet[0].m_vAnim = {Anime("立ち", {{0, 10}}), Anime("歩き", {{1, 1}, {2, 1}}),
                                 Anime("ジャンプ", {{3, 10}}), Anime("ジャンプ移動", {{3, 10}})};
    // Animations run by commands: entry 2 walks, entry 3 jumps.
    db.m_vAnime.push_back(Anime("歩き", {{1, 1}, {2, 1}}));
    db.m_vAnime.push_back(Anime("ジャンプ", {{3, 2}}));

    db.m_vBmpCharaExc[1] = Media<cBmpCharaExc>("主人公", "bmp\\Character1.bmp");

    cSwordType& sword = db.m_vSwordType[0];
    sword.m_strName = "剣";
    sword.m_strFileL = "bmp\\sword\\Sword_L.bmp";
    sword.m_strFileR = "bmp\\sword\\Sword_R.bmp";
    sword.m_vFrame.resize(2);
    for (size_t i = 0; i < 2; ++i) {
        cSwordFrame& f = sword.m_vFrame[i];
        f.m_nOfsX = -24;
        f.m_nWidth = 64;
        f.m_nHeight = 32;
        f.m_nDuration = 1;
    }

    cEffectDef& fx = db.m_vEffect[1];
    fx.m_strName = "きらきら";
    fx.m_strFile = "bmp\\effect\\Sparkle.bmp";
    for (int32_t i = 0; i < 4; ++i) fx.m_vFrame.push_back(cIntPair{i, 1});

    db.m_vCharaEffect[1].m_strName = "点滅";
    db.m_vScrEffect[1].m_strName = "フラッシュ";
    db.m_vPicture[1] = Media<cPictureDef>("よくできました", "bmp\\picture\\WellDone.bmp");

    // Database sounds 1.. (sound numbers 18..).
    db.m_vSound.resize(1);
    const char* soundNames[3] = {"ジャンプ", "コイン", "踏みつけ"};
    for (int i = 0; i < 3; ++i) db.m_vSound.push_back(Media<cSoundDef>(soundNames[i], kDatabaseSounds[i]));

    // Music 1 the title tune, 2 the stage tune (MIDI), 3 the same as Ogg Vorbis, 4 the map tune.
    db.m_vBgm.resize(1);
    db.m_vBgm.push_back(Media<cBgmDef>("タイトル", "bgm\\Title.mid"));
    db.m_vBgm.push_back(Media<cBgmDef>("ステージ", kMusic[0]));
    db.m_vBgm.push_back(Media<cBgmDef>("ステージ (Ogg)", kMusic[1]));
    db.m_vBgm.push_back(Media<cBgmDef>("ワールドマップ", "bgm\\WorldMap.mid"));

    // The tables in their load order: path entries 20, 22, ..., 38.
    int n = PATH_DB_ANIME_SET;
    return SaveTable(db.m_vAnimeSet, n, r) && SaveTable(db.m_vAnime, n + 2, r) && SaveTable(db.m_vBmpCharaExc, n + 4, r) &&
           SaveTable(db.m_vSwordType, n + 6, r) && SaveTable(db.m_vEffect, n + 8, r) &&
           SaveTable(db.m_vCharaEffect, n + 10, r) && SaveTable(db.m_vScrEffect, n + 12, r) &&
           SaveTable(db.m_vPicture, n + 14, r) && SaveTable(db.m_vSound, n + 16, r) && SaveTable(db.m_vBgm, PATH_DB_BGM, r);
}

bool WriteSystemData(Result& r) {
    cSystemData sd;
    sd.m_strTitle = "サンプルクエスト";
    for (int i = 0; i < SD_SE_FILES; ++i) sd.m_vSeFile[size_t(i)] = kSystemSounds[i];
    // Title, world map, stage-number select, stage-file select, replay list, options.
    sd.m_vScreenBgm = cVec<int32_t>{BGM_TITLE, BGM_MAP, BGM_MAP, BGM_MAP, BGM_TITLE, BGM_TITLE};
    sd.m_nStageCount = SAMPLE_STAGES;  // the stage-number select lists the numbered stages
    sd.m_bSpaceKeyAnyMode = 1;         // Space opens the pause menu in every mode, not only in replays
    sd.m_bReplaySaveKeys = 1;          // F1 and F2 during a stage ask to save this or the previous play
    sd.m_nFontOption = 1;              // the message font draws a to z from the symbol sheet
    // The challenge gives three lives; a miss with none left is game over.
    sd.m_vLifeUnlimited[1] = 0;
    sd.m_vLifeInit[1] = 3;
    if (!sd.Save(g_strPath[PATH_SYSTEM_DATA])) return r.Fail(g_strPath[PATH_SYSTEM_DATA]);
    r.written.push_back(g_strPath[PATH_SYSTEM_DATA]);
    return true;
}

bool WriteSystemIni(Result& r) {
    // Without the file start-up reports it in a box; Direct3D 1 starts without the renderer
    // question, in a window at the desktop's colour depth.
    static const char kIni[] =
        "Direct3D=1\n"
        "WindowMode=1\n"
        "Bpp=0\n"
        "VSync=1\n"
        "ShowFps=0\n"
        "Exit\n";
    if (!WriteFile("System.ini", std::vector<uint8_t>(kIni, kIni + sizeof kIni - 1))) return r.Fail("System.ini");
    r.written.push_back("System.ini");
    return true;
}

}  // namespace mksample
