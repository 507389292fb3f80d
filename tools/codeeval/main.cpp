// codeeval [--set NAME=VALUE ...] [--compat-eval] [--seed S] "CODE": runs CODE as the command
// "コードの実行" of my, a computer-side character with a current flow run whose target 1 is the
// hero pl; targets 2-4 exist only when a --set of tg2. .. tg4. names one. my and pl start with
// HP and maximum HP 100. NAME: my.FIELD, pl.FIELD, tgN.FIELD (N 2-4), C<n>, S<n>, fA, fB or
// sys.FIELD; --set writes the raw value before the run (a coordinate moves the character there).
// Prints value=V, each box as box=TEXT, each value that changed as NAME=VALUE, then err=N.
// Exit 0 when the statement ran, 2 on bad usage.
#include <climits>
#include <cstdio>
#include <list>
#include <string>
#include <vector>

#include "common/args.h"
#include "core/format.h"
#include "flow/code.h"
#include "flow/code_host_world.h"
#include "flow/flowscene.h"
#include "gamedata/savedata.h"
#include "gamedata/systemdata.h"
#include "platform/encoding.h"
#include "platform/msgbox.h"
#include "stagedata/flowcmd.h"
#include "stagedata/stage.h"
#include "world/actors.h"

namespace {

const char USAGE[] = "usage: codeeval [--set NAME=VALUE ...] [--compat-eval] [--seed S] \"CODE\"\n";

// The game of the run.
struct cGame {
    cFlowScene scene;
    std::list<cNpc> targets;          // tg2..tg4 when named
    cNpc my;
    cChara* tg[5] = {};               // 2..4
    int32_t flow[2] = {0, 0};

