#pragma once
// A desktop alert: a frameless top-most pop-up with rich-text messages that hides
// itself after a while. Its look follows a style name (see alertStyleForSkin).
#include <QStringList>
#include <QWidget>

class QLabel;
class QTimer;

namespace platform {

class AlertWindow : public QWidget {
    Q_OBJECT
public:
    explicit AlertWindow(QWidget *parent = nullptr);

    void addMessage(const QString &html);
    void clearMessages();
    QStringList messages() const { return m_messages; }

    void setAlertStyle(const QString &style);
    QString alertStyle() const { return m_style; }

    // Shows the pop-up at the bottom right of the screen; hides after `ms` (0: stays).
    void showAlert(int ms = 8000);
    void setAutoHide(int ms);

signals:
    void closed();

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void hideEvent(QHideEvent *e) override;

private:
    void refresh();

    QLabel *m_label;
    QTimer *m_timer;
    QStringList m_messages;
    QString m_style;
};

} // namespace platform
