// Label tables of the flow, command and condition records: the display text of every stored
// choice value (index = value), the two command kind tables with their parameter counts, and
// the descriptors of the character and system values and character states. Built once, never
// changed.
#pragma once
#include <cstdint>

// A fixed list of labels ending with "" (the terminator is not a choice).
class cLabelList {
public:
    constexpr explicit cLabelList(const char* const* ppsz) : m_ppsz(ppsz) {}
    int32_t Count() const;
    // The label of a choice; "" for a value outside the list.
    const char* Label(int32_t i) const;

private:
    const char* const* m_ppsz;
};

// One command kind: its display name and how many integer parameters it takes.
struct cCmdKindEntry {
    const char* pszName;
    int32_t nParams;
};

constexpr int32_t CMD_KIND_COUNT = 40;        // character commands (list 0)
constexpr int32_t ITEM_CMD_KIND_COUNT = 25;   // item commands (list 1)
extern const cCmdKindEntry g_CmdKindTable[CMD_KIND_COUNT];
extern const cCmdKindEntry g_ItemCmdKindTable[ITEM_CMD_KIND_COUNT];

// The kind table entry of a command of a list (0 character, anything else item); null for a
// kind outside its table.
const cCmdKindEntry* FindCmdKind(uint8_t cList, uint8_t cKind);

// Choices of the flow record.
extern const cLabelList g_lblTrigger;        // trigger kinds 0..26
extern const cLabelList g_lblIdLetter;       // "-", "A".."Z"
extern const cLabelList g_lblGroupLetter;    // "-", "a".."z"

// Choices of single commands.
extern const cLabelList g_lblFlowOp;          // p0 of the flow operation
extern const cLabelList g_lblFlowOpWhich;     // p1 of the flow operation
extern const cLabelList g_lblStageClearDest;  // p0 of the stage clear
extern const cLabelList g_lblFlowChange;      // p0 of the item flow change
extern const cLabelList g_lblFlowChangeLetter;  // p1 of the item flow change: "全て削除", "A".."Z"

// Choice lists of the command editor.
extern const cLabelList g_lblFlowLetterAll;   // "全て", "A".."Z"
extern const cLabelList g_lblObject;          // self, targets 1..4
extern const cLabelList g_lblObjectSystem;    // self, targets 1..4, system
extern const cLabelList g_lblHeroTarget;      // hero, targets 1..4
extern const cLabelList g_lblHeroTargetSystem;
extern const cLabelList g_lblLeftKind;
extern const cLabelList g_lblLeftKindNoFlow;
extern const cLabelList g_lblRightKind;
extern const cLabelList g_lblRightKindNoFlow;
extern const cLabelList g_lblVarSet;
extern const cLabelList g_lblVarSetAll;       // with character and flow variables
extern const cLabelList g_lblCalcMode;
extern const cLabelList g_lblCoord;
extern const cLabelList g_lblFacing;          // p0 of the direction command
extern const cLabelList g_lblJumpKind;        // p0 of the jump
extern const cLabelList g_lblClearFacing;     // p8 of the stage clear
extern const cLabelList g_lblMessagePos;      // p0 of the message
extern const cLabelList g_lblMessageTime;
extern const cLabelList g_lblTargetChoice;    // p1 of the target setting
extern const cLabelList g_lblSearchRange;
extern const cLabelList g_lblNoTarget;
extern const cLabelList g_lblVanish;          // p0 of the vanish command
extern const cLabelList g_lblVanishRange;     // p2 of the vanish command
extern const cLabelList g_lblPalette;         // p0 of the get-item command
extern const cLabelList g_lblCommonPaletteOnly;
extern const cLabelList g_lblPicturePos;      // p1 of the picture and effect commands
extern const cLabelList g_lblPictureTime;
extern const cLabelList g_lblAnimeRun;
extern const cLabelList g_lblShowHide;
extern const cLabelList g_lblDisplayMode;

// A value a status operation or condition reads or writes, with its range and the range of an
// operand applied to it. The three flags are the editor's.
struct cValueDesc {
    const char* pszName;
    int32_t nMin, nMax;
    int32_t nOperandMin, nOperandMax;
    int32_t nFlag1, nFlag2, nFlag3;
};

// A character state set by the second status operation, with the labels of its values
// (label i stands for the value nMin + i).
struct cStateDesc {
    const char* pszName;
    int32_t nMin, nMax;
    const char* const* ppszOption;  // ends with ""
    int32_t nDefault;
    int32_t OptionCount() const { return cLabelList(ppszOption).Count(); }
};

constexpr int32_t CHARA_VALUE_COUNT = 17;
constexpr int32_t SYSTEM_VALUE_COUNT = 5;
constexpr int32_t CHARA_STATE_COUNT = 7;
extern const cValueDesc g_CharaValueDesc[CHARA_VALUE_COUNT];
extern const cValueDesc g_SystemValueDesc[SYSTEM_VALUE_COUNT];
extern const cStateDesc g_CharaStateDesc[CHARA_STATE_COUNT];
