/*
 * Runs whole installations inside a temporary home and checks the files, menu and desktop entries,
 * uninstall record and progress values they leave. Ustanovka joins a Dom with a packed installer;
 * a test may damage or replace that installer or its surroundings, then calls pusk and compares
 * the disk with what it expects. The failure test takes snapshots around the run to prove that
 * nothing changed. The remaining tests call the helpers for folder proposals, path checks, group
 * names and the language file directly.
 */
#include "installer/folder_proposal.h"
#include "installer/install.h"
#include "installer/payload.h"
#include "installer/product.h"
#include "installer/shortcuts.h"
#include "installer/support_installer.h"
#include "installer/uninstall_record.h"
#include "platform/key_store.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <unistd.h>

using namespace setup;
using namespace insttest;

namespace {

const QString kGruppa = QStringLiteral("Весталон 2.3");

// One installer in one private home. Because its Dom changes process-wide environment variables,
// tests that need several of these let one go out of scope before building the next.
struct Ustanovka {
    Dom dom;
    QString inst;
    QString ss;
    QList<int> gauge;

    explicit Ustanovka(int variant = 1)
    {
        inst = dom.koren() + QStringLiteral("/Setup_Vestln");
        ss = dom.home() + QStringLiteral("/Progs/") + kProdukt;
        Upakovat(inst, Soderzhimoe(variant));
    }
    // Runs the installer found at inst at the time of the call, so a test can rewrite that file
    // between two runs. The gauge is cleared first and therefore holds the values of the latest
    // run alone.
    ItogUstanovki pusk(bool menu = true, bool stol = true, const QString &gruppa = kGruppa)
    {
        ParamUstanovki p;
        p.ss = ss;
        p.Papka_Pusk = gruppa;
        p.Pusk_flag = menu;
        p.Yarlyk_flag = stol;
        p.ustanovshik = inst;
        gauge.clear();
        return Ustanov(p, [this](int v) { gauge << v; });
    }
    QString v(const QString &name) const { return ss + QLatin1Char('/') + name; }
    QString gruppa(const QString &name = {}) const
    {
        return dom.programmy() + QLatin1Char('/') + kGruppa + (name.isEmpty() ? QString() : QLatin1Char('/') + name);
    }
    QString stol() const { return dom.stol() + QLatin1Char('/') + kGruppa + QStringLiteral(".desktop"); }
    // Everything an installation may touch: the home (with the folder), the menus, the store.
    QMap<QString, QByteArray> vse() const { return Snimok(dom.koren()); }
};

} // namespace

class TestInstall : public QObject {
    Q_OBJECT
private slots:
    void installLaysOutFilesEntriesAndRecord()
    {
        Ustanovka u;
        const ItogUstanovki itog = u.pusk();
        QVERIFY2(itog.ok, qPrintable(itog.oshibka));
        QCOMPARE(itog.MP, u.v(QStringLiteral("Vestln")));

        const auto files = Soderzhimoe();
        for (const OpisanieSlota &s : kSloty) {
            const QString p = u.v(QLatin1String(s.imya));
            QCOMPARE(Prochitat(p), files.value(QLatin1String(s.imya)));
            // The executable bit must match the slot's flag in both directions: programs can be
            // started, and plain data files must not be executable.
            QCOMPARE(QFileInfo(p).isExecutable(), s.programma);
            QVERIFY(QFileInfo(p).permissions() & QFileDevice::ReadOther);
        }
        // Nothing but the shipped files: no temporary file is left behind.
        QCOMPARE(QDir(u.ss).entryList(QDir::Files | QDir::Hidden).size(), kKolSlotov);

        // The gauge climbs to 100 and never back.
        QVERIFY(!u.gauge.isEmpty());
        QCOMPARE(u.gauge.last(), 100);
        // is_sorted accepts equal neighbours, so reporting the same percentage twice is allowed
        // and only a step backwards fails.
        QVERIFY(std::is_sorted(u.gauge.begin(), u.gauge.end()));

        QCOMPARE(ChitatUninstallString(), u.v(QStringLiteral("Uninstall_Vestln")));
        QCOMPARE(platform::readKeyValue(kKlyuchUdaleniya, QStringLiteral("DisplayName")), kProdukt);
        QCOMPARE(ChitatGruppu(), kGruppa);

        // The group's three entries and the desktop entry, each starting its target in
        // the installation folder.
        const QStringList vGruppe = QDir(u.gruppa()).entryList(QDir::Files, QDir::Name);
        // The order is part of the comparison: sorting by name puts the Latin "Help" and
        // "Uninstall" before the Cyrillic name.
        QCOMPARE(vGruppe, (QStringList{QStringLiteral("Help Весталон 2.3.desktop"),
                                       QStringLiteral("Uninstall Весталон 2.3.desktop"),
                                       QStringLiteral("Весталон 2.3.desktop")}));
        auto e = ChitatZapis(u.gruppa(QStringLiteral("Весталон 2.3.desktop")));
        // The quotes belong to the expected value; they keep a path containing spaces together as
        // one argument.
        QCOMPARE(e.value(QStringLiteral("Exec")), QLatin1Char('"') + itog.MP + QLatin1Char('"'));
        QCOMPARE(e.value(QStringLiteral("Path")), u.ss);
        QCOMPARE(e.value(QStringLiteral("Name")), kGruppa);
        e = ChitatZapis(u.gruppa(QStringLiteral("Uninstall Весталон 2.3.desktop")));
        QCOMPARE(e.value(QStringLiteral("Exec")), QLatin1Char('"') + u.v(QStringLiteral("Uninstall_Vestln")) + QLatin1Char('"'));
        QCOMPARE(e.value(QStringLiteral("Name")), QStringLiteral("Uninstall Весталон 2.3"));
        e = ChitatZapis(u.gruppa(QStringLiteral("Help Весталон 2.3.desktop")));
        // The help page is a document, not a program, so its entry hands the path to xdg-open
        // instead of starting the file itself.
        QCOMPARE(e.value(QStringLiteral("Exec")), QStringLiteral("xdg-open \"") + u.v(QStringLiteral("Vest_help23.html")) + QLatin1Char('"'));
        e = ChitatZapis(u.stol());
        QCOMPARE(e.value(QStringLiteral("Exec")), QLatin1Char('"') + itog.MP + QLatin1Char('"'));
        QCOMPARE(e.value(QStringLiteral("Path")), u.ss);
        // The desktop folder was missing: that one level is made.
        QVERIFY(QFileInfo(u.dom.stol()).isDir());
    }

