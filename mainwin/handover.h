#pragma once
// Network mode: handing an instrument over to another user, messages between
// users, who an instrument belongs to, and a free-text e-mail to its owner.
#include <QString>

class TAForm1;
struct Otvetstvennyi;

// "Передать СИ" of list view nom (1 or 2): the recipient picked, the server row
// handed over with a message, the register and both views brought in line.
void PeredatSI(TAForm1 *w, int nom);
// "Передать сообщение": the recipient and the text picked, the message stored.
void M_PeredSoobClick(TAForm1 *w);
// "Ответственный": who the instrument of the selected row of view nom belongs to.
void PM_VladelcClick(TAForm1 *w, int nom);
void PokazOtvetstv(const QString &name, int idU, int idM);
// The text of that box.
QString TekstOtvetstvennogo(const QString &name, const Otvetstvennyi &o);
// "Отправить E-mail владельцу" of view nom.
void EmailVladelcu(TAForm1 *w, int nom);
// The typed lines as the mail's HTML body: each line escaped and ended by "<br>".
QString TeloPismaVladelcu(const QString &stroki);

void PodklyuchitPeredachu(TAForm1 *w);
