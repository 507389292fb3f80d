// A command: one step of a flow (character commands, list 0) or of an item's command list (item
// commands, list 1). Its kind fixes how many integer parameters it holds; a command may carry a
// movement record, a shot record and a condition list, and the item command that hands flows to
// the hero carries those flows.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "core/record.h"
#include "stagedata/cloneptr.h"
#include "stagedata/cond.h"
#include "stagedata/edmove.h"
#include "stagedata/edshot.h"

class cFlow;

// Character command kinds (m_cList 0).
enum eCmdKind : uint8_t {
    CMD_NONE = 0,
    CMD_WAIT = 1,
    CMD_MOVE_STRAIGHT = 2,
    CMD_MOVE_GROUND_TURN = 3,
    CMD_MOVE_CIRCLE = 4,
    CMD_MOVE_CHARGE = 5,
    CMD_MOVE_HOMING = 6,
    CMD_MOVE_AVOID_OFFSCREEN = 7,
    CMD_MOVE_DISABLE = 8,
    CMD_DIRECTION = 9,
    CMD_JUMP = 10,
    CMD_SHOT = 11,
    CMD_SWORD = 12,
    CMD_SUMMON_BLOCK = 13,
    CMD_SUMMON_CHARA = 14,
    CMD_SUMMON_ITEM = 15,
    CMD_FLOW_OP = 16,
    CMD_STAGE_CLEAR = 17,
    CMD_GAME_WAIT = 18,
    CMD_MESSAGE = 19,
    CMD_WARP = 20,
    CMD_SET_TARGET = 21,
    CMD_STATUS_OP = 22,
    CMD_STATUS_OP2 = 23,
    CMD_VANISH = 24,
    CMD_GET_ITEM = 25,
    CMD_CHANGE_GRAPHIC = 26,
    CMD_CHANGE_BASE_ANIMESET = 27,
    CMD_RUN_ANIME = 28,
    CMD_RUN_EFFECT = 29,
    CMD_RUN_CHARA_EFFECT = 30,
    CMD_RUN_SCREEN_EFFECT = 31,
    CMD_SHOW_PICTURE = 32,
    CMD_SCREEN_COLOR = 33,
    CMD_CHANGE_BACKGROUND = 34,
    CMD_PLAY_SE = 35,
    CMD_PLAY_BGM = 36,
    CMD_EXEC_CODE = 37,
    CMD_ARRANGE = 38,
    CMD_LOOP = 39,
};

// Item command kinds (m_cList 1). Kinds 2..24 are the character kinds 17..39.
enum eItemCmdKind : uint8_t {
    ICMD_NONE = 0,
    ICMD_FLOW_CHANGE = 1,
};
constexpr int32_t ITEM_CMD_KIND_OFFSET = 15;

// The character kind a command acts as: its kind in list 0, item kind + 15 for item kinds 2 and
// up; -1 for the item kinds of their own (0 and 1).
int32_t CharaKindOf(uint8_t cList, uint8_t cKind);

// What a higher layer builds once from a command to run it faster (the compiled code text). It is
// kept with the command while the program runs, never stored; a copied command starts without one.
class cCmdRuntime {
public:
    virtual ~cCmdRuntime() = default;
};

class cCmdRuntimeSlot {
public:
    cCmdRuntimeSlot() = default;
    cCmdRuntimeSlot(const cCmdRuntimeSlot&) {}
    cCmdRuntimeSlot(cCmdRuntimeSlot&&) noexcept = default;
    cCmdRuntimeSlot& operator=(const cCmdRuntimeSlot&) {
        m_p.reset();
        return *this;
    }
    cCmdRuntimeSlot& operator=(cCmdRuntimeSlot&&) noexcept = default;
    cCmdRuntime* Get() const { return m_p.get(); }
    void Set(std::unique_ptr<cCmdRuntime> p) { m_p = std::move(p); }

private:
    std::unique_ptr<cCmdRuntime> m_p;
};

class cFlowCmd : public cFileData {
public:
    uint8_t m_cList = 0;            // 0 character commands, 1 item commands
    uint8_t m_cKind = 0;
    cVec<int32_t> m_vecParam;       // as many as the kind takes, after Normalize
    std::string m_strText;
    cClonePtr<cEdMove> m_pMove;
    cClonePtr<cEdShot> m_pShot;
    int16_t m_sTime = 0;            // tenths of a second
    int16_t m_sTimeInc = 0;         // per copy number
    uint8_t m_bRunWithNext = 0;
    int16_t m_sSound = 0;           // Sound table index, 0 none
    uint8_t m_bSoundOnScreen = 1;
    int16_t m_sAnime = 0;           // Anime table index, 0 none
    cClonePtr<cCondList> m_pCondList;
    cVec<cFlow> m_vecFlow;          // flows the item flow change hands to the hero
    mutable cCmdRuntimeSlot m_Runtime;  // built by the layer that runs the command

    cFlowCmd();
    cFlowCmd(const cFlowCmd&);
    cFlowCmd(cFlowCmd&&) noexcept;
    cFlowCmd& operator=(const cFlowCmd&);
    cFlowCmd& operator=(cFlowCmd&&) noexcept;
    ~cFlowCmd() override;

    // Registered fields zero, text empty, no sub-records, sound only on screen. The parameters
    // and sub-flows are left as they are.
    void SetDefaults();
    void RegisterFields(int32_t nVersion) override;
    void Serialize(cArchive& ar) override;

    // Brings a command read from a file of nVersion to the current kinds and parameters.
    void Upgrade(int32_t nVersion);
    // Database references inside their tables, parameters as many as the kind takes, the sword's
    // duration from its sword type; then the sub-flows. Needs the database sizes.
    void Normalize();
    // Palette references inside the palettes; then the sub-flows. Needs the palette sizes.
    void ValidateRefs();
};
