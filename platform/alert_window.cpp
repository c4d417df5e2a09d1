/*
 * Messages are kept as a list of HTML strings and shown in one label, joined by line breaks and
 * set again after each change. The colours come from a style name through a fixed table. Showing
 * places the pop-up in the bottom right corner and can start a single-shot timer. The timeout and
 * a mouse press both just hide the window; stopping the timer and emitting closed() happen in
 * hideEvent.
 */
#include "platform/alert_window.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace platform {

namespace {
struct Look {
    const char *bg, *fg, *border;
};
// An unknown style name falls through to the last return and gets the terminal colours, so there
// is always a usable look.
Look lookFor(const QString &style)
{
    if (style == QLatin1String("asOffice2003Blue") || style == QLatin1String("asOffice2010Blue"))
        return {"#dbe8f8", "#102040", "#6591cd"};
    if (style == QLatin1String("asOffice2007Luna"))
        return {"#e3efff", "#15428b", "#8db2e3"};
    if (style == QLatin1String("asOffice2010Black"))
        return {"#3b3b3b", "#f0f0f0", "#111111"};
    if (style == QLatin1String("asOffice2010Silver") || style == QLatin1String("asOffice2013White"))
        return {"#ffffff", "#262626", "#ababab"};
    if (style == QLatin1String("asWindowsXP"))
        return {"#ffffe1", "#000000", "#0a246a"};
    if (style == QLatin1String("asWindowsVista") || style == QLatin1String("asWindows7"))
        return {"#f4f8fd", "#1e395b", "#7da2ce"};
    if (style == QLatin1String("asWindows8"))
        return {"#1e1e1e", "#ffffff", "#2d89ef"};
    return {"#000000", "#33ff33", "#33ff33"};   // asTerminal
}
} // namespace

AlertWindow::AlertWindow(QWidget *parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_label(new QLabel(this)), m_timer(new QTimer(this))
{
    // The alert must not take the keyboard focus from the window the user is typing in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(10, 8, 10, 8);
    m_label->setTextFormat(Qt::RichText);
    m_label->setWordWrap(true);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_label->setOpenExternalLinks(true);
    l->addWidget(m_label);
    m_timer->setSingleShot(true);
    m_timer->setInterval(8000);
    connect(m_timer, &QTimer::timeout, this, &QWidget::hide);
    setAlertStyle(QStringLiteral("asTerminal"));
}

void AlertWindow::addMessage(const QString &html)
{
    m_messages << html;
    refresh();
}

void AlertWindow::clearMessages()
{
    m_messages.clear();
    refresh();
}

void AlertWindow::setAlertStyle(const QString &style)
{
    m_style = style;
    const Look k = lookFor(style);
    setObjectName(objectName());
    // In a style sheet selector the "::" of a namespace is written "--".
    setStyleSheet(QStringLiteral("QWidget { background: %1; color: %2; } "
                                 "platform--AlertWindow { border: 1px solid %3; }")
                      .arg(QLatin1String(k.bg), QLatin1String(k.fg), QLatin1String(k.border)));
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(QLatin1String(k.bg)));
    p.setColor(QPalette::WindowText, QColor(QLatin1String(k.fg)));
    setPalette(p);
    setAutoFillBackground(true);
}

void AlertWindow::setAutoHide(int ms) { m_timer->setInterval(ms); }

void AlertWindow::showAlert(int ms)
{
    if (QScreen *s = QGuiApplication::primaryScreen()) {
        const QRect r = s->availableGeometry();
        // QRect::right() is left + width - 1. On an area 1920 wide starting at 0, a pop-up 300
        // wide goes to x = 1919 - 300 - 8 = 1611.
        move(r.right() - width() - 8, r.bottom() - height() - 8);
    }
    show();
    raise();
    if (ms > 0) {
        m_timer->setInterval(ms);
        m_timer->start();
    }
}

void AlertWindow::mousePressEvent(QMouseEvent *) { hide(); }

void AlertWindow::hideEvent(QHideEvent *e)
{
    QWidget::hideEvent(e);
    // A countdown left running after a click would hide an alert shown again shortly afterwards.
    m_timer->stop();
    emit closed();
}

void AlertWindow::refresh() { m_label->setText(m_messages.join(QStringLiteral("<br>"))); }

} // namespace platform
