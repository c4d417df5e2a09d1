#pragma once
// The program block: single-instance test, the main window, the message loop.
int ZapuskProgrammy(int argc, char **argv);
