// Setting indices of the message command, for the tests that build flows with it.
#pragma once

enum : int {
    MSG_X = 1, MSG_Y = 2, MSG_UNTIL = 6, MSG_MODAL = 8, MSG_WINDOW = 14, MSG_CHOICES = 19, MSG_TO_VAR_A = 20
};
