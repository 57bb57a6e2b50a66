#pragma once

#include <QObject>

namespace zumrak::host {

// Holds shutdown and sleep back while the exam is locked, for as long as it takes to tell the
// application: a logind delay inhibitor ("shutdown:sleep", "delay") taken at `ushla` and let go
// at `qoyibYubor`. When logind announces a shutdown or a sleep (PrepareForShutdown or
// PrepareForSleep with true) while it is wanted, `tugayapti` is emitted; the owner reports it and
// lets this one pass (`otkazibYubor`), and logind goes on (it waits at most its
// InhibitDelayMaxSec anyway). A sleep that ends, or a shutdown called off, is held back again.
// Nothing blocks: a release that comes before logind's answer releases once the answer arrives.
// Without D-Bus or logind it holds nothing.
class YopilishTaqiqi final : public QObject {
    Q_OBJECT
public:
    explicit YopilishTaqiqi(QObject* ota = nullptr);
    ~YopilishTaqiqi() override;

    void ushla();
    void qoyibYubor();
    // Lets the shutdown or sleep under way go on; still wanted for the next one.
    void otkazibYubor();
    // The inhibitor is held now.
    bool ushlanganmi() const { return _fd >= 0; }

signals:
    void tugayapti();

private slots:
    void _tayyorlanmoqda(bool boshlandi);

private:
    void _sora();
    void _javob(int fd);
    void _yop();

    bool _kerak = false;  // the owner wants shutdown held back
    bool _yolda = false;  // a request is waiting for its answer
    int _fd = -1;         // the inhibitor: closing it lets logind go on
};

}  // namespace zumrak::host
