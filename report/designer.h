#pragma once
// The lean report designer: a tree of pages, bands and objects with their properties.
// Works on a copy; Apply hands the edited template to the report.
#include "report/prepared.h"

#include <QDialog>

class QTreeWidget;
class QTreeWidgetItem;
class QStackedWidget;
class QLineEdit;
class QDoubleSpinBox;
class QSpinBox;
class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QLabel;

namespace report {

class ReportObject;

class DesignerWindow : public QDialog {
    Q_OBJECT
public:
    DesignerWindow(ReportObject *report, QWidget *parent = nullptr);
    Template &work() { return work_; }
    // Selection by indexes (-1: none); used by the window and by tests.
    void select(int page, int band = -1, int item = -1);
    void addBand(BandType t);
    void addItem(ObjectKind k);
    void deleteSelected();
    void moveSelected(int delta);
    void apply();   // template into the report, then Accepted
    // The page as the designer draws it: bands stacked with their names, objects with
    // their raw texts.
    static PreparedPage designView(const Page &p);

private:
    void rebuildTree();
    QString label(int page, int band, int item) const;
    void loadForm();
    void storeForm();
    void onTreeSelection();
    bool saveAs();
    bool openFile();
    ReportObject *report_;
    Template work_;
    int page_ = 0, band_ = -1, item_ = -1;
    bool loading_ = false;
    void refreshView();
    QTreeWidget *tree_ = nullptr;
    QLabel *view_ = nullptr;
    QStackedWidget *stack_ = nullptr;
    QComboBox *bandTypeBox_ = nullptr;
    // page form
    QLineEdit *pName_;
    QDoubleSpinBox *pW_, *pH_, *pML_, *pMT_, *pMR_, *pMB_;
    QComboBox *pOrient_;
    // band form
    QLineEdit *bName_, *bDataSet_;
    QComboBox *bType_;
    QDoubleSpinBox *bHeight_;
    QCheckBox *bVisible_, *bNewPage_;
    QSpinBox *bRows_;
    // item form
    QLineEdit *iName_, *iFont_, *iFrame_;
    QDoubleSpinBox *iL_, *iT_, *iW_, *iH_, *iSize_, *iLineW_;
    QCheckBox *iVisible_, *iBold_, *iItalic_, *iUnder_, *iWrap_;
    QComboBox *iAlign_, *iVAlign_, *iStretch_;
    QSpinBox *iMaxLen_;
    QPlainTextEdit *iText_;
};

} // namespace report
