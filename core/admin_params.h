#pragma once
// The administrator's parameters (UPR_ADM in network mode).
#include <cstdint>

inline uint8_t AutoZagrA = 0;
inline uint8_t IspSpisA = 0, IspKartA = 0, IspGrafA = 0, IspGrafTOA = 0;
inline uint8_t RazExprtSpisA = 1, RazExprtKartA = 1, RazExprtGrafA = 1, RazExprtGrafTOA = 1;

// --- added for the database connection (loaded from UPR_ADM) ---
inline uint8_t KolDnNeVostA = 180;
inline int MaxFileDokA = 3;
inline uint8_t IspParolA = 0;
inline uint8_t IspKolDnNeVostA = 0;
inline uint8_t IzmenNTK_SIA = 0;
inline uint8_t ZaprDopSprA = 0;
inline uint8_t KromeNA = 0;
inline uint8_t RazDanHoznA = 0;

// Back to the values above (a new start or a new login).
inline void SbrosAdminParametrov()
{
    AutoZagrA = 0;
    IspSpisA = IspKartA = IspGrafA = IspGrafTOA = 0;
    RazExprtSpisA = RazExprtKartA = RazExprtGrafA = RazExprtGrafTOA = 1;
    KolDnNeVostA = 180;
    MaxFileDokA = 3;
    IspParolA = 0;
    IspKolDnNeVostA = 0;
    IzmenNTK_SIA = 0;
    ZaprDopSprA = 0;
    KromeNA = 0;
    RazDanHoznA = 0;
}
