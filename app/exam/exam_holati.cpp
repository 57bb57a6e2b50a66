#include "app/exam/exam_holati.h"

#include "app/exam/exam_boshqaruvi.h"

namespace zumrak {

ExamHolati ExamHolati::olish(const ExamBoshqaruvi& b) {
    ExamHolati h;
    h.oquvchi = b.oquvchi();
    h.bosqich = b.bosqich();
    h.faza = b.faza();
    h.savol = b.savol();
    h.urinish = b.urinish();
    h.tanlangan = b.tanlangan();
    h.ovozliJavob = b.ovozliJavob();
    h.uzilish = b.uzilish();
    h.nutqXato = b.nutqXato();
    h.toast = b.toast();
    h.yakun = b.yakun();
    h.oldingiHukm = b.oldingiHukm();
    h.sanoqRaqami = b.sanoqRaqami();
    h.qolganMs = b.qolganMs();
    h.oqishUlushi = b.oqishUlushi();
    h.oqishOtganMs = b.oqishOtganMs();
    h.tanilmadi = b.tanilmadi();
    h.natijaQoldiMs = b.natijaQoldiMs();
    h.davomiylikSoniya = b.davomiylikSoniya();
    h.natijaVaqti = b.natijaVaqti();
    return h;
}

}  // namespace zumrak
