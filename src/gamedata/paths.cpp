/*
 * Holds the path, extension and folder tables indexed by the header's enumerators, and bootstraps
 * the "data" folder from "default". The copy is written to a temporary folder and renamed to
 * "data" only after it completes. CreateFolderTree then makes the folders of g_lpszFolder in list
 * order.
 */
#include "gamedata/paths.h"

#include "core/fileutil.h"
#include "core/log.h"
#include "platform/fs.h"
#include "platform/msgbox.h"

// The order must match ePath, because code reads entries by enumerator. For example,
// PATH_SYSTEM_DATA (40) picks "data\\System.dat", and PATH_RANK_STORY + 1 picks
// "user_data\\challenge\\".
const char* const g_strPath[PATH_COUNT] = {
    "data\\",
    "default\\",
    "data\\stgm\\",
    "data\\stgm\\old_ver\\",
    "data\\work\\",
    "data_backup\\",
    "e_data\\",
    "e_data\\SheetSize.dat",
    "e_data\\EditConfig.dat",
    "e_data_backup\\",
    "data\\PrjOption.dat",
    "default\\PrjOption.dat",
    "data\\CommonPalette.cpltm",
    "default\\CommonPalette.cpltm",
    "data\\GValInfo.dat",
    "default\\GValInfo.dat",
    "data\\stgm\\Default.stgm_***",
    "default\\stgm\\Default.stgm_***",
    "data\\WorldMap.dat",
    "default\\WorldMap.dat",
    "data\\database\\AnimeSet.dat",
    "default\\database\\AnimeSet.dat",
    "data\\database\\Anime.dat",
    "default\\database\\Anime.dat",
    "data\\database\\Bmp_CharaExc.dat",
    "default\\database\\Bmp_CharaExc.dat",
    "data\\database\\SwordType.dat",
    "default\\database\\SwordType.dat",
    "data\\database\\Effect.dat",
    "default\\database\\Effect.dat",
    "data\\database\\CharaEffect.dat",
    "default\\database\\CharaEffect.dat",
    "data\\database\\ScrEffect.dat",
    "default\\database\\ScrEffect.dat",
    "data\\database\\Picture.dat",
    "default\\database\\Picture.dat",
    "data\\database\\Sound.dat",
    "default\\database\\Sound.dat",
    "data\\database\\Bgm.dat",
    "default\\database\\Bgm.dat",
    "data\\System.dat",
    "default\\System.dat",
    "data\\stgm\\c",
    "user_data\\story\\",
    "user_data\\challenge\\",
    "user_data\\free\\",
    "user_data\\rplm\\",
    "user_data\\story\\Story",
    "user_data\\challenge\\Challenge.dat",
    "user_data\\Free.dat",
    "user_data\\Replay.dat",
    "user_data\\Option.dat",
    "user_data\\",
    "user_data\\KeyConfig.dat",
    "user_data\\Boot.dat",
    "user_data\\Window.dat",
};

// Indexed by eExt. The dot is not included: MakeRankFilePath puts "rkg" straight after the name.
const char* const g_strExt[EXT_COUNT] = {"cpltm", "stgm", "pltm", "rplm", "rkg"};

// The null entry ends CreateFolderTree's loop. Each parent comes before its children, for example
// "bmp" before "bmp\\back".
const char* const g_lpszFolder[FOLDER_COUNT + 1] = {
    "user_data", "user_data\\story", "user_data\\challenge", "user_data\\free", "user_data\\rplm",
    "data", "data\\database", "data\\stgm", "data\\stgm\\old_ver", "data\\work", "data\\pltm",
    "bmp", "bmp\\back", "bmp\\chara_sp", "bmp\\effect", "bmp\\picture", "bmp\\sword",
    "bmp\\convert", "bmp\\plt", "bmp\\hbt", "wave", "bgm", nullptr,
};

const char* const g_szCreateDataFailed =
    "「data」フォルダの作成に失敗…\n「default」フォルダに問題がある可能性があります。";

namespace {

// The copy is built here, beside "data", and renamed to "data" once complete.
constexpr const char* DATA_COPY_TEMP = "data.copying";

// Removes what an earlier, interrupted copy left behind.
bool ClearTemp() {
    // A link or folder goes through DeleteDirectory. Any other existing entry is removed as a
    // file, and nothing there at all counts as success.
    if (platform::IsLink(DATA_COPY_TEMP) || platform::IsDirectory(DATA_COPY_TEMP))
        return DeleteDirectory(DATA_COPY_TEMP) != 0;
    return !platform::Exists(DATA_COPY_TEMP) || platform::RemoveFile(DATA_COPY_TEMP);
}

}  // namespace

int CreateDefaultData() {
    // An existing "data" folder returns 1 without asking, and a missing "default" returns 0
    // without asking.
    if (platform::IsDirectory(g_strPath[PATH_DATA])) return 1;
    if (!platform::IsDirectory(g_strPath[PATH_DEFAULT])) return 0;
    int answer = MesBox("データが存在しません！デフォルトデータを作成しますか？\n", "デフォルトデータ作成の確認",
                        platform::MB_YESNO);
    // Any answer but yes returns 0 and leaves the disk as it was.
    if (answer != platform::IDYES) return 0;
    // A leftover that cannot be removed stops everything before copying starts.
    if (!ClearTemp()) return 0;
    // The rename runs only after the whole copy succeeded. If either step fails, the partial
    // temporary folder is removed.
    if (!CopyDirectory(g_strPath[PATH_DEFAULT], DATA_COPY_TEMP) ||
        !platform::RenameFile(DATA_COPY_TEMP, g_strPath[PATH_DATA])) {
        ClearTemp();
        return 0;
    }
    // The result is what is on disk after the rename, not the rename's own report.
    return platform::IsDirectory(g_strPath[PATH_DATA]) ? 1 : 0;
}

void CreateFolderTree() {
    // MakeDirectory's result is ignored, so one failing folder does not stop the rest.
    for (const char* const* p = g_lpszFolder; *p; ++p) platform::MakeDirectory(*p);
}