    void reinstallKeepsTheRegisterAndLeavesOneRecord()
    {
        Ustanovka u;
        QVERIFY(u.pusk().ok);
        // These three writes stand for what a user's work leaves in the folder between two
        // installations. The second run must keep all three texts even where the installer ships a
        // file of the same name.
        QVERIFY(Zapisat(u.v(QStringLiteral("danie.vn2")), "the user's register"));
        QVERIFY(Zapisat(u.v(QStringLiteral("nastr.ini")), "the user's settings"));
        QVERIFY(Zapisat(u.v(QStringLiteral("istoriy.ini")), "history"));

        // An upgrade from a newer installer into the same folder.
        QVERIFY(Upakovat(u.inst, Soderzhimoe(2)));
        const ItogUstanovki itog = u.pusk();
        QVERIFY2(itog.ok, qPrintable(itog.oshibka));
        QCOMPARE(Prochitat(u.v(QStringLiteral("danie.vn2"))), QByteArray("the user's register"));
        QCOMPARE(Prochitat(u.v(QStringLiteral("nastr.ini"))), QByteArray("the user's settings"));
        QCOMPARE(Prochitat(u.v(QStringLiteral("istoriy.ini"))), QByteArray("history"));
        // Variant 2 differs from variant 1 in its bytes, so this shows that the program really was
        // replaced while the user's files were kept.
        QCOMPARE(Prochitat(u.v(QStringLiteral("Vestln"))), Soderzhimoe(2).value(QStringLiteral("Vestln")));
        QVERIFY(QFileInfo(u.v(QStringLiteral("Vestln"))).isExecutable());
        // Three files were written by hand but the count grows by one, because two of them took
        // the place of shipped files and the third is extra.
        QCOMPARE(QDir(u.ss).entryList(QDir::Files | QDir::Hidden).size(), kKolSlotov + 1);
        const QByteArray store = Prochitat(platform::keyStorePath());
        // Counting in the raw store text catches a duplicate section or key that a lookup by name
        // would hide.
        QCOMPARE(store.count(("[" + kKlyuchUdaleniya + "]").toUtf8()), 1);
        QCOMPARE(store.count("UninstallString="), 1);
    }

    void shortcutOptions()
    {
        {
            // Start menu off: no group folder, but the desktop entry.
            Ustanovka u;
            QVERIFY(u.pusk(false, true).ok);
            QVERIFY(!QFileInfo::exists(u.gruppa()));
            QVERIFY(QFileInfo::exists(u.stol()));
            // The group name is recorded even when no group folder was made.
            QCOMPARE(ChitatGruppu(), kGruppa);
        }
        {
            // Both off: no entry and no group folder at all.
            Ustanovka u;
            QVERIFY(u.pusk(false, false).ok);
            QVERIFY(!QFileInfo::exists(u.gruppa()));
            // Dom leaves the desktop folder missing, so its absence here shows that the
            // installation did not create it needlessly.
            QVERIFY(!QFileInfo::exists(u.dom.stol()));
            QVERIFY(QFileInfo::exists(u.v(QStringLiteral("Vestln"))));
        }
        {
            // A group name that is no single folder is refused before anything is written.
            Ustanovka u;
            // One Ustanovka serves all four names: as long as each refusal writes nothing, the
            // next name starts from the same empty state. The cases are an empty name, blanks, a
            // path of two levels and the parent folder.
            for (const QString &g : {QString(), QStringLiteral("  "), QStringLiteral("a/b"), QStringLiteral("..")}) {
                const ItogUstanovki itog = u.pusk(true, true, g);
                QVERIFY(!itog.ok);
                QVERIFY(!QFileInfo::exists(u.ss));
            }
        }
    }

