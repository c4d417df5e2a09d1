#pragma once
// Rows the reports build: card-report repair and verification rows, schedule rows.
#include "core/records.h"

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

inline constexpr int kSlotovPov = 6;    // verifications one TPov row can hold

struct TPov {           // verification history of one instrument in slots 1..6 ([0] unused)
    int ID_SI = 0;
    std::array<int, kSlotovPov + 1> Dat{};        // day numbers; 0: the slot is empty
    std::array<int, kSlotovPov + 1> DatSl_Pov{};
    std::array<QString, kSlotovPov + 1> Zakl;
    std::array<double, kSlotovPov + 1> Stoim{};
    std::array<QString, kSlotovPov + 1> Mesto, Vid, Metod, Fio, Nprotokl, VidKleym;
    std::array<QString, kSlotovPov + 1> Rezerv1, Rezerv2, Rezerv3;
};

struct TRem {           // one repair of an instrument
    int ID_SI = 0;
    int Dat_Rem = 0;
    QString Mest_Rem, Prich_Rem, Opis_Rem;
    double Stoim_Rem = 0;
};

struct AListGP {        // one row of a schedule report
    int ID_SI = 0;
    QString PRIM;
    std::vector<AListIzmer> Izmer;    // owned copies, without ID_NP and NAME_NP
    QString ZAV_NOM, PASPORT, INV_NOM, NOMEN_NOM;
    int DAT_IZG = 0, DAT_EXPL = 0, DAT_ZAMEN = 0;
    double NACH_STOIM = 0;
    int DAT_POV = 0;
    int PERIOD = 0;
    double STOIM_POV = 0;
    QString N_PROTOKL, N_KLEYMA;
    int DAT_REM = 0;
    double STOIM_REM = 0;
    QString OPIS_REM;
    bool PROV_TO = false;
    std::array<bool, kSlotovTO> ISP_TO{};
    std::array<int, kSlotovTO> DAT_TO{}, PER_TO{}, DatSl_TO{};
    std::array<double, kSlotovTO> OBEM_TO{}, STOIM_TO{};
    int DAT_PoslTO = 0, Nom_PoslTO = 0, DAT_BlizTO = 0, Nom_BlizTO = 0;
    double SumOBEM_TO = 0, SumSTOIM_TO = 0;
    QString Naim_SI, Kod_SI, GosR, Tip_SI, Kat_SI;
    int Kod_KatSI = 0;
    QString Vid_SI;
    int Kod_VidSI = 0;
    QString Sfer_Prim;
    int Kod_SfPrm = 0;
    QString Mest_Izg, Ed_Izm, Klass;
    double N_predel = 0, V_predel = 0;
    int16_t Kol_Izmr = 0;
    int GodPov = 0;
    uint8_t MesPov = 0;
    int GodSlPov = 0;
    uint8_t MesSlPov = 0;
    QString Mest_ust, Otvets, Mest_Pov, KodPov;
    int DatSl_Pov = 0;
    QString FIO_Pov, Zakl_Pov, Sost_SI;
    int Kol_Vse = 0, Kol_Pov = 0;
    QString ZAV_NOM_V;
    std::array<int, 13> Kol_Mes{};       // [1..12]
    std::array<QString, 13> TO_Mes;      // [1..12]
    QString DopIzm, DopDiap, DopDiapEdIzm, DopDiapEdIzmKlas, DopKlas;
    QString Reserv1, Reserv2, Reserv3;
};
