#pragma once
// The main window's save commands (File > Save, the save button, the autosave timer),
// the guarded save behind them, and File > Open of another data file.
class TAForm1;

// The save behind the commands: a request while a save runs is turned away.
void SohrVseP();
void M_SohranitClick(TAForm1 *w);
void SohranFClick(TAForm1 *w);
void TimerAutoSohrTimer(TAForm1 *w);
void M_OtkrFDClick(TAForm1 *w);

// Connects the commands above and installs the data file's hooks.
void PodklyuchitSohranenie(TAForm1 *w);
