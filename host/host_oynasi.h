#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

namespace zumrak::host {

// The top-level window. It stays hidden until the application's root view has drawn its first
// frame, so the user never sees an empty window.
class HostOynasi : public QWidget {
    Q_OBJECT
public:
    explicit HostOynasi(QWidget* ota = nullptr);

    // Places the root view and shows the window once a frame of it exists.
    void joylash(QWidget* korinish);
    // Gives the placed root view back to its owner's end (null when none was placed).
    std::unique_ptr<QWidget> korinishniOl();

    static constexpr int kenglik = 1280;
    static constexpr int balandlik = 720;

private:
    QPointer<QWidget> _korinish;
};

}  // namespace zumrak::host
