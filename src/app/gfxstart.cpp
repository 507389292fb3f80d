#include "app/gfxstart.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "app/framework/canvas.h"
#include "app/framework/msgboxdlg.h"
#include "app/testhooks.h"
#include "app/windowdata.h"
#include "core/envreport.h"
#include "core/log.h"
#include "gamedata/database.h"
#include "gamedata/systemdata.h"
#include "gamedata/systemini.h"
#include "media/graphics/graphics.h"
#include "platform/clock.h"
#include "platform/encoding.h"
#include "platform/fs.h"
#include "platform/msgbox.h"
#include "platform/window.h"

namespace {
std::vector<uint32_t> g_vLastFrame;
int g_nLastW = 0, g_nLastH = 0;
}  // namespace

bool DecideScreenMode(cSystemIni& ini, const cSystemData& sd, int desktopBpp, cScreenMode& mode) {
    mode.nRenderer = ini.m_nDirect3D >= 2 ? 1 : ini.m_nDirect3D;  // the start-up dialog's default answer
    int vsync = ini.m_nVSync;
    if (mode.nRenderer) {
        mode.nWindowMode = ini.m_nWindowMode != 0;
        if (vsync >= 2) vsync = 1;
    } else if (ini.m_nWindowMode != 0) {
        vsync = 0;
        mode.nWindowMode = 1;
    } else {
        mode.nWindowMode = 0;
        if (vsync >= 2) vsync = IsOSVersionAtLeast(6, 0) ? 0 : 1;
    }
    int bpp = ini.m_nBpp;
    if (bpp == 0) {
        if (mode.nWindowMode) bpp = desktopBpp;
        else if (mode.nRenderer) bpp = sd.m_nD3DFullBpp == 1 ? 16 : 32;
        else bpp = sd.m_nDDFullBpp == 1 ? 16 : sd.m_nDDFullBpp == 2 ? (sd.m_bUseTransColor ? 32 : 8) : 32;
    }
    ini.m_nBpp = bpp;
    bool ok = bpp == 16 || bpp == 32 || (bpp == 8 && !mode.nRenderer && !sd.m_bUseTransColor);
    if (mode.nWindowMode && (bpp != desktopBpp || bpp == 8)) ok = false;
    if (!ok) {
        if (mode.nWindowMode && (bpp == 16 || bpp == 32))
            ErrorBoxF("%s", "画面モードが不正です！\nウインドウモードではSystem.iniの設定と画面の色の設定を合わせて下さい！");
        else
            ErrorBoxF("%s", "画面モードが不正です！\nSystem.iniと画面の設定を見直して下さい！");
        return false;
    }
    mode.nVSync = vsync != 0;
    mode.nBpp = bpp;
    return true;
}

