#pragma once
// The two instrument lists of the main window: a table model over a view list
// (rows filled on demand, only for the rows a view paints), the columns of the
// layout, row colours, column sorting, row selection and the look routines.
#include "core/records.h"

#include <QAbstractTableModel>
#include <QFont>
#include <vector>

class QTableView;
class TAForm1;

// Row where the next search step starts (the search commands read it).
inline int PoiskTek = 0;

struct KolonkaSpiska {
    QString name;
    int tag = -1;      // -1: the row-number column
    int virov = 0;     // 1 centre, 2 right, other left
    int min = 30;
    int max = 900;
};

class SpisokModel : public QAbstractTableModel {
    Q_OBJECT
public:
    SpisokModel(SpisokSI &spisok, QObject *parent = nullptr);

    SpisokSI &spisok() const { return m_spisok; }

    // The view holds only a row count, set by the list builders.
    void ustKolichestvo(int n);
    int kolichestvo() const { return m_kolvo; }
    // Brings the row count to the list's size when something appended to the list or
    // took rows off its end without telling the view; true when it changed.
    bool sverit();
    // The row's texts changed (after the card or a rollback): the view paints it anew.
    void obnovitStroku(int row);

    void ochistitKolonki();
    int dobavitKolonku(const KolonkaSpiska &k);   // index of the new column
    const std::vector<KolonkaSpiska> &kolonki() const { return m_kolonki; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    // Rows can be dragged within their own view (the drop moves the instrument).
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Rows asked for since the last reset of the counters (tests and the benchmark).
    void sbrosStatistiki() const;
    int minStroka() const { return m_min; }
    int maxStroka() const { return m_max; }
    long zaprosov() const { return m_zaprosov; }

private:
    const AListSI *zapis(int row) const;

    SpisokSI &m_spisok;
    std::vector<KolonkaSpiska> m_kolonki;
    int m_kolvo = 0;
    mutable int m_min = -1, m_max = -1;
    mutable long m_zaprosov = 0;
};

SpisokModel *ModelSpiska(QTableView *view);
// Models, header clicks, clicks and the popup handlers of both views.
void PostroitSpiski(TAForm1 *w);

// view: 1 ListView1, 2 ListView2.
QTableView *ListView(int view);
SpisokSI &SpisokVida(int view);

void UstKolonku(int n, QTableView *view, const QString &caption, int virov, int min, int max,
                int width);
// Rebuilds the columns of both views from SpisKolonok.
void UstKolonki(TAForm1 *w);

void SortSpisok(int kolonka, QTableView *view, SpisokSI &list);
void VibrStroku(int row, int view, bool beep);
void VyborSI(int &zapStroka, QTableView *view, SpisokSI &list);
int VybrannayaStroka(QTableView *view);     // -1 when none
AListSI *TekSI(int row, bool flag = false);

// Sets the row count of a view and repaints it.
void UstKolichestvoStrok(int view, int n);
void ZapolnSpisok1(bool nazv);
void ObnovSpisok2(bool nazv);
// Status text "Строка n из m".
QString TekstStroki(int row, int kolvo);
// The status bar's row text of a view, when that view is on the active tab.
void ObnovitTekstStroki(int view);
// Both views' row counts follow their lists (see SpisokModel::sverit).
void SveritKolichestvo();

// The stored list font ShriftSI over a base font (charset has no meaning here).
QFont ShriftSpiskov(const QFont &baza);
// Applies ShriftSI to both lists, or the window's font when IspFontUmolt is on.
void UstShrift();
void UstSkin(int n);
void UstPanelv2();
void RazmerFiltrov();
void AdvAlertWindow1Close();
