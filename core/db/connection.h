#pragma once
// Network mode: the two connections to the Firebird database, the server clock,
// the small writers several windows share and the export of stored files.
// Every routine here lets a database error pass to its caller as OshibkaBD.
//
// How core/db reports errors at its edge: a routine the windows or the rest of core call
// returns false (or its count of failures) with the reason in *oshibka, ready for a box;
// it never shows one. OshibkaBD is the inside form: the query runner below throws it and
// the steps of a routine let it pass, until the routine's ZashchitaBD (guard.h) or its own
// catch turns it into that result. Where false already means "none" (no row, nothing
// stored), *oshibka is cleared on entry and a failure is the false with a reason. The
// reason is the server's text alone, never the statement (ZashchitaBD logs the statement).
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <stdexcept>

struct OshibkaBD : std::runtime_error {
    using std::runtime_error::runtime_error;
    // The statement and the driver's text apart: messages show the reason only.
    // svyaz: the server could not be reached (the connection did not open or was lost).
    OshibkaBD(const QString &zapros, const QString &prichina, bool svyaz = false);
    // The driver's (or the program's) reason, without the statement.
    QString prichina() const;
    bool svyaz() const { return svyaz_; }

private:
    QString prichina_;
    bool svyaz_ = false;
};

// The refresh stamps of the current user (see the change watcher).
inline double DatIzmPolz = 42640.0;
inline double DatObnovSI = 43005.0;
inline void SbrosShtampovPolz() { DatIzmPolz = 42640.0; DatObnovSI = 43005.0; }

// Names of the connections: the first belongs to the user-interface thread.
inline const QString kFDConnection1 = QStringLiteral("FDConnection1");

// Where a connection goes.
struct ParamSoed {
    QString baza;       // database file on the server
    QString server;     // host name or address
    int port = 3050;
    QString polz;
    QString parol;
};

// Sets the first connection to the given database and server (closing and
// reopening it) and the second to the settings FileBD and IPServer. The port,
// user and password are the settings PortServer, PolzBD, ParolBD. A failing
// open throws.
void UstParamBD(const QString &baza, const QString &server);
// Opens the first connection with the settings; throws when it fails.
void OtkrSoedinenie();
void ZakrSoedinenie();       // closes the first connection
// The first connection (user-interface thread only). In network mode it opens
// with the settings when a statement first needs it, and again after it was
// closed or lost; a failed open leaves it closed, OshibkaSoedineniya() says why,
// and the statements run on it fail with that reason.
QSqlDatabase Soedinenie1();
QString OshibkaSoedineniya();
// Text 250 with the driver's reason beneath, for a box.
QString TekstOshibkiSoedineniya(const QString &prichina);
ParamSoed ParamSoedineniya2();

// The second connection: opened in the thread that uses it and closed when
// the object goes away. While it lives, the statements of this thread that
// need the server (the clock among them) run on it.
class Soedinenie2 {
public:
    Soedinenie2();           // throws when the open fails
    ~Soedinenie2();
    Soedinenie2(const Soedinenie2 &) = delete;
    Soedinenie2 &operator=(const Soedinenie2 &) = delete;
    QSqlDatabase db() const;
    static Soedinenie2 *tekushee();   // of the calling thread, or null
private:
    QString imya_;
};

// The connection of the calling thread: the first on the user-interface
// thread, the thread's own second one elsewhere. Throws when there is none.
QSqlDatabase SoedinenieTekPotoka();

// The shared transaction of the first connection (FDTransaction1). Writers
// outside it commit each statement at once.
void NachatTranzakciyu();
void PodtverditTranzakciyu();
void OtkatitTranzakciyu();
bool VTranzakcii();

// Runs a statement with bound values (":f0", ":f1" ... in order; a null QVariant
// binds SQL null) on the given connection and returns the query positioned
// before its first row. A changing statement outside the shared transaction is
// committed before this returns (its query is then inactive). Throws on failure.
QSqlQuery VypolnitZapros(QSqlDatabase db, const QString &sql, const QVariantList &param = {});
// For "insert ... returning" and the like: the values of the returned row
// (empty when none), the change committed unless the shared transaction is open.
QVariantList VypolnitVernut(QSqlDatabase db, const QString &sql, const QVariantList &param = {});
// The first column of the first row, or an invalid QVariant when there is no row.
QVariant ZnachenieZaprosa(QSqlDatabase db, const QString &sql, const QVariantList &param = {});

// The server's clock on the day scale, read on the given connection.
bool VremyaIzBD(QSqlDatabase db, double &vremya);
// The keep-alive: in network mode one server-time query on the calling thread's
// connection (opened when needed). False when the server did not answer.
bool ProvSvyaz();
// Whether stamps come from the server: network mode and a server that is not
// this machine's 127.0.0.1.
bool NuzhnoVremyaServera();
// Installs the clock of this module as the source of TekVremya: the server's
// time when NuzhnoVremyaServera(), on the calling thread's connection, the
// local clock otherwise and whenever the server does not answer.
void UstVremyaServera();

// Writers.
void ZapisDatIzm(double stamp);
void IzmSpr();
using RekvizityMesta = std::array<QString, 19>;   // NAZVA ... PRIM in column order
int DobavMesto(uint8_t kind, const RekvizityMesta &t);
void IzmMesto(int id, const RekvizityMesta &t);
int KolFailov();
// Writes the current user's photographs and documents into PutFiles.
void VigruzFaili(bool stopGauge);
// The file name a stored file is exported under: NAME_VR when it has 5 or more
// characters, else NAME; only its last path component; empty when unusable.
QString ImyaFailaVigruzki(const QString &nameVr, const QString &name);

// A connection of its own under `imya`, opened with the parameters; for a worker
// that closes and removes it itself. Invalid (not open) when the open failed.
QSqlDatabase OtkrytOtdelnoe(const QString &imya, const ParamSoed &p);
