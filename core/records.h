#pragma once
// The in-memory register: one instrument with its child lists, and the small
// records shared with it. Lists own their records; an instrument owns its children.
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// An owning list of records, in list order.
template <class T> using Spisok = std::vector<std::unique_ptr<T>>;

// A range limit equal to this is not set; its text form is NetPredel.
inline constexpr double kNetPredelChislo = -5467.28457;

struct AListIzmer {             // one measurement range
    int ID_IS = 0;
    int ID_SI = 0;
    int POZ = 0;
    int ID_NP = 0;
    QString NAME_NP;
    double N_PREDEL = 0;
    double V_PREDEL = 0;
    int ID_EI = 0;
    QString NAME_EI;
    int ID_KT = 0;
    QString NAME_KT;
    bool Izm = false;
};

struct AListMetl {              // one precious metal
    int ID_MT = 0;
    int ID_SI = 0;
    int ID_MI = 0;
    QString NAME;
    double GRAM = 0;
    bool Izm = false;
};

struct AListSpisFl {            // one attached document
    int ID_FL = 0;
    double DATAFL = 0;
    QString NAME;
    int SIZE = 0;
    QString OPIS;
    QString NameVR;
    bool Izm = false;
};

inline constexpr int kSlotovTO = 6;
inline constexpr int kIzmToch = 65;

struct AListSI {                // one measuring instrument
    int ID_SI = 0;
    double DAT_SOZD = 0;
    double DAT_IZM = 0;
    int ID_SIA = 0;
    QString COMP;
    int ID_U = 0;
    QString FIOUserK;
    int ID_H = 0;
    int ID_M = 0;
    int ID_NS = 0, ID_TS = 0, ID_KS = 0, ID_GR = 0, ID_KTS = 0, ID_VI = 0, ID_SP = 0, ID_MU = 0,
        ID_FR_OTV = 0, ID_SS = 0;
    QString PRIM;
    std::vector<AListIzmer> Izmer;
    std::vector<AListMetl> Metl;
    QString ZAV_NOM, PASPORT, INV_NOM, NOMEN_NOM;
    int ID_M_IZG = 0;
    int DAT_IZG = 0, DAT_EXPL = 0, DAT_ZAMEN = 0;
    double NACH_STOIM = 0;
    int DAT_POV = 0;
    int PERIOD = 0;
    double STOIM_POV = 0;
    int ID_M_POV = 0, ID_VP = 0, ID_MP = 0, ID_FR_POV = 0, ID_Z = 0;
    QString N_PROTOKL;
    int ID_VK = 0;
    QString N_KLEYMA;
    int ID_PR = 0;
    int DAT_REM = 0;
    int ID_M_REM = 0;
    double STOIM_REM = 0;
    QString OPIS_REM;
    int ID_R1 = 0, ID_R2 = 0, ID_R3 = 0;
    bool PROV_TO = false;
    std::array<bool, kSlotovTO> ISP_TO{};
    std::array<int, kSlotovTO> DAT_TO{};
    std::array<int, kSlotovTO> PER_TO{};
    std::array<int, kSlotovTO> DatSl_TO{};
    std::array<double, kSlotovTO> OBEM_TO{};
    std::array<double, kSlotovTO> STOIM_TO{};
    std::array<bool, kSlotovTO> Izm_TO{};
    int DAT_PoslTO = 0, Nom_PoslTO = 0;
    int DAT_BlizTO = 0, Nom_BlizTO = 0;
    int ID_FOT = 0;
    QString NAME_fl, NameVR_fl;
    int SIZE_fl = 0;
    std::vector<AListSpisFl> SpisFl;
    uint32_t Cvet = 0;
    bool Pokaz = true;
    QString Strih;
    bool ZagrPol = false;
    bool Izm = false;
    std::array<bool, kIzmToch> IzmToch{};
    QString Naim_SI, NmHoz, EmHoz;
    int PozLis = 0;
    QString Tip_SI, Kod_SI, GosR, Kat_SI, Vid_SI, Sfer_Prim, Mest_Izg;
    QString Nam_Parm;
    double N_predel = 0, V_predel = 0;
    QString Ed_Izm, Klass;
    uint16_t Kol_Izmr = 0;
    QString Mest_ust, Otvets, Mest_Pov, KodPov, VidPov, MetodPov;
    int DatSl_Pov = 0;
    QString FIO_Pov, Zakl_Pov, VidKleym, Sost_SI, Prich_Rem, Mest_Rem, Reserv1, Reserv2, Reserv3;
    int OTPEMAIL = 0;
    bool Udal = false;
};