    // A failed installation says so, takes back what it wrote and writes no record.
    void failureTakesEverythingBack_data()
    {
        QTest::addColumn<QString>("what");
        QTest::newRow("damaged program in the payload") << "payload";
        QTest::newRow("installer cut short") << "cut";
        QTest::newRow("desktop folder is a file") << "desktop";
        QTest::newRow("key store cannot be written") << "store";
        QTest::newRow("a folder where a file goes") << "folder";
    }
    void failureTakesEverythingBack()
    {
        QFETCH(QString, what);
        // Each kind of damage is tried on an empty home and over a working installation. The first
        // round shows that new files and folders are removed, the second that replaced files
        // return.
        for (bool reinstall : {false, true}) {
            Ustanovka u;
            if (reinstall)
                QVERIFY(u.pusk().ok);
            if (what == QLatin1String("payload") || what == QLatin1String("cut")) {
                QByteArray b = Prochitat(u.inst);
                Paket p;
                QString e;
                QVERIFY(ChitatPaket(u.inst, &p, &e));
                if (what == QLatin1String("payload")) {
                    // The last slot that is always written, near its end.
                    const qsizetype at = qsizetype(p.smeshchenie(7)) - 3;
                    b[at] = char(b[at] ^ 1);
                } else {
                    // Bytes missing in the middle: the table no longer fits the file.
                    b.remove(qsizetype(p.nachalo) + 10, 20);
                }
                QVERIFY(Zapisat(u.inst, b));
            } else if (what == QLatin1String("desktop")) {
                // In the reinstall round the folder already exists with an entry in it and must go
                // before a file can take its name. In the first round there is nothing to remove.
                QDir(u.dom.stol()).removeRecursively();
                QVERIFY(Zapisat(u.dom.stol(), "not a folder"));
            } else if (what == QLatin1String("store")) {
                QFile::remove(platform::keyStorePath());
                QDir().mkpath(platform::keyStorePath());   // a folder in the store file's place
            } else if (what == QLatin1String("folder")) {
                QFile::remove(u.v(QStringLiteral("primer.xls")));
                // On an empty home mkpath also creates the installation folder and its parent,
                // which is why the check for a missing Progs folder below skips this case.
                QDir().mkpath(u.v(QStringLiteral("primer.xls")));
            }
            const QByteArray recordBefore = Prochitat(platform::keyStorePath());
            // Taken after the damage is done, so the damage counts as part of the starting state
            // and only changes made by the failing run show up.
            const auto before = u.vse();

            const ItogUstanovki itog = u.pusk();
            QVERIFY(!itog.ok);
            QVERIFY(!itog.oshibka.isEmpty());
            // Not one file more or less, nothing changed, old files back in place.
            const auto after = u.vse();
            // Keys are compared first so that a failure points to an extra or missing path. The
            // full comparison then covers contents and file permissions.
            QCOMPARE(after.keys(), before.keys());
            QVERIFY(after == before);
            QCOMPARE(Prochitat(platform::keyStorePath()), recordBefore);
            if (!reinstall) {
                if (what != QLatin1String("folder"))
                    QVERIFY(!QFileInfo::exists(u.dom.home() + QStringLiteral("/Progs")));
                QVERIFY(ChitatUninstallString().isEmpty());
            }
        }
    }

