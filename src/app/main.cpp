/*
 * Program entry: passes the command line to PlayerMain and exits with its result.
 */
#include "app/winmain.h"

int main(int argc, char** argv) { return PlayerMain(argc, argv); }
