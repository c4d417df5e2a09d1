#pragma once
// The user's settings (nastr.ini), each with its default, in the order of the file.
// RezhimBD, IDPolz, IDMestaPolz, the user's texts (FIOUser ... PAROLUser), PutDan and
// the column layout SpisKolonok live in app_state.h.
#include <QString>
#include <array>
#include <cstdint>

enum class TFontPitch : uint8_t { fpDefault, fpVariable, fpFixed };

struct TFontStyles {
    bool fsBold = false;
    bool fsItalic = false;
    bool fsUnderline = false;
    bool fsStrikeOut = false;
    bool operator==(const TFontStyles &) const = default;
};

struct TFon {               // the font of the main lists
    uint8_t Ch = 0;         // character set
    int Co = 0;             // colour
    int He = 0;             // height
    QString Na;             // name
    TFontPitch Pi = TFontPitch::fpDefault;
    int Si = 0;             // size
    TFontStyles St;
    bool operator==(const TFon &) const = default;
};

inline QString IPServer = QStringLiteral("127.0.0.1");
inline int PortServer = 3050;
inline QString FileBD;
inline uint8_t SortKolonka = 1;
inline uint8_t SortIzmObr = 0;
inline int ShirKol0 = 23;
inline TFon ShriftSI;
// The main window's place and size as last read or saved.
inline int OknoLeft = 50;
inline int OknoTop = 50;
inline int OknoHeight = 700;
inline int OknoWidth = 1100;
inline uint8_t Isp_zvuk = 1;
inline uint8_t PokHint = 1;
inline uint8_t Intelekt = 1;
inline uint8_t Zapoln_Var = 1;
inline uint8_t Kol_InvB = 0;
inline uint8_t Kol_Inv = 6;
inline uint8_t KolDnPredPov = 30;
inline uint8_t KolDnPredPovB = 1;
inline uint8_t IspColorListV = 1;
inline int PeredPovC = 65535;
inline int ProsrPovC = 255;
inline int PeredTOC = 16777164;
inline int ProsrTOC = 13408767;
inline uint8_t Pok_Pedpr = 1;
inline uint8_t KolCopChek = 1;
inline QString ImyaPrintera;
inline QString FailSpis, FailKart, FailGrafPov, FailGrafTO;
inline uint8_t PokVseIzmrB = 1;
inline uint8_t PokVseIzmr1 = 1;
inline uint8_t UdalNePovGod = 1;
inline uint8_t UdalNeTOGod = 1;
inline uint8_t CopyFlCopy = 1;
inline uint8_t DniOtkat = 180;
inline int Color_DniOtkat = 12639424;
inline uint8_t PoluSoob = 2;
inline uint8_t NomSkin = 7;
inline QString M_Nazva;
inline QString M_DolzRuk;
inline QString M_FIORuk;
inline QString M_FIORukKr;
inline QString M_Adres;
inline QString M_Tel;
inline QString M_Fax;
inline QString M_Email;
inline QString M_Bank;
inline QString M_AdrBank;
inline QString M_Scet;
inline QString M_KScet;
inline QString M_INN;
inline QString M_KPP;
inline QString M_BIK;
inline QString M_MFO;
inline QString M_OKVED;
inline QString M_SvidReg;
inline QString M_Prim;
inline uint8_t IspParol = 1;
inline uint8_t AutoCloseProg = 0;
inline uint8_t NaEkran = 1;
inline uint8_t AutoSohr = 0;
inline uint8_t AutoSohrM = 15;
inline uint8_t IspFontUmolt = 1;
inline uint8_t AutoZagr = 0;
inline uint8_t HranIstr = 1;
inline uint8_t SohrFotoDoc = 0;
inline uint8_t DatPoslProfIsp = 1;
inline uint8_t PokazVse = 1;
inline uint8_t IspStrih = 0;
inline uint8_t PrekSIHozn = 0;
inline uint8_t ObedShozSI = 1;
inline uint8_t SprKolZapDK = 0;
inline std::array<int, 16> VybrStroka{};    // [0] the remembered row of ListView1
inline uint8_t TolkoSvoiSpr = 0;
inline uint8_t PometUdalSI = 0;
inline uint8_t ZagrSIuskor = 1;
inline uint8_t ZaprRabProg = 0;
inline uint8_t SvorTray = 0;
inline uint8_t EmailPoverk = 0;
inline QString PNLogin;
inline QString PNParol;
inline QString PNEmail;
inline QString PNHost;
inline int PNPort = 465;
inline QString TekstEmail;
inline uint8_t SortKolonkaIstr = 0;
inline uint8_t SortObr = 0;
inline uint8_t PokPolZagr = 1;
inline uint8_t EmailSost = 0;
inline int8_t KorDTPov = 0;
inline uint8_t Zvezda = 0;
inline uint8_t IspStrihOtkrSI = 0;
inline uint8_t AutoBlok = 0;
inline int AutoBlokT = 120;
inline uint8_t UskorUpdateSI = 1;
inline uint8_t KolPovStroka = 3;

// Not stored in nastr.ini.
inline uint8_t Sort_Npr = 0;          // limits column sorts by the lower limit
inline QString AdresSaita;            // the maker's web host

// The database account; kept protected by the settings writer's password rule.
inline QString PolzBD = QStringLiteral("sysdba");
inline QString ParolBD = QStringLiteral("plovdinex");
