// Parameters of a command set from variables: the arrange command queues a link, and when the next
// command of the run begins each link that names its kind changes one parameter of it.
#pragma once
#include <cstdint>
#include <list>
#include <string>

#include "core/vec.h"
#include "stagedata/flowcmd.h"

class cChara;
struct cFlowRun;

struct cParamInfo {
    std::string m_strName;  // the editor's label
    int32_t m_nMin = 0, m_nMax = 0;
};

// Per character-command kind (0..39) the parameters a link can change.
extern cVec<cVec<cParamInfo>> g_ParamInfo;
void InitParamInfo();

// Reading and writing parameter nIndex of a command in its member's width; an index the kind
// does not have is ignored. Null entries cannot be linked.
using ParamGetProc = void (*)(int32_t& nValue, int32_t nIndex, cFlowCmd& cmd);
using ParamSetProc = void (*)(int32_t nValue, int32_t nIndex, cFlowCmd& cmd);
extern const ParamGetProc PARAM_GET_PROCS[40];
extern const ParamSetProc PARAM_SET_PROCS[40];


// A link: {kind, parameter index, operation, variable source, variable number}.
void ApplyValLink(cFlowCmd& cmd, const cVec<int32_t>& link, cChara& chara);
void ApplyRunValLinks(cFlowCmd& cmd, cChara& chara, cFlowRun* pRun);
void ApplyValLinkList(cFlowCmd& cmd, const std::list<cVec<int32_t>>& links, cChara& chara);
