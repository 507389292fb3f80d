#include <gtest/gtest.h>

#include "layout.h"
#include "stagedata/cloneptr.h"
#include "stagedata/cond.h"
#include "stagedata/edmove.h"
#include "stagedata/edshot.h"
#include "support/testutil.h"

using layout::cBytes;

namespace {

// A record holding one sub-record of each kind, as a command does.
struct cHolder : cFileData {
    int32_t m_nTag = 0;
    cClonePtr<cEdMove> m_pMove;
    cClonePtr<cEdShot> m_pShot;
    cClonePtr<cCondList> m_pCondList;
    void RegisterFields(int32_t) override {
        ClearFieldList();
        FIELD(m_nTag);
    }
    void Serialize(cArchive& ar) override {
        cFileData::Serialize(ar);
        ar.Optional("m_pMove", m_pMove);
        ar.Optional("m_pShot", m_pShot);
        ar.Optional("m_pCondList", m_pCondList);
    }
};

class ClonePtrTest : public testutil::ShellFixture {
protected:
    testutil::TempDir dir;
};

TEST_F(ClonePtrTest, DefaultsOfEachKind) {
    cClonePtr<cEdMove> m;
    EXPECT_FALSE(m);
    EXPECT_EQ(m.Get(), nullptr);
    EXPECT_EQ(m.CreateDefault(), 1);
    EXPECT_EQ(m->m_sSpeed, 10);
    EXPECT_EQ(m->m_dTurnFactor, 1.0);
    EXPECT_EQ(m->m_bMirrorY, 0);
    cClonePtr<cEdShot> s;
    s.CreateDefault();
    EXPECT_EQ(s->m_cScale, 1);
    EXPECT_EQ(s->m_bOwnerGroup, 1);
    cClonePtr<cCondList> c;
    c.CreateDefault();
    EXPECT_EQ(c->m_bEnabled, 0);
    EXPECT_TRUE(c->m_vecCond.empty());
    // CreateDefault replaces a changed record with a new one.
    m->m_sSpeed = 3;
    m.CreateDefault();
    EXPECT_EQ(m->m_sSpeed, 10);
}

TEST_F(ClonePtrTest, AssignmentIsDeep) {
    cClonePtr<cCondList> a, b;
    a.CreateDefault();
    a->m_vecCond.resize(2);
    a->m_vecCond[1].m_nValue = 5;
    b = a;
    ASSERT_TRUE(b);
    EXPECT_NE(a.Get(), b.Get());
    a->m_vecCond[1].m_nValue = 6;
    a->m_vecCond.resize(3);
    EXPECT_EQ(b->m_vecCond.size(), 2u);
    EXPECT_EQ(b->m_vecCond[1].m_nValue, 5);

    cClonePtr<cCondList> c(b);  // copy construction too
    b->m_bEnabled = 1;
    EXPECT_EQ(c->m_bEnabled, 0);

    // An empty source empties the holder.
    cClonePtr<cCondList> empty;
    b = empty;
    EXPECT_FALSE(b);
    // Assigning a holder to itself keeps its record.
    cClonePtr<cCondList>& self = c;
    c = self;
    ASSERT_TRUE(c);
    EXPECT_EQ(c->m_vecCond[1].m_nValue, 5);
    // Moving hands the record over.
    cClonePtr<cCondList> d(std::move(c));
    EXPECT_EQ(d->m_vecCond.size(), 2u);
}

TEST_F(ClonePtrTest, SourceInsideTheHeldRecord) {
    // A holder assigned from a holder inside its own record: the source is copied before the
    // old record goes.
    struct cNode {
        int32_t n = 0;
        cClonePtr<cNode> next;
    };
    cClonePtr<cNode> head;
    head.CreateDefault();
    head->n = 1;
    head->next.CreateDefault();
    head->next->n = 2;
    head = head->next;
    ASSERT_TRUE(head);
    EXPECT_EQ(head->n, 2);
    EXPECT_FALSE(head->next);
}

TEST_F(ClonePtrTest, OptionalSubRecordsInFiles) {
    cHolder h;
    h.m_nTag = 7;
    h.m_pShot.CreateDefault();
    h.m_pShot->m_nPower = 123;
    h.m_pCondList.CreateDefault();
    h.m_pCondList->m_bEnabled = 1;
    std::vector<uint8_t> body = layout::SavedBody(h);
    // Tag, move absent, shot present (64 fields), condition list present with no conditions.
    cBytes head;
    head.I32(1).I32(7).I32(0).I32(0).I32(1).I32(64);
    ASSERT_GE(body.size(), head.b.size());
    EXPECT_TRUE(std::equal(head.b.begin(), head.b.end(), body.begin()));
    EXPECT_EQ(body.size(), head.b.size() + 97 + 4 + 4 + 4 + 2 + 4 + 4);

    // Reading replaces what the holders had: absent ones are emptied.
    cHolder r;
    r.m_pMove.CreateDefault();
    r.m_pShot.CreateDefault();
    r.m_pShot->m_nPower = 5;
    ASSERT_EQ(layout::LoadBody(r, DATA_VERSION, cBytes{body}), 1) << LastRecordError();
    EXPECT_FALSE(r.m_pMove);
    ASSERT_TRUE(r.m_pShot);
    EXPECT_EQ(r.m_pShot->m_nPower, 123);
    ASSERT_TRUE(r.m_pCondList);
    EXPECT_EQ(r.m_pCondList->m_bEnabled, 1);

    // The sub-record reads into a new default record: members an old version did not store
    // have the defaults (speed 10), not what the holder had before.
    cBytes old;
    old.I32(1).I32(1).I32(0).I32(1);
    cBytes move;
    // The first 12 fields of version 500: up to the coordinate system.
    move.U8(0).U8(0).I16(0).I16(0).U8(1).U8(1).U8(1).I16(0).I16(0).I16(0).I16(0).U8(0);
    old.I32(12).Add(move).I32(0).I32(0).I32(0);
    cHolder o;
    o.m_pMove.CreateDefault();
    o.m_pMove->m_sSpeed = 77;
    ASSERT_EQ(layout::LoadBody(o, 500, old), 1) << LastRecordError();
    ASSERT_TRUE(o.m_pMove);
    EXPECT_EQ(o.m_pMove->m_sSpeed, 10);
    EXPECT_EQ(o.m_pMove->m_bAngleMirror, 1);  // stored at 500
    EXPECT_FALSE(o.m_pShot);

    nlohmann::ordered_json j = DumpRecord(h);
    EXPECT_TRUE(j["m_pMove"].is_null());
    EXPECT_EQ(j["m_pShot"]["m_nPower"], 123);
    EXPECT_EQ(j["m_pCondList"]["m_vecCond"], nlohmann::ordered_json::array());
}

}  // namespace