    cGame() {
        g_Stage.m_nMapWidth = 40;
        g_Stage.m_nMapHeight = 30;
        g_Stage.m_nStepsPerFrame = 1;
        g_Stage.m_dStepsPerFrame = 1;
        scene.SetupMap();
        g_lpStageScene = &scene;
        g_SaveData.m_vCommonVal.assign(1001, 0);
        g_vecHero.reserve(1);
        g_vecHero.emplace_back();
        Init(g_vecHero[0], 0, 24);
        Init(my, 1, 12);
        my.m_vecTarget[0] = &g_vecHero[0];
        scene.m_lpCurChara = &my;
        scene.m_lpCurResult = flow;
    }
    // A character of the side at the cell, 32 by 32, with 100 HP.
    static void Init(cChara& c, int32_t nFaction, int32_t nCol) {
        c.m_nFaction = nFaction;
        c.m_Def.m_cFaction = uint8_t(nFaction);
        c.m_Def.m_nMaxHp = 100;
        c.m_nHp = 100;
        c.m_vecVar.assign(CHARA_VARS, 0);
        c.m_vecTarget.assign(TARGET_SLOTS, nullptr);
        c.m_nBoxW = c.m_Sprite.m_nW = 32;
        c.m_nBoxH = c.m_Sprite.m_nH = 32;
        c.PlaceAtCell(nCol, 20, 0);
        c.UpdateScreenRect();
    }
    cChara* Target(int32_t n) {
        if (!tg[n]) {
            targets.emplace_back();
            Init(targets.back(), 1, 12 + 2 * n);
            tg[n] = &targets.back();
            my.m_vecTarget[size_t(n - 1)] = tg[n];
        }
        return tg[n];
    }
};

// A named value: a character field, a variable, a flow variable or a system field.
struct cName {
    int32_t nKind = 0;  // 0 field, 1 variable, 2 flow variable, 3 system field
    std::string obj;    // my, pl, tg2..tg4
    int32_t nIndex = 0;
};

int FieldIndex(const std::string& s) {
    for (int k = 0; k < CODE_FIELD_COUNT; ++k)
        if (s == g_CodeField[k].szName) return k;
    return -1;
}

bool ParseName(const std::string& s, cName& n) {
    if (s == "fA" || s == "fB") {
        n.nKind = 2;
        n.nIndex = s == "fA" ? 0 : 1;
        return true;
    }
    if (!s.empty() && (s[0] == 'C' || s[0] == 'S')) {
        int64_t v;
        if (!toolargs::ParseInt(s.substr(1), 0, (s[0] == 'C' ? 1001 : STAGE_VAL_COUNT) - 1, v)) return false;
        n.nKind = 1;
        n.obj = s.substr(0, 1);
        n.nIndex = v;
        return true;
    }
    const size_t dot = s.find('.');
    if (dot == std::string::npos) return false;
    n.obj = s.substr(0, dot);
    const std::string f = s.substr(dot + 1);
    if (n.obj == "sys") {
        for (int k = 0; k < CODE_SYS_COUNT; ++k)
            if (f == g_szCodeSysField[k]) {
                n.nKind = 3;
                n.nIndex = k;
                return true;
            }
        return false;
    }
    if (n.obj != "my" && n.obj != "pl" && n.obj != "tg2" && n.obj != "tg3" && n.obj != "tg4") return false;
    n.nIndex = FieldIndex(f);
    return n.nIndex >= 0;
}

cChara* Object(cGame& g, const std::string& obj, bool bMake) {
    if (obj == "my") return &g.my;
    if (obj == "pl") return &g_vecHero[0];
    const int32_t k = obj[2] - '0';
    return bMake ? g.Target(k) : g.tg[k];
}

bool ReadField(cGame& g, cChara* c, int32_t f, int32_t& v) {
    const cCodeFieldDef& def = g_CodeField[f];
    if (def.nAfter == CAFTER_X) return GetCodeX(v, c, def.nMode, &g.my) != 0;
    if (def.nAfter == CAFTER_Y) return GetCodeY(v, c, def.nMode, 0, &g.my) != 0;
    v = CodeHost().GetStatus(c, f);
    return true;
}

void Write(cGame& g, const cName& n, int32_t v) {
    cCodeHost& host = CodeHost();
    switch (n.nKind) {
    case 0: {
        cChara* c = Object(g, n.obj, true);
        const cCodeFieldDef& def = g_CodeField[n.nIndex];
        if (def.nAfter == CAFTER_X) SetCharaX(v, c, def.nMode);
        else if (def.nAfter == CAFTER_Y) SetCharaY(v, c, def.nMode, 0);
        else host.SetStatus(c, n.nIndex, v);
        break;
    }
    case 1: host.Vars(n.obj == "C" ? 0 : 1)[size_t(n.nIndex)] = v; break;
    case 2: g.flow[n.nIndex] = v; break;
    default: host.SetSystem(n.nIndex, v); break;
    }
}

// Every value with its name, in a fixed order.
std::vector<std::pair<std::string, int32_t>> Snapshot(cGame& g) {
    std::vector<std::pair<std::string, int32_t>> r;
    for (const char* obj : {"my", "pl", "tg2", "tg3", "tg4"}) {
        cChara* c = Object(g, obj, false);
        if (!c) continue;
        for (int f = 0; f < CODE_FIELD_COUNT; ++f) {
            int32_t v = 0;
            if (ReadField(g, c, f, v)) r.emplace_back(std::string(obj) + "." + g_CodeField[f].szName, v);
        }
    }
    cCodeHost& host = CodeHost();
    for (int s = 0; s < 2; ++s) {
        const std::span<int32_t> vars = host.Vars(s);
        for (size_t i = 0; i < vars.size(); ++i) r.emplace_back((s ? "S" : "C") + std::to_string(i), vars[i]);
    }
    r.emplace_back("fA", g.flow[0]);
    r.emplace_back("fB", g.flow[1]);
    for (int k = 0; k < CODE_SYS_COUNT; ++k) r.emplace_back(std::string("sys.") + g_szCodeSysField[k], host.GetSystem(k));
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::pair<cName, int32_t>> sets;
    bool bCompat = false;
    uint32_t nSeed = 1;
    std::string code;
    bool bCode = false;
    toolargs::cArgs args(argc, argv, "codeeval", USAGE);
    while (args.Next()) {
        const std::string& a = args.Arg();
        if (args.Is("--set")) {
            std::string nv;
            if (!args.Value(nv, "NAME=VALUE")) return toolargs::EXIT_USAGE;
            const size_t eq = nv.find('=');
            cName n;
            int64_t v;
            if (eq == std::string::npos || !ParseName(nv.substr(0, eq), n)) return args.Fail("bad name in " + nv);
            if (!toolargs::ParseInt(nv.substr(eq + 1), INT32_MIN, INT32_MAX, v)) return args.Fail("bad value in " + nv);
            sets.emplace_back(n, int32_t(v));
        } else if (args.Is("--compat-eval")) {
            bCompat = true;
        } else if (args.Is("--seed")) {
            int64_t v;
            if (!args.Int(INT32_MIN, UINT32_MAX, v, "a seed")) return toolargs::EXIT_USAGE;
            nSeed = uint32_t(v);
        } else if (!bCode && (a.empty() || a[0] != '-' || a.size() == 1 || (a[1] >= '0' && a[1] <= '9') || a[1] == ' ')) {
            code = a;
            bCode = true;
        } else {
            return args.Unexpected();
        }
    }
    if (!bCode) return args.Fail("no CODE given");

    platform::cScriptedBoxes boxes;
    platform::SetMessageBoxService(&boxes);
    InstallWorldCodeHost(1);
    g_SystemData.m_bLegacy752 = bCompat ? 1 : 0;
    SeedRand(nSeed);
    cGame g;
    for (const auto& [n, v] : sets) Write(g, n, v);
    const auto before = Snapshot(g);

    cFlowCmd cmd;
    cmd.m_cKind = CMD_EXEC_CODE;
    cmd.m_strText = platform::Utf8ToCp932(code);
    int32_t value = 0;
    ExecCode(cmd, &g.my, &value);

    // Positions as the next frame shows them (a moved hero also moves the view).
    for (cChara* c : {static_cast<cChara*>(&g.my), static_cast<cChara*>(&g_vecHero[0]), g.tg[2], g.tg[3], g.tg[4]})
        if (c) c->UpdateScreenRect();
    std::printf("value=%d\n", value);
    for (const auto& b : boxes.shown) std::printf("box=%s\n", platform::Cp932ToUtf8(b.text).c_str());
    const auto after = Snapshot(g);
    for (size_t i = 0; i < after.size() && i < before.size(); ++i)
        if (after[i].second != before[i].second) std::printf("%s=%d\n", after[i].first.c_str(), after[i].second);
    std::printf("err=%d\n", g_bCodeError);
    platform::SetMessageBoxService(nullptr);
    InstallWorldCodeHost(0);
    g_lpStageScene = nullptr;
    return 0;
}
