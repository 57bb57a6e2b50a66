#pragma once

#include "app/royxat/oquvchi.h"
#include "app/royxat/royxat_sahifasi.h"

#include <QList>
#include <QWidget>

#include <optional>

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
    // The start waits for an earlier exam's verdict: a note under the digit says so, and why it
    // has not reached the server yet (empty while it is being sent). Nothing hides the note.
    void setOldingiHukm(const std::optional<QString>& sabab);
    // The note (key "sanoq-oldingi-hukm"), or null while there is none.
    QWidget* oldingiHukmIzohi() const;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    class Disk;
    class Izoh;
    void joyla();

    int _raqam = 0;
    Rasm* _rasm;
    QWidget* _qadam;
    Yozuv* _salom;
    QList<QWidget*> _qoidalar;
    Disk* _disk;
    Izoh* _izoh;
    std::optional<QString> _oldingiHukm;
    QString _ism;
};

}  // namespace zumrak
