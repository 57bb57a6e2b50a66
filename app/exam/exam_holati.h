#pragma once

#include "app/core/aloqa_xatosi.h"
#include "app/core/toast.h"
#include "app/exam/exam_savoli.h"
#include "app/exam/exam_urinishi.h"
#include "app/exam/exam_vaqt.h"
#include "app/exam/exam_yakuni.h"
#include "app/platforma/nutq.h"
#include "app/royxat/oquvchi.h"

#include <QDateTime>

#include <functional>
#include <optional>

namespace zumrak {

class ExamBoshqaruvi;

// What the exam views show, read from the controller on each of its changes: its state and the
// values of its getters at that moment. The views take this and nothing else, so a test can
// script any moment of an exam without running one.
struct ExamHolati {
    Oquvchi oquvchi;
    ExamBosqich bosqich = ExamBosqich::sanoq;
    Faza faza = Faza::oqish;
    std::optional<ExamSavoli> savol;
    std::optional<ExamUrinishi> urinish;
    std::optional<int> tanlangan;
    bool ovozliJavob = false;
    std::optional<AloqaXatoTuri> uzilish;
    std::optional<NutqXato> nutqXato;
    std::optional<Toast> toast;
    std::optional<ExamYakuni> yakun;
    // The start waits for an earlier exam's verdict: why it has not reached the server yet
    // (empty while it is being sent).
    std::optional<QString> oldingiHukm;

    int sanoqRaqami = 3;
    qint64 qolganMs = ExamVaqt::savolsizJavob;
    double oqishUlushi = 1;
    qint64 oqishOtganMs = 0;
    bool tanilmadi = false;
    qint64 natijaQoldiMs = ExamVaqt::natijaAvto;
    int davomiylikSoniya = 0;
    QDateTime natijaVaqti;

    static ExamHolati olish(const ExamBoshqaruvi& b);
};

// What the views ask of the controller.
struct ExamAmallari {
    std::function<void(int)> tanla;
    std::function<void()> mikBosildi;
    std::function<void(bool davom, bool qayta)> natijadanChiq;
};

}  // namespace zumrak
