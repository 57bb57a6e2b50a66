#pragma once

// The station's own lock as the application runs it (its channel client and file journal) on a
// host's messenger, for tests that follow a verdict from the host to the disk.
#include "app/core/vazifa.h"
#include "app/platforma/exam_qulfi.h"
#include "app/platforma/platforma_qulf_kanali.h"
#include "app/platforma/qulf_jurnali.h"
#include "kanal_yordam.h"

#include <memory>
#include <stdexcept>

namespace zumrak::sinov {

// Locked for `examId` with the journal in `papka`, or null when the host did not lock within
// `ms`. One try and no pause: the sender never gets through, so a verdict stays in the journal
// and nothing is left running after the test.
inline std::shared_ptr<ExamQulfi> qulflanganIlova(std::shared_ptr<kanal::Messenger> m,
                                                  const QString& papka, const QString& examId,
                                                  int ms = 5000) {
    auto qulf = std::make_shared<ExamQulfi>(std::make_shared<PlatformaQulfKanali>(std::move(m)),
                                            std::make_shared<FaylQulfJurnali>(papka),
                                            HukmYetkazish{1, 0});
    auto boshlandi = std::make_shared<bool>(false);
    auto boshla = [](std::shared_ptr<ExamQulfi> q, QString id, std::shared_ptr<bool> b) -> QCoro::Task<> {
        co_await q->boshla(id, [](QString, QString) -> QCoro::Task<> {
            throw std::runtime_error("internet yo'q");
            co_return;
        });
        *b = true;
    };
    yolgaQoy(boshla(qulf, examId, boshlandi), "sinov");
    return IlovaTomoni::aylan([&] { return *boshlandi; }, ms) ? qulf : nullptr;
}

}  // namespace zumrak::sinov
