#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace zumrak::host {

// The top-level window. It stays hidden until the application's root view is built and laid
// out, so the user never sees an empty or half-built window.
class HostOynasi : public QWidget {
    Q_OBJECT
public:
    explicit HostOynasi(QWidget* ota = nullptr);

    // Places the root view and shows the window; `birinchiKadr` runs once its first frame has
    // been drawn.
    void joylash(QWidget* korinish, std::function<void()> birinchiKadr = {});
    // Gives the placed root view back to its owner's end (null when none was placed).
    std::unique_ptr<QWidget> korinishniOl();

    static constexpr int kenglik = 1280;
    static constexpr int balandlik = 720;

private:
    QPointer<QWidget> _korinish;
};

}  // namespace zumrak::host
