// What the code language of the command "コードの実行" asks of the game: characters, their
// statuses, the system values, the variables and the moves. The stage installs the real one; the
// default has no characters and no variables; tests install recording fakes. Characters are only
// handed around, never looked into: the language keeps every rule of values (ranges, widths,
// the life and coordinate rules) so that a host only stores and fetches.
#pragma once
#include <cstdint>
#include <span>

class cChara;

// Statuses of a character, in the order of the field names (v1 .. getsc).
enum eCodeField : int32_t {
    CF_V1, CF_V2, CF_V3, CF_V4, CF_V5, CF_V6, CF_V7, CF_V8,
    CF_HP, CF_SP, CF_MHP, CF_MSP, CF_CID,
    CF_X_REL, CF_X_ABS, CF_X_SCR, CF_Y_REL, CF_Y_ABS, CF_Y_SCR,
    CF_Z, CF_MARK, CF_SIGHT, CF_POWER, CF_IMP, CF_DEF, CF_IMPD, CF_STOP, CF_GETSC,
    CODE_FIELD_COUNT
};

// System values, in the order of their names (time .. life).
enum eCodeSysField : int32_t { CS_TIME, CS_SCRLX, CS_SCRLY, CS_SCORE, CS_LIFE, CODE_SYS_COUNT };

// A move of one axis made by assigning a coordinate: the warp to a position in dots.
struct cCodeWarp {
    int32_t nAxis = 0;    // 0 X, 1 Y
    int32_t nFrame = 0;   // 0 relative (moves by the value), 1 stage, 2 screen
    int32_t nValue = 0;   // dots
    int32_t nAnchor = 0;  // the move record's anchor mode; -1 leaves its default
};

class cCodeHost {
public:
    virtual ~cCodeHost() = default;

    // Target slot 1..4 of the character; null when the slot is empty or there is no character.
    virtual cChara* Target(cChara*, int32_t) { return nullptr; }
    // The hero (element 0 of the heroes); null when there is none.
    virtual cChara* Hero() { return nullptr; }
    // Kind 0, the player's side.
    virtual bool IsPlayerSide(cChara*) { return false; }
    // A flying mode other than 0 (bottom anchors place a walking character by its feet).
    virtual bool IsFlying(cChara*) { return false; }

    // A status as stored (coordinates excepted): 8- and 16-bit members widened with their sign.
    virtual int32_t GetStatus(cChara*, int32_t) { return 0; }
    // Stores a value that already fits the status's width and range.
    virtual void SetStatus(cChara*, int32_t, int32_t) {}
    // The sight radius becomes nDots and the sight surfaces are rebuilt.
    virtual void ApplySight(cChara*, int32_t) {}
    // Asks the stage to look at its characters after this step (a character's HP fell to 0).
    virtual void SetCheckCharas() {}
    virtual void StartHpGauge(cChara*, int32_t) {}
    virtual void StartSpGauge(cChara*, int32_t) {}

    // Left (top) and width (height) of the character's sprite on the screen; false when none.
    virtual bool GetSpriteRect(cChara*, int32_t, int32_t&, int32_t&) { return false; }
    // The integer scroll position minus 32 x the map margin in cells, of the axis.
    virtual int32_t GetScrollOrigin(int32_t) { return 0; }
    // Moves the character by the warp command with its code flag: 1 moved, 0 refused.
    virtual int32_t Warp(cChara*, const cCodeWarp&) { return 0; }

    // A system value as stored (lives: 999999 while unlimited).
    virtual int32_t GetSystem(int32_t) { return 0; }
    // Stores it; a scroll speed also restarts that axis's auto-scroll with the stage's setting.
    virtual void SetSystem(int32_t, int32_t) {}

    // The common (scope 0, C) or stage (scope 1, S) variables.
    virtual std::span<int32_t> Vars(int32_t) { return {}; }
    // Flow variables A and B of the current flow run; null when there is none.
    virtual int32_t* FlowVars() { return nullptr; }
    // Changes whenever a stage starts: a failing command shows its box once per stage.
    virtual int32_t StageSerial() { return 0; }
};

cCodeHost& CodeHost();
// Installs the host (nullptr restores the default); returns the previous one.
cCodeHost* SetCodeHost(cCodeHost* p);
