// One viewer for each help file: a viewer started for a file that another
// viewer of the same user shows already hands over to it and ends, and the
// open one comes forward, as WinHelp's window did.
#ifndef UNMUDDLE_HELPVIEWER_VIEWER_INSTANCE_H
#define UNMUDDLE_HELPVIEWER_VIEWER_INSTANCE_H

#include <QString>

#include <functional>
#include <memory>

class QLocalServer;
class QLockFile;

class ViewerInstance {
public:
    // The file is the help file found (see FindHelpFile); runtimeDir is
    // $XDG_RUNTIME_DIR. Only there is the socket made: the shared temporary
    // folder would let another user take its name first.
    ViewerInstance(const QString &helpFile, const QString &runtimeDir);
    ~ViewerInstance();

    // Empty when there is no socket to use: no runtime folder (or one that
    // is not an absolute path to a folder), or no file.
    QString SocketPath() const { return path_; }

    // True when a viewer of this file answered and was asked to come
    // forward; this one then has nothing to show.
    bool HandOver();

    // Takes the socket for this viewer, calling comeForward whenever a later
    // one hands over. False, and nothing done, when there is no socket.
    bool Listen(std::function<void()> comeForward);

private:
    QString path_;
    std::unique_ptr<QLockFile> lock_;  // held from HandOver until Listen
    std::unique_ptr<QLocalServer> server_;
};

#endif
