#pragma once
// Sending one HTML mail over SMTP with implicit TLS (smtps://) through libcurl.
// The server certificate is always verified; a failure never throws, it returns
// false with the reason.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <atomic>

// Not stored in nastr.ini: an extra CA file (PEM) to trust besides the system store,
// for a mail server with its own certificate authority. Empty: the env var
// VESTLN_SMTP_CA, when set, else the system store only.
inline QString PNFailCA;

// The sender's display name; the main window keeps it equal to its caption.
inline QString ImyaOtpravitelyaPochty;

// Everything one mail needs, taken on the user-interface thread so that a worker
// never reads the settings while the settings dialog may change them.
struct NastroikiPochty {
    QString host;
    int port = 465;
    QString login;
    QString parol;
    QString otpravitel;         // sender address
    QString imyaOtpravitelya;   // sender display name
    QString failCA;
    int taimautSoedMs = 15000;  // connect
    int taimautVsegoMs = 120000; // whole transfer
};

NastroikiPochty TekNastroikiPochty();

// True when the message was handed to the server. The 3-argument form takes the
// current settings and runs on the user-interface thread (card, hand-over).
bool PoslatPismo(const QString &tema, const QString &telo, const QString &komu,
                 QString *prichina = nullptr);
bool PoslatPismo(const NastroikiPochty &n, const QString &tema, const QString &telo,
                 const QString &komu, QString *prichina = nullptr,
                 const std::atomic<bool> *otmena = nullptr);

// Pieces of the message, open for tests.
QByteArray KodirovatSlovo(const QString &text);     // RFC 2047 =?UTF-8?B?...?=, folded
QStringList RazobratAdresa(const QString &komu, QString *oshibka);
QByteArray SobratPismo(const NastroikiPochty &n, const QString &tema, const QString &telo,
                       const QStringList &adresa);
bool AdresPochtyGoden(const QString &adres);
// The rule PoslatPismo applies to its recipient text: at least 6 characters and
// every address of the list valid. False with the reason in *prichina.
bool AdresPoluchatelyaGoden(const QString &komu, QString *prichina = nullptr);
