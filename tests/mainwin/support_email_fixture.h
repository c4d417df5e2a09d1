/*
 * Gives the e-mail tests a fixed day, ready-made instrument records and a known set of mail
 * settings. The settings are globals, so SbrosEmail belongs at the start of a test, before records
 * are added.
 */
#pragma once
// Instruments and settings shared by the e-mail tests.
#include "core/app_state.h"
#include "core/clock.h"
#include "core/settings.h"
#include "core/mail/email_notices.h"

#include <QDate>
#include <memory>

inline const int kSegodnya = VDen(QDate(2026, 3, 10));
inline const double kStamp = kSegodnya + 0.625;   // 15:00

// The caller owns the record; nothing here adds it to the program's list.
inline std::unique_ptr<AListSI> NovSIEmail(int id, const QString &naim, const QString &hozn,
                                           const QString &email, int datSlPov, int period = 12,
                                           int otpEmail = 0)
{
    auto r = std::make_unique<AListSI>();
    r->ID_SI = id;
    r->Naim_SI = naim;
    r->NmHoz = hozn;
    r->EmHoz = email;
    r->DatSl_Pov = datSlPov;
    r->PERIOD = period;
    r->OTPEMAIL = otpEmail;
    r->Pokaz = true;
    return r;
}

// A fresh state with the gate open (owners attached, notices on, full mail settings).
inline void SbrosEmail()
{
    OstanovitEmail();
    SbrosSostoyaniya();
    // Assigned after the two resets, so that these values are the ones the test sees.
    PrekSIHozn = 1;
    EmailPoverk = 1;
    KolDnPredPov = 30;
    PNHost = QStringLiteral("127.0.0.1");
    PNPort = 465;
    PNLogin = QStringLiteral("vestln");
    PNParol = QStringLiteral("parol-smtp");
    PNEmail = QStringLiteral("robot@vestln.test");
    PNFailCA.clear();
    TekstEmail = QStringLiteral("Уважаемый владелец! <b>Напоминаем</b>:");
    // No pause between messages, so tests do not wait.
    PauzaEmailMs = 0;
}
