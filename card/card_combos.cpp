// The card's combo-filling threads: starting them with a copy of the lists they
// read, putting each finished list into its combo, and stopping them on close.
#include "card/card_form.h"
#include "card/card_pending.h"

#include "core/admin_params.h"
#include "core/app_state.h"
#include "core/combo_threads.h"

#include <QComboBox>
#include <QPointer>
#include <QSignalBlocker>

namespace {
QComboBox *Slot(const TAForm2 *w, int slot)
{
    return slot >= 0 && slot < int(w->TablCombo.size()) ? w->TablCombo[size_t(slot)] : nullptr;
}

// Replaces the items in one update. The typed or loaded text stays, and no change
// handler runs: filling the list is not a choice of the user.
void ZamenitPunkty(QComboBox *c, const QStringList &items)
{
    const QString tekst = c->currentText();
    const QSignalBlocker b(c);
    c->setUpdatesEnabled(false);
    c->clear();
    c->addItems(items);
    c->setCurrentIndex(-1);
    if (c->isEditable())
        c->setEditText(tekst);
    c->setUpdatesEnabled(true);
}

void StopIUdalit(QPointer<QThread> &p)
{
    QThread *t = p.data();
    p = nullptr;
    if (!t)
        return;
    // A finished thread is only freed: a stop would also reach the running ones
    // through the shared flag.
    if (!t->isFinished()) {
        if (auto *pc = qobject_cast<PotokCombo *>(t)) {
            pc->ostanovitIZhdat();
        } else {
            t->requestInterruption();
            t->wait();
        }
    }
    delete t;
}

OtdatSpisok Priem(TAForm2 *w)
{
    QPointer<TAForm2> okno(w);
    return [okno](const SpisokCombo &s) {
        if (okno)
            okno->PrimenitSpisokCombo(s);
    };
}
} // namespace

void TAForm2::PrimenitSpisokCombo(const SpisokCombo &s)
{
    QComboBox *c = Slot(this, s.cel);
    QComboBox *c2 = s.cel2 >= 0 ? Slot(this, s.cel2) : nullptr;
    if (!c || (s.cel2 >= 0 && !c2))
        return;
    // Reference combos take a list only while still empty (a pair: both empty),
    // so a combo the user already opened is never refilled under the cursor.
    if (s.tolkoPustye && (c->count() > 0 || (c2 && c2->count() > 0)))
        return;
    ZamenitPunkty(c, s.items);
    if (c2)
        ZamenitPunkty(c2, s.items2);
}

void ZapuskZagrCombo(TAForm2 *w, int zapros)
{
    if (!w)
        return;
    if (zapros == kZaprosVseKarty) {
        StopIUdalit(w->PotokZagrCombo);
        w->PotokZagrCombo = new TThread_ZagrCombo(zapros, QString(),
                                                  SnimokDlyaCombo(zapros, QString(), IzmenNTK_SIA != 0,
                                                                  RezhimKart),
                                                  w, Priem(w));
        return;
    }
    // Single combos: the timer asks every 100 ms while the button is held, so
    // finished threads are freed here and a request already running is not repeated.
    auto &spisok = w->PotokZagrCombo1;
    for (auto it = spisok.begin(); it != spisok.end();) {
        QThread *t = it->data();
        if (t && t->isFinished()) {
            delete t;
            it = spisok.erase(it);
        } else if (!t) {
            it = spisok.erase(it);
        } else {
            ++it;
        }
    }
    for (const QPointer<QThread> &p : spisok)
        if (auto *pc = qobject_cast<PotokCombo *>(p.data()); pc && pc->zapros() == zapros)
            return;
    spisok.push_back(new TThread_ZagrCombo(
        zapros, QString(), SnimokDlyaCombo(zapros, QString(), IzmenNTK_SIA != 0, RezhimKart), w, Priem(w)));
}

void ZapuskZagrComboV(TAForm2 *w)
{
    if (!w)
        return;
    StopIUdalit(w->PotokZagrComboV);
    w->PotokZagrComboV = new TThread_ZagrComboV(0, SnimokDlyaCombo(0, QString()), w, Priem(w));
}

void OstanovitZagrCombo(TAForm2 *w)
{
    if (!w)
        return;
    // Every thread is asked to stop before any is awaited.
    StopZagrCombo = true;
    for (QPointer<QThread> *p : {&w->PotokZagrCombo})
        if (auto *pc = qobject_cast<PotokCombo *>(p->data()))
            pc->ostanovit();
    for (QPointer<QThread> &p : w->PotokZagrCombo1)
        if (auto *pc = qobject_cast<PotokCombo *>(p.data()))
            pc->ostanovit();
    StopIUdalit(w->PotokZagrCombo);
    for (QPointer<QThread> &p : w->PotokZagrCombo1)
        StopIUdalit(p);
    w->PotokZagrCombo1.clear();
    StopZagrComboV = true;
    StopIUdalit(w->PotokZagrComboV);
}
