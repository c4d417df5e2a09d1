#pragma once
// The windows of the other libraries that the main window opens.
#include "mainwin/main_window_hooks.h"

OknaProgrammy OknaVestln();

// What the administrator window uses of the main window.
void SvyazatAdministratora();
