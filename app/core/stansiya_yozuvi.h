#pragma once

#include <QString>

#include <optional>

namespace zumrak {

// The station file's values as an installer hands them over, before they are written.
struct StansiyaYozuvi {
    QString api, nom, telefon, parol;
};

// Why the values cannot make a working station file (in Uzbek, for the technician), or nothing.
std::optional<QString> stansiyaYozuviXatosi(const StansiyaYozuvi& y);

enum class StansiyaYozildi { yozildi, saqlandi };

// Writes "stansiya.json" in the folder as UTF-8 JSON, whole or not at all, readable by its owner
// only. An existing file is kept (`saqlandi`) unless `ustiga` is set. Throws FaylXatosi; the
// values must have passed stansiyaYozuviXatosi.
StansiyaYozildi stansiyaniYoz(const QString& papka, const StansiyaYozuvi& y, bool ustiga);

}  // namespace zumrak
