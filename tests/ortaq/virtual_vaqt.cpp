#include "ortaq/virtual_vaqt.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>

namespace zumrak::sinov {

VirtualVaqt::VirtualVaqt(QDateTime boshi) : _boshi(std::move(boshi)) {}

TaymerRaqami VirtualVaqt::qosh(qint64 ms, qint64 oraliq, std::function<void()> ish) {
    const TaymerRaqami r = yangiRaqam();
    _taymerlar.emplace(r, T{_ms + std::max<qint64>(0, ms), oraliq, std::move(ish)});
    return r;
}

TaymerRaqami VirtualVaqt::birMarta(qint64 ms, std::function<void()> ish) {
    return qosh(ms, 0, std::move(ish));
}

TaymerRaqami VirtualVaqt::davriy(qint64 ms, std::function<void()> ish) {
    // A zero period would never let time move on.
    return qosh(ms, std::max<qint64>(1, ms), std::move(ish));
}

void VirtualVaqt::bekor(TaymerRaqami raqam) { _taymerlar.erase(raqam); }

bool VirtualVaqt::faolmi(TaymerRaqami raqam) const { return _taymerlar.contains(raqam); }

void VirtualVaqt::hammasiniBekor() {
    const auto taymerlar = std::exchange(_taymerlar, {});
}

void VirtualVaqt::hodisalarniYurgiz() {
    for (int i = 0; i < 10000; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto* d = QAbstractEventDispatcher::instance();
        if (!d || !d->processEvents(QEventLoop::AllEvents)) break;
    }
}

void VirtualVaqt::oldinga(qint64 ms) {
    const qint64 oxiri = _ms + ms;
    hodisalarniYurgiz();
    for (;;) {
        // Earliest due timer; map order (timer number) breaks ties by the order they were set.
        auto eng = _taymerlar.end();
        for (auto it = _taymerlar.begin(); it != _taymerlar.end(); ++it)
            if (it->second.qachon <= oxiri && (eng == _taymerlar.end() || it->second.qachon < eng->second.qachon))
                eng = it;
        if (eng == _taymerlar.end()) break;
        _ms = std::max(_ms, eng->second.qachon);
        std::function<void()> ish = eng->second.ish;
        if (eng->second.oraliq > 0)
            eng->second.qachon += eng->second.oraliq;
        else
            _taymerlar.erase(eng);
        ish();
        hodisalarniYurgiz();
    }
    _ms = oxiri;
    hodisalarniYurgiz();
}

bool VirtualVaqt::qolganlariniYurgiz(int chegara) {
    for (int i = 0; i < chegara; ++i) {
        std::erase_if(_taymerlar, [](const auto& t) { return t.second.oraliq > 0; });
        if (_taymerlar.empty())
            return i > 0;
        qint64 eng = _taymerlar.begin()->second.qachon;
        for (const auto& [raqam, t] : _taymerlar)
            eng = std::min(eng, t.qachon);
        oldinga(std::max<qint64>(0, eng - _ms));
    }
    return true;
}

std::shared_ptr<VirtualVaqt> VirtualVaqt::ornat() {
    auto v = std::make_shared<VirtualVaqt>();
    VaqtManbai::ornat(v);
    return v;
}

}  // namespace zumrak::sinov
