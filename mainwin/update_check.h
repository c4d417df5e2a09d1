#pragma once
// The update check: a worker fetches the maker's update list over HTTP, the main
// window's timer tells the user when a different release is out.
#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QThread>
#include <array>
#include <atomic>
#include <cstdint>

// 0 not started, 1 running, 2 up to date, 3 a newer release exists, 7 the download failed.
inline std::atomic<uint8_t> SostObnovl{0};
// News lines 1..5 of the last download ([0] unused).
inline std::array<QString, 6> SpisObnovl;

inline constexpr qsizetype kMaksRazmerObnovl = 64 * 1024;   // the list is a few lines
inline constexpr int kMaksDlinaNovosti = 250;

// The update list's address: "http://" + AdresSaita + "/download/obnovlenVestalon23.txt";
// empty when AdresSaita is no plain host (with an optional port).
QString AdresSpiskaObnovl();

// One byte per character (the answer read as Latin-1) re-read as Windows-1251.
QString PerekodWin1251(const QString &text);

struct RezultatObnovl {
    uint8_t sost = 1;                     // 1 (no usable date), 2 or 3
    std::array<QString, 6> novosti;       // [1..5]
};
// Reads the answer as the update list against the program's release date.
RezultatObnovl RazobratSpisokObnovl(const QByteArray &otvet, const QString &dataVersii);

// One HTTP GET of the list. False with *prichina on any failure, an HTTP error,
// an answer over kMaksRazmerObnovl or a stop (otmena set or the calling thread
// asked to stop).
bool ZagruzitSpisokObnovl(const QString &url, const std::atomic<bool> *otmena, QByteArray *otvet,
                          QString *prichina, long taimautSoedSek = 10, long taimautSek = 30);

// The notice text shown when a newer release exists.
QString TekstUvedomleniyaObnovl(const std::array<QString, 6> &novosti);

class QTimer;
// The tick of TimerObnovlen: stops the timer once a check has begun; starts the
// worker (kept in potok) while none has; shows the notice when a newer release exists.
void TikObnovl(QTimer *timer, QPointer<QThread> &potok);

// Back to "not started" with no news (tests).
void SbrosObnovl();

class TThread_Obnovl : public QThread {
    Q_OBJECT
public:
    explicit TThread_Obnovl(const QString &url);   // starts at once
    ~TThread_Obnovl() override;                    // stops and waits

    std::atomic<bool> Otmena{false};

protected:
    void run() override;

private:
    QString adres;
};
