// The presenter's picture requests on the memory renderer: the picture list and the two surface
// lists stay in step through appending, replacing by ID (reusing the surface of the same file),
// erasing, and a timed picture ending in the stage drawing.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "flow/presenter.h"
#include "media/gfx_fixture.h"
#include "media/graphics/graphics.h"
#include "stage/stagescene.h"

namespace {

class StagePictures : public gfxtest::GfxFixture {
protected:
    void SetUp() override {
        gfxtest::GfxFixture::SetUp();
        ASSERT_TRUE(Start(0, 32));
        gfxtest::WriteFile("a.bmp", gfxtest::Bmp24(64, 48, std::vector<uint32_t>(64 * 48, 0xFF0000)));
        gfxtest::WriteFile("b.bmp", gfxtest::Bmp24(16, 8, std::vector<uint32_t>(16 * 8, 0x00FF00)));
        InstallStageServices(&scene);
    }
    void TearDown() override {
        FlowPresenter().EraseAllPictures();
        InstallStageServices(nullptr);
        gfxtest::GfxFixture::TearDown();
    }
    // Loads and shows a file, in the place of hReplace when given; the picture's handle.
    int32_t Show(const std::string& file, int32_t nId, int32_t hReplace = 0, int32_t nUntil = 0) {
        cFlowPresenter& p = FlowPresenter();
        cPictureInit init;
        const int32_t hSurface = p.LoadPicture(file, 100, hReplace, init.nW, init.nH);
        if (!hSurface) return 0;
        init.bUseId = nId != 0, init.nId = nId;
        init.nUntil = nUntil, init.nFrames = 1;
        return p.ShowPicture(init, hSurface, hReplace);
    }
    // The file names of the surface list, checked against the picture list's length.
    std::vector<std::string> Files() {
        EXPECT_EQ(g_lstPictureSD.size(), scene.m_listPicture.size());
        std::vector<std::string> v;
        for (const SURFACETABLE& st : g_lstPictureST) v.push_back(st.szFileName);
        return v;
    }
    cStageScene scene;
};

using Names = std::vector<std::string>;

TEST_F(StagePictures, ListsStayInStep) {
    cFlowPresenter& p = FlowPresenter();
    const int32_t h1 = Show("a.bmp", 5);
    const int32_t h2 = Show("b.bmp", 0);
    ASSERT_NE(h1, 0);
    ASSERT_NE(h2, 0);
    EXPECT_EQ(Files(), (Names{"a.bmp", "b.bmp"}));
    EXPECT_EQ(scene.m_listPicture.front().m_nWidth, 64);
    EXPECT_EQ(p.FindPicture(5), h1);

    // The same file in the place of picture 5 keeps its surface.
    const DDSURFACEDATA* first = &g_lstPictureSD.front();
    const int32_t h3 = Show("a.bmp", 5, p.FindPicture(5));
    EXPECT_EQ(Files(), (Names{"a.bmp", "b.bmp"}));
    EXPECT_EQ(&g_lstPictureSD.front(), first);
    EXPECT_EQ(p.FindPicture(5), h3);
    // Another file replaces it.
    Show("b.bmp", 5, h3);
    EXPECT_EQ(Files(), (Names{"b.bmp", "b.bmp"}));
    EXPECT_EQ(scene.m_listPicture.front().m_nWidth, 16);

    p.ErasePicture(h2);
    EXPECT_EQ(Files(), (Names{"b.bmp"}));
    EXPECT_EQ(Show("missing.bmp", 0), 0);
    EXPECT_EQ(Files(), (Names{"b.bmp"}));
    p.EraseAllPictures();
    EXPECT_EQ(Files(), (Names{}));
}

TEST_F(StagePictures, TimedPictureLeavesWithItsSurface) {
    Show("a.bmp", 0);
    Show("b.bmp", 0, 0, 2);
    scene.DrawPictures(0, 0);
    EXPECT_EQ(Files(), (Names{"a.bmp", "b.bmp"}));
    scene.DrawPictures(0, 0);
    EXPECT_EQ(Files(), (Names{"a.bmp"}));
}

}  // namespace
