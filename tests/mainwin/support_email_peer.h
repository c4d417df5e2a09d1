#pragma once
// Reading what the SMTPS test responder received, and settings that point at it.
#include "core/mail/email_send.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QtTest/QtTest>

struct PoluchennoePismo {
    QString file;
    QString envelopeFrom;
    QStringList envelopeTo;
    QMap<QByteArray, QByteArray> headers;   // lower-case name -> unfolded raw value
    QString subject;                        // decoded
    QString from;                           // decoded
    QString body;                           // decoded
};

bool PeerZapushchen();
// The responder's settings, sender "robot@vestln.test".
NastroikiPochty NastroikiPeer();
// The same into the program's settings (PNHost, PNPort, ...).
void UstanovitNastroikiPeer();
// Every stored message with an envelope recipient that contains `teg`.
QList<PoluchennoePismo> PismaSTegom(const QString &teg);
QString DekodirovatZagolovok(const QByteArray &value);
QString NovyiTeg();

// End-to-end tests need the responder: skipped when it is not running, failed in CI.
#define TREBUETSYA_PEER()                                                                  \
    do {                                                                                   \
        if (!PeerZapushchen()) {                                                           \
            if (qEnvironmentVariableIsSet("CI"))                                           \
                QFAIL("VESTLN_SMTPS_PORT is not set: the SMTPS test responder is not running"); \
            QSKIP("VESTLN_SMTPS_PORT is not set (start scripts/peer-smtps.sh)");           \
        }                                                                                  \
    } while (0)
