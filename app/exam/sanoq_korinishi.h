#pragma once

#include "app/royxat/oquvchi.h"
#include "app/royxat/royxat_sahifasi.h"

#include <QList>
#include <QWidget>

namespace zumrak {

class BirMartalik;
class Rasm;
class Yozuv;
class ExamPill;

// The countdown before the first question: the child ready on the left; the step, the greeting,
// the centre's rules and the digit 3, 2, 1 popping in on the right.
class SanoqKorinishi : public QWidget {
    Q_OBJECT
public:
    SanoqKorinishi(const Oquvchi& oquvchi, const Qoidalar& qoidalar, QWidget* ota = nullptr);

    // A new digit pops in again.
    void setRaqam(int raqam);
    int raqam() const { return _raqam; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    class Disk;
    void joyla();

    int _raqam = 0;
    Rasm* _rasm;
    QWidget* _qadam;
    Yozuv* _salom;
    QList<QWidget*> _qoidalar;
    Disk* _disk;
    QString _ism;
};

}  // namespace zumrak
