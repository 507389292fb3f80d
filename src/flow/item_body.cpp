// The bodies that item commands share with the character commands, run for the hero.
#include "flow/code.h"
#include "flow/runtime.h"
#include "flow/status.h"

int32_t cFlowEngine::CmdBody(int32_t nKind, cChara& chara, cFlowCmd& cmd) {
    int32_t* pnResult = StageWorld().m_lpCurResult;  // the item's result pair
    switch (nKind) {
    case CMD_STATUS_OP: CmdStatusOp(chara, cmd, pnResult); return 0;
    case CMD_STATUS_OP2: CmdStatusOp2(chara, cmd, pnResult); return 0;
    case CMD_EXEC_CODE: CmdExecCode(&chara, cmd); return 0;
    default: return 0;  // pending: the other shared bodies
    }
}
