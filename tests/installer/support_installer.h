#pragma once
// A home of its own for each installer test (HOME and the XDG folders in a temporary
// folder) and small installers packed from made-up files.
#include <QByteArray>
#include <QMap>
#include <QString>
#include <QTemporaryDir>

namespace insttest {

class Dom {
public:
    Dom();
    ~Dom();
    Dom(const Dom &) = delete;
    Dom &operator=(const Dom &) = delete;

    QString koren() const { return dir_.path(); }
    QString home() const { return koren() + QStringLiteral("/home"); }
    QString data() const { return koren() + QStringLiteral("/data"); }
    QString config() const { return koren() + QStringLiteral("/cfg"); }
    QString programmy() const { return data() + QStringLiteral("/applications"); }
    QString stol() const { return home() + QStringLiteral("/Desktop"); }

private:
    QTemporaryDir dir_;
    QMap<QByteArray, QByteArray> old_;
    QMap<QByteArray, bool> had_;
};

// The contents of the slots by name, each a little different per `variant`.
QMap<QString, QByteArray> Soderzhimoe(int variant = 1);

// Packs an installer into `path` from a made-up program image and the contents.
bool Upakovat(const QString &path, const QMap<QString, QByteArray> &soderzhimoe, int razmerObraza = 1000);

QByteArray Prochitat(const QString &path);
bool Zapisat(const QString &path, const QByteArray &data);

// Every file under a folder with its contents (and "/" marking folders), for
// comparing a tree before and after.
QMap<QString, QByteArray> Snimok(const QString &papka);

// The lines "key=value" of a desktop entry.
QMap<QString, QString> ChitatZapis(const QString &path);

} // namespace insttest
