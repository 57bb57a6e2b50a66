#include "app/karkas/soat_yorligi.h"

#include "app/core/soat.h"

namespace zumrak {

SoatYorligi::SoatYorligi(QWidget* ota, SoatManbai manba)
    : QLabel(ota), _manba(manba ? std::move(manba) : SoatManbai(&Soat::hozir)) {
    yangila();
}

void SoatYorligi::showEvent(QShowEvent* e) {
    QLabel::showEvent(e);
    // Shown again after a pause: catch up now, then keep to the minute boundaries.
    if (!_taymer.faol()) {
        yangila();
        rejala();
    }
}

void SoatYorligi::yangila() { setText(Soat::matn(_manba())); }

void SoatYorligi::rejala() {
    _taymer = keyin(Soat::keyingiDaqiqagacha(_manba()).count(), [this] {
        // A hidden label stops here; showing it again starts over.
        if (!isVisible()) return;
        yangila();
        rejala();
    });
}

}  // namespace zumrak