bool StartGraphics(cScreenMode& mode) {
    platform::cWindowConfig wc;
    wc.strTitle = g_SystemData.m_strTitle;
    wc.bFullScreen = mode.nWindowMode == 0;
    wc.bVSync = mode.nVSync != 0;
    std::string err;
    if (!platform::WindowOpen(wc, err)) ReportLogF("Window Err %s", err.c_str());  // frames still go to the dump
    // Dialogs and boxes are drawn in the window from now on, as the dialogs are: with a display or
    // a key script (the same frames under the dummy driver). Other headless runs keep their
    // scripted boxes, and boxes given their answers take them whatever the display.
    SetDialogLook(SystemDialogLook());
    if (platform::WindowIsOpen() && !g_TestHooks.m_bBoxAnswers && (platform::HasDisplay() || g_TestHooks.m_bScript))
        InstallWindowBoxes();
    SetPresentSink([](const uint32_t* argb, int w, int h) {
        platform::CopyFrame(g_vLastFrame, argb, w, h);
        g_nLastW = w, g_nLastH = h;
        platform::WindowSubmitFrame(argb, w, h);
    });
    // A dialog drawn in the window needs no switch out of full screen.
    SetFullScreenSwitch([](bool bFull) {
        if (!WindowBoxesInstalled()) platform::WindowSetFullScreen(bFull);
    });
    InstallGraphicsServices();
    if (mode.nRenderer && g_SystemIni.m_nWindowMode == 2) platform::WindowSetResizable(true);
    if (mode.nBpp == 8) g_SystemIni.m_nDDVideoStretch = 0;
    auto init = [&] {
        return DDInit(mode.nRenderer, nullptr, 640, 480, mode.nBpp, mode.nVSync, mode.nWindowMode, 1, 60, mode.nVSync, g_sdSurface,
                      g_stSurfaceTable, SURFACE_COUNT);
    };
    // A failed Direct3D start falls back to DirectDraw once; DirectDraw has no second try.
    bool ok = init();
    if (!ok && mode.nRenderer) {
        DDRelease();
        mode.nRenderer = 0;
        g_SystemIni.m_nDirect3D = 0;
        ok = init();
    }
    if (!ok) {
        ECLog("DDInit失敗");
        return false;
    }
    if (lpDTCon) {
        lpDTCon->strTextureErr =
            "テクスチャの作成に失敗しました！\nビデオカードの性能が十分ではないかもしれません。\n"
            "System.iniファイルで「Direct3D=0」に変更してDirect3Dを無効にすれば改善される可能性があります。";
        LinkSurfaceVariants();
    }
    PlaceGameWindow(g_SystemIni.m_nWindowMode);
    ReportDisplay(1);
    ECLog("DDInit成功");
    // The error log is off: a bad palette picture is also named in the report log and a box.
    const char* palette = g_stSurfaceTable[0].szFileName;
    if (!DDLoadPaletteFromFile(g_palMain, palette)) {
        ECLog("DDLoadPaletteFromFile失敗");
        ShowLoadError(palette);
        return false;
    }
    std::copy(std::begin(g_palMain), std::end(g_palMain), g_palDisplay);
    const cSystemData& sd = g_SystemData;
    if (!sd.m_bUseTransColor || g_nBpp == 16) {
        if (!SetTrans(palette)) {
            ECLog("DDSetTransmit失敗");
            ShowLoadError(palette);
            return false;
        }
        if (sd.m_bUseTransColor) {
            RGBTRIPLE fixed{sd.m_byTransB, sd.m_byTransG, sd.m_byTransR};
            if (lpDTCon) lpDTCon->rgbTransmit16 = fixed;
            else if (lpDDCon) lpDDCon->rgbTransmit16 = fixed;
        }
    } else {
        DDSetTransmit(sd.m_byTransR, sd.m_byTransG, sd.m_byTransB);
    }
    if (!lpDTCon) DDDecideBltPresent(mode.nVSync, 60);
    // The loading picture at once, then the first built-in surfaces.
    const int loading[] = {45};
    DDLoadSurfaces(g_sdSurface, loading, 1);
    const bool bShown = DDPixelsOf(&g_sdSurface[45]) != nullptr;
    if (bShown) {
        DDBltFast(&g_sdBackBuffer, 0, 0, 640, 480, &g_sdSurface[45], 0, 0, 1);
        if (lpDTCon) DDPresent(60, 0, 0);
        else DDFlip();
        platform::WindowPump();
    }
    // The loading picture is read again only when the first try failed (its error comes now).
    const int first[] = {1, 51, 45};
    return DDLoadSurfaces(g_sdSurface, first, bShown ? 2 : 3);
}

void StopGraphics() {
    DDRelease();
    SetPresentSink(nullptr);
    SetFullScreenSwitch(nullptr);
    platform::WindowClose();
}

std::string LastFramePpm() { return g_vLastFrame.empty() ? std::string() : DDPpmBytes(g_vLastFrame, g_nLastW, g_nLastH); }

int RunTitleFrames(int nFrames, const std::string& dumpPath) {
    const int title[] = {48};
    if (!DDLoadSurfaces(g_sdSurface, title, 1)) return 1;
    uint64_t next = platform::Clock().Micros();
    for (int i = 0; i < nFrames && !g_bAbort; ++i) {
        DDFillPal(&g_sdBackBuffer, 16);
        DDBltFast(&g_sdBackBuffer, 0, 0, 640, 480, &g_sdSurface[48], 0, 0, 0);
        DDPrintf(&g_sdBackBuffer, 8, 456, 8, 16, &g_sdSurface[1], "FRAME %d", i + 1);
        if (lpDTCon) {
            DDPresent(60, 0, 0);
        } else {
            // DirectDraw paces by the frame rate itself: 60 frames per second.
            next += 16667;
            while (platform::Clock().Micros() < next) platform::Clock().SleepMs(1);
            DDFlip();
        }
        if (!platform::WindowPump()) break;
    }
    int rc = 0;
    std::string why;
    if (!dumpPath.empty() && !platform::WriteWholeFile(dumpPath, LastFramePpm(), &why)) {
        std::fprintf(stderr, "player: cannot write %s: %s\n", platform::Cp932ToUtf8(dumpPath).c_str(), why.c_str());
        rc = 1;
    }
    return rc;
}
