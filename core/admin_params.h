#pragma once
// The administrator's parameters (UPR_ADM in network mode).
#include <cstdint>

inline uint8_t AutoZagrA = 0;
inline uint8_t IspSpisA = 0, IspKartA = 0, IspGrafA = 0, IspGrafTOA = 0;
inline uint8_t RazExprtSpisA = 1, RazExprtKartA = 1, RazExprtGrafA = 1, RazExprtGrafTOA = 1;
inline bool IspParolA = false;

// --- added for the card ---
inline bool IzmenNTK_SIA = false;     // name templates in the card
inline bool ZaprDopSprA = false;      // users may not extend the reference lists
inline bool KromeNA = false;          // ... except place, responsible and verifier
inline bool RazDanHoznA = false;      // users may add and edit owner data
