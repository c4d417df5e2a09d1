#pragma once
// The payload the installer carries behind its own program image:
//   [program image][zeros up to a multiple of 512][slot 1]...[slot n][table][footer]
// The slots are the shipped files, raw and back to back, in the fixed order below.
// The table gives each slot's name, size, block size, block count and BLAKE2b hash;
// the 32-byte footer ends the file with a mark, where the slots start, their total
// size and the table's size, so the installer finds everything from its own end.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

namespace setup {

// The slots in their fixed order. `programma`: installed with run bits.
// `sohranyat`: a file of the user's own (the register, the settings) that an installation
// into a folder already holding it keeps.
struct OpisanieSlota {
    const char *imya;
    bool programma = false;
    bool sohranyat = false;
};
inline constexpr OpisanieSlota kSloty[] = {
    {"Vestln", true, false},           // the program (MP)
    {"Uninstall_Vestln", true, false}, // the uninstaller
    {"Vest_help23.html", false, false},
    {"VestSI23_rus.lng", false, false},
    {"primer.xls", false, false},
    {"Russian.frc", false, false},
    {"Ukrainian.frc", false, false},
    {"danie.vn2", false, true},        // the register of a first start
    {"nastr.ini", false, true},        // the settings of a first start
};
inline constexpr int kKolSlotov = int(sizeof(kSloty) / sizeof(kSloty[0]));

inline constexpr uint32_t kRazmerBloka = 16384;   // bytes copied per gauge step
inline constexpr int kVyravnivanie = 512;         // the slots start on this boundary
inline constexpr int kRazmerKontsovki = 32;       // the footer
inline constexpr int kRazmerHesha = 32;           // BLAKE2b-256

struct Slot {
    QString imya;
    uint64_t razmer = 0;
    uint32_t razmerBloka = 0;
    uint64_t kolBlokov = 0;     // the last block may be short
    QByteArray hesh;
};

struct Paket {
    QString fail;               // the installer's own file
    uint64_t nachalo = 0;       // offset of the first slot
    std::vector<Slot> sloty;
    uint64_t vsegoBlokov() const;
    uint64_t smeshchenie(int slot) const;   // offset of a slot's first byte
};

// Finds and checks the table at the end of the file. False, with the reason, when the
// file is no complete installer (cut short, damaged, or the bare program image).
bool ChitatPaket(const QString &path, Paket *out, QString *error);

// The build's step: the program image, padded, then the slots read from `papka` in
// their fixed order, then the table and the footer, written to `out` with run bits.
bool UpakovatUstanovshik(const QString &obraz, const QString &papka, const QString &out, QString *error);

// The gauge: the whole percentage of the blocks copied; 100 when there are none.
int ProcentBlokov(uint64_t sdelano, uint64_t vsego);

// A running BLAKE2b-256 over the bytes of one slot.
class Hesh {
public:
    Hesh();
    void dobavit(const char *data, qsizetype n);
    QByteArray itog();
private:
    alignas(64) unsigned char state_[384];
};

} // namespace setup
