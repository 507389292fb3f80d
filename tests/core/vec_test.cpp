/*
 * Tests the checked At of cVec and cList. An index outside 0 to size - 1 writes one line to both
 * the report and error logs, sets g_bAbort, records the fatal reason and posts WM_CLOSE to the
 * shell. At then hands back a fallback element instead of failing the call. For cVec the fallback
 * is element 0, or std::out_of_range when the vector is empty; for cList it is a spare shared by
 * every list of one element type. The line names V or L, the index, the size and sizeof the
 * element.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "core/log.h"
#include "core/vec.h"
#include "platform/fs.h"
#include "support/testutil.h"

namespace {

// A 76-byte element shows that the report prints sizeof the element, not the count of bytes used.
struct cRec76 {
    char bytes[76] = {};
};
// A 300-byte element with a readable field, used to see what a write into the list's spare keeps.
struct cRec300 {
    int32_t nValue = 0;
    char pad[296] = {};
};
static_assert(sizeof(cRec76) == 76 && sizeof(cRec300) == 300);

class VecTest : public testutil::LogFixture {
protected:
    // The error log is switched on so each failure can be checked in both logs.
    void SetUp() override {
        LogFixture::SetUp();
        SetECLogPath(1, "EC_Game.txt");
    }
    // The failure went to both logs, set the abort flag and posted one WM_CLOSE.
    void ExpectFatal(const std::string& line) {
        EXPECT_EQ(ReportLines(), std::vector<std::string>{line});
        EXPECT_EQ(ECLines(), std::vector<std::string>{line});
        EXPECT_EQ(g_bAbort, 1);
        EXPECT_EQ(FatalReason(), line);
        EXPECT_EQ(shell.posted, std::vector<unsigned>{WM_CLOSE});
    }
    // No report line, no abort flag and nothing posted; the error log is not checked here.
    void ExpectQuiet() {
        EXPECT_TRUE(ReportLines().empty());
        EXPECT_EQ(g_bAbort, 0);
        EXPECT_TRUE(shell.posted.empty());
    }
};

TEST_F(VecTest, NegativeIndexReportsAndReturnsElementZero) {
    cVec<int32_t> v{10, 20, 30};
    int32_t& r = v.At(-1);
    EXPECT_EQ(&r, &v[0]);
    // The line reads V, the index as given, then the size and the element size in brackets, here 3
    // and 4.
    ExpectFatal("err V[-1] ( 3 , 4 )");
}

TEST_F(VecTest, IndexEqualToSizeFailsButLastIndexDoesNot) {
    cVec<int32_t> v{10, 20, 30};
    EXPECT_EQ(v.At(2), 30);
    ExpectQuiet();
    // Index 3 on size 3 is the first bad index; At returns element 0, whose value is 10.
    EXPECT_EQ(v.At(3), 10);
    ExpectFatal("err V[3] ( 3 , 4 )");
}

TEST_F(VecTest, ReportCarriesTheElementSize) {
    cVec<cRec76> v(3);
    v.At(5);
    ExpectFatal("err V[5] ( 3 , 76 )");
}

TEST_F(VecTest, ConstAccessIsCheckedToo) {
    const cVec<uint8_t> v{1, 2};
    EXPECT_EQ(v.At(7), 1);
    ExpectFatal("err V[7] ( 2 , 1 )");
}

// With no element 0 to fall back on, At still reports first and then throws.
TEST_F(VecTest, EmptyVectorReportsThenThrowsOutOfRange) {
    cVec<int32_t> v;
    try {
        v.At(0);
        FAIL() << "no exception";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "invalid vector<T> subscript");
    }
    ExpectFatal("err V[0] ( 0 , 4 )");
}

// A failure on another thread is reported and closes the same way as one on the main thread.
TEST_F(VecTest, FailureOnAnotherThreadTakesTheSamePath) {
    cVec<int16_t> v{1};
    std::thread([&] { v.At(9); }).join();
    ExpectFatal("err V[9] ( 1 , 2 )");
}

// Each failure reports and posts again; nothing is latched after the first one.
TEST_F(VecTest, LaterFailuresReportAndPostAgain) {
    cVec<int32_t> v{1};
    v.At(1);
    v.At(2);
    EXPECT_EQ(ReportLines(), (std::vector<std::string>{"err V[1] ( 1 , 4 )", "err V[2] ( 1 , 4 )"}));
    EXPECT_EQ(shell.posted, (std::vector<unsigned>{WM_CLOSE, WM_CLOSE}));
}

// With the error log off, EC_Game.txt is never created, but the report line is still written.
TEST_F(VecTest, ReportLogLineIsWrittenWithTheErrorLogOff) {
    SetECLogPath(0, "EC_Game.txt");
    cVec<int32_t> v{1};
    v.At(-5);
    EXPECT_EQ(ReportLines(), std::vector<std::string>{"err V[-5] ( 1 , 4 )"});
    EXPECT_FALSE(platform::Exists("EC_Game.txt"));
}

TEST_F(VecTest, FillSetsEveryElementAndDoesNothingOnEmpty) {
    cVec<int32_t> v(4);
    v.Fill(7);
    EXPECT_EQ(v, (cVec<int32_t>{7, 7, 7, 7}));
    cVec<uint8_t> b(2);
    b.Fill(0xAB);
    EXPECT_EQ(b, (cVec<uint8_t>{0xAB, 0xAB}));
    cVec<int32_t> e;
    e.Fill(1);
    EXPECT_TRUE(e.empty());
    ExpectQuiet();
}

TEST_F(VecTest, ListAccessCountsFromTheFirstElement) {
    cList<int32_t> l{5, 6, 7, 8};
    EXPECT_EQ(l.At(0), 5);
    EXPECT_EQ(l.At(2), 7);
    EXPECT_EQ(l.At(3), 8);
    ExpectQuiet();
}

// The spare lies outside the list's own elements, lasts from one failure to the next and keeps
// what the caller wrote into it.
TEST_F(VecTest, ListFailureReturnsTheSpareWhichKeepsWhatWasWritten) {
    cList<cRec300> l(5);
    cRec300& spare = l.At(5);
    ExpectFatal("err L[5] ( 5 , 300 )");
    for (const cRec300& r : l) EXPECT_NE(&r, &spare);
    spare.nValue = 1234;
    cList<cRec300> other(1);
    cRec300& again = other.At(-1);  // the spare is shared by every list of the type
    EXPECT_EQ(&again, &spare);
    EXPECT_EQ(again.nValue, 1234);
}

// A spare that nothing has written to reads 0.
TEST_F(VecTest, SpareOfFourByteElementsStartsAtZero) {
    cList<uint32_t> l;
    EXPECT_EQ(l.At(0), 0u);
    ExpectFatal("err L[0] ( 0 , 4 )");
}

}  // namespace
