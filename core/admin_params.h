#pragma once
// The administrator's parameters (UPR_ADM in network mode).
#include <cstdint>

inline uint8_t AutoZagrA = 0;
inline uint8_t IspSpisA = 0, IspKartA = 0, IspGrafA = 0, IspGrafTOA = 0;
inline uint8_t RazExprtSpisA = 1, RazExprtKartA = 1, RazExprtGrafA = 1, RazExprtGrafTOA = 1;
inline bool IspParolA = false;     // BVAR bit 0: a password for the program, set by the administrator
