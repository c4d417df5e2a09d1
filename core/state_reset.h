#pragma once
// One reset of the whole program state. Each block of program-wide variables has its
// reset beside the variables (SbrosSostoyaniya, SbrosNastroek, SbrosPoiska ...), except
// the few blocks of the headers nearly every file includes, which state_reset.cpp sets.
// SbrosVsego calls all of them. Adding state means adding its reset in the same change.
//
// Not touched: the hooks the main window installs (uiHooks(), UstZagrShablAdm), which
// are wiring rather than state, and the constants.

// Every block of core's program state back to the values of a fresh start: the record
// lists, the current user, the storage mode, the settings, the language, the
// administrator's parameters, search, data file, refresh and mail state.
// No worker thread may be running.
void SbrosVsego();