using SpisokSI = Spisok<AListSI>;

struct AListSpr {               // one reference-list entry; all kinds live in SpisSpr
    int ID = 0;
    uint8_t tip = 0;
    int NOM = 0;
    QString NAME;
    QString COMP;
    double PREDEL = 0;
    uint32_t Cvet = 0;
    bool Pokaz = true;
};

struct AListHozn {              // one owner with the requisites of its organisation
    int ID_H = 0;
    uint8_t Lico = 0;
    QString KratNn, PolnNn;
    int ID_M = 0;
    QString DolzRuk, FIORuk, FIORukKr, DolzKL, FIOKL, FIOKLKr, Adres, Tel, Fax, Email, Bank,
        AdrBank, Scet, KScet, MFO, INN, KPP, BIK, OKVED, SvidReg, Prim;
    bool Izm = false;
};

struct AListParol {             // one user
    int ID_U = 0;
    int ROL = 0;
    int PRAVA = 0;
    int ID_M = 0;
    QString FIO;
};

struct TInDat {                 // a structure node or a card name template
    int ID = 0;
    std::array<int, 8> idNTK{};
    QString NAME;
};

struct AListDan {               // one field descriptor of the dictionary
    QString NameBD;
    QString Name;
    uint8_t Upr_Dan = 0;        // 0 not used, 1 optional, 2 ask, 3 required
    int TIP_SPR = 0;
    bool SvoiSpr = false;
    int Nom_Tabl = 0;
    uint8_t Tip = 0;            // 0 text, 1 integer, 2 date, 3 float
};

struct AListListV {             // one column of the instrument lists
    bool Chek = false;
    uint8_t tip = 0;
    uint8_t Virov = 0;
    uint8_t Tag = 0;
    QString Name;
    int Widh = 0;
};

// --- routines of the record model ---

void NovSI(AListSI &r, bool izm);
void KopirZapSI(AListSI &dest, const AListSI &src, bool withChildren);
std::unique_ptr<AListSI> NovayaKopiyaSI(const AListSI &src);   // NovSI + KopirZapSI with children
void OchistTO(AListSI &r);
void OchistSpisSI(SpisokSI &list);
template <class T> void OchistSpisok(Spisok<T> &list) { list.clear(); }
template <class T> void OchistSpisok(std::vector<T> &list) { list.clear(); }

QString KratkOpisSI(const AListSI &r);
void UstIzmToch(AListSI &r, bool value);
void PometIzmPole(AListSI &r, int slot);
bool SravnSI(AListSI &r, const AListSI &old);

QString NaitiNazvSpr(int kind, int id);
// While one lives, NaitiNazvSpr finds entries through a hash of SpisSpr taken when it was
// made (first match in list order, as the scan). For passes over a whole register; SpisSpr
// may gain entries meanwhile (they are not seen) but must not lose or change any.
class IndeksNazvSpr {
public:
    IndeksNazvSpr();
    ~IndeksNazvSpr();
    IndeksNazvSpr(const IndeksNazvSpr &) = delete;
    IndeksNazvSpr &operator=(const IndeksNazvSpr &) = delete;
};
void ZapolnNazvSI(AListSI &r);
void RaschDatTO(AListSI &r);
QString TekstPolyaSI(int n, const AListSI &r);

// Next-id bases for local ids; see the saver.
int MaxID_SI();
int MaxID_Istor();
int MaxID_Spr();     // also stored in PoslIDSpr
