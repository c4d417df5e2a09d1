#pragma once
// The start-up's plain logic: the two reads of yazik.txt, the watcher interval,
// the window title and the warning passes over the due instruments.
#include <QString>
#include <functional>

// Binary form: up to 4 bytes as a little-endian number; -1 when the file is missing.
qint64 ChitatYazikChislo(const QString &path);

// Change-watcher interval in ms for n loaded instruments, bounded to 15..60 s.
int IntervalNablyudatelya(int kolSI);

// The main window's title from the enterprise name e (network mode), the own
// enterprise setting and the user's full name.
QString SostavitZagolovok(QString e, const QString &mNazva, const QString &fioUser);

struct ItogPredupr {
    int prosrPov = 0;       // verification overdue
    int prosrTO = 0;        // maintenance overdue
    int zamena = 0;         // due for replacement
};

// Fills SpisSI2 with copies of the due instruments, running the three passes in order.
// The boxes for each non-zero counter are shown by `soobshit` (counter, text number)
// right after its pass, as the window needs them in that order.
ItogPredupr PreduprProhody(double now, const std::function<void(int kol, int tekst)> &soobshit);
