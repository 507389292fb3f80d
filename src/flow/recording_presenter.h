// A presenter that keeps the stage's message windows and pictures as plain lists and logs every
// request as one line; sounds requested through the media services are logged in the same list.
// Tests and the headless tools install it. Modal phases end at once with the choice m_nChosen.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "core/media.h"
#include "flow/presenter.h"

class cRecordingPresenter : public cFlowPresenter {
public:
    struct cWindow {
        int32_t h = 0;
        cMessageWndInit init;
        int32_t w = 0, hgt = 0;
    };
    struct cPicture {
        int32_t h = 0;
        int32_t hSurface = 0;
        cPictureInit init;
    };
    struct cSurface {
        int32_t h = 0;
        std::string file;
    };

    std::vector<std::string> log;
    std::function<void(const std::string&)> onRequest;  // called with each line as it is logged
    std::vector<cWindow> windows;
    std::vector<cPicture> pictures;
    std::vector<cSurface> surfaces;
    cVec<MSGCHOICE> nextChoices;           // what the next window with choices finds in its text
    std::vector<std::string> failFiles;    // picture files that do not load
    int32_t m_nChosen = 0;
    int32_t m_nSurfaceW = 64, m_nSurfaceH = 48;

    cRecordingPresenter();
    ~cRecordingPresenter() override;
    cRecordingPresenter(const cRecordingPresenter&) = delete;
    cRecordingPresenter& operator=(const cRecordingPresenter&) = delete;

    // Installs this presenter and its sound recorder; Uninstall puts the previous ones back.
    void Install();
    void Uninstall();
    void Log(const std::string& line);

    void BuildSightSurfaces() override { Log("BuildSightSurfaces"); }
    int32_t OpenMessage(const cMessageWndInit& init, int32_t hReplace, cVec<MSGCHOICE>* pChoices) override;
    int32_t FindMessage(int32_t nId) override;
    void MessageExtent(int32_t h, int32_t& w, int32_t& hgt) override;
    void TextExtent(const std::string& text, int32_t bExpand, int32_t& w, int32_t& hgt) override;
    void ReinitMessage(int32_t h, const cMessageWndInit& init, cVec<MSGCHOICE>* pChoices) override;
    void CloseMessage(int32_t h) override;
    int32_t RunModal(const cModalWait& wait) override;
    void AddEffect(int32_t nId, double x, double y, int32_t w, int32_t h, int32_t nLayer, int32_t bWait) override;
    void ClearEffects() override { Log("effects clear"); }
    void StartScreenEffect(int32_t nId, int32_t nMode, int32_t nRepeat) override;
    void StartScreenColor(const cVec<int32_t>& vecParam) override;
    int32_t FindPicture(int32_t nId) override;
    int32_t LoadPicture(const std::string& file, int32_t nScale, int32_t hReplace, int32_t& w, int32_t& h) override;
    int32_t ShowPicture(const cPictureInit& init, int32_t hSurface, int32_t hReplace) override;
    void ErasePicture(int32_t h) override;
    void EraseAllPictures() override;
    void SendBgmCommand(int32_t nNumber, int32_t bLoop) override;
    void PushReplayValue(int32_t v) override;

    // Index of a window (picture) by handle, -1 when it is not open.
    int32_t WindowIndex(int32_t h) const;
    int32_t PictureIndex(int32_t h) const;

private:
    class cSoundRecorder : public cMediaServices {
    public:
        explicit cSoundRecorder(cRecordingPresenter& owner) : m_Owner(owner) {}
        void PlaySe(int n) override;

    private:
        cRecordingPresenter& m_Owner;
    };
    cSoundRecorder m_Sound;
    cFlowPresenter* m_pPrevPresenter = nullptr;
    cMediaServices* m_pPrevMedia = nullptr;
    int32_t m_bInstalled = 0;
    int32_t m_nNextHandle = 1;
    void ReleaseSurfaceIfUnused(int32_t hSurface);
};
