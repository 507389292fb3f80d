// The options screen: the user options as rows of label and value. Up and down change a value
// (it wraps round its range), decide keeps it, cancel puts the old one back; the ranking name
// goes through the name dialog. Leaving saves "user_data\Option.dat" and starts or stops the
// music manager for the new music level.
#pragma once
#include <cstdint>
#include <string>

#include "app/scenemgr.h"

class cInputRecord;
struct DDSURFACEDATA;

constexpr int32_t OPTION_COUNT = 10;

enum : int32_t {
    OPTION_COLOR,
    OPTION_GAMEPAD,
    OPTION_BGM,
    OPTION_SE,
    OPTION_RANK_MODE,
    OPTION_RANK_NAME,
    OPTION_REPLAY_SAVE,
    OPTION_REPLAY_ORDER,
    OPTION_MESSAGE_AUTO,
    OPTION_BACK,
};

// The option numbers of the shown rows of the system data's option list, in order; option 0
// alone when none is shown. Returns the row count.
int32_t BuildOptionRows(int32_t* pEntry);
// The value column's text of an option as the user options hold it now.
std::string OptionValueText(int32_t nOption);
// Every loaded sound effect at the volume of a sound level (0 .. 10).
void SetSoundLevel(int32_t nLevel);

class cOptionMenu : public cMenuScreen {
public:
    cOptionMenu();
    ~cOptionMenu() override;

    void Enter() override;
    void FadeIn() override;
    void FadeOut() override;
    void Menu(cInputRecord& in);

    // x of an option's value column: past its label, at least 224.
    static int32_t ValueX(int32_t nOption);
    // What a changed value does at once (colour and sound options).
    void ApplyValue();
    void BuildSurface();
    void DrawList(DDSURFACEDATA* lpSD);
    void DrawFrame();
    // Leaving: the music manager follows the music level (released at 0, started again above).
    static void UpdateBgmManager();

    int32_t m_nEntries = 0;
    int32_t m_nEntry[OPTION_COUNT] = {};
    int32_t m_nEdit = 0;
    int32_t m_nSaved = 0;
    int32_t* m_lpValue = nullptr;
    int32_t m_nMin = 0, m_nMax = 0;

private:
    void RunState(int32_t nState) override;
    void ChooseRow(cInputRecord& in);
    void EditValue(cInputRecord& in);
    // Back to the title through the fade-out.
    void Leave();
    // The list surface drawn again (nothing without one).
    void RedrawList();
    void DrawCursor(int32_t x, int32_t y, int32_t sx);
};
