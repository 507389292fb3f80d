// Reading the devices into the input records: joystick binding and rescans, and the input steps
// of start-up and of the scene manager's frame.
#pragma once
#include <cstdint>

#include "media/input/input_record.h"

// Rescan state: records with a joystick at the last pass, and the frames left before the next
// rescan while no record has one.
extern int32_t g_nJoyPresentCount;
extern int32_t g_nJoyRescanWait;

// Binds the first joystick that answers to record 0 when a rescan is due: when a joystick was
// lost since the last pass, or, while none is bound, every 4 × nRate frames without input.
void EnumJoysticks(int32_t nRate, cVec<cInputRecord>& records);

// Start-up: key repeat of 18 and 6 frames on every record.
void InitInputRepeat(cVec<cInputRecord>& records);
// Start-up: default joystick buttons on every record, then "user_data\KeyConfig.dat" into
// g_KeyConfig (the defaults when it cannot be opened).
void InitInputConfig(cVec<cInputRecord>& records);

// The scene manager's polling of one frame. Joysticks are enumerated on the first call and, with
// the gamepad option on, on every call, but never while the stage is in play; bEnumerated is the
// scene manager's flag of the first enumeration. Then the configured keys, or each record by
// itself (record 0 with the keyboard too).
void PollSceneInput(cVec<cInputRecord>& records, int32_t nFps, bool bRescanOption, bool bStageInPlay,
                    int32_t& bEnumerated);

// g_InputRecord[n], or null when there is no such record.
cInputRecord* InputRecordAt(int32_t n);
