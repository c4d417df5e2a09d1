#pragma once
// The server parameters of the settings dialog and the rules of their connection.
#include <QString>
#include <cstdint>

struct ParamBD {
    QString server;
    int port = 3050;
    QString fail;     // the database file as typed (PutBazyDlyaSoedineniya resolves it)
    QString parol;    // the database account's password
    bool operator==(const ParamBD &) const = default;
};

// Opens a temporary connection of its own with p and closes it again; the
// program's connections are not touched. False with the server's reason.
bool ProveritSoedinenie(const ParamBD &p, QString *prichina);
// The parameters in force (IPServer, PortServer, FileBD, ParolBD), and setting them.
ParamBD TekParamBD();
void UstParamBDNastroek(const ParamBD &p);
// Apply connects only when network storage is chosen and either the mode in force
// is local or a parameter changed; otherwise the connections stay as they are.
bool NuzhnoPodklyuchenie(uint8_t rezhim, bool seti, const ParamBD &staryi, const ParamBD &novyi);
