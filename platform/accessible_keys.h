// Qt's bridge to a screen reader holds a copy of each key until the reader
// answers it, or for at most 100 ms, and frees none still held when the
// application goes. Before a program exits, its event loop runs on until no
// key has come for a while, so that every copy is answered; keys still
// coming (a person typing on) are waited for up to a second.
#ifndef UNMUDDLE_PLATFORM_ACCESSIBLE_KEYS_H
#define UNMUDDLE_PLATFORM_ACCESSIBLE_KEYS_H

#include <QAccessible>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QObject>
#include <QTimer>

#define KEYS_QUIET_MS 150  // no key for this long: every copy has been answered
#define KEYS_MOST_MS 1000  // however many keys still come

inline void DrainAccessibleKeys()
{
    if (!QAccessible::isActive() || QCoreApplication::instance() == nullptr)
        return;
    struct KeyWatch : QObject {
        int keys = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            keys += event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
            return false;
        }
    } watch;
    QCoreApplication::instance()->installEventFilter(&watch);
    QElapsedTimer since;
    since.start();
    do {
        watch.keys = 0;
        QEventLoop drain;
        QTimer::singleShot(KEYS_QUIET_MS, &drain, &QEventLoop::quit);
        drain.exec();
    } while (watch.keys > 0 && since.elapsed() < KEYS_MOST_MS);
    QCoreApplication::instance()->removeEventFilter(&watch);
}

#endif