    // The expected proposal is the folder of the recorded uninstaller, less a last component equal
    // to the product name, with a closing slash. For example "/srv/Progs/Весталон
    // 2.3/Uninstall_Vestln" loses the file name, then the product folder, and leaves
    // "/srv/Progs/".
    void folderProposal_data()
    {
        QTest::addColumn<QString>("uninstallString");
        QTest::addColumn<QString>("proposed");
        const QString home = QStringLiteral("/home/u");
        QTest::newRow("no earlier installation") << "" << "/home/u/";
        QTest::newRow("earlier installation") << "/srv/Progs/Весталон 2.3/Uninstall_Vestln" << "/srv/Progs/";
        QTest::newRow("folder of another name") << "/srv/Progs/Vestln/Uninstall_Vestln" << "/srv/Progs/Vestln/";
        QTest::newRow("only a whole component is cut") << "/srv/Весталон 2.3 old/Uninstall_Vestln" << "/srv/Весталон 2.3 old/";
        QTest::newRow("the name inside the path stays") << "/srv/Весталон 2.3/x/Uninstall_Vestln" << "/srv/Весталон 2.3/x/";
        // Cutting the product folder here would leave just "/", so the home folder is proposed
        // instead.
        QTest::newRow("the root is no proposal") << "/Весталон 2.3/Uninstall_Vestln" << "/home/u/";
        QTest::newRow("relative value ignored") << "Весталон 2.3/Uninstall_Vestln" << "/home/u/";
        // Cleaning has to happen before the last component is compared: the path first becomes
        // "/srv/Progs/Весталон 2.3", and then the product name is cut.
        QTest::newRow("dot segments cleaned") << "/srv/a/../Progs//Весталон 2.3/Uninstall_Vestln" << "/srv/Progs/";
    }
    void folderProposal()
    {
        QFETCH(QString, uninstallString);
        QFETCH(QString, proposed);
        QCOMPARE(PredlozhitPapku(uninstallString, QStringLiteral("/home/u")), proposed);
    }

    void chosenFolder()
    {
        const QString home = QStringLiteral("/home/u");
        // BazaIzPuti returns the folder above the product folder without a closing slash, whether
        // or not the typed path already names the product. It also trims blanks and expands "~",
        // and an empty result marks a relative path as unusable.
        QCOMPARE(BazaIzPuti(QStringLiteral("/srv/Progs/Весталон 2.3"), home), QStringLiteral("/srv/Progs"));
        QCOMPARE(BazaIzPuti(QStringLiteral(" /srv/Progs/ "), home), QStringLiteral("/srv/Progs"));
        QCOMPARE(BazaIzPuti(QStringLiteral("~/Весталон 2.3"), home), home);
        QCOMPARE(BazaIzPuti(QStringLiteral("~"), home), home);
        QCOMPARE(BazaIzPuti(QStringLiteral("Progs"), home), QString());

        Dom dom;
        // ProveritPapku answers with an empty string when the folder is acceptable and with a
        // message otherwise. Levels that do not exist yet are no obstacle.
        QVERIFY(ProveritPapku(dom.home() + QStringLiteral("/new/deeper/") + kProdukt).isEmpty());
        QVERIFY(!ProveritPapku(QStringLiteral("relative")).isEmpty());
        QVERIFY(Zapisat(dom.home() + QStringLiteral("/file"), "x"));
        QVERIFY(!ProveritPapku(dom.home() + QStringLiteral("/file")).isEmpty());
        // A plain file higher up in the path is refused as well, since no folder can be created
        // beneath it.
        QVERIFY(!ProveritPapku(dom.home() + QStringLiteral("/file/") + kProdukt).isEmpty());
        QVERIFY(QFile::setPermissions(dom.home() + QStringLiteral("/file"), QFileDevice::ReadOwner));
        // Root ignores permission bits and could write into the folder anyway, so the check makes
        // sense for ordinary users only.
        if (::geteuid() != 0) {
            QDir().mkpath(dom.home() + QStringLiteral("/ro"));
            // Read and execute let the owner enter the folder but not create anything in it.
            QFile::setPermissions(dom.home() + QStringLiteral("/ro"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
            QVERIFY(!ProveritPapku(dom.home() + QStringLiteral("/ro/") + kProdukt).isEmpty());
        }
    }

    void groupNames()
    {
        // A leading dot is allowed as long as the name is more than "." or "..".
        for (const char *good : {"Весталон 2.3", "Метрология", "a b", ".hidden"})
            QVERIFY2(GruppaDopustima(QString::fromUtf8(good)), good);
        // The backslash is refused along with the slash, although Linux would accept it in a file
        // name.
        for (const char *bad : {"", " ", "/", "a/b", "a\\b", ".", ".."})
            QVERIFY2(!GruppaDopustima(QString::fromUtf8(bad)), bad);
    }

    void languageFile()
    {
        QTemporaryDir dir;
        for (int n : {0, 1, 2, 3}) {
            QVERIFY(ZapisatYazik(dir.path(), n));
            // The file is four bytes long, with the number in the first and zeros in the rest, so
            // 2 gives 02 00 00 00. The explicit length 4 is needed because QByteArray would
            // otherwise stop at the first zero.
            QCOMPARE(Prochitat(dir.filePath(QStringLiteral("yazik.txt"))), QByteArray("\0\0\0\0", 4).replace(0, 1, QByteArray(1, char(n))));
        }
        // A missing target folder makes the call fail; it is not created on the way.
        QVERIFY(!ZapisatYazik(dir.filePath(QStringLiteral("missing/folder")), 2));
    }
};

// The .moc include below is needed because a class with Q_OBJECT is defined in this .cpp file and
// not in a header.
QTEST_MAIN(TestInstall)
#include "test_install.moc"
