#pragma once
// The program block: single-instance test, the main window, the message loop.
#include "mainwin/main_window_hooks.h"

// okna: the windows of the other libraries (login, card, group change).
int ZapuskProgrammy(int argc, char **argv, const OknaProgrammy &okna);
