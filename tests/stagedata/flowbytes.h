// Builds flow and command bodies as a given data version stored them, byte by byte, for the
// tests that read old files.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/record.h"
#include "stagedata/cond.h"
#include "stagedata/edmove.h"
#include "stagedata/edshot.h"
#include "stagedata/layout.h"

namespace flowbytes {

using layout::cBytes;

// A string of a record body: int32 length + 1, then the text and its NUL unless it is empty.
inline cBytes& Str(cBytes& b, const std::string& s) {
    b.I32(int32_t(s.size()) + 1);
    if (!s.empty()) b.Put(s.c_str(), s.size() + 1);
    return b;
}

// The base body of a record of another part (movement, shot, condition list) as version V
// registers it: fields the version does not store are left out.
inline cBytes BaseBodyAt(cFileData& rec, int32_t nVersion) {
    cBytes b;
    rec.RegisterFields(nVersion);
    b.I32(rec.m_vecField.Size());
    for (auto& f : rec.m_vecField) {
        size_t n = size_t(f.nSize) * size_t(f.nCount);
        if (f.kind == eFieldKind::Skip) b.b.insert(b.b.end(), n, 0);
        else b.Put(f.pData, n);
    }
    b.I32(rec.m_vecString.Size());
    for (auto& s : rec.m_vecString) Str(b, *s.pStr);
    rec.RegisterFields(g_nDataVersion);
    return b;
}

struct cCmdSpec {
    uint8_t list = 0, kind = 0;
    int16_t time = 0, timeInc = 0;
    uint8_t runNext = 0;
    int16_t sound = 0;
    uint8_t onScreen = 1;
    int16_t anime = 0;
    std::string text;
    const cEdMove* move = nullptr;
    const cEdShot* shot = nullptr;
    const cCondList* condList = nullptr;
    std::vector<cBytes> flows;
    std::vector<int32_t> params;
};

inline cCmdSpec CmdOfKind(uint8_t cList, uint8_t cKind) {
    cCmdSpec c;
    c.list = cList;
    c.kind = cKind;
    return c;
}

inline cBytes CmdBody(int32_t nVersion, const cCmdSpec& c) {
    cBytes b;
    b.I32(8).U8(c.list).U8(c.kind).I16(c.time).I16(c.timeInc).U8(c.runNext).I16(c.sound).U8(c.onScreen).I16(c.anime);
    Str(b.I32(1), c.text);
    if (c.move) {
        cEdMove m = *c.move;
        b.I32(1).Add(BaseBodyAt(m, nVersion));
    } else {
        b.I32(0);
    }
    if (c.shot) {
        cEdShot s = *c.shot;
        b.I32(1).Add(BaseBodyAt(s, nVersion));
    } else {
        b.I32(0);
    }
    if (nVersion >= 764) {
        if (c.condList) {
            cCondList l = *c.condList;
            b.I32(1).Add(BaseBodyAt(l, nVersion));
            if (nVersion >= 766) b.I32(0);  // no conditions
        } else {
            b.I32(0);
        }
    }
    b.I32(int32_t(c.flows.size()));
    for (auto& f : c.flows) b.Add(f);
    b.I32(int32_t(c.params.size()));
    for (int32_t p : c.params) b.I32(p);
    return b;
}

struct cFlowSpec {
    uint8_t id = 0, group = 0, testOnly = 0, condMode = 0, condOnce = 0, trigger = 0;
    uint8_t partner = 0, slot = 0, keyInterval = 3, keyHold = 0;
    std::string name;
    std::vector<cBytes> cmds;
};

inline cFlowSpec FlowOf(uint8_t id, uint8_t testOnly, std::vector<cBytes> cmds = {}) {
    cFlowSpec f;
    f.id = id;
    f.testOnly = testOnly;
    f.cmds = std::move(cmds);
    return f;
}

inline cBytes FlowBody(int32_t nVersion, const cFlowSpec& f) {
    cBytes b;
    b.I32(nVersion >= 767 ? 10 : nVersion >= 762 ? 9 : 8);
    b.U8(f.id).U8(f.group).U8(f.testOnly).U8(f.condMode).U8(f.condOnce).U8(f.trigger);
    if (nVersion >= 762) b.U8(f.partner);
    if (nVersion >= 767) b.U8(f.slot);
    b.U8(f.keyInterval).U8(f.keyHold);
    if (nVersion >= 676) Str(b.I32(1), f.name);
    else b.I32(0);
    b.I32(0);  // conditions
    b.I32(0);  // key conditions
    b.I32(int32_t(f.cmds.size()));
    for (auto& c : f.cmds) b.Add(c);
    return b;
}

// A record file: the writer's version, then the body.
inline std::vector<uint8_t> FileOf(int32_t nVersion, const cBytes& body) {
    cBytes b;
    b.I32(nVersion).Add(body);
    return b.b;
}

}  // namespace flowbytes
